// MERGE: matched rows updated (and deleted), unmatched source rows inserted,
// one statement that is all or nothing.
#include "engine_test_support.h"

namespace engine::test {
namespace {

class Merge : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(R"(
            create table kelmo.bonus (id number(6) primary key, bonus number(10,2) not null);
            create table kelmo.empregado (id number(6), salario number(10,2), depto number(4));
            insert into kelmo.bonus values (1, 100);
            insert into kelmo.bonus values (2, 100);
            insert into kelmo.bonus values (3, 100);
            insert into kelmo.empregado values (2, 5000, 80);
            insert into kelmo.empregado values (3, 9000, 80);
            insert into kelmo.empregado values (4, 7000, 80);
            insert into kelmo.empregado values (5, 9500, 80);
            insert into kelmo.empregado values (6, 1000, 10);
        )");
    }

    std::string bonuses() { return show(query("select id, bonus from kelmo.bonus order by id")); }
};

TEST_F(Merge, UpdatesMatchedAndInsertsTheRestFromATable)
{
    run("merge into kelmo.bonus b using kelmo.empregado e on (b.id = e.id)\n"
        "when matched then update set b.bonus = b.bonus + e.salario * .01\n"
        "when not matched then insert (b.id, b.bonus) values (e.id, e.salario * .01)");
    EXPECT_EQ(session_->rowsAffected(), 5);
    EXPECT_EQ(bonuses(), "[1, 100]\n[2, 150]\n[3, 190]\n[4, 70]\n[5, 95]\n[6, 10]\n");
}

// Oracle's own example: the matched rows' bonus grows, those of a high salary
// are deleted, and only the low salaries' rows are inserted.
TEST_F(Merge, SubquerySourceWithDeleteWhereAndInsertWhere)
{
    run("MERGE INTO kelmo.bonus D\n"
        "  USING (SELECT id, salario, depto FROM kelmo.empregado WHERE depto = 80) S\n"
        "  ON (D.id = S.id)\n"
        "  WHEN MATCHED THEN UPDATE SET D.bonus = D.bonus + S.salario * .01\n"
        "    DELETE WHERE (S.salario > 8000)\n"
        "  WHEN NOT MATCHED THEN INSERT (D.id, D.bonus) VALUES (S.id, S.salario * .01)\n"
        "    WHERE (S.salario <= 8000)");
    EXPECT_EQ(bonuses(), "[1, 100]\n[2, 150]\n[4, 70]\n");
}

TEST_F(Merge, UpdateWhereAndOnlyOneClause)
{
    run("merge into kelmo.bonus b using kelmo.empregado e on (b.id = e.id)\n"
        "when matched then update set bonus = e.salario where e.salario < 6000");
    EXPECT_EQ(bonuses(), "[1, 100]\n[2, 5000]\n[3, 100]\n");
    run("merge into kelmo.bonus b using (select 9 id from dual) e on (b.id = e.id)\n"
        "when not matched then insert values (e.id, 1)");
    EXPECT_EQ(session_->rowsAffected(), 1);
    EXPECT_EQ(bonuses(), "[1, 100]\n[2, 5000]\n[3, 100]\n[9, 1]\n");
}

struct MergeFailure {
    const char* name;
    const char* statement;
    int code;
};

std::ostream& operator<<(std::ostream& out, const MergeFailure& c) { return out << c.name; }

class MergeFailures : public Merge, public ::testing::WithParamInterface<MergeFailure> {};

TEST_P(MergeFailures, ChangeNothing)
{
    EXPECT_EQ(errorCode(GetParam().statement), GetParam().code) << lastError_;
    EXPECT_EQ(bonuses(), "[1, 100]\n[2, 100]\n[3, 100]\n");
}

const MergeFailure mergeFailures[] = {
    {"target_row_matching_two_source_rows",
     "merge into kelmo.bonus b using (select 2 id from dual union all select 2 from dual) e on (b.id = e.id)\n"
     "when matched then update set bonus = 1 when not matched then insert values (e.id, 1)",
     30926},
    {"insert_failing_after_the_update",
     "merge into kelmo.bonus b using kelmo.empregado e on (b.id = e.id)\n"
     "when matched then update set bonus = 0 when not matched then insert (id) values (e.id)",
     1400},
    {"updating_an_on_column", "merge into kelmo.bonus b using kelmo.empregado e on (b.id = e.id)\n"
                              "when matched then update set b.id = e.id",
     38104},
    {"missing_on", "merge into kelmo.bonus b using kelmo.empregado e (b.id = e.id) when matched then update set bonus = 1",
     969},
    {"no_when_clause", "merge into kelmo.bonus b using kelmo.empregado e on (b.id = e.id)", 905},
    {"unknown_source", "merge into kelmo.bonus b using kelmo.nada e on (b.id = e.id) when matched then update set bonus = 1",
     942},
};
INSTANTIATE_TEST_SUITE_P(Engine, MergeFailures, ::testing::ValuesIn(mergeFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Merge, InABlockWithVariablesAndRowCount)
{
    session_->enableServerOutput(true);
    run("DECLARE v_id NUMBER := 7; v_bonus NUMBER := 3.5; BEGIN\n"
        "  MERGE INTO kelmo.bonus b USING (SELECT v_id id, v_bonus bonus FROM dual) s ON (b.id = s.id)\n"
        "  WHEN MATCHED THEN UPDATE SET b.bonus = s.bonus WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.bonus);\n"
        "  DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT);\n"
        "  v_bonus := 4;\n"
        "  MERGE INTO kelmo.bonus b USING (SELECT v_id id, v_bonus bonus FROM dual) s ON (b.id = s.id)\n"
        "  WHEN MATCHED THEN UPDATE SET b.bonus = s.bonus WHEN NOT MATCHED THEN INSERT VALUES (s.id, s.bonus);\n"
        "END;");
    EXPECT_EQ(session_->takeServerOutput(), std::vector<std::string>{"1"});
    EXPECT_EQ(bonuses(), "[1, 100]\n[2, 100]\n[3, 100]\n[7, 4]\n");
}

}  // namespace
}  // namespace engine::test
