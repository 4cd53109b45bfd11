// ||, SUBSTR, INSTR, LENGTH, CHR, ASCII, case mapping, padding, trimming, REPLACE and LIKE
// as Oracle answers them, examples of Oracle's documentation included.
#include "sql_case.h"

#include "platform/engine/functions/oracle_text.h"

namespace engine::testing {
namespace {

using Concatenation = FunctionCases;
const SqlCase kConcatenation[] = {
    {"null_is_empty_text", "CONCAT('a', NULL)", "'a'"},
    {"null_before_text", "CONCAT(NULL, 'b')", "'b'"},
    {"two_nulls_give_null", "CONCAT(NULL, NULL)", "NULL"},
    {"empty_result_is_null", "CONCAT('', '')", "NULL"},
    {"fraction_without_leading_zero", "CONCAT('a', 0.5)", "'a.5'"},
    {"whole_real_without_point", "CONCAT('a', 1.0)", "'a1'"},
    {"negative_fraction", "CONCAT('a', -0.5)", "'a-.5'"},
    {"integer", "CONCAT('x', 6)", "'x6'"},
    {"binary_noise_hidden", "CONCAT('', 0.1 + 0.2)", "'.3'"},
    {"large_number_in_full", "CONCAT(1e20, NULL)", "'100000000000000000000'"},
};
TEST_F(Concatenation, GivesOraclesText) { check(kConcatenation); }

using Substr = FunctionCases;
const SqlCase kSubstr[] = {
    {"start_zero_counts_as_one", "SUBSTR('abc', 0, 1)", "'a'"},
    {"negative_start_from_end", "SUBSTR('abc', -2, 1)", "'b'"},
    {"zero_length_is_null", "SUBSTR('abc', 2, 0)", "NULL"},
    {"negative_length_is_null", "SUBSTR('abc', 2, -1)", "NULL"},
    {"fractions_truncated", "SUBSTR('abc', 1.9, 1.9)", "'a'"},
    {"past_the_end_is_null", "SUBSTR('abc', 4)", "NULL"},
    {"before_the_start_is_null", "SUBSTR('abc', -4)", "NULL"},
    {"rest_of_text", "SUBSTR('abcdef', 3)", "'cdef'"},
    {"length_beyond_end", "SUBSTR('abcdef', 5, 10)", "'ef'"},
    {"oracle_example", "SUBSTR('ABCDEFG', 3, 4)", "'CDEF'"},
    {"oracle_example_negative", "SUBSTR('ABCDEFG', -5, 4)", "'CDEF'"},
    {"utf8_characters", "SUBSTR('ãéîõü', 2, 3)", "'éîõ'"},
    {"number_as_text", "SUBSTR(12345, 2, 2)", "'23'"},
    {"position_given_as_text", "SUBSTR('abc', '2')", "'bc'"},
    {"position_not_a_number", "SUBSTR('abc', 'x')", "ORA-01722: invalid number"},
    {"null_text", "SUBSTR(NULL, 1)", "NULL"},
    {"null_position", "SUBSTR('abc', NULL)", "NULL"},
    {"null_length", "SUBSTR('abc', 1, NULL)", "NULL"},
};
TEST_F(Substr, CutsCharacters) { check(kSubstr); }

using Instr = FunctionCases;
const SqlCase kInstr[] = {
    {"oracle_example_forward", "INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
    {"oracle_example_backward", "INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
    {"first_match", "INSTR('abcabc', 'c')", "3"},
    {"not_found", "INSTR('abc', 'd')", "0"},
    {"overlapping_matches_count", "INSTR('aaa', 'aa', 1, 2)", "2"},
    {"position_zero_finds_nothing", "INSTR('abc', 'b', 0)", "0"},
    {"occurrence_zero_is_an_error", "INSTR('abc', 'b', 1, 0)", "ORA-01428: argument '0' is out of range"},
    {"counts_characters_not_bytes", "INSTR('ãbã', 'ã', 2)", "3"},
    {"null_text", "INSTR(NULL, 'a')", "NULL"},
    {"empty_search_is_null", "INSTR('abc', '')", "NULL"},
};
TEST_F(Instr, FindsCharacterPositions) { check(kInstr); }

using CaseAndLength = FunctionCases;
const SqlCase kCaseAndLength[] = {
    {"length_in_characters", "LENGTH('ação')", "4"},
    {"length_of_empty_is_null", "LENGTH('')", "NULL"},
    {"length_of_number_text", "LENGTH(12.5)", "4"},
    {"upper_accents", "UPPER('ação ñ é')", "'AÇÃO Ñ É'"},
    {"upper_keeps_sharp_s", "UPPER('straße')", "'STRAßE'"},
    {"upper_greek_cyrillic", "UPPER('σας жир')", "'ΣΑΣ ЖИР'"},
    {"lower_accents", "LOWER('ÀÉÎ ÇÃ')", "'àéî çã'"},
    {"upper_null", "UPPER(NULL)", "NULL"},
    {"initcap_oracle_example", "INITCAP('the soap')", "'The Soap'"},
    {"initcap_separators", "INITCAP('o''neil-SMITH élan 2nd')", "'O'Neil-Smith Élan 2nd'"},
};
TEST_F(CaseAndLength, CoverAllOfUnicode) { check(kCaseAndLength); }

using PadTrimReplace = FunctionCases;
const SqlCase kPadTrimReplace[] = {
    {"lpad_oracle_example", "LPAD('Page 1', 15, '*.')", "'*.*.*.*.*Page 1'"},
    {"rpad_blanks_by_default", "RPAD('abc', 5)", "'abc  '"},
    {"lpad_cuts_longer_text", "LPAD('abcdef', 3)", "'abc'"},
    {"rpad_fraction_truncated", "RPAD('abc', 2.7)", "'ab'"},
    {"pad_to_zero_is_null", "LPAD('abc', 0)", "NULL"},
    {"pad_characters_not_bytes", "LPAD('ã', 3, 'é')", "'ééã'"},
    {"pad_with_null_is_null", "LPAD('abc', 5, NULL)", "NULL"},
    {"pad_stops_at_4000", "LENGTH(RPAD('a', 1e12))", "4000"},
    {"ltrim_oracle_example", "LTRIM('<=====>BROWNING<=====>', '<>=')", "'BROWNING<=====>'"},
    {"rtrim_oracle_example", "RTRIM('<=====>BROWNING<=====>', '<>=')", "'<=====>BROWNING'"},
    {"ltrim_blanks_by_default", "LTRIM('   x ')", "'x '"},
    {"trim_everything_is_null", "RTRIM('xxx', 'x')", "NULL"},
    {"trim_multibyte_set", "LTRIM('ããb', 'ã')", "'b'"},
    {"trim_both_sides", "TRIM('  a b  ')", "'a b'"},
    {"trim_character", "TRIM('x' FROM 'xxaxx')", "'a'"},
    {"trim_set_of_two", "TRIM('xy' FROM 'a')", "ORA-30001: trim set should have only one character"},
    {"replace_oracle_example", "REPLACE('JACK and JUE', 'J', 'BL')", "'BLACK and BLUE'"},
    {"replace_without_replacement_removes", "REPLACE('abc', 'b')", "'ac'"},
    {"replace_null_search_keeps_text", "REPLACE('abc', NULL, 'x')", "'abc'"},
    {"replace_null_replacement_removes", "REPLACE('abcb', 'b', NULL)", "'ac'"},
    {"replace_null_text", "REPLACE(NULL, 'a', 'b')", "NULL"},
    {"replace_to_empty_is_null", "REPLACE('aaa', 'a')", "NULL"},
};
TEST_F(PadTrimReplace, GivesOraclesText) { check(kPadTrimReplace); }

using Like = FunctionCases;
const SqlCase kLike[] = {
    {"prefix", "CASE WHEN 'ABC' LIKE 'A%' THEN 1 WHEN NOT ('ABC' LIKE 'A%') THEN 0 END", "1"},
    {"case_sensitive", "CASE WHEN 'abc' LIKE 'A%' THEN 1 WHEN NOT ('abc' LIKE 'A%') THEN 0 END", "0"},
    {"accent_sensitive", "CASE WHEN 'é' LIKE 'e' THEN 1 WHEN NOT ('é' LIKE 'e') THEN 0 END", "0"},
    {"one_character", "CASE WHEN 'abc' LIKE 'a_c' THEN 1 WHEN NOT ('abc' LIKE 'a_c') THEN 0 END", "1"},
    {"one_character_required", "CASE WHEN 'ac' LIKE 'a_c' THEN 1 WHEN NOT ('ac' LIKE 'a_c') THEN 0 END", "0"},
    {"underscore_is_a_character_not_a_byte", "CASE WHEN 'ção' LIKE '_ão' THEN 1 WHEN NOT ('ção' LIKE '_ão') THEN 0 END", "1"},
    {"whole_value_must_match", "CASE WHEN 'abc' LIKE 'ab' THEN 1 WHEN NOT ('abc' LIKE 'ab') THEN 0 END", "0"},
    {"backtracking_percent", "CASE WHEN 'mississippi' LIKE '%iss%ppi' THEN 1 WHEN NOT ('mississippi' LIKE '%iss%ppi') THEN 0 END", "1"},
    {"only_percents", "CASE WHEN 'abc' LIKE '%%%' THEN 1 WHEN NOT ('abc' LIKE '%%%') THEN 0 END", "1"},
    {"escaped_percent", "CASE WHEN '10%' LIKE '10!%' ESCAPE '!' THEN 1 WHEN NOT ('10%' LIKE '10!%' ESCAPE '!') THEN 0 END", "1"},
    {"escaped_percent_is_literal", "CASE WHEN '100' LIKE '10!%' ESCAPE '!' THEN 1 WHEN NOT ('100' LIKE '10!%' ESCAPE '!') THEN 0 END", "0"},
    {"escaped_escape", "CASE WHEN 'a!b' LIKE 'a!!b' ESCAPE '!' THEN 1 WHEN NOT ('a!b' LIKE 'a!!b' ESCAPE '!') THEN 0 END", "1"},
    {"escape_at_end", "CASE WHEN 'abc' LIKE 'a!' ESCAPE '!' THEN 1 WHEN NOT ('abc' LIKE 'a!' ESCAPE '!') THEN 0 END",
     "ORA-01424: missing or illegal character following the escape character"},
    {"escape_before_letter", "CASE WHEN 'abc' LIKE '!abc' ESCAPE '!' THEN 1 WHEN NOT ('abc' LIKE '!abc' ESCAPE '!') THEN 0 END",
     "ORA-01424: missing or illegal character following the escape character"},
    {"escape_of_two_characters", "CASE WHEN 'abc' LIKE 'a%' ESCAPE '!!' THEN 1 WHEN NOT ('abc' LIKE 'a%' ESCAPE '!!') THEN 0 END",
     "ORA-01425: escape character must be character string of length 1"},
    {"null_value", "CASE WHEN NULL LIKE '%' THEN 1 WHEN NOT (NULL LIKE '%') THEN 0 END", "NULL"},
    {"empty_value_is_null", "CASE WHEN '' LIKE '%' THEN 1 WHEN NOT ('' LIKE '%') THEN 0 END", "NULL"},
    {"null_pattern", "CASE WHEN 'abc' LIKE NULL THEN 1 WHEN NOT ('abc' LIKE NULL) THEN 0 END", "NULL"},
    {"pattern_changing_from_row_to_row",
     "(SELECT LISTAGG(CASE WHEN v LIKE p ESCAPE e THEN 1 ELSE 0 END, ',') WITHIN GROUP (ORDER BY n) FROM ("
     "SELECT 1 n, 'abc' v, 'a%' p, '!' e FROM DUAL UNION ALL SELECT 2, 'abc', 'b%', '!' FROM DUAL UNION ALL "
     "SELECT 3, 'a%c', 'a!%c', '!' FROM DUAL UNION ALL SELECT 4, 'a%c', 'a!%c', '#' FROM DUAL))",
     "'1,0,1,0'"},
};
TEST_F(Like, MatchesBinary) { check(kLike); }

using ChrAndAscii = FunctionCases;
const SqlCase kChrAndAscii[] = {
    {"chr_of_ascii_letter", "CHR(65)", "'A'"},
    {"chr_line_break", "ASCII(SUBSTR(CHR(13) || CHR(10), 2)) + LENGTH(CHR(13) || CHR(10))", "12"},
    {"chr_of_utf8_bytes", "CHR(50089)", "'é'"},
    {"chr_of_four_byte_character", "CHR(4036991104)", "'😀'"},
    {"chr_fraction_truncated", "CHR(65.9)", "'A'"},
    {"chr_of_text_number", "CHR('66')", "'B'"},
    {"chr_of_a_lone_continuation_byte", "CHR(128)",
     "ORA-01722: invalid number: 128 is no character of AL32UTF8"},
    {"chr_of_two_characters", "CHR(16706)", "ORA-01722: invalid number: 16706 is no character of AL32UTF8"},
    {"chr_negative", "CHR(-1)", "ORA-01722: invalid number: -1 is no character of AL32UTF8"},
    {"chr_beyond_four_bytes", "CHR(1e12)",
     "ORA-01722: invalid number: 1000000000000 is no character of AL32UTF8"},
    {"chr_null", "CHR(NULL)", "NULL"},
    {"ascii_first_character_only", "ASCII('Abc')", "65"},
    {"ascii_of_utf8_character", "ASCII('éa')", "50089"},
    {"ascii_of_number_text", "ASCII(7)", "55"},
    {"ascii_empty_is_null", "ASCII('')", "NULL"},
    {"ascii_round_trip", "ASCII(CHR(4036991104))", "4036991104"},
};
TEST_F(ChrAndAscii, UseTheUtf8CharacterCodes) { check(kChrAndAscii); }

// Text that is no valid UTF-8 reaches only the file's functions (the server's
// text always is valid): they keep the bytes they do not know.
TEST(InvalidText, KeepsItsBytes)
{
    EXPECT_EQ(upperText("a\xff" "b"), "A\xff" "B");
    EXPECT_EQ(codeOfFirstCharacter("\xff" "A"), 255);
}

}  // namespace
}  // namespace engine::testing
