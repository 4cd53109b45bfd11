// REGEXP_LIKE, _SUBSTR, _INSTR, _REPLACE and _COUNT as Oracle answers them,
// examples of Oracle's documentation included.
#include "sql_case.h"

namespace engine::testing {
namespace {

using RegularExpressions = FunctionCases;
const SqlCase kRegularExpressions[] = {
    {"like_alternation", "CASE WHEN REGEXP_LIKE('Steven', '^Ste(v|ph)en$') THEN 1 WHEN NOT REGEXP_LIKE('Steven', '^Ste(v|ph)en$') THEN 0 END", "1"},
    {"like_case_sensitive", "CASE WHEN REGEXP_LIKE('STEVEN', '^ste') THEN 1 WHEN NOT REGEXP_LIKE('STEVEN', '^ste') THEN 0 END", "0"},
    {"like_ignore_case", "CASE WHEN REGEXP_LIKE('STEVEN', '^ste', 'i') THEN 1 WHEN NOT REGEXP_LIKE('STEVEN', '^ste', 'i') THEN 0 END", "1"},
    {"like_last_case_flag_wins", "CASE WHEN REGEXP_LIKE('STEVEN', '^ste', 'ic') THEN 1 WHEN NOT REGEXP_LIKE('STEVEN', '^ste', 'ic') THEN 0 END", "0"},
    {"like_dot_stops_at_newline", "CASE WHEN REGEXP_LIKE('a' || CHR(10) || 'b', 'a.b') THEN 1 WHEN NOT REGEXP_LIKE('a' || CHR(10) || 'b', 'a.b') THEN 0 END", "0"},
    {"like_dot_newline_flag", "CASE WHEN REGEXP_LIKE('a' || CHR(10) || 'b', 'a.b', 'n') THEN 1 WHEN NOT REGEXP_LIKE('a' || CHR(10) || 'b', 'a.b', 'n') THEN 0 END", "1"},
    {"like_multiline_flag", "CASE WHEN REGEXP_LIKE('a' || CHR(10) || 'b', '^b$', 'm') THEN 1 WHEN NOT REGEXP_LIKE('a' || CHR(10) || 'b', '^b$', 'm') THEN 0 END", "1"},
    {"like_posix_class", "CASE WHEN REGEXP_LIKE('Lote 7', '^[[:alpha:]]+ [[:digit:]]$') THEN 1 WHEN NOT REGEXP_LIKE('Lote 7', '^[[:alpha:]]+ [[:digit:]]$') THEN 0 END", "1"},
    {"like_null_text", "CASE WHEN REGEXP_LIKE(NULL, 'a') THEN 1 WHEN NOT REGEXP_LIKE(NULL, 'a') THEN 0 END", "NULL"},
    {"like_null_pattern", "CASE WHEN REGEXP_LIKE('a', NULL) THEN 1 WHEN NOT REGEXP_LIKE('a', NULL) THEN 0 END", "NULL"},
    {"substr_oracle_example", "REGEXP_SUBSTR('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,')",
     "', Redwood Shores,'"},
    {"substr_url_example", "REGEXP_SUBSTR('http://www.example.com/products', 'http://([[:alnum:]]+\\.?){3,4}/?')",
     "'http://www.example.com/'"},
    {"substr_subexpression_example", "REGEXP_SUBSTR('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4)", "'78'"},
    {"substr_occurrence", "REGEXP_SUBSTR('a1b22c333', '[0-9]+', 1, 3)", "'333'"},
    {"substr_from_position", "REGEXP_SUBSTR('a1b22c333', '[0-9]+', 4)", "'22'"},
    {"substr_no_such_occurrence", "REGEXP_SUBSTR('a1', '[0-9]+', 1, 2)", "NULL"},
    {"substr_position_past_end", "REGEXP_SUBSTR('abc', '.', 9)", "NULL"},
    {"substr_perl_digit_and_lazy", "REGEXP_SUBSTR('<a><b> lot 42', '<.+?>') || REGEXP_SUBSTR('lot 42', '\\d+')",
     "'<a>42'"},
    {"substr_characters_not_bytes", "REGEXP_SUBSTR('ação', 'ç.')", "'çã'"},
    {"substr_missing_group_is_null", "REGEXP_SUBSTR('abc', '(a)', 1, 1, '', 2)", "NULL"},
    {"substr_null_occurrence", "REGEXP_SUBSTR('abc', 'b', 1, NULL)", "NULL"},
    {"instr_oracle_example", "REGEXP_INSTR('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6)", "37"},
    {"instr_after_match_example",
     "REGEXP_INSTR('500 Oracle Parkway, Redwood Shores, CA', '[s|r|p][[:alpha:]]{6}', 3, 2, 1, 'i')", "28"},
    {"instr_subexpression_example", "REGEXP_INSTR('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 4)", "7"},
    {"instr_counts_characters", "REGEXP_INSTR('ação', 'o')", "4"},
    {"instr_not_found", "REGEXP_INSTR('abc', 'x')", "0"},
    {"instr_null_text", "REGEXP_INSTR(NULL, 'x')", "NULL"},
    {"replace_oracle_example", "REGEXP_REPLACE('500   Oracle     Parkway,    Redwood  Shores, CA', '( ){2,}', ' ')",
     "'500 Oracle Parkway, Redwood Shores, CA'"},
    {"replace_back_references_example",
     "REGEXP_REPLACE('515.123.4567', '([[:digit:]]{3})\\.([[:digit:]]{3})\\.([[:digit:]]{4})', '(\\1) \\2-\\3')",
     "'(515) 123-4567'"},
    {"replace_one_occurrence", "REGEXP_REPLACE('aaa', 'a', 'b', 1, 2)", "'aba'"},
    {"replace_from_position", "REGEXP_REPLACE('aaa', 'a', 'b', 2)", "'abb'"},
    {"replace_accented", "REGEXP_REPLACE('ação', '[çã]', 'ñ')", "'añño'"},
    {"replace_escaped_backslash", "REGEXP_REPLACE('a', 'a', '\\\\')", "'\\'"},
    {"replace_null_pattern_keeps_text", "REGEXP_REPLACE('abc', NULL, 'x')", "'abc'"},
    {"replace_null_replacement_removes", "REGEXP_REPLACE('abc', 'b', NULL)", "'ac'"},
    {"replace_null_text", "REGEXP_REPLACE(NULL, 'b', 'x')", "NULL"},
    {"replace_everything_is_null", "REGEXP_REPLACE('aa', 'a', NULL)", "NULL"},
    {"count_oracle_example", "REGEXP_COUNT('123123123123', '123', 3, 'i')", "3"},
    {"count_null", "REGEXP_COUNT(NULL, 'a')", "NULL"},
    {"equivalence_class_outside_a_bracket_is_text", "CASE WHEN REGEXP_LIKE('á', '[=a=]') THEN 1 WHEN NOT REGEXP_LIKE('á', '[=a=]') THEN 0 END", "0"},
    {"equivalence_class_null_text", "CASE WHEN REGEXP_LIKE(NULL, '[[=a=]]') THEN 1 WHEN NOT REGEXP_LIKE(NULL, '[[=a=]]') THEN 0 END", "NULL"},
    {"bad_match_parameter", "CASE WHEN REGEXP_LIKE('a', 'a', 'z') THEN 1 WHEN NOT REGEXP_LIKE('a', 'a', 'z') THEN 0 END", "ORA-01760: illegal argument for function"},
    {"position_zero", "REGEXP_SUBSTR('abc', 'a', 0)", "ORA-01428: argument '0' is out of range"},
    {"occurrence_zero", "REGEXP_INSTR('abc', 'a', 1, 0)", "ORA-01428: argument '0' is out of range"},
};
TEST_F(RegularExpressions, GiveOraclesAnswer) { check(kRegularExpressions); }

// Only the file's: the server's regular expressions know no equivalence class
// ([[=e=]] matches 'e' alone there) and refuse a faulty pattern with their
// own error, which the session reports as ORA-00600.
using RegularExpressionsOfTheFile = FunctionCases;
const SqlCase kRegularExpressionsOfTheFile[] = {
    {"equivalence_class_documented_example", "REGEXP_SUBSTR('eéëèÉËÈE', '[[=e=]]+')", "'eéëèÉËÈE'"},
    {"equivalence_class_of_an_accented_letter", "REGEXP_SUBSTR('eéëèÉËÈE', '[[=É=]]+')", "'eéëèÉËÈE'"},
    {"equivalence_class_leaves_other_letters",
     "REGEXP_REPLACE('Pão, maçã e Amêndoa', '[[=a=]]', '*')", "'P*o, m*ç* e *mêndo*'"},
    {"equivalence_class_among_other_items", "REGEXP_SUBSTR('x-ã1b', '[[=a=]0-9]+')", "'ã1'"},
    {"equivalence_class_negated", "REGEXP_SUBSTR('áàb', '[^[=a=]]')", "'b'"},
    {"equivalence_class_cedilla", "REGEXP_COUNT('Caçar cacau', '[[=c=]]')", "4"},
    {"equivalence_class_of_two_letters", "CASE WHEN REGEXP_LIKE('a', '[[=ab=]]') THEN 1 WHEN NOT REGEXP_LIKE('a', '[[=ab=]]') THEN 0 END",
     "ORA-12730: invalid equivalence class in regular expression"},
    {"equivalence_class_empty", "CASE WHEN REGEXP_LIKE('a', '[[==]]') THEN 1 WHEN NOT REGEXP_LIKE('a', '[[==]]') THEN 0 END",
     "ORA-12730: invalid equivalence class in regular expression"},
    {"equivalence_class_unclosed", "CASE WHEN REGEXP_LIKE('a', '[[=a]') THEN 1 WHEN NOT REGEXP_LIKE('a', '[[=a]') THEN 0 END", "ORA-12726: unmatched bracket in regular expression"},
    {"unmatched_parenthesis", "CASE WHEN REGEXP_LIKE('a', 'a(') THEN 1 WHEN NOT REGEXP_LIKE('a', 'a(') THEN 0 END", "ORA-12725: unmatched parentheses in regular expression"},
    {"unmatched_bracket", "CASE WHEN REGEXP_LIKE('a', '[a') THEN 1 WHEN NOT REGEXP_LIKE('a', '[a') THEN 0 END", "ORA-12726: unmatched bracket in regular expression"},
};
TEST_F(RegularExpressionsOfTheFile, GiveOraclesAnswer) { check(kRegularExpressionsOfTheFile); }

}  // namespace
}  // namespace engine::testing
