// ||, SUBSTR, INSTR, LENGTH, CHR, ASCII, case mapping, padding, trimming, REPLACE and LIKE
// as Oracle answers them, examples of Oracle's documentation included.
#include "sql_case.h"

namespace engine::testing {
namespace {

using Concatenation = SqlCaseTest;
TEST_P(Concatenation, GivesOraclesText) { check(); }
const SqlCase kConcatenation[] = {
    {"null_is_empty_text", "ora_concat('a', NULL)", "'a'"},
    {"null_before_text", "ora_concat(NULL, 'b')", "'b'"},
    {"two_nulls_give_null", "ora_concat(NULL, NULL)", "NULL"},
    {"empty_result_is_null", "ora_concat('', '')", "NULL"},
    {"fraction_without_leading_zero", "ora_concat('a', 0.5)", "'a.5'"},
    {"whole_real_without_point", "ora_concat('a', 1.0)", "'a1'"},
    {"negative_fraction", "ora_concat('a', -0.5)", "'a-.5'"},
    {"integer", "ora_concat('x', 6)", "'x6'"},
    {"binary_noise_hidden", "ora_concat('', 0.1 + 0.2)", "'.3'"},
    {"large_number_in_full", "ora_concat(1e20, NULL)", "'100000000000000000000'"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Concatenation, ::testing::ValuesIn(kConcatenation), caseName);

using Substr = SqlCaseTest;
TEST_P(Substr, CutsCharacters) { check(); }
const SqlCase kSubstr[] = {
    {"start_zero_counts_as_one", "ora_substr('abc', 0, 1)", "'a'"},
    {"negative_start_from_end", "ora_substr('abc', -2, 1)", "'b'"},
    {"zero_length_is_null", "ora_substr('abc', 2, 0)", "NULL"},
    {"negative_length_is_null", "ora_substr('abc', 2, -1)", "NULL"},
    {"fractions_truncated", "ora_substr('abc', 1.9, 1.9)", "'a'"},
    {"past_the_end_is_null", "ora_substr('abc', 4)", "NULL"},
    {"before_the_start_is_null", "ora_substr('abc', -4)", "NULL"},
    {"rest_of_text", "ora_substr('abcdef', 3)", "'cdef'"},
    {"length_beyond_end", "ora_substr('abcdef', 5, 10)", "'ef'"},
    {"oracle_example", "ora_substr('ABCDEFG', 3, 4)", "'CDEF'"},
    {"oracle_example_negative", "ora_substr('ABCDEFG', -5, 4)", "'CDEF'"},
    {"utf8_characters", "ora_substr('ãéîõü', 2, 3)", "'éîõ'"},
    {"number_as_text", "ora_substr(12345, 2, 2)", "'23'"},
    {"position_given_as_text", "ora_substr('abc', '2')", "'bc'"},
    {"position_not_a_number", "ora_substr('abc', 'x')", "ORA-01722: invalid number"},
    {"null_text", "ora_substr(NULL, 1)", "NULL"},
    {"null_position", "ora_substr('abc', NULL)", "NULL"},
    {"null_length", "ora_substr('abc', 1, NULL)", "NULL"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Substr, ::testing::ValuesIn(kSubstr), caseName);

using Instr = SqlCaseTest;
TEST_P(Instr, FindsCharacterPositions) { check(); }
const SqlCase kInstr[] = {
    {"oracle_example_forward", "ora_instr('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
    {"oracle_example_backward", "ora_instr('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
    {"first_match", "ora_instr('abcabc', 'c')", "3"},
    {"not_found", "ora_instr('abc', 'd')", "0"},
    {"overlapping_matches_count", "ora_instr('aaa', 'aa', 1, 2)", "2"},
    {"position_zero_finds_nothing", "ora_instr('abc', 'b', 0)", "0"},
    {"occurrence_zero_is_an_error", "ora_instr('abc', 'b', 1, 0)", "ORA-01428: argument '0' is out of range"},
    {"counts_characters_not_bytes", "ora_instr('ãbã', 'ã', 2)", "3"},
    {"null_text", "ora_instr(NULL, 'a')", "NULL"},
    {"empty_search_is_null", "ora_instr('abc', '')", "NULL"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Instr, ::testing::ValuesIn(kInstr), caseName);

using CaseAndLength = SqlCaseTest;
TEST_P(CaseAndLength, CoverAllOfUnicode) { check(); }
const SqlCase kCaseAndLength[] = {
    {"length_in_characters", "ora_length('ação')", "4"},
    {"length_of_empty_is_null", "ora_length('')", "NULL"},
    {"length_of_number_text", "ora_length(12.5)", "4"},
    {"upper_accents", "ora_upper('ação ñ é')", "'AÇÃO Ñ É'"},
    {"upper_keeps_sharp_s", "ora_upper('straße')", "'STRAßE'"},
    {"upper_greek_cyrillic", "ora_upper('σας жир')", "'ΣΑΣ ЖИР'"},
    {"lower_accents", "ora_lower('ÀÉÎ ÇÃ')", "'àéî çã'"},
    {"upper_null", "ora_upper(NULL)", "NULL"},
    {"invalid_utf8_kept", "hex(ora_upper(CAST(x'61ff62' AS TEXT)))", "'41FF42'"},
    {"initcap_oracle_example", "ora_initcap('the soap')", "'The Soap'"},
    {"initcap_separators", "ora_initcap('o''neil-SMITH élan 2nd')", "'O'Neil-Smith Élan 2nd'"},
};
INSTANTIATE_TEST_SUITE_P(Cases, CaseAndLength, ::testing::ValuesIn(kCaseAndLength), caseName);

using PadTrimReplace = SqlCaseTest;
TEST_P(PadTrimReplace, GivesOraclesText) { check(); }
const SqlCase kPadTrimReplace[] = {
    {"lpad_oracle_example", "ora_lpad('Page 1', 15, '*.')", "'*.*.*.*.*Page 1'"},
    {"rpad_blanks_by_default", "ora_rpad('abc', 5)", "'abc  '"},
    {"lpad_cuts_longer_text", "ora_lpad('abcdef', 3)", "'abc'"},
    {"rpad_fraction_truncated", "ora_rpad('abc', 2.7)", "'ab'"},
    {"pad_to_zero_is_null", "ora_lpad('abc', 0)", "NULL"},
    {"pad_characters_not_bytes", "ora_lpad('ã', 3, 'é')", "'ééã'"},
    {"pad_with_null_is_null", "ora_lpad('abc', 5, NULL)", "NULL"},
    {"pad_stops_at_4000", "ora_length(ora_rpad('a', 1e12))", "4000"},
    {"ltrim_oracle_example", "ora_ltrim('<=====>BROWNING<=====>', '<>=')", "'BROWNING<=====>'"},
    {"rtrim_oracle_example", "ora_rtrim('<=====>BROWNING<=====>', '<>=')", "'<=====>BROWNING'"},
    {"ltrim_blanks_by_default", "ora_ltrim('   x ')", "'x '"},
    {"trim_everything_is_null", "ora_rtrim('xxx', 'x')", "NULL"},
    {"trim_multibyte_set", "ora_ltrim('ããb', 'ã')", "'b'"},
    {"trim_both_sides", "ora_trim('  a b  ')", "'a b'"},
    {"trim_character", "ora_trim('xxaxx', 'x')", "'a'"},
    {"trim_set_of_two", "ora_trim('a', 'xy')", "ORA-30001: trim set should have only one character"},
    {"replace_oracle_example", "ora_replace('JACK and JUE', 'J', 'BL')", "'BLACK and BLUE'"},
    {"replace_without_replacement_removes", "ora_replace('abc', 'b')", "'ac'"},
    {"replace_null_search_keeps_text", "ora_replace('abc', NULL, 'x')", "'abc'"},
    {"replace_null_replacement_removes", "ora_replace('abcb', 'b', NULL)", "'ac'"},
    {"replace_null_text", "ora_replace(NULL, 'a', 'b')", "NULL"},
    {"replace_to_empty_is_null", "ora_replace('aaa', 'a')", "NULL"},
};
INSTANTIATE_TEST_SUITE_P(Cases, PadTrimReplace, ::testing::ValuesIn(kPadTrimReplace), caseName);

using Like = SqlCaseTest;
TEST_P(Like, MatchesBinary) { check(); }
const SqlCase kLike[] = {
    {"prefix", "ora_like('ABC', 'A%')", "1"},
    {"case_sensitive", "ora_like('abc', 'A%')", "0"},
    {"accent_sensitive", "ora_like('é', 'e')", "0"},
    {"one_character", "ora_like('abc', 'a_c')", "1"},
    {"one_character_required", "ora_like('ac', 'a_c')", "0"},
    {"underscore_is_a_character_not_a_byte", "ora_like('ção', '_ão')", "1"},
    {"whole_value_must_match", "ora_like('abc', 'ab')", "0"},
    {"backtracking_percent", "ora_like('mississippi', '%iss%ppi')", "1"},
    {"only_percents", "ora_like('abc', '%%%')", "1"},
    {"escaped_percent", "ora_like('10%', '10!%', '!')", "1"},
    {"escaped_percent_is_literal", "ora_like('100', '10!%', '!')", "0"},
    {"escaped_escape", "ora_like('a!b', 'a!!b', '!')", "1"},
    {"escape_at_end", "ora_like('abc', 'a!', '!')",
     "ORA-01424: missing or illegal character following the escape character"},
    {"escape_before_letter", "ora_like('abc', '!abc', '!')",
     "ORA-01424: missing or illegal character following the escape character"},
    {"escape_of_two_characters", "ora_like('abc', 'a%', '!!')",
     "ORA-01425: escape character must be character string of length 1"},
    {"null_value", "ora_like(NULL, '%')", "NULL"},
    {"empty_value_is_null", "ora_like('', '%')", "NULL"},
    {"null_pattern", "ora_like('abc', NULL)", "NULL"},
    {"pattern_changing_from_row_to_row",
     "(SELECT group_concat(ora_like(column1, column2, column3)) FROM (VALUES ('abc', 'a%', '!'), "
     "('abc', 'b%', '!'), ('a%c', 'a!%c', '!'), ('a%c', 'a!%c', '#')))",
     "'1,0,1,0'"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Like, ::testing::ValuesIn(kLike), caseName);

using ChrAndAscii = SqlCaseTest;
TEST_P(ChrAndAscii, UseTheUtf8CharacterCodes) { check(); }
const SqlCase kChrAndAscii[] = {
    {"chr_of_ascii_letter", "ora_chr(65)", "'A'"},
    {"chr_line_break", "hex(ora_chr(13) || ora_chr(10))", "'0D0A'"},
    {"chr_of_utf8_bytes", "ora_chr(50089)", "'é'"},
    {"chr_of_four_byte_character", "ora_chr(4036991104)", "'😀'"},
    {"chr_fraction_truncated", "ora_chr(65.9)", "'A'"},
    {"chr_of_text_number", "ora_chr('66')", "'B'"},
    {"chr_of_a_lone_continuation_byte", "ora_chr(128)",
     "ORA-01722: invalid number: 128 is no character of AL32UTF8"},
    {"chr_of_two_characters", "ora_chr(16706)", "ORA-01722: invalid number: 16706 is no character of AL32UTF8"},
    {"chr_negative", "ora_chr(-1)", "ORA-01722: invalid number: -1 is no character of AL32UTF8"},
    {"chr_beyond_four_bytes", "ora_chr(1e12)",
     "ORA-01722: invalid number: 1000000000000 is no character of AL32UTF8"},
    {"chr_null", "ora_chr(NULL)", "NULL"},
    {"ascii_first_character_only", "ora_ascii('Abc')", "65"},
    {"ascii_of_utf8_character", "ora_ascii('éa')", "50089"},
    {"ascii_of_number_text", "ora_ascii(7)", "55"},
    {"ascii_of_invalid_byte", "ora_ascii(CAST(x'FF41' AS TEXT))", "255"},
    {"ascii_empty_is_null", "ora_ascii('')", "NULL"},
    {"ascii_round_trip", "ora_ascii(ora_chr(4036991104))", "4036991104"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ChrAndAscii, ::testing::ValuesIn(kChrAndAscii), caseName);

}  // namespace
}  // namespace engine::testing
