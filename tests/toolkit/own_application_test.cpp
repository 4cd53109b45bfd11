// The application object in a process without a host QApplication: it creates
// its own and removes it again. A process of its own, since Qt allows one
// application object at a time.
#include "platform/toolkit/application.h"
#include "platform/toolkit/form.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

TEST(OwnApplication, RefusesAHostWithoutWidgets)
{
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QCoreApplication host(argc, argv);
    EXPECT_THROW(toolkit::Application application, std::logic_error);
    EXPECT_EQ(toolkit::Application::current(), nullptr);
}

TEST(OwnApplication, IsCreatedWhenTheHostHasNoneAndOutlivesTheOwnedForms)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    QPointer<toolkit::Form> form;
    {
        toolkit::Application application;
        EXPECT_TRUE(application.ownsQApplication());
        EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
        form = application.own(toolkit::Form::create<toolkit::Form>());
        form->show();
    }
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

}  // namespace
