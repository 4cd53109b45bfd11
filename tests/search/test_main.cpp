// Test main of the search dialogs: widgets on the offscreen platform, and an
// application whose error handler records what reaches it for the tests to check.
#include "search_fixture.h"

#include "platform/toolkit/application.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QLocale::setDefault(QLocale::c());
    QApplication qt(argc, argv);
    toolkit::Application application;
    application.setExceptionHandler(
        [](QObject*, const std::exception& e) { handledErrors() << QString::fromUtf8(e.what()); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
