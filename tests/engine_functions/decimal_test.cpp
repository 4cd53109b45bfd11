// NUMBER arithmetic in decimal: Oracle keeps 20 base-100 digits of a result
// (38 to 40 decimal ones), rounding half away from zero, and its range ends
// below 1E126 and at 1E-130.
#include "platform/engine/functions/decimal.h"
#include "platform/engine/functions/oracle_values.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace engine {
namespace {

struct DecimalCase {
    const char* name;
    const char* left;
    char operation;  // + - /, or ' ' to read `left` alone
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
        const Decimal left = parseDecimal(c.left);
        switch (c.operation) {
        case '+': return decimalText(addDecimals(left, parseDecimal(c.right)));
        case '-': return decimalText(subtractDecimals(left, parseDecimal(c.right)));
        case '/': return decimalText(divideDecimals(left, parseDecimal(c.right)));
        default: return decimalText(left);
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
    {"text_past_40_digits_rounds", "1.23456789012345678901234567890123456789512", ' ', "",
     "1.2345678901234567890123456789012345679"},
    {"text_with_blanks", " -12.50 ", ' ', "", "-12.5"},
    {"text_that_is_no_number", "1.2.3", ' ', "", "ORA-01722: invalid number"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DecimalArithmetic, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
