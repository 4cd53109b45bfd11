// REGEXP_LIKE, _SUBSTR, _INSTR, _REPLACE and _COUNT as Oracle answers them,
// examples of Oracle's documentation included.
#include "sql_case.h"

namespace engine::testing {
namespace {

using RegularExpressions = SqlCaseTest;
TEST_P(RegularExpressions, GiveOraclesAnswer) { check(); }
const SqlCase kRegularExpressions[] = {
    {"like_alternation", "ora_regexp_like('Steven', '^Ste(v|ph)en$')", "1"},
    {"like_case_sensitive", "ora_regexp_like('STEVEN', '^ste')", "0"},
    {"like_ignore_case", "ora_regexp_like('STEVEN', '^ste', 'i')", "1"},
    {"like_last_case_flag_wins", "ora_regexp_like('STEVEN', '^ste', 'ic')", "0"},
    {"like_dot_stops_at_newline", "ora_regexp_like('a' || char(10) || 'b', 'a.b')", "0"},
    {"like_dot_newline_flag", "ora_regexp_like('a' || char(10) || 'b', 'a.b', 'n')", "1"},
    {"like_multiline_flag", "ora_regexp_like('a' || char(10) || 'b', '^b$', 'm')", "1"},
    {"like_posix_class", "ora_regexp_like('Lote 7', '^[[:alpha:]]+ [[:digit:]]$')", "1"},
    {"like_null_text", "ora_regexp_like(NULL, 'a')", "NULL"},
    {"like_null_pattern", "ora_regexp_like('a', NULL)", "NULL"},
    {"substr_oracle_example", "ora_regexp_substr('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,')",
     "', Redwood Shores,'"},
    {"substr_url_example", "ora_regexp_substr('http://www.example.com/products', 'http://([[:alnum:]]+\\.?){3,4}/?')",
     "'http://www.example.com/'"},
    {"substr_subexpression_example", "ora_regexp_substr('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4)", "'78'"},
    {"substr_occurrence", "ora_regexp_substr('a1b22c333', '[0-9]+', 1, 3)", "'333'"},
    {"substr_from_position", "ora_regexp_substr('a1b22c333', '[0-9]+', 4)", "'22'"},
    {"substr_no_such_occurrence", "ora_regexp_substr('a1', '[0-9]+', 1, 2)", "NULL"},
    {"substr_position_past_end", "ora_regexp_substr('abc', '.', 9)", "NULL"},
    {"substr_perl_digit_and_lazy", "ora_regexp_substr('<a><b> lot 42', '<.+?>') || ora_regexp_substr('lot 42', '\\d+')",
     "'<a>42'"},
    {"substr_characters_not_bytes", "ora_regexp_substr('ação', 'ç.')", "'çã'"},
    {"substr_missing_group_is_null", "ora_regexp_substr('abc', '(a)', 1, 1, '', 2)", "NULL"},
    {"substr_null_occurrence", "ora_regexp_substr('abc', 'b', 1, NULL)", "NULL"},
    {"instr_oracle_example", "ora_regexp_instr('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6)", "37"},
    {"instr_after_match_example",
     "ora_regexp_instr('500 Oracle Parkway, Redwood Shores, CA', '[s|r|p][[:alpha:]]{6}', 3, 2, 1, 'i')", "28"},
    {"instr_subexpression_example", "ora_regexp_instr('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 4)", "7"},
    {"instr_counts_characters", "ora_regexp_instr('ação', 'o')", "4"},
    {"instr_not_found", "ora_regexp_instr('abc', 'x')", "0"},
    {"instr_null_text", "ora_regexp_instr(NULL, 'x')", "NULL"},
    {"replace_oracle_example", "ora_regexp_replace('500   Oracle     Parkway,    Redwood  Shores, CA', '( ){2,}', ' ')",
     "'500 Oracle Parkway, Redwood Shores, CA'"},
    {"replace_back_references_example",
     "ora_regexp_replace('515.123.4567', '([[:digit:]]{3})\\.([[:digit:]]{3})\\.([[:digit:]]{4})', '(\\1) \\2-\\3')",
     "'(515) 123-4567'"},
    {"replace_one_occurrence", "ora_regexp_replace('aaa', 'a', 'b', 1, 2)", "'aba'"},
    {"replace_from_position", "ora_regexp_replace('aaa', 'a', 'b', 2)", "'abb'"},
    {"replace_accented", "ora_regexp_replace('ação', '[çã]', 'ñ')", "'añño'"},
    {"replace_escaped_backslash", "ora_regexp_replace('a', 'a', '\\\\')", "'\\'"},
    {"replace_null_pattern_keeps_text", "ora_regexp_replace('abc', NULL, 'x')", "'abc'"},
    {"replace_null_replacement_removes", "ora_regexp_replace('abc', 'b', NULL)", "'ac'"},
    {"replace_null_text", "ora_regexp_replace(NULL, 'b', 'x')", "NULL"},
    {"replace_everything_is_null", "ora_regexp_replace('aa', 'a', NULL)", "NULL"},
    {"count_oracle_example", "ora_regexp_count('123123123123', '123', 3, 'i')", "3"},
    {"count_null", "ora_regexp_count(NULL, 'a')", "NULL"},
    {"unmatched_parenthesis", "ora_regexp_like('a', 'a(')", "ORA-12725: unmatched parentheses in regular expression"},
    {"unmatched_bracket", "ora_regexp_like('a', '[a')", "ORA-12726: unmatched bracket in regular expression"},
    {"bad_match_parameter", "ora_regexp_like('a', 'a', 'z')", "ORA-01760: illegal argument for function"},
    {"position_zero", "ora_regexp_substr('abc', 'a', 0)", "ORA-01428: argument '0' is out of range"},
    {"occurrence_zero", "ora_regexp_instr('abc', 'a', 1, 0)", "ORA-01428: argument '0' is out of range"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RegularExpressions, ::testing::ValuesIn(kRegularExpressions), caseName);

}  // namespace
}  // namespace engine::testing
