// Day counts and Qt dates, the frozen clock, date formatting and reading dates.
#include "platform/format/date_format.h"
#include "platform/format/date_time.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using format::FormatSettings;

struct ConversionCase {
    const char* name;
    double days;
    QDateTime dateTime;
};

class DayCountTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(DayCountTest, ConvertsBothWays)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(format::toQDateTime(c.days), c.dateTime);
    EXPECT_DOUBLE_EQ(format::toDateTime(c.dateTime), c.days);
}

const ConversionCase conversionCases[] = {
    {"DayZero", 0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
    {"Date", 45356, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
    {"ThreeHours", 45356.125, QDateTime(QDate(2024, 3, 5), QTime(3, 0))},
    {"Evening", 45356.75, QDateTime(QDate(2024, 3, 5), QTime(18, 0))},
    {"BeforeDayZeroTimeCountsForward", -1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
    {"Millisecond", 1.0 / 86400000, QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0, 1))},
};
INSTANTIATE_TEST_SUITE_P(Values, DayCountTest, ::testing::ValuesIn(conversionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DayCount, AFractionThatRoundsToMidnightIsTheNextDay)
{
    EXPECT_EQ(format::toQDateTime(45356.9999999999), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    // Before day 0 the time counts forward too: the end of 1899-12-29 is day 0.
    EXPECT_EQ(format::toQDateTime(-1.9999999999), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(format::toQDate(45356.75), QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(format::toDateTime(QDate(2024, 3, 5)), 45356);
}

TEST(Clock, AFrozenClockGivesItsTimeUntilItEnds)
{
    const QDateTime frozenAt(QDate(2024, 3, 5), QTime(8, 30));
    {
        format::FrozenClock frozen(frozenAt);
        EXPECT_EQ(format::clockNow(), frozenAt);
        EXPECT_DOUBLE_EQ(format::now(), 45356 + 8.5 / 24);
        EXPECT_DOUBLE_EQ(format::today(), 45356);
        frozen.set(frozenAt.addDays(1));
        EXPECT_DOUBLE_EQ(format::today(), 45357);
    }
    EXPECT_GT(format::clockNow().date().year(), 2020);
}

FormatSettings withSeparators(QChar date, QChar time)
{
    FormatSettings settings;  // the neutral English names
    settings.dateSeparator = date;
    settings.timeSeparator = time;
    settings.shortDateFormat = "dd/mm/yyyy";
    settings.longTimeFormat = "hh:nn:ss";
    settings.shortTimeFormat = "hh:nn";
    return settings;
}

struct DateFormatCase {
    const char* name;
    const char* format;
    QDateTime value;
    const char* slashText;   // date separator '/', time separator ':'
    const char* hyphenText;  // date separator '-', time separator '.'
};

class FormatDateTimeTest : public ::testing::TestWithParam<DateFormatCase> {};

TEST_P(FormatDateTimeTest, FormatsWithTheSettingsSeparators)
{
    const DateFormatCase& c = GetParam();
    const double value = format::toDateTime(c.value);
    EXPECT_EQ(format::formatDateTime(c.format, value, withSeparators(u'/', u':')), QString::fromUtf8(c.slashText));
    EXPECT_EQ(format::formatDateTime(c.format, value, withSeparators(u'-', u'.')), QString::fromUtf8(c.hyphenText));
}

const QDateTime march5Morning(QDate(2024, 3, 5), QTime(7, 4, 9, 45));
const QDateTime march5Afternoon(QDate(2024, 3, 5), QTime(15, 30, 0));
const QDateTime march5Midnight(QDate(2024, 3, 5), QTime(0, 0));

const DateFormatCase dateFormatCases[] = {
    {"ShortDate", "dd/mm/yyyy", march5Morning, "05/03/2024", "05-03-2024"},
    {"UpperCaseLetters", "DD/MM/YYYY", march5Morning, "05/03/2024", "05-03-2024"},
    {"WithoutLeadingZeros", "d/m/yy", march5Morning, "5/3/24", "5-3-24"},
    {"Time", "hh:nn:ss", march5Morning, "07:04:09", "07.04.09"},
    {"MonthLettersAfterHourAreMinutes", "hh:mm", march5Morning, "07:04", "07.04"},
    {"Milliseconds", "ss.zzz", march5Morning, "09.045", "09.045"},
    {"TwelveHourClock", "h:nn am/pm", march5Afternoon, "3:30 pm", "3.30 pm"},
    {"TwelveHourClockUpperCase", "hh AM/PM", march5Morning, "07 AM", "07 AM"},
    {"Names", "ddd dddd mmm mmmm", march5Morning, "Tue Tuesday Mar March", "Tue Tuesday Mar March"},
    {"ShortDateFormatToken", "ddddd", march5Morning, "05/03/2024", "05-03-2024"},
    {"DateAndTime", "c", march5Afternoon, "05/03/2024 15:30:00", "05-03-2024 15.30.00"},
    {"DateAndTimeAtMidnight", "c", march5Midnight, "05/03/2024", "05-03-2024"},
    {"QuotedLiteralsStayAsWritten", "'d/m' dd \"at\" hh", march5Morning, "d/m 05 at 07", "d/m 05 at 07"},
    {"OtherCharactersAreLiteral", "yyyy-mm-dd_x", march5Morning, "2024-03-05_x", "2024-03-05_x"},
};
INSTANTIATE_TEST_SUITE_P(Formats, FormatDateTimeTest, ::testing::ValuesIn(dateFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateToStr, UsesTheShortDateFormatWithTheWorkstationsSeparator)
{
    const double march5 = format::toDateTime(QDate(2024, 3, 5));
    EXPECT_EQ(format::dateToStr(march5, withSeparators(u'/', u':')), "05/03/2024");
    EXPECT_EQ(format::dateToStr(march5, withSeparators(u'-', u':')), "05-03-2024");
    EXPECT_EQ(format::dateTimeToStr(march5 + 0.5, withSeparators(u'-', u':')), "05-03-2024 12:00:00");
}

TEST(DateToStr, APatternNamingItselfDoesNotRecurse)
{
    FormatSettings settings = withSeparators(u'/', u':');
    settings.shortDateFormat = "ddddd dd";
    EXPECT_EQ(format::dateToStr(45356, settings), " 05 05");
}

struct ReadDateCase {
    const char* name;
    const char* shortDateFormat;
    char separator;
    const char* text;
    QDate expected;  // invalid: not a date
};

class StrToDateTest : public ::testing::TestWithParam<ReadDateCase> {};

TEST_P(StrToDateTest, ReadsInTheShortDateFormatsOrder)
{
    const ReadDateCase& c = GetParam();
    FormatSettings settings = withSeparators(QChar(c.separator), u':');
    settings.shortDateFormat = c.shortDateFormat;
    const auto read = format::tryStrToDate(c.text, settings);
    if (c.expected.isValid()) {
        ASSERT_TRUE(read);
        EXPECT_EQ(format::toQDate(*read), c.expected);
    } else {
        EXPECT_FALSE(read);
        EXPECT_THROW(format::strToDate(c.text, settings), std::invalid_argument);
    }
}

const ReadDateCase readDateCases[] = {
    {"DayMonthYear", "dd/mm/yyyy", '/', "05/03/2024", QDate(2024, 3, 5)},
    {"Hyphens", "dd/mm/yyyy", '-', "5-3-2024", QDate(2024, 3, 5)},
    {"MonthFirst", "m/d/yyyy", '/', "3/5/2024", QDate(2024, 3, 5)},
    {"YearFirst", "yyyy/mm/dd", '.', " 2024.03.05 ", QDate(2024, 3, 5)},
    {"TwoDigitYearRecent", "dd/mm/yy", '/', "05/03/24", QDate(2024, 3, 5)},
    {"TwoDigitYearOld", "dd/mm/yy", '/', "05/03/87", QDate(1987, 3, 5)},
    {"NoSuchDay", "dd/mm/yyyy", '/', "30/02/2024", QDate()},
    {"WrongSeparator", "dd/mm/yyyy", '/', "05-03-2024", QDate()},
    {"TwoParts", "dd/mm/yyyy", '/', "05/03", QDate()},
    {"Letters", "dd/mm/yyyy", '/', "05/mar/2024", QDate()},
    {"Empty", "dd/mm/yyyy", '/', "", QDate()},
};
INSTANTIATE_TEST_SUITE_P(Texts, StrToDateTest, ::testing::ValuesIn(readDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
