// NUMBER arithmetic in decimal: Oracle keeps 20 base-100 digits of a result
// (38 to 40 decimal ones), rounding half away from zero, and its range ends
// below 1E126 and at 1E-130. Its bytes are Oracle's, ordered as the numbers.
#include "platform/engine/functions/decimal.h"
#include "platform/engine/functions/oracle_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct DecimalCase {
    const char* name;
    const char* left;
    char operation;  // + - * /, R or T (ROUND or TRUNC to `right` places), or ' ' to read `left` alone
    const char* right;
    const char* expected;  // the result as Oracle writes it, or the error
};

std::ostream& operator<<(std::ostream& out, const DecimalCase& c)
{
    return out << c.left << ' ' << c.operation << ' ' << c.right;
}

std::string evaluate(const DecimalCase& c)
{
    try {
        const Decimal left = Decimal::parse(c.left);
        switch (c.operation) {
        case '+': return (left + Decimal::parse(c.right)).text();
        case '-': return (left - Decimal::parse(c.right)).text();
        case '*': return (left * Decimal::parse(c.right)).text();
        case '/': return (left / Decimal::parse(c.right)).text();
        case 'R': return left.rounded(std::stoi(c.right)).text();
        case 'T': return left.truncated(std::stoi(c.right)).text();
        default: return left.text();
        }
    } catch (const OracleError& error) {
        return error.what();
    }
}

class DecimalArithmetic : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalArithmetic, GivesOraclesDigits) { EXPECT_EQ(evaluate(GetParam()), GetParam().expected); }

