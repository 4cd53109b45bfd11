// The base of every form: a QDialog with two-phase creation, modal results,
// close actions, deferred release, components found by name and key preview.
//
//   auto* form = toolkit::Form::create<TF_Something>(args...);  // runs formCreate()
//   ModalResult r = form->showModal();     // closing without a result gives Cancel
//   form->show();                          // non-modal
//   form->setModalResult(ModalResult::Ok); // ends a modal showing
//   form->release();                       // deferred delete (deleteLater)
//   auto* edit = form->component<QLineEdit>("edtCodBar");
//
// Derived forms override the hooks; all run through the guard, so an exception in
// them goes to the application's error handling:
//   formCreate()               after construction, once (the form is still created
//                              when it throws)
//   formShow()                 each time the form is shown
//   formClose(CloseAction&)    when it is closed, also by a modal result; change the
//                              action to keep it open (None), hide it (Hide), release
//                              it (Free) or minimize it (non-modal only)
//   formKeyPreview(QKeyEvent*) with setKeyPreview(true): every key press meant for a
//                              control of the form, before the control sees it;
//                              return true to swallow the key
// Overrides call the base first (the base hooks do nothing today).
//
// Unlike a plain QDialog, Esc does not close a form (bind it where wanted), and
// closing a form never quits the application's event loop.
#pragma once

#include <QDialog>
#include <QString>

#include <stdexcept>
#include <utility>

class QKeyEvent;

namespace toolkit {

enum class ModalResult { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No, Close, All, NoToAll, YesToAll };

enum class CloseAction { None, Hide, Free, Minimize };

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // Constructs T and then runs its create hooks.
    template <class T, class... Args>
    static T* create(Args&&... args)
    {
        T* form = new T(std::forward<Args>(args)...);
        form->runCreate();
        return form;
    }

    // Shows the form modally and returns when it closes. Fails with
    // std::logic_error when the form is already showing.
    ModalResult showModal();
    bool isShowingModal() const { return showingModal_; }

    // While showing modally, a result other than None ends the showing.
    void setModalResult(ModalResult result);
    ModalResult modalResult() const { return modalResult_; }

    // What closing a non-modal form does; Hide unless changed.
    void setCloseAction(CloseAction action) { closeAction_ = action; }
    CloseAction closeAction() const { return closeAction_; }

    void release() { deleteLater(); }

    void setKeyPreview(bool on);
    bool keyPreview() const { return keyPreview_; }

    // The child QObject with that objectName (exact), or nullptr.
    template <class T = QObject>
    T* findComponent(const QString& name) const
    {
        return findChild<T*>(name);
    }
    // As findComponent, but a missing or differently typed component is a
    // std::runtime_error naming it and the form.
    template <class T = QObject>
    T* component(const QString& name) const
    {
        if (T* found = findComponent<T>(name))
            return found;
        throwMissingComponent(name);
    }

protected:
    virtual void formCreate() {}
    virtual void formShow() {}
    virtual void formClose(CloseAction& action) { (void)action; }
    virtual bool formKeyPreview(QKeyEvent* event)
    {
        (void)event;
        return false;
    }

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void runCreate();
    [[noreturn]] void throwMissingComponent(const QString& name) const;
    bool isKeyForThisForm(QObject* receiver) const;

    ModalResult modalResult_ = ModalResult::None;
    CloseAction closeAction_ = CloseAction::Hide;
    bool showingModal_ = false;
    bool releaseAfterModal_ = false;
    bool keyPreview_ = false;
    bool redeliveringKey_ = false;
};

}  // namespace toolkit
