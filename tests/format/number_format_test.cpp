// formatFloat, floatToStr and reading numbers, with both separator conventions.
#include "platform/format/number_format.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using format::FormatSettings;

FormatSettings dotDecimals()
{
    FormatSettings settings;
    settings.decimalSeparator = u'.';
    settings.thousandSeparator = u',';
    return settings;
}

FormatSettings commaDecimals()
{
    FormatSettings settings;
    settings.decimalSeparator = u',';
    settings.thousandSeparator = u'.';
    return settings;
}

struct FloatCase {
    const char* name;
    const char* format;
    double value;
    const char* dotText;    // with '.' decimals and ',' thousands
    const char* commaText;  // with ',' decimals and '.' thousands
};

class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, FormatsWithTheSettingsSeparators)
{
    const FloatCase& c = GetParam();
    EXPECT_EQ(format::formatFloat(c.format, c.value, dotDecimals()), QString::fromUtf8(c.dotText));
    EXPECT_EQ(format::formatFloat(c.format, c.value, commaDecimals()), QString::fromUtf8(c.commaText));
}

const FloatCase floatCases[] = {
    // The weights of the label screen.
    {"WeightWithThousands", "##,###,##0.000", 1234.5, "1,234.500", "1.234,500"},
    {"WeightMillions", "##,###,##0.000", 12345678.9, "12,345,678.900", "12.345.678,900"},
    {"WeightBeyondThePlaceholders", "##,###,##0.000", 1234567890.5, "1,234,567,890.500", "1.234.567.890,500"},
    {"WeightFewDigits", "##,###,##0.000", 12.5, "12.500", "12,500"},
    {"WeightBelowOne", "##,###,##0.000", 0.5, "0.500", "0,500"},
    {"WeightZero", "##,###,##0.000", 0, "0.000", "0,000"},
    {"WeightNegative", "##,###,##0.000", -1234.5, "-1,234.500", "-1.234,500"},
    {"WeightRoundsUpAcrossGroups", "##,###,##0.000", 999999.9996, "1,000,000.000", "1.000.000,000"},
    // Rounding: half away from zero on 15 significant digits.
    {"HalfRoundsUp", "0.00", 0.125, "0.13", "0,13"},
    {"HalfOfBinaryInexactRoundsUp", "0.00", 1.005, "1.01", "1,01"},
    {"NegativeHalfRoundsAway", "0.00", -2.675, "-2.68", "-2,68"},
    {"RoundsToWhole", "0", 2.5, "3", "3"},
    {"NegativeRoundingToZeroHasNoSign", "0.00", -0.001, "0.00", "0,00"},
    {"ForcedIntegerDigits", "000", 7, "007", "007"},
    {"OptionalDigitsOnly", "#.##", 0.5, ".5", ",5"},
    {"OptionalDigitsOfZero", "#.##", 0, "", ""},
    {"OptionalDecimalsDropThePoint", "0.##", 3, "3", "3"},
    {"OptionalDigitsOfWhole", "#.##", 3, "3", "3"},
    {"OptionalDecimalsKeepSignificant", "0.0#", 3.14159, "3.14", "3,14"},
    {"Thousands", "#,##0", 1234567, "1,234,567", "1.234.567"},
    {"ThousandsSmall", "#,##0", 999, "999", "999"},
    {"ThousandsNegative", "#,##0", -1234, "-1,234", "-1.234"},
    // Literal text and sections.
    {"LiteralWithThousands", "Total:,0", 1234, "Total:1,234", "Total:1.234"},
    {"QuotedLiterals", "'R$ '0.00\" kg\"", 5, "R$ 5.00 kg", "R$ 5,00 kg"},
    {"QuotedUnitAfterRounding", "0.0 'kg'", 2.25, "2.3 kg", "2,3 kg"},
    {"QuotedSemicolonIsNoSection", "0';'0", 12, "1;2", "1;2"},
    {"LiteralBetweenDigits", "00-00", 1234, "12-34", "12-34"},
    {"NegativeSectionWithoutSign", "#,##0;(#,##0)", -1234, "(1,234)", "(1.234)"},
    {"PositiveUsesFirstSection", "#,##0;(#,##0)", 1234, "1,234", "1.234"},
    {"ZeroSection", "0.00;-0.00;'zero'", 0, "zero", "zero"},
    {"RoundedToZeroUsesZeroSection", "0.00;-0.00;'zero'", 0.001, "zero", "zero"},
    {"EmptyNegativeSectionFallsBack", "0.0;;'nil'", -1.25, "-1.3", "-1,3"},
    {"EmptyFormatIsGeneral", "", 2.5, "2.5", "2,5"},
    {"EmptyFormatHasNoThousands", "", 1234.5, "1234.5", "1234,5"},
    {"NotANumber", "0.00", std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
    {"Infinite", "0.00", -std::numeric_limits<double>::infinity(), "-INF", "-INF"},
};
INSTANTIATE_TEST_SUITE_P(Formats, FormatFloatTest, ::testing::ValuesIn(floatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FloatToStr, GivesTheShortestTextUpTo15Digits)
{
    EXPECT_EQ(format::floatToStr(2.5, commaDecimals()), "2,5");
    EXPECT_EQ(format::floatToStr(0.1 + 0.2, dotDecimals()), "0.3");
    EXPECT_EQ(format::floatToStr(-42, dotDecimals()), "-42");
    EXPECT_EQ(format::floatToStr(1e20, dotDecimals()), "1E20");
    EXPECT_EQ(format::floatToStr(1.5e-7, dotDecimals()), "1.5E-7");
}

struct ReadCase {
    const char* name;
    const char* text;
    bool commaDecimal;
    std::optional<double> expected;
};

class StrToFloatTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StrToFloatTest, ReadsWithTheDecimalSeparator)
{
    const ReadCase& c = GetParam();
    const FormatSettings settings = c.commaDecimal ? commaDecimals() : dotDecimals();
    EXPECT_EQ(format::tryStrToFloat(QString::fromUtf8(c.text), settings), c.expected);
    if (c.expected) {
        EXPECT_EQ(format::strToFloat(QString::fromUtf8(c.text), settings), *c.expected);
    } else {
        EXPECT_THROW(format::strToFloat(QString::fromUtf8(c.text), settings), std::invalid_argument);
    }
}

const ReadCase readCases[] = {
    {"Dot", "12.5", false, 12.5},
    {"Comma", "12,5", true, 12.5},
    {"BlanksAround", "  -3.25 ", false, -3.25},
    {"Exponent", "1.5E3", false, 1500.0},
    {"LeadingPoint", ",5", true, 0.5},
    {"DotWhenCommaIsTheSeparator", "12.5", true, std::nullopt},
    {"ThousandsAreNotRead", "1,234.5", false, std::nullopt},
    {"Empty", "", false, std::nullopt},
    {"Letters", "12a", false, std::nullopt},
    {"InfinityIsNoNumber", "inf", false, std::nullopt},
    {"Overflow", "1e999", false, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatTest, ::testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
