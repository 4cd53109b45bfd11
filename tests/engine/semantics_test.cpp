// Oracle value semantics the engine must keep where SQLite differs: NULL and
// '', ||, NVL, DECODE, SUBSTR, TO_CHAR, dates, UPPER/LOWER, LIKE, comparisons.
#include "engine_test_support.h"

namespace engine::test {
namespace {

struct ExpressionCase {
    const char* name;
    const char* expression;  // selected from DUAL
    Value expected;
};

std::ostream& operator<<(std::ostream& out, const ExpressionCase& c) { return out << c.name; }

const ExpressionCase expressionCases[] = {
    {"empty_string_is_null", "case when '' is null then 1 else 0 end", 1.0},
    {"equal_to_empty_never_true", "case when 'a' = '' then 1 else 0 end", 0.0},
    {"concat_null_right", "'a' || null", std::string("a")},
    {"concat_null_both", "null || ''", Value{}},
    {"concat_number_fraction", "'a' || 0.5", std::string("a.5")},
    {"concat_number_whole", "'a' || 1.0", std::string("a1")},
    {"concat_below_multiplication", "'x' || 2 * 3", std::string("x6")},
    {"concat_same_level_as_plus", "1 + 2 || 3", std::string("33")},
    {"nvl_null", "nvl(null, 5)", 5.0},
    {"nvl_text_default_converted", "nvl(to_number(null), '7') + 1", 8.0},
    {"decode_null_matches_null", "decode(null, null, 'n', 'x')", std::string("n")},
    {"decode_first_match_wins", "decode(2, 1, 'a', 2, 'b', 2, 'c', 'z')", std::string("b")},
    {"decode_missing_default_null", "decode(3, 1, 'a')", Value{}},
    {"decode_text_against_number", "decode('010', 10, 'ten', 'other')", std::string("ten")},
    {"substr_start_zero", "substr('abc', 0, 1)", std::string("a")},
    {"substr_negative_start", "substr('abc', -2, 1)", std::string("b")},
    {"substr_zero_length", "substr('abc', 2, 0)", Value{}},
    {"substr_past_end", "substr('abc', 5)", Value{}},
    {"to_char_fm_fraction", "to_char(12.5, 'FM9999.00')", std::string("12.50")},
    {"to_char_fm_below_one", "to_char(0.5, 'FM9999.00')", std::string(".50")},
    {"to_char_fm_zero", "to_char(0, 'FM9999.00')", std::string(".00")},
    {"to_char_fm_negative", "to_char(-0.5, 'FM9999.00')", std::string("-.50")},
    {"to_char_fm_overflow", "to_char(10000, 'FM9999.00')", std::string("########")},
    {"to_char_fm_null", "to_char(null, 'FM9999.00')", Value{}},
    {"to_char_text_minimum", "to_char(-12.5, 'TM')", std::string("-12.5")},
    {"to_char_dollar_next_to_digits", "to_char(-12, '$999')", std::string(" -$12")},
    {"to_char_zero_blank", "to_char(0, 'B999')", std::string("    ")},
    {"to_char_fm_keeps_final_point", "to_char(5, 'FM999.')", std::string("5.")},
    {"to_char_date_upper_format", "to_char(to_date('15/03/2024 10:05:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
     std::string("15/03/2024 10:05:09")},
    {"to_char_date_lower_format", "to_char(to_date('15/03/2024 10:05:09', 'DD/MM/YYYY HH24:MI:SS'), 'dd/mm/yyyy hh24:mi:ss')",
     std::string("15/03/2024 10:05:09")},
    {"sysdate_frozen_for_statement", "sysdate", DateTimeValue{frozenNow}},
    {"trunc_date_is_midnight", "trunc(sysdate)", DateTimeValue{45366}},
    {"date_plus_days", "sysdate + 1", DateTimeValue{frozenNow + 1}},
    {"date_minus_date_in_days", "sysdate - trunc(sysdate)", 0.4375},
    {"to_date_then_arithmetic", "to_date('16/03/2024', 'DD/MM/YYYY') - to_date('15/03/2024', 'DD/MM/YYYY')", 1.0},
    {"upper_beyond_ascii", "upper('ação')", std::string("AÇÃO")},
    {"lower_beyond_ascii", "lower('ÁÉÎ')", std::string("áéî")},
    {"like_is_case_sensitive", "case when 'abc' like 'A%' then 1 else 0 end", 0.0},
    {"like_matches_same_case", "case when 'abc' like 'a_c' then 1 else 0 end", 1.0},
    {"text_compared_with_number_as_number", "case when '010' = 10 then 1 else 0 end", 1.0},
    {"division_is_not_integer", "7 / 2", 3.5},
    {"to_number_text", "to_number('12.5') * 2", 25.0},
    {"case_searched", "case when 1 = 2 then 'a' when 2 = 2 then 'b' end", std::string("b")},
    {"case_simple", "case 3 when 1 then 'a' else 'z' end", std::string("z")},
    {"in_list", "case when 3 in (1, 2, 3) then 1 else 0 end", 1.0},
    {"between", "case when 5 between 1 and 4 then 1 else 0 end", 0.0},
    {"mod_and_round", "round(mod(10, 4) / 3, 2)", 0.67},
    {"nvl2_and_concat", "nvl2(null, 'a', concat('b', null))", std::string("b")},
    {"ceil_floor_power", "ceil(1.2) + floor(-1.5) + power(2, 3)", 8.0},
    {"chr_and_ascii", "chr(65) || ascii('a') || chr(50089)", std::string("A97é")},
    {"chr_line_break", "length(chr(13) || chr(10))", 2.0},
    {"minus_minus", "- -1 - -(2 * 3)", 7.0},
    {"parentheses_kept", "(1 + 2) * 3 - (4 - 1) / 3", 8.0},
    {"regexp_substr_null_match_parameter_is_the_default", "regexp_substr('ab12cd', '([a-z]+)([0-9]+)', 1, 1, null, 2)",
     std::string("12")},
    {"regexp_instr_null_match_parameter_is_the_default", "regexp_instr('ab12', '[0-9]', 1, 1, 0, null)", 3.0},
    {"regexp_like_null_match_parameter_is_the_default", "case when regexp_like('ab', 'B', null) then 1 else 0 end", 0.0},
    {"regexp_substr_null_position", "regexp_substr('ab12', '[0-9]', null)", Value{}},
};

class ExpressionSemantics : public EngineTest, public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(ExpressionSemantics, GivesOracleResult)
{
    const ExpressionCase& c = GetParam();
    const Value got = scalar(std::string("select ") + c.expression + " x from dual");
    EXPECT_EQ(show(got), show(c.expected)) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(Oracle, ExpressionSemantics, ::testing::ValuesIn(expressionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, SysdateIsFixedForTheWholeStatement)
{
    double ticks = 45000;
    database_->setClock([&] { return ticks += 0.25; });
    run("create table kelmo.passo (n number)");
    run("insert into kelmo.passo select 1 from dual union all select 2 from dual union all select 3 from dual");
    EXPECT_EQ(show(query("select count(distinct sysdate), min(sysdate) - max(sysdate) from kelmo.passo")), "[1, 0]\n");
    EXPECT_NE(show(scalar("select sysdate from dual")), show(scalar("select sysdate from dual")));
}

TEST_F(EngineTest, DateConversionsFollowTheSessionsDateFormat)
{
    EXPECT_EQ(show(scalar("select to_char(to_date('15/03/2024')) from dual")), "'15/03/2024'");
    session_->setState("NLS_DATE_FORMAT", "YYYY-MM-DD");
    EXPECT_EQ(show(scalar("select to_char(to_date('2024-03-15')) || '' from dual")), "'2024-03-15'");
}

// A small table exercising stored values, ordering and grouping.
class TableSemantics : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(R"(
            create table kelmo.item (id number(10) primary key, txt varchar2(40), num number(12,3),
                                     dt date, code char(5));
            insert into kelmo.item values (1, 'abc', 0.5, to_date('10/01/2024', 'DD/MM/YYYY'), '010');
            insert into kelmo.item values (2, null, null, null, 'x');
            insert into kelmo.item values (3, 'Ábc', 12.5, to_date('02/02/2024', 'DD/MM/YYYY'), '20');
        )");
    }
};

TEST_F(TableSemantics, NullsSortLastAscendingAndFirstDescending)
{
    EXPECT_EQ(show(query("select id from kelmo.item order by num")), "[1]\n[3]\n[2]\n");
    EXPECT_EQ(show(query("select id from kelmo.item order by num desc")), "[2]\n[3]\n[1]\n");
    EXPECT_EQ(show(query("select id from kelmo.item order by num nulls first")), "[2]\n[1]\n[3]\n");
}

TEST_F(TableSemantics, TheSessionsDateFormatOutlivesARolledBackTransaction)
{
    session_->setAutoCommit(false);
    run("update kelmo.item set txt = 'def' where id = 1");
    session_->setState("NLS_DATE_FORMAT", "YYYY-MM-DD");
    EXPECT_EQ(show(scalar("select to_char(dt) from kelmo.item where id = 1")), "'2024-01-10'");
    run("rollback");
    EXPECT_EQ(show(scalar("select to_char(dt) || txt from kelmo.item where id = 1")), "'2024-01-10abc'");
    EXPECT_EQ(show(scalar("select count(*) from kelmo.item where dt = '2024-02-02'")), "1");
}

TEST_F(TableSemantics, MaxComparesTextByCodePointAndDatesByTime)
{
    EXPECT_EQ(show(query("select max(txt), max(dt), min(dt) from kelmo.item")),
              "['Ábc', date:45324, date:45301]\n");
}

TEST_F(TableSemantics, TextSortsAndComparesByCodePoint)
{
    script(R"(
        insert into kelmo.item (id, txt) values (4, 'B');
        insert into kelmo.item (id, txt) values (5, 'é');
        insert into kelmo.item (id, txt) values (6, 'a b');
        insert into kelmo.item (id, txt) values (7, 'ß');
        insert into kelmo.item (id, txt) values (8, 'ss');
        insert into kelmo.item (id, txt) values (9, 'ab');
        insert into kelmo.item (id, txt) values (10, 'Zeta');
    )");
    // Upper case before lower, accented letters after z: not a dictionary's order.
    EXPECT_EQ(show(query("select txt from kelmo.item order by txt")),
              "['B']\n['Zeta']\n['a b']\n['ab']\n['abc']\n['ss']\n['Ábc']\n['ß']\n['é']\n[NULL]\n");
    EXPECT_EQ(show(query("select id from kelmo.item where txt > 'z' order by id")), "[3]\n[5]\n[7]\n");
    EXPECT_EQ(show(query("select min(txt), max(txt) from kelmo.item where txt between 'a' and 'zz'")),
              "['a b', 'ss']\n");
}

TEST_F(TableSemantics, CharColumnComparedWithNumberIsConvertedToNumber)
{
    EXPECT_EQ(show(query("select id from kelmo.item where id <> 2 and code = 10")), "[1]\n");
    // Row 2's code is 'x': Oracle fails the conversion rather than skipping the row.
    EXPECT_EQ(errorCode("select id from kelmo.item where code = 10"), 1722);
}

TEST_F(TableSemantics, NumberColumnComparedWithTextLiteral)
{
    EXPECT_EQ(show(query("select id from kelmo.item where num = '12.5'")), "[3]\n");
    EXPECT_EQ(show(query("select id from kelmo.item where id >= '2' order by 1")), "[2]\n[3]\n");
}

TEST_F(TableSemantics, BoundEmptyTextIsNull)
{
    EXPECT_TRUE(query("select id from kelmo.item where txt = :p", {{"p", std::string()}}).empty());
    run("insert into kelmo.item (id, txt) values (4, :p)", {{"P", std::string()}});
    EXPECT_EQ(show(scalar("select count(*) from kelmo.item where txt is null")), "2");
}

// A bind where nothing around it gives its type: a server must still be told one.
struct UntypedBindCase {
    const char* name;
    const char* sql;
    Parameters parameters;
    const char* expected;  // the rows shown
};

std::ostream& operator<<(std::ostream& out, const UntypedBindCase& c) { return out << c.name; }

const UntypedBindCase untypedBindCases[] = {
    {"decode_empty_bind_keeps_every_row", "select id from kelmo.item where txt = decode(:p, '', txt, :p) order by 1",
     {{"p", std::string()}}, "[1]\n[3]\n"},
    {"decode_bind_picks_its_row", "select id from kelmo.item where txt = decode(:p, '', txt, :p)",
     {{"p", std::string("abc")}}, "[1]\n"},
    {"decode_result_bind", "select decode(id, 2, :p) r from kelmo.item where id = 2", {{"p", std::string("b")}},
     "['b']\n"},
    {"nvl_of_bind", "select nvl(:p, 'z') r from dual", {{"p", std::string()}}, "['z']\n"},
    {"nvl_bind_after_column", "select nvl(txt, :p) r from kelmo.item where id = 2", {{"p", std::string("q")}},
     "['q']\n"},
    {"nvl2_of_bind", "select nvl2(:p, 1, 0) r from dual", {{"p", std::string("a")}}, "[1]\n"},
    {"coalesce_of_binds", "select coalesce(:p, :q) r from dual", {{"p", std::string()}, {"q", std::string("c")}},
     "['c']\n"},
    {"bind_is_null", "select id from kelmo.item where :p is null and id = 1", {{"p", std::string()}}, "[1]\n"},
    {"case_on_bind", "select case :p when 'a' then 1 else 0 end r from dual", {{"p", std::string("a")}}, "[1]\n"},
    {"case_results_binds", "select case when id = 1 then :p else :q end r from kelmo.item where id = 1",
     {{"p", std::string("x")}, {"q", std::string("y")}}, "['x']\n"},
    {"concatenated_binds", "select :p || :q r from dual", {{"p", std::string("a")}, {"q", std::string()}},
     "['a']\n"},
    {"selected_bind", "select :p r from dual", {{"p", std::string("t")}}, "['t']\n"},
};

class UntypedBinds : public TableSemantics, public ::testing::WithParamInterface<UntypedBindCase> {};

TEST_P(UntypedBinds, TakeOraclesType)
{
    const UntypedBindCase& c = GetParam();
    EXPECT_EQ(show(query(c.sql, c.parameters)), c.expected) << c.sql;
}

INSTANTIATE_TEST_SUITE_P(Binds, UntypedBinds, ::testing::ValuesIn(untypedBindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableSemantics, LikeIsCaseSensitiveOnColumns)
{
    EXPECT_EQ(show(query("select id from kelmo.item where txt like 'a%'")), "[1]\n");
    EXPECT_TRUE(query("select id from kelmo.item where txt like 'A%'").empty());
    EXPECT_EQ(show(query("select id from kelmo.item where upper(txt) like 'ÁB%'")), "[3]\n");
}

TEST_F(TableSemantics, SubqueriesDistinctAndHints)
{
    EXPECT_EQ(show(query("select /*+ index(i) */ distinct nvl(txt, 'none') t from kelmo.item i "
                         "where id in (select id from kelmo.item where num is not null or code = 'x') "
                         "and exists (select 1 from dual where i.id < 3) -- only the first two\n order by 1")),
              "['abc']\n['none']\n");
    EXPECT_EQ(show(query("select id, (select count(*) from kelmo.item j where j.id <= i.id) n "
                         "from (select * from kelmo.item) i where i.id not in (1) order by 2 desc")),
              "[3, 3]\n[2, 2]\n");
}

TEST_F(TableSemantics, GroupByPutsNullsInOneGroup)
{
    run("insert into kelmo.item (id) values (5)");
    EXPECT_EQ(show(query("select txt, count(*) from kelmo.item group by txt order by txt")),
              "['abc', 1]\n['Ábc', 1]\n[NULL, 2]\n");
}

TEST_F(TableSemantics, GroupByALiteralMakesOneGroupOfTheRows)
{
    EXPECT_EQ(show(query("select count(*), 'a' from kelmo.item group by 'a'")), "[3, 'a']\n");
    EXPECT_EQ(show(query("select count(*) from kelmo.item group by 1, null")), "[3]\n");
    EXPECT_EQ(show(query("select count(*) from kelmo.item where id > 9 group by 'a'")), "");
    EXPECT_EQ(show(query("select t.txt, count(*) from kelmo.item t where id = 1 group by txt")), "['abc', 1]\n");
}

// A DATE holds whole seconds: a bound value's fraction is rounded away as it is stored.
TEST_F(TableSemantics, DatesHoldWholeSeconds)
{
    run("update kelmo.item set dt = :d where id = 2", {{"d", DateTimeValue{45000.5 + 0.6 / 86400}}});
    EXPECT_EQ(show(scalar("select to_char(dt, 'HH24:MI:SS') from kelmo.item where id = 2")), "'12:00:01'");
    EXPECT_EQ(show(scalar("select count(*) from kelmo.item where dt = to_date('15/03/2023 12:00:01', "
                          "'DD/MM/YYYY HH24:MI:SS')")),
              "1");
}

TEST_F(TableSemantics, ColumnNamesAndTypesAsOracleReportsThem)
{
    std::vector<Column> columns;
    query(R"(select id, txt "MiXed", num total, dt, trunc(dt), nvl(dt, sysdate) d2,
                    sysdate "Data", rowid from kelmo.item i)",
          {}, &columns);
    const std::vector<std::pair<std::string, ColumnType>> expected = {
        {"ID", ColumnType::Float},      {"MiXed", ColumnType::String},     {"TOTAL", ColumnType::Float},
        {"DT", ColumnType::DateTime},   {"TRUNC(DT)", ColumnType::DateTime}, {"D2", ColumnType::DateTime},
        {"Data", ColumnType::DateTime}, {"ROWID", ColumnType::String},
    };
    ASSERT_EQ(columns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(columns[i].name, expected[i].first);
        EXPECT_EQ(columns[i].type, expected[i].second) << expected[i].first;
    }
}

TEST_F(EngineTest, UntypedColumnsReadAsText)
{
    std::vector<Column> columns;
    EXPECT_EQ(show(query("select :x a, null b from dual", {{"x", 2.0}}, &columns)), "['2', NULL]\n");
    EXPECT_EQ(columns.at(0).type, ColumnType::String);
    EXPECT_EQ(columns.at(1).type, ColumnType::String);
    EXPECT_EQ(show(query("select :x a from dual", {{"x", -0.5}})), "['-.5']\n");
}

TEST_F(TableSemantics, DatesArriveAsDateTimeValues)
{
    EXPECT_EQ(show(scalar("select dt from kelmo.item where id = 1")), "date:45301");
    run("update kelmo.item set dt = :d where id = 2", {{"d", DateTimeValue{45000.5}}});
    EXPECT_EQ(show(scalar("select dt + 1 from kelmo.item where id = 2")), "date:45001.5");
}

}  // namespace
}  // namespace engine::test
