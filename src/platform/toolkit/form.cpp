// The form base: creation, modal showing, closing and key preview.
#include "platform/toolkit/form.h"

#include "platform/toolkit/application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

namespace toolkit {

Form::Form(QWidget* parent) : QDialog(parent)
{
    // A library's screen closing must not end the host's event loop.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void Form::runCreate()
{
    guard(this, [this] { formCreate(); });
}

void Form::throwMissingComponent(const QString& name) const
{
    throw std::runtime_error(
        QStringLiteral("Component '%1' not found on form '%2'").arg(name, objectName()).toStdString());
}

ModalResult Form::showModal()
{
    if (isVisible())
        throw std::logic_error("Cannot make a visible window modal");
    modalResult_ = ModalResult::None;
    releaseAfterModal_ = false;
    showingModal_ = true;
    QPointer<Form> alive(this);
    exec();
    if (!alive)
        return ModalResult::Cancel;
    showingModal_ = false;
    if (releaseAfterModal_)
        release();
    return modalResult_;
}

void Form::setModalResult(ModalResult result)
{
    modalResult_ = result;
    if (showingModal_ && result != ModalResult::None)
        done(static_cast<int>(result));
}

void Form::done(int result)
{
    if (!showingModal_) {
        QDialog::done(result);
        return;
    }
    // QDialog's own ways out (reject() on closing, accept()) come here too.
    if (modalResult_ == ModalResult::None)
        modalResult_ = result == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
    CloseAction action = CloseAction::Hide;
    guard(this, [&] { formClose(action); });
    if (action == CloseAction::None) {
        modalResult_ = ModalResult::None;
        return;
    }
    releaseAfterModal_ = action == CloseAction::Free;
    QDialog::done(static_cast<int>(modalResult_));
}

void Form::setKeyPreview(bool on)
{
    if (on == keyPreview_)
        return;
    keyPreview_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool Form::isKeyForThisForm(QObject* receiver) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    return widget && widget->window() == this;
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || redeliveringKey_ || !isKeyForThisForm(watched))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (guarded(this, [&] { return formKeyPreview(key); }))
        return true;
    // Delivered here in full, so that the key, passed on to the parents of a
    // control that ignores it, is not previewed once more for each parent.
    QPointer<Form> alive(this);
    redeliveringKey_ = true;
    QApplication::sendEvent(watched, event);
    if (alive)
        redeliveringKey_ = false;
    event->accept();
    return true;
}

bool Form::event(QEvent* event)
{
    return guarded(this, [&] { return QDialog::event(event); });
}

void Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guard(this, [this] { formShow(); });
}

void Form::closeEvent(QCloseEvent* event)
{
    if (showingModal_) {
        QDialog::closeEvent(event);  // through done(), which asks formClose()
        return;
    }
    CloseAction action = closeAction_;
    guard(this, [&] { formClose(action); });
    switch (action) {
    case CloseAction::None:
        event->ignore();
        return;
    case CloseAction::Minimize:
        event->ignore();
        showMinimized();
        return;
    case CloseAction::Hide:
        QDialog::closeEvent(event);
        return;
    case CloseAction::Free:
        QDialog::closeEvent(event);
        release();
        return;
    }
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // Esc closes nothing unless the form binds it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace toolkit