const DecimalCase kCases[] = {
    {"tenths_add_exactly", "0.1", '+', "0.2", ".3"},
    {"past_a_doubles_digits", "12345678901234567890123", '+', "1", "12345678901234567890124"},
    {"carry_into_a_new_digit", "99999999999999999999999999999999999999", '+', "1",
     "100000000000000000000000000000000000000"},
    {"small_beside_large", "1", '-', "0.0000000000000000000000000000000000001",
     ".9999999999999999999999999999999999999"},
    {"cancelling_to_a_fraction", "12345678901234567890.5", '-', "12345678901234567890", ".5"},
    {"signs_cancel", "-5", '+', "5", "0"},
    {"negative_result", "1.5", '-', "2.25", "-.75"},
    {"past_40_digits_rounds_away", "1234567890123456789012345678901234567890", '+', "0.5",
     "1234567890123456789012345678901234567891"},
    {"third_keeps_40_digits", "1", '/', "3", ".3333333333333333333333333333333333333333"},
    {"last_digit_rounded", "2", '/', "3", ".6666666666666666666666666666666666666667"},
    {"a_digit_alone_in_its_pair_leaves_39", "10", '/', "3", "3.33333333333333333333333333333333333333"},
    {"leading_zero_in_the_first_pair", "1", '/', "30", ".0333333333333333333333333333333333333333"},
    {"negative_quotient", "-7", '/', "2", "-3.5"},
    {"divisor_zero", "1", '/', "0", "ORA-01476: divisor is equal to zero"},
    {"past_the_range", "9.99E125", '+', "1E123", "ORA-01426: numeric overflow"},
    {"below_the_range_is_zero", "1E-129", '/', "100", "0"},
    {"third_times_three_is_not_one", ".3333333333333333333333333333333333333333", '*', "3",
     ".9999999999999999999999999999999999999999"},
    {"past_a_doubles_integers", "12345678901234567890", '+', "1", "12345678901234567891"},
    {"product_exact", "123456789.123456789", '*', "987654321.987654321",
     "121932631356500531.347203169112635269"},
    {"product_rounded_to_40_digits", "99999999999999999999", '*', "99999999999999999999.9",
     "9999999999999999999890000000000000000000"},
    {"product_negative", "-2.5", '*', "4", "-10"},
    {"product_past_the_range", "1E125", '*', "10", "ORA-01426: numeric overflow"},
    {"product_below_the_range", "1E-100", '*', "1E-31", "0"},
    {"long_divisor", "1", '/', "7777777777777777777777777777777777777", "1.285714285714285714285714285714285714414E-37"},
    {"exact_quotient", "121932631356500531.347203169112635269", '/', "987654321.987654321", "123456789.123456789"},
    {"tiny_beside_one_rounds_away", "1", '+', "1E-80", "1"},
    {"round_half_away", "2.675", 'R', "2", "2.68"},
    {"round_negative_half_away", "-2.5", 'R', "0", "-3"},
    {"round_left_of_the_point", "1250", 'R', "-2", "1300"},
    {"round_carries_into_a_new_digit", "9.995", 'R', "2", "10"},
    {"round_to_nothing", "0.4", 'R', "0", "0"},
    {"trunc_keeps_the_sign", "-2.679", 'T', "2", "-2.67"},
    {"trunc_long_value", "1234567890123456789012345.6789", 'T', "1", "1234567890123456789012345.6"},
    {"text_past_40_digits_rounds", "1.23456789012345678901234567890123456789512", ' ', "",
     "1.2345678901234567890123456789012345679"},
    {"text_with_blanks", " -12.50 ", ' ', "", "-12.5"},
    {"text_that_is_no_number", "1.2.3", ' ', "", "ORA-01722: invalid number"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DecimalArithmetic, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<unsigned char> bytesOf(const Decimal& value)
{
    unsigned char bytes[Decimal::kMaxBytes];
    return {bytes, bytes + value.encode(bytes)};
}

// Values in numeric order: each one's bytes sort after the one before, and decode to it.
const char* const kAscending[] = {
    "-9.9999999999999999999999999999999999999E125",
    "-12345678901234567890123456789012345678",
    "-1000",
    "-101",
    "-100",
    "-1.01",
    "-1",
    "-.99999999999999999999999999999999999999",
    "-.5",
    "-1E-130",
    "0",
    "1E-130",
    ".1",
    ".5",
    "1",
    "1.00000000000000000000000000000000000001",
    "1.01",
    "99",
    "100",
    "12345678901234567890",
    "12345678901234567891",
    "9.9999999999999999999999999999999999999E125",
};

TEST(DecimalBytes, SortAsTheNumbersAndDecodeToThem)
{
    std::vector<unsigned char> previous;
    Decimal previousValue;
    for (const char* text : kAscending) {
        SCOPED_TRACE(text);
        const Decimal value = Decimal::parse(text);
        const std::vector<unsigned char> bytes = bytesOf(value);
        const Decimal decoded = Decimal::decode(bytes.data(), bytes.size());
        EXPECT_EQ(decoded, value);
        EXPECT_EQ(decoded.text(), value.text());
        if (!previous.empty()) {
            EXPECT_LT(previous, bytes);
            EXPECT_LT(previousValue, value);
        }
        previous = bytes;
        previousValue = value;
    }
}

TEST(DecimalBytes, AreOraclesLayout)
{
    const std::pair<const char*, std::vector<unsigned char>> cases[] = {
        {"0", {0x80}},
        {"1", {0xC1, 2}},
        {"100", {0xC2, 2}},
        {"123.45", {0xC2, 2, 24, 46}},
        {".5", {0xC0, 51}},
        {"-1", {0x3E, 100, 0x66}},
        {"-123.45", {0x3D, 100, 78, 56, 0x66}},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(bytesOf(Decimal::parse(text)), bytes) << text;
}

TEST(DecimalBytes, ThatAreNoNumberAreRefused)
{
    const std::vector<unsigned char> cases[] = {
        {},
        {0xC1},              // no digit
        {0xC1, 0},           // a digit below 0
        {0xC1, 102},         // a digit above 99
        {0xC1, 2, 1},        // a trailing zero digit
        {0x3E, 100},         // a short negative without its terminator
        std::vector<unsigned char>(23, 0xC1),
    };
    for (const auto& bytes : cases)
        EXPECT_THROW(Decimal::decode(bytes.data(), bytes.size()), OracleError) << bytes.size();
}

TEST(DecimalConversions, ToAndFromMachineNumbers)
{
    EXPECT_EQ(Decimal::fromInteger(INT64_MIN).text(), "-9223372036854775808");
    EXPECT_EQ(Decimal::fromInteger(INT64_MAX).toInteger(), INT64_MAX);
    EXPECT_EQ(Decimal::fromInteger(-1200).toInteger(), -1200);
    EXPECT_EQ(Decimal::parse("9223372036854775808").toInteger(), std::nullopt);
    EXPECT_EQ(Decimal::parse("2.5").toInteger(), std::nullopt);
    EXPECT_EQ(Decimal::fromInteger(0), Decimal());
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).text(), ".3");
    EXPECT_EQ(Decimal::fromDouble(-1.5e-7).text(), "-.00000015");
    EXPECT_EQ(Decimal::parse(".3").toDouble(), 0.3);
    EXPECT_EQ(Decimal::parse("-12345678901234567890123").toDouble(), -12345678901234567890123.0);
    EXPECT_THROW(Decimal::fromDouble(HUGE_VAL), OracleError);
}

}  // namespace
}  // namespace engine
