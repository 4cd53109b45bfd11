// The library's application object, its exception handling and the standard error box.
#include "platform/toolkit/application.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>

namespace toolkit {

namespace {

// The one live Application. The constructor sets it as its last step and the destructor clears it,
// so current() returns nullptr before the first Application exists and after it is destroyed.
Application* currentApplication = nullptr;

// QApplication keeps references to these for its whole life.
int ownArgc = 1;
char ownProgramName[] = "labellookup";
// QApplication receives this argc/argv pair: one argument, the program name, with argv ending in
// nullptr as C's main convention requires.
char* ownArgv[] = {ownProgramName, nullptr};

}  // namespace

Application::Application() : formatSettings_(format::FormatSettings::fromLocale(QLocale::system()))
{
    // A second Application is refused while one exists, so current() always names exactly one.
    if (currentApplication)
        throw std::logic_error("A toolkit application already exists");
    // A QApplication the host already runs is reused. A bare QCoreApplication cannot show widgets,
    // so it is rejected rather than wrapped.
    if (!QCoreApplication::instance())
        ownQApplication_ = std::make_unique<QApplication>(ownArgc, ownArgv);
    else if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::logic_error("The host runs a QCoreApplication; the toolkit needs a QApplication");
    // This is set only after every check has passed, so a constructor that throws leaves no
    // current application behind.
    currentApplication = this;
}

Application::~Application()
{
    // Owned objects are deleted while current() still returns this, so their destructors can reach
    // it; ownQApplication_ goes later, with the members.
    freeOwned();
    currentApplication = nullptr;
}

Application* Application::current()
{
    return currentApplication;
}

bool Application::owns(const QObject* object) const
{
    // A QPointer to an object that was deleted reads as null and never equals a live object; a
    // null argument is rejected at once.
    return object && std::any_of(owned_.begin(), owned_.end(),
                                 [object](const QPointer<QObject>& owned) { return owned == object; });
}

void Application::freeOwned()
{
    // Taken out first: a destructor may own or free objects of its own meanwhile.
    auto objects = std::move(owned_);
    // The moved-from vector is left in a valid but unspecified state, so it is cleared so that
    // own() calls made during the deletions start from an empty list.
    owned_.clear();
    if (!canFreeWidgets())
        return;
    for (QPointer<QObject>& object : objects)
        delete object.data();
}

void Application::forgetFreed()
{
    std::erase_if(owned_, [](const QPointer<QObject>& object) { return object.isNull(); });
}

void Application::handleException(QObject* sender, const std::exception& e)
{
    // AbortException is dropped before any handler or error box sees it.
    if (dynamic_cast<const AbortException*>(&e))
        return;
    if (!handler_) {
        showErrorBox(e);
        return;
    }
    // A copy: the handler may replace itself while it runs.
    ExceptionHandler handler = handler_;
    try {
        handler(sender, e);
    } catch (const AbortException&) {
    } catch (const std::exception& failure) {
        // A failure in the handler goes straight to the error box, never back into the handler.
        showErrorBox(failure);
    } catch (...) {
        showErrorBox(std::runtime_error("Unknown error in the exception handler"));
    }
}

bool canFreeWidgets()
{
    return QCoreApplication::instance() != nullptr;
}

ApplicationScope::ApplicationScope()
{
    // Without an Application, settings_ stays empty and the process's own settings remain in
    // force.
    if (Application* application = Application::current())
        settings_.emplace(application->formatSettings());
}

void showErrorBox(const std::exception& e)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), QString::fromUtf8(e.what()),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("toolkitErrorBox"));
    box.exec();
}

void handleCurrentException(QObject* sender) noexcept
{
    try {
        try {
            // Rethrowing the exception in flight lets it be sorted by type; calling this outside a
            // catch would reach std::terminate.
            throw;
        } catch (const std::exception& e) {
            if (Application* application = Application::current())
                application->handleException(sender, e);
            else if (!dynamic_cast<const AbortException*>(&e))
                showErrorBox(e);
        } catch (...) {
            // An exception not derived from std::exception is wrapped, so the handler and the box
            // always get a message.
            const std::runtime_error unknown("Unknown error");
            if (Application* application = Application::current())
                application->handleException(sender, unknown);
            else
                showErrorBox(unknown);
        }
    } catch (...) {
        // Only showing the box itself can fail here; nothing is left to tell.
    }
}

}  // namespace toolkit
