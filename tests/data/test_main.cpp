// Runs the data access tests under the C locale and the neutral formatting
// settings, so that texts are the same on every machine.
#include "platform/format/format_settings.h"

#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale::c());
    format::formatSettings() = format::FormatSettings();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
