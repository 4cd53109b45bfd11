// The library's application object and the guard that keeps exceptions out of Qt.
//
//   toolkit::Application app;            // one per library instance; uses the host's
//                                        // QApplication or creates its own
//   app.own(form);                       // long-lived objects, freed in order by
//   app.freeOwned();                     //   freeOwned() or the destructor
//   app.setExceptionHandler([](QObject* sender, const std::exception& e) { ... });
//   app.formatSettings().shortDateFormat = "dd/mm/yyyy";   // the library's own
//   toolkit::ApplicationScope scope;     // its settings in force while it lives
//
// Every entry from Qt into our code (slot, event override, timer callback) runs
// through the guard, which puts the application's format settings in force and
// hands an escaping exception to the application:
//
//   toolkit::guard(sender, [&] { ... });
//   toolkit::connectGuarded(button, &QPushButton::clicked, this, [this] { ... });
//   toolkit::connectGuarded(button, &QPushButton::clicked, this, &MyForm::B_OkClick);
//   toolkit::singleShotGuarded(0, this, [this] { ... });
//   bool event(QEvent* e) override { return toolkit::guarded(this, [&] { return Base::event(e); }); }
//
// Handling: AbortException is dropped silently; any other exception goes to the
// installed handler or, before one is installed (or when there is no Application),
// to the standard error box (a QMessageBox named "toolkitErrorBox" with the
// exception's message). An exception thrown by the handler itself is shown in the
// standard error box, so it is neither lost nor handed back to a failing handler.
// The handler may run a modal window; an exception raised inside that window's
// nested loop reaches the handler again, nested.
//
// Threads: GUI thread only.
#pragma once

#include "platform/format/format_settings.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

class QApplication;

namespace toolkit {

// The "silent abort": stops an event handler without any message.
class AbortException : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

using ExceptionHandler = std::function<void(QObject* sender, const std::exception& e)>;

class Application {
public:
    // Creates a QApplication of its own only when the process has none; fails with
    // std::logic_error when the process has a QCoreApplication without widgets.
    Application();
    ~Application();  // frees what it owns, in order, then its own QApplication
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one that exists, or nullptr.
    static Application* current();

    bool ownsQApplication() const { return ownQApplication_ != nullptr; }

    // Takes ownership of a long-lived object. An owned object deleted by someone
    // else is simply forgotten.
    template <class T>
    T* own(T* object)
    {
        forgetFreed();
        owned_.emplace_back(object);
        return object;
    }
    bool owns(const QObject* object) const;
    // The entries it keeps: the objects alive and those freed since the last own().
    std::size_t ownedEntries() const { return owned_.size(); }
    // Deletes every owned object that is still alive, in the order they were owned.
    // Without a QApplication (the host destroyed its own) widgets cannot be freed:
    // they are only forgotten, and go with the process.
    void freeOwned();

    // The library's own settings, in force only within an ApplicationScope: the
    // host's are never changed. Taken from the workstation's locale.
    format::FormatSettings& formatSettings() { return formatSettings_; }

    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    void clearExceptionHandler() { handler_ = nullptr; }
    bool hasExceptionHandler() const { return static_cast<bool>(handler_); }

    // What the guard calls; public so that a form's own loop can use it too.
    void handleException(QObject* sender, const std::exception& e);

private:
    void forgetFreed();

    std::unique_ptr<QApplication> ownQApplication_;
    std::vector<QPointer<QObject>> owned_;
    ExceptionHandler handler_;
    format::FormatSettings formatSettings_;
};

// Widgets can be freed only while a QCoreApplication exists.
bool canFreeWidgets();

// While it lives, the current application's format settings are in force (the
// process's own without an application). Every entry into the library opens one.
class ApplicationScope {
public:
    ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

private:
    std::optional<format::FormatSettingsScope> settings_;
};

// The toolkit's standard error box: a modal QMessageBox with the message.
void showErrorBox(const std::exception& e);

// Hands the exception being handled (call only inside a catch) to the current
// application, or to the standard error box when there is none. Never throws.
void handleCurrentException(QObject* sender) noexcept;

// Runs body; an exception that escapes it is handled as above and never rethrown.
template <class Body>
void guard(QObject* sender, Body&& body) noexcept
{
    const ApplicationScope scope;
    try {
        std::forward<Body>(body)();
    } catch (...) {
        handleCurrentException(sender);
    }
}

// For event overrides that return bool: an event whose handling failed counts as
// handled (true), so Qt does not pass it on to another handler.
template <class Body>
bool guarded(QObject* sender, Body&& body) noexcept
{
    const ApplicationScope scope;
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        handleCurrentException(sender);
        return true;
    }
}

// Connects signal to slot through the guard; the sender is the exception's sender.
// The slot may be a member function of the receiver or any callable, taking the
// signal's arguments or none.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Slot slot)
{
    return QObject::connect(sender, signal, receiver,
                            [sender, receiver, slot = std::move(slot)](auto&&... arguments) mutable {
                                guard(sender, [&] {
                                    if constexpr (std::is_member_function_pointer_v<Slot>) {
                                        if constexpr (std::is_invocable_v<Slot, Receiver*, decltype(arguments)...>)
                                            std::invoke(slot, receiver, arguments...);
                                        else
                                            std::invoke(slot, receiver);
                                    } else if constexpr (std::is_invocable_v<Slot&, decltype(arguments)...>) {
                                        slot(arguments...);
                                    } else {
                                        slot();
                                    }
                                });
                            });
}

// A one-shot timer callback through the guard; dropped if receiver dies first.
template <class Callback>
void singleShotGuarded(int milliseconds, QObject* receiver, Callback callback)
{
    QTimer::singleShot(milliseconds, receiver,
                       [receiver, callback = std::move(callback)]() mutable { guard(receiver, callback); });
}

}  // namespace toolkit
