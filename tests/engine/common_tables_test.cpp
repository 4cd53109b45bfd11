// WITH (named queries read as tables) and SELECT ... FOR UPDATE, accepted as
// the no-op it is on a file that has one writer at a time.
#include "engine_test_support.h"

namespace engine::test {
namespace {

struct QueryCase {
    const char* name;
    const char* sql;
    const char* rows;  // as show() writes them, or the Oracle code of the error
};

std::ostream& operator<<(std::ostream& out, const QueryCase& c) { return out << c.name; }

class CommonTables : public EngineTest, public ::testing::WithParamInterface<QueryCase> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script("create table kelmo.lote (id number, peso number, obs varchar2(10));"
               "insert into kelmo.lote values (1, 10, 'a');"
               "insert into kelmo.lote values (2, 20, null);"
               "insert into kelmo.lote values (3, 30, 'c');");
    }
    void check()
    {
        const QueryCase& c = GetParam();
        const int code = errorCode(c.sql, {{"p", 15.0}});
        if (code != 0) {
            EXPECT_EQ(std::to_string(code), c.rows) << lastError_;
            return;
        }
        EXPECT_EQ(show(query(c.sql, {{"p", 15.0}})), c.rows);
    }
};

TEST_P(CommonTables, AnswerAsOracle) { check(); }

const QueryCase commonTableCases[] = {
    {"named_query_read_as_table",
     "with pesados as (select id, peso from kelmo.lote where peso > :p) select id from pesados order by id",
     "[2]\n[3]\n"},
    {"column_names_given",
     "with t (codigo, quilos) as (select id, peso from kelmo.lote) select quilos from t where codigo = 1",
     "[10]\n"},
    {"second_reads_the_first",
     "with a as (select id, peso from kelmo.lote), b as (select id, peso * 2 dobro from a where id > 1)"
     " select sum(dobro) from b",
     "[100]\n"},
    {"read_twice_with_aliases",
     "with t as (select id from kelmo.lote) select x.id, y.id from t x, t y where y.id = x.id + 1 order by 1",
     "[1, 2]\n[2, 3]\n"},
    {"shadows_a_table_of_the_same_name",
     "with lote as (select 7 id from dual) select id from lote", "[7]\n"},
    {"keeps_column_types", "with t as (select obs, peso from kelmo.lote) select obs || peso from t order by peso",
     "['a10']\n['20']\n['c30']\n"},
    {"outer_join_on_a_named_query",
     "with t as (select id, obs from kelmo.lote where obs is not null)"
     " select l.id, t.obs from kelmo.lote l, t where t.id (+) = l.id order by l.id",
     "[1, 'a']\n[2, NULL]\n[3, 'c']\n"},
    {"in_a_subquery",
     "select count(*) from kelmo.lote where id in (with t as (select 3 id from dual) select id from t)", "[1]\n"},
    {"in_a_from_subquery", "select n from (with t as (select count(*) n from kelmo.lote) select n from t)", "[3]\n"},
    {"unknown_outside_its_query",
     "select (with t as (select 1 x from dual) select x from t) from t", "942"},
    {"column_count_mismatch", "with t (a, b) as (select 1 from dual) select * from t", "32039"},
    {"same_name_twice", "with t as (select 1 x from dual), t as (select 2 x from dual) select x from t", "32034"},
    {"duplicate_column_names", "with t as (select 1 x, 2 x from dual) select * from t", "957"},
    {"missing_as", "with t (select 1 x from dual) select x from t", "904"},
    {"missing_main_query", "with t as (select 1 x from dual)", "928"},
};

INSTANTIATE_TEST_SUITE_P(Engine, CommonTables, ::testing::ValuesIn(commonTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

const QueryCase forUpdateCases[] = {
    {"plain", "select id from kelmo.lote where id = 1 for update", "[1]\n"},
    {"of_columns", "select l.id from kelmo.lote l where id = 2 for update of l.peso, l.obs", "[2]\n"},
    {"nowait", "select id from kelmo.lote where id = 3 for update nowait", "[3]\n"},
    {"wait", "select id from kelmo.lote where id = 3 for update wait 5", "[3]\n"},
    {"skip_locked", "select id from kelmo.lote where id = 3 for update skip locked", "[3]\n"},
    {"after_order_by", "select id from kelmo.lote order by id desc for update", "[3]\n[2]\n[1]\n"},
    {"update_missing", "select id from kelmo.lote for nothing", "905"},
    {"wait_without_seconds", "select id from kelmo.lote for update wait", "30005"},
    {"in_a_subquery", "select * from (select id from kelmo.lote for update)", "907"},
};

class ForUpdate : public CommonTables {};
TEST_P(ForUpdate, IsAcceptedAndLocksNothingMore) { check(); }
INSTANTIATE_TEST_SUITE_P(Engine, ForUpdate, ::testing::ValuesIn(forUpdateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommonTables, ForUpdateRowsStayWritableInTheTransaction)
{
    session_->setAutoCommit(false);
    EXPECT_EQ(show(query("select peso from kelmo.lote where id = 1 for update")), "[10]\n");
    run("update kelmo.lote set peso = 11 where id = 1");
    run("commit");
    EXPECT_EQ(show(scalar("select peso from kelmo.lote where id = 1")), "11");
}

TEST_F(CommonTables, InsertSelectReadsANamedQuery)
{
    run("insert into kelmo.lote (id, peso) with t as (select id + 10 id, peso from kelmo.lote) select id, peso from t");
    EXPECT_EQ(show(scalar("select sum(peso) from kelmo.lote where id > 10")), "60");
}

}  // namespace
}  // namespace engine::test
