// Display formats and the day-count encoding of date-times.
#include "platform/data/date_time.h"
#include "platform/data/display_format.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace data {
namespace {

struct NumberCase {
    const char* name;
    const char* pattern;
    double value;
    const char* c;       // under the C locale
    const char* brazil;  // under pt_BR: '.' groups, ',' is the decimal point
};

class FormatFloatTest : public testing::TestWithParam<NumberCase> {
protected:
    ~FormatFloatTest() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(FormatFloatTest, FollowsPatternWithWorkstationSeparators)
{
    const NumberCase& c = GetParam();
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(formatFloat(c.pattern, c.value), QString::fromUtf8(c.c));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(formatFloat(c.pattern, c.value), QString::fromUtf8(c.brazil));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatTest,
    testing::Values(
        NumberCase{"WeightGrouped", "##,###,##0.000", 1234567.891, "1,234,567.891", "1.234.567,891"},
        NumberCase{"WeightSmall", "##,###,##0.000", 12.5, "12.500", "12,500"},
        NumberCase{"WeightZero", "##,###,##0.000", 0, "0.000", "0,000"},
        NumberCase{"WeightNegative", "##,###,##0.000", -1234.5, "-1,234.500", "-1.234,500"},
        NumberCase{"WeightRoundsHalfAway", "##,###,##0.000", 1.0625, "1.063", "1,063"},
        NumberCase{"TotalCount", "Total:,0", 12345, "Total:12,345", "Total:12.345"},
        NumberCase{"OptionalDigits", "#.##", 0.5, ".5", ",5"},
        NumberCase{"OptionalDigitsWhole", "#.##", 3, "3", "3"},
        NumberCase{"QuotedText", "0.0 'kg'", 2.25, "2.3 kg", "2,3 kg"},
        NumberCase{"NegativeSection", "0.00;(0.00)", -3.5, "(3.50)", "(3,50)"},
        NumberCase{"ZeroSection", "0.00;-0.00;'nada'", 0, "nada", "nada"},
        NumberCase{"NegativeRoundingToZeroHasNoSign", "0.0", -0.01, "0.0", "0,0"},
        NumberCase{"EmptyPatternShortest", "", 1234.5, "1234.5", "1234,5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatDateTimeTest, DelphiStylePatterns)
{
    const DateTimeValue value = toDateTimeValue(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", value), "05/03/2024");
    EXPECT_EQ(formatDateTime("d/m/yy hh:nn:ss", value), "5/3/24 07:08:09");
    EXPECT_EQ(formatDateTime("hh:mm", value), "07:08");  // minutes right after an hour
    EXPECT_EQ(formatDateTime("'Dia' dd", value), "Dia 05");
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", value), "05-03-2024");
    QLocale::setDefault(QLocale::c());
}

struct DayCount {
    const char* name;
    double days;
    QDateTime dateTime;
};

class DayCountTest : public testing::TestWithParam<DayCount> {};

TEST_P(DayCountTest, ConvertsBothWays)
{
    EXPECT_EQ(toQDateTime(DateTimeValue{GetParam().days}), GetParam().dateTime);
    EXPECT_DOUBLE_EQ(toDateTimeValue(GetParam().dateTime).days, GetParam().days);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DayCountTest,
    testing::Values(DayCount{"Epoch", 0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
                    DayCount{"ThreeHours", 0.125, QDateTime(QDate(1899, 12, 30), QTime(3, 0))},
                    DayCount{"BeforeEpochKeepsPositiveTime", -1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
                    DayCount{"Recent", 45356.5, QDateTime(QDate(2024, 3, 5), QTime(12, 0))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DayCountTest, FractionJustBelowMidnightRollsToNextDay)
{
    EXPECT_EQ(toQDateTime(DateTimeValue{45356.9999999999}), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    EXPECT_EQ(dateOnly(DateTimeValue{-1.25}).days, -1.0);
}

}  // namespace
}  // namespace data
