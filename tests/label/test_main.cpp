// Test main of the label lookup: widgets on the offscreen platform, the C locale
// for formatted numbers, and an application whose error handler fails the test.
#include "platform/toolkit/application.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale::c());
    // Listing the tests (test discovery) runs without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    toolkit::Application application;
    application.setExceptionHandler([](QObject*, const std::exception& e) {
        ADD_FAILURE() << "error reached the application: " << e.what();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
