// ROWNUM: numbered as rows leave the WHERE of their block, in the order an
// ordered inline view produces them; limits in WHERE.
#include "engine_test_support.h"

namespace engine::test {
namespace {

class Rownum : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(R"(
            create table kelmo_pcp.evento (id number primary key, quando date, motivo varchar2(20));
            insert into kelmo_pcp.evento values (1, to_date('03/01/2024', 'DD/MM/YYYY'), 'c');
            insert into kelmo_pcp.evento values (2, to_date('01/01/2024', 'DD/MM/YYYY'), 'a');
            insert into kelmo_pcp.evento values (3, null, 'n');
            insert into kelmo_pcp.evento values (4, to_date('02/01/2024', 'DD/MM/YYYY'), 'b');
        )");
    }
};

TEST_F(Rownum, NumbersRowsInTheOrderOfTheInlineView)
{
    // The history screen's shape: number in date order, show newest first.
    EXPECT_EQ(show(query("SELECT T.*, ROWNUM SEQ FROM (select e.id, e.quando from kelmo_pcp.evento e "
                         "order by e.quando, e.id) T ORDER BY SEQ DESC")),
              "[3, NULL, 4]\n[1, date:45294, 3]\n[4, date:45293, 2]\n[2, date:45292, 1]\n");
}

TEST_F(Rownum, InlineViewOrderedByPositionAndDescending)
{
    EXPECT_EQ(show(query("select x.motivo, rownum from (select motivo from kelmo_pcp.evento order by 1 desc) x")),
              "['n', 1]\n['c', 2]\n['b', 3]\n['a', 4]\n");
}

TEST_F(Rownum, NumbersTheWholeRowStreamUnderAnOuterGroupBy)
{
    EXPECT_EQ(show(query("select max(l1), max(l2), max(l3), count(*) from ("
                         "select decode(rownum, 1, 'Motivo - ' || motivo, '') l1,"
                         "       decode(rownum, 2, 'Motivo - ' || motivo, '') l2,"
                         "       decode(rownum, 3, 'Motivo - ' || motivo, '') l3"
                         "  from kelmo_pcp.evento where id < 4) tmp")),
              "['Motivo - c', 'Motivo - a', 'Motivo - n', 3]\n");
}

struct LimitCase {
    const char* name;
    const char* condition;
    size_t rows;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c) { return out << c.name; }

const LimitCase limitCases[] = {
    {"less_or_equal", "rownum <= 2", 2}, {"less_than", "rownum < 2", 1},   {"equal_one", "rownum = 1", 1},
    {"equal_two_is_empty", "rownum = 2", 0}, {"greater_than_one_is_empty", "rownum > 1", 0},
    {"greater_than_zero_is_all", "rownum > 0", 4}, {"written_reversed", "3 > rownum", 2},
};

