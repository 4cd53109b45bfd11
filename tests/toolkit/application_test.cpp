// The application object: ownership, and exceptions from slots, timers and event
// overrides reaching the handler, the standard error box, or nowhere (abort).
#include "platform/toolkit/application.h"
#include "platform/toolkit/message_box.h"
#include "support/modal.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct HandledException {
    QObject* sender;
    std::string message;
};

class ApplicationTest : public ::testing::Test {
protected:
    void installRecordingHandler()
    {
        application.setExceptionHandler(
            [this](QObject* sender, const std::exception& e) { handled.push_back({sender, e.what()}); });
    }

    // Runs the event loop until the posted callbacks of the test have run.
    static void processEvents()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    toolkit::Application application;
    std::vector<HandledException> handled;
};

class Throwing : public QObject {
public:
    void fail() { throw std::runtime_error("member slot failed"); }
};

// A widget whose event override fails, guarded the way forms guard theirs.
class FailingWidget : public QWidget {
protected:
    bool event(QEvent* event) override
    {
        return toolkit::guarded(this, [&] {
            if (event->type() == QEvent::User)
                throw std::runtime_error("event override failed");
            return QWidget::event(event);
        });
    }
};

TEST_F(ApplicationTest, UsesTheHostsQApplicationAndIsTheCurrentOne)
{
    EXPECT_FALSE(application.ownsQApplication());
    EXPECT_EQ(toolkit::Application::current(), &application);
    EXPECT_THROW(toolkit::Application second, std::logic_error);
}

TEST_F(ApplicationTest, FreesOwnedObjectsInTheOrderTheyWereOwned)
{
    std::vector<QString> destroyed;
    for (const char* name : {"first", "second", "third"}) {
        auto* object = application.own(new QObject);
        object->setObjectName(name);
        QObject::connect(object, &QObject::destroyed,
                         [&destroyed, name = QString(name)] { destroyed.push_back(name); });
    }
    delete application.own(new QObject);  // freed by someone else: forgotten, not freed twice

    application.freeOwned();

    EXPECT_EQ(destroyed, (std::vector<QString>{"first", "second", "third"}));
    application.freeOwned();  // nothing left to free
    EXPECT_EQ(destroyed.size(), 3u);
}

TEST_F(ApplicationTest, SlotExceptionReachesTheHandlerWithItsSender)
{
    installRecordingHandler();
    QPushButton button;
    Throwing receiver;
    toolkit::connectGuarded(&button, &QPushButton::clicked, &receiver,
                            [](bool) { throw std::runtime_error("lambda slot failed"); });
    toolkit::connectGuarded(&button, &QPushButton::clicked, &receiver, &Throwing::fail);

    button.click();

    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].sender, &button);
    EXPECT_EQ(handled[0].message, "lambda slot failed");
    EXPECT_EQ(handled[1].message, "member slot failed");
}

TEST_F(ApplicationTest, TimerAndEventOverrideExceptionsReachTheHandler)
{
    installRecordingHandler();
    QObject context;
    toolkit::singleShotGuarded(0, &context, [] { throw std::runtime_error("timer failed"); });
    FailingWidget widget;
    QEvent user(QEvent::User);

    const bool consumed = QApplication::sendEvent(&widget, &user);
    processEvents();

    EXPECT_TRUE(consumed);
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].sender, &widget);
    EXPECT_EQ(handled[0].message, "event override failed");
    EXPECT_EQ(handled[1].sender, &context);
    EXPECT_EQ(handled[1].message, "timer failed");
}

TEST_F(ApplicationTest, BeforeAHandlerIsInstalledTheStandardErrorBoxShowsTheMessage)
{
    test_support::ModalAnswerer answerer;
    QString boxName;
    answerer.then([&boxName](QWidget* modal) {
        boxName = modal->objectName();
        test_support::pressButton(QMessageBox::Ok)(modal);
    });

    toolkit::guard(nullptr, [] { throw std::runtime_error("Connection lost"); });

    EXPECT_EQ(answerer.texts(), QStringList{"Connection lost"});
    EXPECT_EQ(boxName, "toolkitErrorBox");
}

TEST_F(ApplicationTest, AbortIsDroppedSilently)
{
    test_support::ModalAnswerer answerer;
    toolkit::guard(nullptr, [] { throw toolkit::AbortException(); });
    installRecordingHandler();
    toolkit::guard(nullptr, [] { throw toolkit::AbortException(); });
    processEvents();

    EXPECT_TRUE(answerer.texts().isEmpty());
    EXPECT_TRUE(handled.empty());
}

TEST_F(ApplicationTest, UnknownExceptionsAreHandledToo)
{
    installRecordingHandler();
    toolkit::guard(nullptr, [] { throw 42; });
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].message, "Unknown error");
}

TEST_F(ApplicationTest, AFailingHandlerIsReportedInTheStandardErrorBox)
{
    application.setExceptionHandler([](QObject*, const std::exception&) {
        throw std::runtime_error("translation query failed");
    });
    test_support::ModalAnswerer answerer;
    answerer.then(test_support::pressButton(QMessageBox::Ok));

    toolkit::guard(nullptr, [] { throw std::runtime_error("original"); });

    EXPECT_EQ(answerer.texts(), QStringList{"translation query failed"});
}

TEST_F(ApplicationTest, AnExceptionWhileTheHandlersWindowIsShowingIsHandledNested)
{
    // The handler shows a box for each error; while the first box is open, a
    // timer of the screen fails.
    std::vector<std::string> started;
    std::vector<std::string> finished;
    application.setExceptionHandler([&](QObject*, const std::exception& e) {
        started.push_back(e.what());
        toolkit::showError(QString::fromUtf8(e.what()));
        finished.push_back(e.what());
    });
    QObject screen;
    test_support::ModalAnswerer answerer;
    answerer
        .then([&screen](QWidget* first) {
            toolkit::singleShotGuarded(0, &screen, [] { throw std::runtime_error("second"); });
            // The first box is answered once the nested one is gone.
            toolkit::singleShotGuarded(50, first, [first] { test_support::pressButton(QMessageBox::Ok)(first); });
        })
        .then(test_support::pressButton(QMessageBox::Ok));

    toolkit::guard(nullptr, [] { throw std::runtime_error("first"); });

    EXPECT_EQ(started, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(finished, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(answerer.texts(), (QStringList{"first", "second"}));
}

TEST(ApplicationlessGuard, ShowsTheStandardErrorBox)
{
    ASSERT_EQ(toolkit::Application::current(), nullptr);
    test_support::ModalAnswerer answerer;
    answerer.then(test_support::pressButton(QMessageBox::Ok));

    toolkit::guard(nullptr, [] { throw std::runtime_error("no application yet"); });

    EXPECT_EQ(answerer.texts(), QStringList{"no application yet"});
}

}  // namespace
