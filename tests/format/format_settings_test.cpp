// The library's settings taken from a workstation's locale.
#include "platform/format/format_settings.h"
#include "platform/format/date_format.h"
#include "platform/format/date_time.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
    const char* name;
    QLocale locale;
    char16_t dateSeparator;
    char16_t timeSeparator;
    char16_t decimalSeparator;
    char16_t thousandSeparator;
    const char* shortDateFormat;
};

class FromLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(FromLocaleTest, TakesTheSeparatorsAndTheShortDateFormat)
{
    const LocaleCase& c = GetParam();
    const format::FormatSettings settings = format::FormatSettings::fromLocale(c.locale);
    EXPECT_EQ(settings.dateSeparator, QChar(c.dateSeparator));
    EXPECT_EQ(settings.timeSeparator, QChar(c.timeSeparator));
    EXPECT_EQ(settings.decimalSeparator, QChar(c.decimalSeparator));
    EXPECT_EQ(settings.thousandSeparator, QChar(c.thousandSeparator));
    EXPECT_EQ(settings.shortDateFormat, c.shortDateFormat);
    EXPECT_EQ(settings.longMonthNames.size(), 12);
    EXPECT_EQ(settings.shortDayNames.size(), 7);
}

const LocaleCase localeCases[] = {
    {"Brazil", QLocale(QLocale::Portuguese, QLocale::Brazil), u'/', u':', u',', u'.', "dd/mm/yyyy"},
    {"Germany", QLocale(QLocale::German, QLocale::Germany), u'.', u':', u',', u'.', "dd/mm/yy"},
    {"Netherlands", QLocale(QLocale::Dutch, QLocale::Netherlands), u'-', u':', u',', u'.', "dd/mm/yyyy"},
    {"UnitedStates", QLocale(QLocale::English, QLocale::UnitedStates), u'/', u':', u'.', u',', "m/d/yy"},
};
INSTANTIATE_TEST_SUITE_P(Locales, FromLocaleTest, ::testing::ValuesIn(localeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FromLocale, NamesStartOnSundayAndJanuary)
{
    const auto settings = format::FormatSettings::fromLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(settings.longDayNames.front(), "domingo");
    EXPECT_EQ(settings.longMonthNames.front(), "janeiro");
}

}  // namespace

// A plug-in's settings are in force only inside its scopes; the process's own
// are never touched by them.
TEST(FormatSettingsScope, PutsSettingsInForceUntilItEnds)
{
    format::FormatSettings& process = format::formatSettings();
    format::FormatSettings library;
    library.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    format::FormatSettings report;
    report.shortDateFormat = QStringLiteral("yyyy/mm/dd");
    const QString processFormat = process.shortDateFormat;
    {
        const format::FormatSettingsScope outer(library);
        EXPECT_EQ(&format::formatSettings(), &library);
        {
            const format::FormatSettingsScope inner(report);
            EXPECT_EQ(format::dateToStr(format::toDateTime(QDate(2024, 3, 5))), QStringLiteral("2024/03/05"));
        }
        EXPECT_EQ(format::dateToStr(format::toDateTime(QDate(2024, 3, 5))), QStringLiteral("05/03/2024"));
    }
    EXPECT_EQ(&format::formatSettings(), &process);
    EXPECT_EQ(process.shortDateFormat, processFormat);
}
