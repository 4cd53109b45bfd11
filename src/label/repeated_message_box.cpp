// The information box that counts repeated messages instead of nesting.
#include "label/repeated_message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace label {

QString countedMessage(const QString& text, int count)
{
    return count > 1 ? QStringLiteral("%1\n(%2 vezes)").arg(text).arg(count) : text;
}

RepeatedMessageBox::RepeatedMessageBox(const QString& text, QWidget* parent) : QObject(parent), text_(text) {}

QWidget* RepeatedMessageBox::parentWidget() const
{
    return static_cast<QWidget*>(parent());
}

void RepeatedMessageBox::show()
{
    ++count_;
    if (box_) {
        box_->setText(countedMessage(text_, count_));
        return;
    }
    box_ = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(), text_, QMessageBox::Ok,
                           parentWidget());
    box_->setObjectName(QStringLiteral("toolkitMessageBox"));
    box_->setTextFormat(Qt::PlainText);
    const QPointer<RepeatedMessageBox> self(this);
    box_->exec();
    if (!self)
        return;  // the owner went away inside the box's loop
    delete box_;
    count_ = 0;
}

}  // namespace label