class RownumLimits : public Rownum, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(RownumLimits, CutTheRowsOfTheBlock)
{
    EXPECT_EQ(query(std::string("select id from kelmo_pcp.evento where ") + GetParam().condition).size(),
              GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Where, RownumLimits, ::testing::ValuesIn(limitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rownum, LimitWithOrderByGivesThatManyRowsSorted)
{
    const Rows rows = query("select motivo from kelmo_pcp.evento where rownum <= 2 order by motivo desc");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GT(std::get<std::string>(rows[0][0]), std::get<std::string>(rows[1][0]));
}

TEST_F(Rownum, RefusedInTheSelectListOfAGroupedBlock)
{
    EXPECT_EQ(errorCode("select motivo, rownum from kelmo_pcp.evento group by motivo"), 976);
}

// Rows are numbered as they pass WHERE, before GROUP BY, aggregates, DISTINCT and
// ORDER BY; a table's rows come in the order they were inserted (ids 1 to 4).
struct NumberedCase {
    const char* name;
    const char* statement;
    Parameters parameters;
    const char* rows;
};

std::ostream& operator<<(std::ostream& out, const NumberedCase& c) { return out << c.name; }

const NumberedCase numberedCases[] = {
    {"count_of_limited_rows", "select count(*) from kelmo_pcp.evento where rownum <= 2", {}, "[2]\n"},
    {"existence_check", "select count(*) from kelmo_pcp.evento where motivo > 'a' and rownum = 1", {}, "[1]\n"},
    {"aggregate_after_first_row_is_one_empty_row", "select count(*), max(id) from kelmo_pcp.evento where rownum > 1",
     {}, "[0, NULL]\n"},
    {"aggregate_of_second_row_is_one_empty_row", "select count(*), sum(id) from kelmo_pcp.evento where rownum = 2", {},
     "[0, NULL]\n"},
    {"group_by_after_numbering",
     "select count(*) from kelmo_pcp.evento where rownum <= 3 group by decode(id, 1, 'a', 2, 'a', 'b') order by 1", {},
     "[1]\n[2]\n"},
    {"distinct_after_numbering",
     "select distinct decode(id, 1, 'low', 2, 'low', 'high') from kelmo_pcp.evento where rownum <= 2", {},
     "['low']\n"},
    {"order_by_after_numbering", "select id from kelmo_pcp.evento where rownum <= 2 order by motivo desc", {},
     "[1]\n[2]\n"},
    {"bound_limit", "select id from kelmo_pcp.evento where rownum <= :n", {{"n", 2.0}}, "[1]\n[2]\n"},
    {"bound_limit_as_text", "select count(*) from kelmo_pcp.evento where rownum < :n", {{"n", std::string("3")}},
     "[2]\n"},
    {"null_limit_passes_nothing", "select count(*) from kelmo_pcp.evento where rownum <= :n", {{"n", Value{}}},
     "[0]\n"},
    {"expression_limit", "select id from kelmo_pcp.evento where rownum <= 1 + 0.5 * 2", {}, "[1]\n[2]\n"},
    {"between_from_one", "select id from kelmo_pcp.evento where rownum between 1 and 3", {}, "[1]\n[2]\n[3]\n"},
    {"between_from_two_is_empty", "select id from kelmo_pcp.evento where rownum between 2 and 3", {}, ""},
    {"bound_greater_than_zero_is_all", "select count(*) from kelmo_pcp.evento where rownum > :n", {{"n", 0.0}},
     "[4]\n"},
    {"bound_equal_two_is_empty", "select id from kelmo_pcp.evento where rownum = :n", {{"n", 2.0}}, ""},
    {"not_equal_one_is_empty", "select id from kelmo_pcp.evento where rownum <> 1", {}, ""},
    {"limit_in_one_union_branch",
     "select id from kelmo_pcp.evento where rownum <= 1 union all select id from kelmo_pcp.evento where id = 4", {},
     "[1]\n[4]\n"},
    {"numbers_in_the_select_list_of_a_sorted_block",
     "select id, rownum from kelmo_pcp.evento where id > 1 and rownum <= 2 order by id desc", {},
     "[3, 2]\n[2, 1]\n"},
    {"top_n_through_a_join_keeps_the_view_order",
     "select v.id, e.motivo from (select id, quando from kelmo_pcp.evento order by quando desc nulls last) v,"
     " kelmo_pcp.evento e where e.id = v.id and rownum <= 2",
     {}, "[1, 'c']\n[4, 'b']\n"},
    {"aggregate_over_a_limited_hierarchy",
     "select count(*), max(level) from dual where rownum <= 2 connect by level <= 5", {}, "[2, 2]\n"},
    {"sorted_limited_hierarchy", "select level from dual where rownum <= 3 connect by level <= 5 order by 1 desc", {},
     "[3]\n[2]\n[1]\n"},
    {"analytic_sees_only_the_limited_rows",
     "select id, count(*) over (), ntile(4) over (order by id) from kelmo_pcp.evento where rownum <= 3", {},
     "[1, 3, 1]\n[2, 3, 2]\n[3, 3, 3]\n"},
    {"subquery_numbers_its_own_rows",
     "select id from kelmo_pcp.evento where id = (select max(id) from kelmo_pcp.evento where rownum <= 2)", {},
     "[2]\n"},
};

class RownumNumbering : public Rownum, public ::testing::WithParamInterface<NumberedCase> {};

TEST_P(RownumNumbering, GivesOraclesRows)
{
    EXPECT_EQ(show(query(GetParam().statement, GetParam().parameters)), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(BeforeGroupingAndSorting, RownumNumbering, ::testing::ValuesIn(numberedCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    const char* statement;
    const char* remaining;  // ids left with motivo 'x' for an update
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) { return out << c.name; }

const WriteCase writeCases[] = {
    {"delete_first_rows", "delete from kelmo_pcp.evento where rownum <= 2", "[3, 'n']\n[4, 'b']\n"},
    {"delete_first_match", "delete from kelmo_pcp.evento e where e.motivo > 'a' and rownum = 1",
     "[2, 'a']\n[3, 'n']\n[4, 'b']\n"},
    {"delete_after_first_row_deletes_nothing", "delete from kelmo_pcp.evento where rownum > 1",
     "[1, 'c']\n[2, 'a']\n[3, 'n']\n[4, 'b']\n"},
    {"update_first_rows", "update kelmo_pcp.evento set motivo = 'x' where id > 1 and rownum < 3",
     "[1, 'c']\n[2, 'x']\n[3, 'x']\n[4, 'b']\n"},
};

class RownumWrites : public Rownum, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RownumWrites, TouchOnlyTheNumberedRows)
{
    run(GetParam().statement);
    EXPECT_EQ(show(query("select id, motivo from kelmo_pcp.evento order by id")), GetParam().remaining);
}

INSTANTIATE_TEST_SUITE_P(Where, RownumWrites, ::testing::ValuesIn(writeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
