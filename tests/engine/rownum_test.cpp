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

TEST_F(Rownum, RefusedWhereItsMeaningWouldChange)
{
    EXPECT_EQ(errorCode("select motivo, rownum from kelmo_pcp.evento group by motivo"), 976);
    EXPECT_EQ(errorCode("update kelmo_pcp.evento set motivo = 'x' where rownum = 1"), 976);
}

}  // namespace
}  // namespace engine::test
