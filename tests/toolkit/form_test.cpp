// Forms: two-phase creation, modal results, close actions, release, components
// by name and key preview.
#include "platform/toolkit/application.h"
#include "platform/toolkit/form.h"
#include "support/modal.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using toolkit::CloseAction;
using toolkit::Form;
using toolkit::ModalResult;

class FormTest : public ::testing::Test {
protected:
    FormTest()
    {
        application.setExceptionHandler([this](QObject* sender, const std::exception& e) {
            handled.push_back(e.what());
            handledSenders.push_back(sender);
        });
    }

    static void deliverDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    toolkit::Application application;
    std::vector<std::string> handled;
    std::vector<QObject*> handledSenders;
};

// A derived form whose create hook sees the derived class fully built.
class CountingForm : public Form {
public:
    explicit CountingForm(bool failInCreate = false) : failInCreate_(failInCreate)
    {
        auto* edit = new QLineEdit(this);
        edit->setObjectName("edtCodBar");
    }
    int creates = 0;
    QString seenInCreate;

protected:
    void formCreate() override
    {
        Form::formCreate();
        ++creates;
        seenInCreate = component<QLineEdit>("edtCodBar")->objectName();
        if (failInCreate_)
            throw std::runtime_error("create handler failed");
    }

private:
    bool failInCreate_;
};

TEST_F(FormTest, CreateRunsTheDerivedCreateHandlerOnce)
{
    auto* form = Form::create<CountingForm>();
    EXPECT_EQ(form->creates, 1);
    EXPECT_EQ(form->seenInCreate, "edtCodBar");
    EXPECT_TRUE(handled.empty());
    delete form;
}

TEST_F(FormTest, AnExceptionInCreateGoesToTheApplicationAndTheFormIsStillCreated)
{
    auto* form = Form::create<CountingForm>(true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(handled, std::vector<std::string>{"create handler failed"});
    EXPECT_EQ(handledSenders.front(), form);
    delete form;
}

TEST_F(FormTest, ComponentsAreFoundByName)
{
    CountingForm form;
    form.setObjectName("F_Test");
    EXPECT_NE(form.findComponent<QLineEdit>("edtCodBar"), nullptr);
    EXPECT_EQ(form.findComponent<QLineEdit>("edtNothing"), nullptr);
    try {
        form.component<QLineEdit>("edtNothing");
        FAIL() << "a missing component must throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Component 'edtNothing' not found on form 'F_Test'");
    }
}

struct ModalEnding {
    const char* name;
    std::function<void(Form&)> end;
    ModalResult expected;
};

class ModalResultTest : public FormTest, public ::testing::WithParamInterface<ModalEnding> {};

TEST_P(ModalResultTest, ShowModalReturnsTheResult)
{
    Form form;
    test_support::ModalAnswerer answerer;
    answerer.then([&form](QWidget*) { GetParam().end(form); });

    EXPECT_EQ(form.showModal(), GetParam().expected);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.isShowingModal());
}

const ModalEnding modalEndings[] = {
    {"ResultOk", [](Form& f) { f.setModalResult(ModalResult::Ok); }, ModalResult::Ok},
    {"ResultYes", [](Form& f) { f.setModalResult(ModalResult::Yes); }, ModalResult::Yes},
    {"ResultAbort", [](Form& f) { f.setModalResult(ModalResult::Abort); }, ModalResult::Abort},
    {"ClosedWithoutResult", [](Form& f) { f.close(); }, ModalResult::Cancel},
    {"Rejected", [](Form& f) { f.reject(); }, ModalResult::Cancel},
    {"Accepted", [](Form& f) { f.accept(); }, ModalResult::Ok},
    {"EscIgnoredThenClosed",
     [](Form& f) {
         QTest::keyClick(&f, Qt::Key_Escape);
         if (f.isVisible())
             f.close();
     },
     ModalResult::Cancel},
};
INSTANTIATE_TEST_SUITE_P(Endings, ModalResultTest, ::testing::ValuesIn(modalEndings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, EscAloneDoesNotCloseAModalForm)
{
    Form form;
    bool stillShowingAfterEsc = false;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget*) {
        QTest::keyClick(&form, Qt::Key_Escape);
        stillShowingAfterEsc = form.isVisible();
        form.setModalResult(ModalResult::Ok);
    });
    form.showModal();
    EXPECT_TRUE(stillShowingAfterEsc);
}

// A form that decides in its close hook what closing does.
class ClosingForm : public Form {
public:
    std::function<void(CloseAction&)> onClose = [](CloseAction&) {};
    int closes = 0;

protected:
    void formClose(CloseAction& action) override
    {
        Form::formClose(action);
        ++closes;
        onClose(action);
    }
};

