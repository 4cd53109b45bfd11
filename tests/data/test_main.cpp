// Runs the data access tests under the C locale, so that texts are the same on
// every machine; tests of the workstation's separators pick their own locale.
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale::c());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
