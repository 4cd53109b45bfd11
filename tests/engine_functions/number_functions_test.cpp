// Numbers as Oracle writes and reads them (implicit conversion, TO_CHAR and
// TO_NUMBER with format models), ROUND, TRUNC, MOD and SIGN.
#include "sql_case.h"

namespace engine::testing {
namespace {

using NumberText = SqlCaseTest;
TEST_P(NumberText, IsOraclesShortestForm) { check(); }
const SqlCase kNumberText[] = {
    {"fraction", "ora_number_text(0.5)", "'.5'"},
    {"negative_fraction", "ora_number_text(-0.05)", "'-.05'"},
    {"trailing_zeros_dropped", "ora_number_text(12.50)", "'12.5'"},
    {"whole_real", "ora_number_text(3.0)", "'3'"},
    {"zero", "ora_number_text(0.0)", "'0'"},
    {"negative_zero", "ora_number_text(-0.0)", "'0'"},
    {"small", "ora_number_text(0.00001)", "'.00001'"},
    {"binary_noise_hidden", "ora_number_text(0.1 + 0.2)", "'.3'"},
    {"big_integer_exact", "ora_number_text(9007199254740993)", "'9007199254740993'"},
    {"huge_in_scientific_notation", "ora_number_text(1e100)", "'1E+100'"},
    {"tiny_in_scientific_notation", "ora_number_text(-2.5e-70)", "'-2.5E-70'"},
    {"text_read_as_number", "ora_number_text('007.50')", "'7.5'"},
    {"null", "ora_number_text(NULL)", "NULL"},
};
INSTANTIATE_TEST_SUITE_P(Cases, NumberText, ::testing::ValuesIn(kNumberText), caseName);

using ToCharNumber = SqlCaseTest;
TEST_P(ToCharNumber, FollowsTheFormatModel) { check(); }
const SqlCase kToCharNumber[] = {
    {"fm_two_decimals", "ora_to_char_number(12.5, 'FM9999.00')", "'12.50'"},
    {"fm_no_leading_zero", "ora_to_char_number(0.5, 'FM9999.00')", "'.50'"},
    {"fm_zero", "ora_to_char_number(0, 'FM9999.00')", "'.00'"},
    {"fm_negative_fraction", "ora_to_char_number(-0.5, 'FM9999.00')", "'-.50'"},
    {"fm_overflow_is_hashes", "ora_to_char_number(10000, 'FM9999.00')", "'########'"},
    {"overflow_after_rounding", "ora_to_char_number(9999.995, 'FM9999.00')", "'########'"},
    {"null", "ora_to_char_number(NULL, 'FM9999.00')", "NULL"},
    {"null_format", "ora_to_char_number(1, NULL)", "NULL"},
    {"rounds_as_decimal", "ora_to_char_number(2.675, 'FM9.00')", "'2.68'"},
    {"rounds_half_away_from_zero", "ora_to_char_number(-2.5, 'FM9')", "'-3'"},
    {"blank_for_sign", "ora_to_char_number(12.5, '9999.00')", "'   12.50'"},
    {"minus_before_digits", "ora_to_char_number(-12.5, '9999.00')", "'  -12.50'"},
    {"zero_with_decimals", "ora_to_char_number(0, '99.99')", "'   .00'"},
    {"zero_place_forces_digit", "ora_to_char_number(-0.2, '90.99')", "' -0.20'"},
    {"zero_without_decimals", "ora_to_char_number(0, '9999')", "'    0'"},
    {"leading_zeros", "ora_to_char_number(5, '0999')", "' 0005'"},
    {"group_separator", "ora_to_char_number(1234, '9,999')", "' 1,234'"},
    {"group_separator_unused", "ora_to_char_number(12, 'FM9,999')", "'12'"},
    {"g_and_d", "ora_to_char_number(1234.5, '9G999D99')", "' 1,234.50'"},
    {"dollar", "ora_to_char_number(1234.5, '$9,999.99')", "' $1,234.50'"},
    {"leading_s", "ora_to_char_number(12, 'S999')", "' +12'"},
    {"trailing_s_oracle_example", "ora_to_char_number(1234567890, '9999999999S')", "'1234567890+'"},
    {"trailing_minus", "ora_to_char_number(-12, '999MI')", "' 12-'"},
    {"trailing_minus_positive_fm", "ora_to_char_number(12, 'FM999MI')", "'12'"},
    {"brackets", "ora_to_char_number(-12, '999PR')", "' <12>'"},
    {"blank_zero", "ora_to_char_number(0, 'B999')", "'    '"},
    {"fm_drops_trailing_nine_zeros", "ora_to_char_number(1.5, 'FM999.99')", "'1.5'"},
    {"fm_whole_keeps_point", "ora_to_char_number(1, 'FM999.99')", "'1.'"},
    {"fm_zero_keeps_digit", "ora_to_char_number(0, 'FM999.99')", "'0.'"},
    {"fm_keeps_zero_places_oracle_example", "ora_to_char_number(123, 'FM999.009')", "'123.00'"},
    {"fm_oracle_example", "ora_to_char_number(123.45, 'FM999.009')", "'123.45'"},
    {"full_width_oracle_example", "ora_to_char_number(-123.456, '999.999')", "'-123.456'"},
    {"overflow_counts_sign_place", "ora_to_char_number(1234, '999')", "'####'"},
    {"lower_case_format", "ora_to_char_number(12.5, 'fm9999.00')", "'12.50'"},
    {"text_minimum", "ora_to_char_number(0.5, 'TM9')", "'.5'"},
    {"no_format_is_implicit_text", "ora_to_char_number(-0.5)", "'-.5'"},
    {"unknown_element", "ora_to_char_number(1, 'X99')", "ORA-01481: invalid number format model"},
    {"two_points", "ora_to_char_number(1, '9.9.9')", "ORA-01481: invalid number format model"},
    {"text_not_a_number", "ora_to_char_number('abc', '999')", "ORA-01722: invalid number"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ToCharNumber, ::testing::ValuesIn(kToCharNumber), caseName);

using ToNumber = SqlCaseTest;
TEST_P(ToNumber, ReadsOracleNumbers) { check(); }
const SqlCase kToNumber[] = {
    {"decimal", "ora_to_number('12.5')", "12.5"},
    {"blanks_and_bare_point", "ora_to_number(' -.5 ')", "-0.5"},
    {"exponent", "ora_to_number('1e3')", "1000"},
    {"number_passes_through", "ora_to_number(7)", "7"},
    {"empty_is_null", "ora_to_number('')", "NULL"},
    {"letters", "ora_to_number('abc')", "ORA-01722: invalid number"},
    {"two_points", "ora_to_number('1.2.3')", "ORA-01722: invalid number"},
    {"sign_alone", "ora_to_number('-')", "ORA-01722: invalid number"},
    {"infinity_word", "ora_to_number('inf')", "ORA-01722: invalid number"},
    {"hexadecimal", "ora_to_number('0x10')", "ORA-01722: invalid number"},
    {"inner_blank", "ora_to_number('1 2')", "ORA-01722: invalid number"},
    {"too_large", "ora_to_number('1e999')", "ORA-01426: numeric overflow"},
    {"with_groups", "ora_to_number('1,234.50', '9,999.99')", "1234.5"},
    {"with_dollar", "ora_to_number('$1,234.50', '$9,999.99')", "1234.5"},
    {"trailing_minus", "ora_to_number('123-', '999MI')", "-123"},
    {"more_digits_than_format", "ora_to_number('1234', '99')", "ORA-01722: invalid number"},
    {"more_decimals_than_format", "ora_to_number('1.234', '9.99')", "ORA-01722: invalid number"},
    {"groups_not_in_format", "ora_to_number('1,234', '9999')", "ORA-01722: invalid number"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ToNumber, ::testing::ValuesIn(kToNumber), caseName);

using Arithmetic = SqlCaseTest;
TEST_P(Arithmetic, AnswersAsOracle) { check(); }
const SqlCase kArithmetic[] = {
    {"round_decimal_half", "ora_round_number(2.675, 2)", "2.68"},
    {"round_half_up", "ora_round_number(2.5)", "3"},
    {"round_half_away_from_zero", "ora_round_number(-2.5)", "-3"},
    {"round_oracle_example", "ora_round_number(15.193, 1)", "15.2"},
    {"round_oracle_example_negative_digits", "ora_round_number(15.193, -1)", "20"},
    {"round_integer_to_hundreds", "ora_round_number(1250, -2)", "1300"},
    {"round_keeps_every_digit", "ora_round_number('12345678901234567890.5')", "12345678901234567891"},
    {"round_huge_digit_count", "ora_round_number(1.5, 1e10)", "1.5"},
    {"round_null", "ora_round_number(NULL, 2)", "NULL"},
    {"trunc_decimals", "ora_trunc_number(1234.5678, 2)", "1234.56"},
    {"trunc_toward_zero", "ora_trunc_number(-1.9)", "-1"},
    {"trunc_oracle_example", "ora_trunc_number(15.79, -1)", "10"},
    {"mod_oracle_example", "ora_mod(11, 4)", "3"},
    {"mod_sign_of_dividend", "ora_mod(-11, 4)", "-3"},
    {"mod_negative_divisor", "ora_mod(11, -4)", "3"},
    {"mod_by_zero_gives_dividend", "ora_mod(11, 0)", "11"},
    {"mod_fraction_without_noise", "ora_mod(11.4, 4)", "3.4"},
    {"mod_negative_fraction", "ora_mod(-11.4, 4)", "-3.4"},
    {"mod_smallest_integer", "ora_mod(-9223372036854775808, -1)", "0"},
    {"mod_null", "ora_mod(NULL, 1)", "NULL"},
    {"sign_negative", "ora_sign(-15)", "-1"},
    {"sign_zero", "ora_sign(0)", "0"},
    {"sign_fraction", "ora_sign(0.5)", "1"},
    {"sign_text", "ora_sign('x')", "ORA-01722: invalid number"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Arithmetic, ::testing::ValuesIn(kArithmetic), caseName);

// The engine computes NUMBERs with ora_number and the arithmetic functions, dates
// with ora_date, values stored in a NUMBER(p,s) column in ora_cast_number, SUM
// and AVG in ora_sum and ora_avg.
using DecimalNumbers = SqlCaseTest;
TEST_P(DecimalNumbers, KeepOraclesDigitsAndRanges) { check(); }
const SqlCase kDecimalNumbers[] = {
    {"noise_dropped", "ora_number(0.1 + 0.2)", "0.3"},
    {"whole_number_kept_whole", "ora_number(9007199254740993)", "9007199254740993"},
    {"past_range", "ora_number(1e200 * 1e200)", "ORA-01426: numeric overflow"},
    {"null", "ora_number(NULL)", "NULL"},
    {"add_past_a_doubles_digits", "ora_add('12345678901234567890', 1)", "12345678901234567891"},
    {"subtract_exact", "ora_subtract(ora_add(0.1, 0.2), 0.3)", "0"},
    {"divide_keeps_40_digits", "ora_number_text(ora_divide(1, 3))", "'.3333333333333333333333333333333333333333'"},
    {"third_times_three_is_not_one", "ora_number_text(ora_multiply(ora_divide(1, 3), 3))",
     "'.9999999999999999999999999999999999999999'"},
    {"divide_by_zero", "ora_divide(1, 0)", "ORA-01476: divisor is equal to zero"},
    {"multiply_past_range", "ora_multiply('1e125', 10)", "ORA-01426: numeric overflow"},
    {"divide_below_range", "ora_divide('1e-130', 10)", "0"},
    {"negate", "ora_negate(2.5)", "-2.5"},
    {"abs_long", "ora_abs('-12345678901234567890.5')", "12345678901234567890.5"},
    {"ceil_negative", "ora_ceil(-2.5)", "-2"},
    {"ceil_whole", "ora_ceil(7)", "7"},
    {"floor_negative", "ora_floor(-2.5)", "-3"},
    {"power_whole_exponent_exact", "ora_power(2, 100)", "1267650600228229401496703205376"},
    {"power_negative_exponent", "ora_power(2, -2)", "0.25"},
    {"power_fraction_exponent", "ora_power(4, 0.5)", "2"},
    {"power_negative_base_fraction", "ora_power(-4, 0.5)", "ORA-01428: argument '-4' is out of range"},
    {"power_past_range", "ora_power(10, 400)", "ORA-01426: numeric overflow"},
    {"power_below_range", "ora_power(10, -400)", "0"},
    {"sqrt_negative", "ora_sqrt(-1)", "ORA-01428: argument '-1' is out of range"},
    {"machine_number_for_limit", "typeof(ora_machine_number(ora_number(5)))", "'integer'"},
    {"column_rounds_half_away_from_zero", "ora_cast_number(-1.2345, 12, 3)", "-1.235"},
    {"column_negative_scale", "ora_cast_number(1250, 4, -2)", "1300"},
    {"column_past_precision", "ora_cast_number(999.995, 5, 2)",
     "ORA-01438: value larger than specified precision allowed for this column"},
    {"column_wide_integer_kept", "ora_cast_number(9007199254740993, 38, 0)", "9007199254740993"},
    {"column_integer_past_precision", "ora_cast_number(1000, 3, 0)",
     "ORA-01438: value larger than specified precision allowed for this column"},
    {"column_null", "ora_cast_number(NULL, 5, 2)", "NULL"},
    {"date_in_calendar", "ora_date(2958465.5)", "2958465.5"},
    {"date_keeps_whole_seconds", "ora_date(0.6 / 86400)", "1.15740740740741e-05"},
    {"date_past_9999", "ora_date(2958466)",
     "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
    {"date_null", "ora_date(NULL)", "NULL"},
    {"sum_of_tenths", "(SELECT ora_sum(0.1) FROM (VALUES (1),(2),(3),(4),(5),(6),(7),(8),(9),(10)))", "1"},
    {"sum_of_whole_numbers_exact",
     "(SELECT ora_sum(column1) FROM (VALUES (9007199254740993), (1)))", "9007199254740994"},
    {"sum_past_whole_range", "(SELECT ora_sum(column1) FROM (VALUES (9223372036854775807), (1)))",
     "9223372036854775808"},
    {"sum_skips_null_and_empty_text", "(SELECT ora_sum(column1) FROM (VALUES (NULL), (''), (2)))", "2"},
    {"sum_of_nothing", "(SELECT ora_sum(column1) FROM (VALUES (NULL)))", "NULL"},
    {"sum_of_text_that_is_no_number", "(SELECT ora_sum(column1) FROM (VALUES ('x')))", "ORA-01722: invalid number"},
    {"sum_of_text_past_a_doubles_digits",
     "(SELECT ora_sum(column1) FROM (VALUES ('12345678901234567.5'), ('-12345678901234567')))", "0.5"},
    {"average_of_text_past_a_doubles_digits",
     "(SELECT ora_avg(column1) FROM (VALUES ('1e20'), ('0.5'), ('-1e20'), ('0.5')))", "0.25"},
    {"average_of_tenths", "(SELECT ora_avg(column1) FROM (VALUES (0.1), (0.2), (0.3)))", "0.2"},
    {"running_sum_window",
     "(SELECT group_concat(ora_number_text(s), ' ') FROM (SELECT ora_sum(column1) OVER (ROWS 1 PRECEDING) s"
     " FROM (VALUES (0.1), (0.2), (0.3))))", "'.1 .3 .5'"},
};
INSTANTIATE_TEST_SUITE_P(Cases, DecimalNumbers, ::testing::ValuesIn(kDecimalNumbers), caseName);

}  // namespace
}  // namespace engine::testing
