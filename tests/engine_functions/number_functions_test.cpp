// Numbers as Oracle writes and reads them (implicit conversion, TO_CHAR and
// TO_NUMBER with format models), ROUND, TRUNC, MOD and SIGN.
#include "sql_case.h"

namespace engine::testing {
namespace {

using NumberText = FunctionCases;
const SqlCase kNumberText[] = {
    {"fraction", "TO_CHAR(0.5)", "'.5'"},
    {"negative_fraction", "TO_CHAR(-0.05)", "'-.05'"},
    {"trailing_zeros_dropped", "TO_CHAR(12.50)", "'12.5'"},
    {"whole_real", "TO_CHAR(3.0)", "'3'"},
    {"zero", "TO_CHAR(0.0)", "'0'"},
    {"negative_zero", "TO_CHAR(-0.0)", "'0'"},
    {"small", "TO_CHAR(0.00001)", "'.00001'"},
    {"binary_noise_hidden", "TO_CHAR(0.1 + 0.2)", "'.3'"},
    {"big_integer_exact", "TO_CHAR(9007199254740993)", "'9007199254740993'"},
    {"huge_in_scientific_notation", "TO_CHAR(1e100)", "'1E+100'"},
    {"tiny_in_scientific_notation", "TO_CHAR(-2.5e-70)", "'-2.5E-70'"},
    {"text_read_as_number", "TO_CHAR(TO_NUMBER('007.50'))", "'7.5'"},
    {"null", "TO_CHAR(NULL)", "NULL"},
};
TEST_F(NumberText, IsOraclesShortestForm) { check(kNumberText); }

using ToCharNumber = FunctionCases;
const SqlCase kToCharNumber[] = {
    {"fm_two_decimals", "TO_CHAR(12.5, 'FM9999.00')", "'12.50'"},
    {"fm_no_leading_zero", "TO_CHAR(0.5, 'FM9999.00')", "'.50'"},
    {"fm_zero", "TO_CHAR(0, 'FM9999.00')", "'.00'"},
    {"fm_negative_fraction", "TO_CHAR(-0.5, 'FM9999.00')", "'-.50'"},
    {"fm_overflow_is_hashes", "TO_CHAR(10000, 'FM9999.00')", "'########'"},
    {"overflow_after_rounding", "TO_CHAR(9999.995, 'FM9999.00')", "'########'"},
    {"null", "TO_CHAR(NULL, 'FM9999.00')", "NULL"},
    {"null_format", "TO_CHAR(1, NULL)", "NULL"},
    {"rounds_as_decimal", "TO_CHAR(2.675, 'FM9.00')", "'2.68'"},
    {"rounds_half_away_from_zero", "TO_CHAR(-2.5, 'FM9')", "'-3'"},
    {"blank_for_sign", "TO_CHAR(12.5, '9999.00')", "'   12.50'"},
    {"minus_before_digits", "TO_CHAR(-12.5, '9999.00')", "'  -12.50'"},
    {"zero_with_decimals", "TO_CHAR(0, '99.99')", "'   .00'"},
    {"zero_place_forces_digit", "TO_CHAR(-0.2, '90.99')", "' -0.20'"},
    {"zero_without_decimals", "TO_CHAR(0, '9999')", "'    0'"},
    {"leading_zeros", "TO_CHAR(5, '0999')", "' 0005'"},
    {"group_separator", "TO_CHAR(1234, '9,999')", "' 1,234'"},
    {"group_separator_unused", "TO_CHAR(12, 'FM9,999')", "'12'"},
    {"g_and_d", "TO_CHAR(1234.5, '9G999D99')", "' 1,234.50'"},
    {"dollar", "TO_CHAR(1234.5, '$9,999.99')", "' $1,234.50'"},
    {"leading_s", "TO_CHAR(12, 'S999')", "' +12'"},
    {"trailing_s_oracle_example", "TO_CHAR(1234567890, '9999999999S')", "'1234567890+'"},
    {"trailing_minus", "TO_CHAR(-12, '999MI')", "' 12-'"},
    {"trailing_minus_positive_fm", "TO_CHAR(12, 'FM999MI')", "'12'"},
    {"brackets", "TO_CHAR(-12, '999PR')", "' <12>'"},
    {"blank_zero", "TO_CHAR(0, 'B999')", "'    '"},
    {"fm_drops_trailing_nine_zeros", "TO_CHAR(1.5, 'FM999.99')", "'1.5'"},
    {"fm_whole_keeps_point", "TO_CHAR(1, 'FM999.99')", "'1.'"},
    {"fm_zero_keeps_digit", "TO_CHAR(0, 'FM999.99')", "'0.'"},
    {"fm_keeps_zero_places_oracle_example", "TO_CHAR(123, 'FM999.009')", "'123.00'"},
    {"fm_oracle_example", "TO_CHAR(123.45, 'FM999.009')", "'123.45'"},
    {"full_width_oracle_example", "TO_CHAR(-123.456, '999.999')", "'-123.456'"},
    {"overflow_counts_sign_place", "TO_CHAR(1234, '999')", "'####'"},
    {"lower_case_format", "TO_CHAR(12.5, 'fm9999.00')", "'12.50'"},
    {"text_minimum", "TO_CHAR(0.5, 'TM9')", "'.5'"},
    {"no_format_is_implicit_text", "TO_CHAR(-0.5)", "'-.5'"},
    {"unknown_element", "TO_CHAR(1, 'X99')", "ORA-01481: invalid number format model"},
    {"two_points", "TO_CHAR(1, '9.9.9')", "ORA-01481: invalid number format model"},
    {"text_not_a_number", "TO_CHAR('abc', '999')", "ORA-01722: invalid number"},
};
TEST_F(ToCharNumber, FollowsTheFormatModel) { check(kToCharNumber); }

using ToNumber = FunctionCases;
const SqlCase kToNumber[] = {
    {"decimal", "TO_NUMBER('12.5')", "12.5"},
    {"blanks_and_bare_point", "TO_NUMBER(' -.5 ')", "-0.5"},
    {"exponent", "TO_NUMBER('1e3')", "1000"},
    {"number_passes_through", "TO_NUMBER(7)", "7"},
    {"empty_is_null", "TO_NUMBER('')", "NULL"},
    {"letters", "TO_NUMBER('abc')", "ORA-01722: invalid number"},
    {"two_points", "TO_NUMBER('1.2.3')", "ORA-01722: invalid number"},
    {"sign_alone", "TO_NUMBER('-')", "ORA-01722: invalid number"},
    {"infinity_word", "TO_NUMBER('inf')", "ORA-01722: invalid number"},
    {"hexadecimal", "TO_NUMBER('0x10')", "ORA-01722: invalid number"},
    {"inner_blank", "TO_NUMBER('1 2')", "ORA-01722: invalid number"},
    {"too_large", "TO_NUMBER('1e999')", "ORA-01426: numeric overflow"},
    {"with_groups", "TO_NUMBER('1,234.50', '9,999.99')", "1234.5"},
    {"with_dollar", "TO_NUMBER('$1,234.50', '$9,999.99')", "1234.5"},
    {"trailing_minus", "TO_NUMBER('123-', '999MI')", "-123"},
    {"more_digits_than_format", "TO_NUMBER('1234', '99')", "ORA-01722: invalid number"},
    {"more_decimals_than_format", "TO_NUMBER('1.234', '9.99')", "ORA-01722: invalid number"},
    {"groups_not_in_format", "TO_NUMBER('1,234', '9999')", "ORA-01722: invalid number"},
};
TEST_F(ToNumber, ReadsOracleNumbers) { check(kToNumber); }

using Arithmetic = FunctionCases;
const SqlCase kArithmetic[] = {
    {"round_decimal_half", "ROUND(2.675, 2)", "2.68"},
    {"round_half_up", "ROUND(2.5)", "3"},
    {"round_half_away_from_zero", "ROUND(-2.5)", "-3"},
    {"round_oracle_example", "ROUND(15.193, 1)", "15.2"},
    {"round_oracle_example_negative_digits", "ROUND(15.193, -1)", "20"},
    {"round_integer_to_hundreds", "ROUND(1250, -2)", "1300"},
    {"round_keeps_every_digit", "TO_CHAR(ROUND('12345678901234567890.5'))", "'12345678901234567891'"},
    {"round_huge_digit_count", "ROUND(1.5, 1e10)", "1.5"},
    {"round_null", "ROUND(NULL, 2)", "NULL"},
    {"trunc_decimals", "TRUNC(1234.5678, 2)", "1234.56"},
    {"trunc_toward_zero", "TRUNC(-1.9)", "-1"},
    {"trunc_oracle_example", "TRUNC(15.79, -1)", "10"},
    {"mod_oracle_example", "MOD(11, 4)", "3"},
    {"mod_sign_of_dividend", "MOD(-11, 4)", "-3"},
    {"mod_negative_divisor", "MOD(11, -4)", "3"},
    {"mod_by_zero_gives_dividend", "MOD(11, 0)", "11"},
    {"mod_fraction_without_noise", "MOD(11.4, 4)", "3.4"},
    {"mod_negative_fraction", "MOD(-11.4, 4)", "-3.4"},
    {"mod_smallest_integer", "MOD(-9223372036854775808, -1)", "0"},
    {"mod_null", "MOD(NULL, 1)", "NULL"},
    {"sign_negative", "SIGN(-15)", "-1"},
    {"sign_zero", "SIGN(0)", "0"},
    {"sign_fraction", "SIGN(0.5)", "1"},
    {"sign_text", "SIGN('x')", "ORA-01722: invalid number"},
};
TEST_F(Arithmetic, AnswersAsOracle) { check(kArithmetic); }

// NUMBER's 38 to 40 digits and its range, in arithmetic, in a NUMBER(p,s), in
// date arithmetic, and in SUM and AVG; a number past 15 digits is shown by TO_CHAR.
using DecimalNumbers = FunctionCases;
const SqlCase kDecimalNumbers[] = {
    {"noise_dropped", "0.1 + 0.2", "0.3"},
    {"whole_number_kept_whole", "TO_CHAR(9007199254740993)", "'9007199254740993'"},
    {"past_range", "1e200 * 1e200", "ORA-01426: numeric overflow"},
    {"add_past_a_doubles_digits", "TO_CHAR('12345678901234567890' + 1)", "'12345678901234567891'"},
    {"subtract_exact", "(0.1 + 0.2) - 0.3", "0"},
    {"divide_keeps_40_digits", "TO_CHAR(1 / 3)", "'.3333333333333333333333333333333333333333'"},
    {"third_times_three_is_not_one", "TO_CHAR(1 / 3 * 3)", "'.9999999999999999999999999999999999999999'"},
    {"seventh_times_seven_is_one", "TO_CHAR(1 / 7 * 7)", "'1'"},
    {"divide_by_zero", "1 / 0", "ORA-01476: divisor is equal to zero"},
    {"multiply_past_range", "'1e125' * 10", "ORA-01426: numeric overflow"},
    {"divide_below_range", "'1e-130' / 10", "0"},
    {"negate", "-(2.5)", "-2.5"},
    {"abs_long", "TO_CHAR(ABS('-12345678901234567890.5'))", "'12345678901234567890.5'"},
    {"ceil_negative", "CEIL(-2.5)", "-2"},
    {"ceil_whole", "CEIL(7)", "7"},
    {"floor_negative", "FLOOR(-2.5)", "-3"},
    {"floor_of_a_whole_literal_in_a_call", "SIGN(FLOOR(-1))", "-1"},
    {"power_whole_exponent_exact", "TO_CHAR(POWER(2, 100))", "'1267650600228229401496703205376'"},
    {"power_negative_exponent", "POWER(2, -2)", "0.25"},
    {"power_fraction_exponent", "POWER(4, 0.5)", "2"},
    {"power_negative_base_fraction", "POWER(-4, 0.5)", "ORA-01428: argument '-4' is out of range"},
    {"power_past_range", "POWER(10, 400)", "ORA-01426: numeric overflow"},
    {"power_below_range", "POWER(10, -400)", "0"},
    {"sqrt_negative", "SQRT(-1)", "ORA-01428: argument '-1' is out of range"},
    {"column_rounds_half_away_from_zero", "CAST(-1.2345 AS NUMBER(12, 3))", "-1.235"},
    {"column_negative_scale", "CAST(1250 AS NUMBER(4, -2))", "1300"},
    {"column_past_precision", "CAST(999.995 AS NUMBER(5, 2))",
     "ORA-01438: value larger than specified precision allowed for this column"},
    {"column_wide_integer_kept", "TO_CHAR(CAST(9007199254740993 AS NUMBER(38, 0)))", "'9007199254740993'"},
    {"column_integer_past_precision", "CAST(1000 AS NUMBER(3, 0))",
     "ORA-01438: value larger than specified precision allowed for this column"},
    {"column_null", "CAST(NULL AS NUMBER(5, 2))", "NULL"},
    {"date_in_calendar", "DATE '9999-12-31' + 0.5", "2958465.5"},
    {"date_keeps_whole_seconds", "TO_CHAR(DATE '2024-01-15' + 0.6 / 86400, 'HH24:MI:SS')", "'00:00:01'"},
    {"date_past_9999", "DATE '9999-12-31' + 1",
     "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
    {"date_plus_null", "DATE '2024-01-15' + NULL", "NULL"},
    {"sum_of_tenths", "(SELECT SUM(0.1) FROM (SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 10))", "1"},
    {"sum_of_whole_numbers_exact",
     "(SELECT TO_CHAR(SUM(v)) FROM (SELECT 9007199254740993 v FROM DUAL UNION ALL SELECT 1 FROM DUAL))",
     "'9007199254740994'"},
    {"sum_past_whole_range",
     "(SELECT TO_CHAR(SUM(v)) FROM (SELECT 9223372036854775807 v FROM DUAL UNION ALL SELECT 1 FROM DUAL))",
     "'9223372036854775808'"},
    {"sum_skips_null", "(SELECT SUM(v) FROM (SELECT NULL v FROM DUAL UNION ALL SELECT 2 FROM DUAL))", "2"},
    {"sum_of_nothing", "(SELECT SUM(v) FROM (SELECT TO_NUMBER(NULL) v FROM DUAL))", "NULL"},
    {"sum_of_text_that_is_no_number", "(SELECT SUM(v) FROM (SELECT 'x' v FROM DUAL))", "ORA-01722: invalid number"},
    {"sum_of_text_past_a_doubles_digits",
     "(SELECT SUM(v) FROM (SELECT '12345678901234567.5' v FROM DUAL UNION ALL SELECT '-12345678901234567' FROM DUAL))",
     "0.5"},
    {"average_past_a_doubles_digits",
     "(SELECT AVG(v) FROM (SELECT 1e20 v FROM DUAL UNION ALL SELECT 0.5 FROM DUAL UNION ALL SELECT -1e20 FROM DUAL"
     " UNION ALL SELECT 0.5 FROM DUAL))",
     "0.25"},
    {"average_of_tenths",
     "(SELECT AVG(v) FROM (SELECT 0.1 v FROM DUAL UNION ALL SELECT 0.2 FROM DUAL UNION ALL SELECT 0.3 FROM DUAL))",
     "0.2"},
    {"running_sum_window",
     "(SELECT LISTAGG(TO_CHAR(s), ' ') WITHIN GROUP (ORDER BY n) FROM (SELECT n, SUM(v) OVER (ORDER BY n ROWS 1"
     " PRECEDING) s FROM (SELECT LEVEL n, LEVEL / 10 v FROM DUAL CONNECT BY LEVEL <= 3)))",
     "'.1 .3 .5'"},
};
TEST_F(DecimalNumbers, KeepOraclesDigitsAndRanges) { check(kDecimalNumbers); }

}  // namespace
}  // namespace engine::testing