TEST_F(FormTest, ACloseHookCanKeepAModalFormOpen)
{
    ClosingForm form;
    bool refuse = true;
    form.onClose = [&refuse](CloseAction& action) {
        if (refuse)
            action = CloseAction::None;
    };
    bool stillShowing = false;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget*) {
        form.setModalResult(ModalResult::Ok);
        stillShowing = form.isVisible();
        refuse = false;
        form.setModalResult(ModalResult::Retry);
    });

    EXPECT_EQ(form.showModal(), ModalResult::Retry);
    EXPECT_TRUE(stillShowing);
    EXPECT_EQ(form.closes, 2);
}

TEST_F(FormTest, AModalFormFreedOnCloseIsReleasedAfterTheShowing)
{
    auto* form = Form::create<ClosingForm>();
    form->onClose = [](CloseAction& action) { action = CloseAction::Free; };
    QPointer<Form> alive(form);
    test_support::ModalAnswerer answerer;
    answerer.then([form](QWidget*) { form->setModalResult(ModalResult::Ok); });

    EXPECT_EQ(form->showModal(), ModalResult::Ok);
    ASSERT_TRUE(alive);  // the caller can still read the form after the call
    deliverDeferredDeletes();
    EXPECT_FALSE(alive);
}

struct NonModalClose {
    const char* name;
    CloseAction action;
    bool visibleAfter;
    bool aliveAfter;
};

class NonModalCloseTest : public FormTest, public ::testing::WithParamInterface<NonModalClose> {};

TEST_P(NonModalCloseTest, CloseActsByTheCloseAction)
{
    auto* form = Form::create<ClosingForm>();
    form->setCloseAction(GetParam().action);
    QPointer<Form> alive(form);
    form->show();

    form->close();
    deliverDeferredDeletes();

    ASSERT_EQ(static_cast<bool>(alive), GetParam().aliveAfter);
    if (alive) {
        EXPECT_EQ(form->isVisible(), GetParam().visibleAfter);
        EXPECT_EQ(form->closes, 1);
        delete form;
    }
}

const NonModalClose nonModalCloses[] = {
    {"Hide", CloseAction::Hide, false, true},
    {"None", CloseAction::None, true, true},
    {"Free", CloseAction::Free, false, false},
};
INSTANTIATE_TEST_SUITE_P(Actions, NonModalCloseTest, ::testing::ValuesIn(nonModalCloses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, ReleaseDeletesLaterAndAVisibleFormCannotBeShownModally)
{
    auto* form = Form::create<Form>();
    QPointer<Form> alive(form);
    form->show();
    EXPECT_THROW(form->showModal(), std::logic_error);

    form->release();
    EXPECT_TRUE(alive);
    deliverDeferredDeletes();
    EXPECT_FALSE(alive);
}

TEST_F(FormTest, ShowRunsTheShowHookThroughTheGuard)
{
    class FailingShowForm : public Form {
    protected:
        void formShow() override { throw std::runtime_error("show handler failed"); }
    } form;
    form.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(handled, std::vector<std::string>{"show handler failed"});
}

// Records the keys it previews and swallows F9.
class PreviewForm : public Form {
public:
    PreviewForm()
    {
        edit = new QLineEdit(this);
        setKeyPreview(true);
    }
    QLineEdit* edit;
    std::vector<int> previewed;

protected:
    bool formKeyPreview(QKeyEvent* event) override
    {
        previewed.push_back(event->key());
        if (event->key() == Qt::Key_F10)
            throw std::runtime_error("preview failed");
        return event->key() == Qt::Key_F9;
    }
};

TEST_F(FormTest, KeyPreviewSeesEachKeyOnceBeforeTheControl)
{
    PreviewForm form;
    form.show();

    QTest::keyClick(form.edit, Qt::Key_A);   // passed on: the edit types it
    QTest::keyClick(form.edit, Qt::Key_F9);  // swallowed
    QTest::keyClick(form.edit, Qt::Key_F5);  // ignored by the edit, passed on to the form
    QTest::keyClick(&form, Qt::Key_B);       // sent to the form itself

    EXPECT_EQ(form.previewed, (std::vector<int>{Qt::Key_A, Qt::Key_F9, Qt::Key_F5, Qt::Key_B}));
    EXPECT_EQ(form.edit->text(), "a");
}

TEST_F(FormTest, KeyPreviewIsScopedToTheFormAndGuarded)
{
    PreviewForm form;
    form.show();
    QLineEdit elsewhere;
    elsewhere.show();

    QTest::keyClick(&elsewhere, Qt::Key_A);
    QTest::keyClick(form.edit, Qt::Key_F10);
    form.setKeyPreview(false);
    QTest::keyClick(form.edit, Qt::Key_C);

    EXPECT_EQ(form.previewed, std::vector<int>{Qt::Key_F10});
    EXPECT_EQ(handled, std::vector<std::string>{"preview failed"});
    EXPECT_EQ(form.edit->text(), "c");
}

}  // namespace
