// DML, anonymous blocks, DDL with its catalogue, sequences, transactions and
// the guarantee that a failing statement leaves none of its writes behind.
#include "engine_test_support.h"

#include <cstring>

namespace engine::test {
namespace {

class Statements : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(R"(
            create table kelmo_mat.camara (id_camara number(10) not null, descricao varchar2(10),
                                           constraint pk_camara primary key (id_camara));
            create table kelmo_pcp.caixa (
                id number(10) primary key,
                id_camara number(10) references kelmo_mat.camara (id_camara),
                peso number(12,3) default 0,
                criada date default sysdate,
                obs varchar2(20));
            create index kelmo_pcp.ix_caixa_camara on kelmo_pcp.caixa (id_camara);
            create sequence kelmo_pcp.seq_caixa start with 100 increment by 10;
            insert into kelmo_mat.camara values (1, 'Camara 1');
            insert into kelmo_mat.camara values (2, 'Camara 2');
        )");
    }

    std::int64_t count(const std::string& table) { return static_cast<std::int64_t>(std::get<double>(scalar("select count(*) from " + table))); }
};

TEST_F(Statements, InsertFillsDefaultsEvaluatedPerStatement)
{
    run("insert into kelmo_pcp.caixa (id, id_camara) values (1, 1)");
    EXPECT_EQ(show(query("select peso, criada, obs from kelmo_pcp.caixa")), "[0, date:45366.4375, NULL]\n");
}

// A value stored in a column of another type, by INSERT ... VALUES and by
// INSERT ... SELECT alike: the row read back, or the error.
struct StoredValueCase {
    const char* name;
    const char* columns;
    const char* values;
    const char* stored;
};

std::ostream& operator<<(std::ostream& out, const StoredValueCase& c) { return out << c.name; }

const StoredValueCase storedValueCases[] = {
    {"fraction_into_text_without_leading_zero", "id, obs", "1, 0.5", "[1, '.5']\n"},
    {"negative_fraction_into_text", "id, obs", "1, -2.25", "[1, '-2.25']\n"},
    {"whole_number_into_text", "id, obs", "1, 12", "[1, '12']\n"},
    {"text_into_number", "id, peso", "'7', ' 1.5 '", "[7, 1.5]\n"},
    {"text_into_date", "id, criada", "1, '16/03/2024'", "[1, date:45367]\n"},
    {"empty_text_into_number_is_null", "id, peso", "1, ''", "[1, NULL]\n"},
    {"text_that_is_no_number", "id, peso", "1, 'abc'", "ORA-01722: invalid number"},
    {"text_that_is_no_date", "id, criada", "1, '31/02/2024'", "ORA-01839"},
};

class StoredValues : public Statements, public ::testing::WithParamInterface<StoredValueCase> {
protected:
    std::string stored(const std::string& insert)
    {
        try {
            run(insert);
        } catch (const DatabaseError& e) {
            return e.what();
        }
        auto rows = show(query(std::string("select ") + GetParam().columns + " from kelmo_pcp.caixa"));
        run("delete from kelmo_pcp.caixa");
        return rows;
    }
};

TEST_P(StoredValues, AreConvertedToTheColumnsType)
{
    const StoredValueCase& c = GetParam();
    const std::string into = std::string("insert into kelmo_pcp.caixa (") + c.columns + ") ";
    EXPECT_EQ(stored(into + "values (" + c.values + ")").substr(0, std::strlen(c.stored)), c.stored);
    EXPECT_EQ(stored(into + "select " + c.values + " from dual").substr(0, std::strlen(c.stored)), c.stored);
    EXPECT_EQ(stored(into + "select * from (select " + c.values + " from dual union all select " + c.values +
                     " from dual where 1 = 0)")
                  .substr(0, std::strlen(c.stored)),
              c.stored);
}

INSTANTIATE_TEST_SUITE_P(Dml, StoredValues, ::testing::ValuesIn(storedValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Statements, InsertSelectFillsDefaultsAndBindsInOrder)
{
    run("insert into kelmo_pcp.caixa (id, obs) select id_camara + :d, :o || descricao from kelmo_mat.camara"
        " where id_camara > :m",
        {{"d", 10.0}, {"o", std::string("n")}, {"m", 1.0}});
    EXPECT_EQ(show(query("select id, peso, criada, obs from kelmo_pcp.caixa")),
              "[12, 0, date:45366.4375, 'nCamara 2']\n");
}

TEST_F(Statements, UpdateAndDeleteReportRowsAffected)
{
    run("insert into kelmo_pcp.caixa (id, id_camara, peso) select id_camara, id_camara, 10 from kelmo_mat.camara");
    EXPECT_EQ(session_->rowsAffected(), 2);
    run("update kelmo_pcp.caixa c set c.peso = c.peso * 2, obs = 'x' where id = :id", {{"ID", 2.0}});
    EXPECT_EQ(session_->rowsAffected(), 1);
    EXPECT_EQ(show(query("select id, peso, obs from kelmo_pcp.caixa order by id")), "[1, 10, NULL]\n[2, 20, 'x']\n");
    run("delete kelmo_pcp.caixa where peso > 15");  // Oracle's DELETE without FROM
    EXPECT_EQ(session_->rowsAffected(), 1);
    EXPECT_EQ(count("kelmo_pcp.caixa"), 1);
}

TEST_F(Statements, SequencesGiveNextAndCurrentValues)
{
    EXPECT_EQ(errorCode("select kelmo_pcp.seq_caixa.currval from dual"), 8002);
    run("insert into kelmo_pcp.caixa (id) values (kelmo_pcp.seq_caixa.nextval)");
    run("insert into kelmo_pcp.caixa (id) values (kelmo_pcp.seq_caixa.nextval)");
    EXPECT_EQ(show(query("select id from kelmo_pcp.caixa order by id")), "[100]\n[110]\n");
    EXPECT_EQ(show(scalar("select kelmo_pcp.seq_caixa.currval from dual")), "110");
    EXPECT_EQ(errorCode("select kelmo_pcp.nope.nextval from dual"), 2289);
}

TEST_F(Statements, SequenceAdvancesOncePerRowHoweverOftenNamed)
{
    run("insert into kelmo_pcp.caixa (id, peso, obs) values (kelmo_pcp.seq_caixa.nextval, kelmo_pcp.seq_caixa.nextval,"
        " kelmo_pcp.seq_caixa.currval)");
    EXPECT_EQ(show(query("select id, peso, obs from kelmo_pcp.caixa")), "[100, 100, '100']\n");
    EXPECT_EQ(show(query("select kelmo_pcp.seq_caixa.nextval a, kelmo_pcp.seq_caixa.currval b,"
                         " kelmo_pcp.seq_caixa.nextval c from kelmo_mat.camara")),
              "[110, 110, 110]\n[120, 120, 120]\n");
    EXPECT_EQ(show(scalar("select kelmo_pcp.seq_caixa.currval from dual")), "120");
}

TEST_F(Statements, BlockIsAllOrNothing)
{
    run("BEGIN insert into kelmo_pcp.caixa (id) values (1); update kelmo_pcp.caixa set obs = 'ok'; END;");
    EXPECT_EQ(show(query("select id, obs from kelmo_pcp.caixa")), "[1, 'ok']\n");
    try {
        run("BEGIN\n  insert into kelmo_pcp.caixa (id) values (2);\n  delete kelmo_pcp.caixa where id = 1;\n"
            "  insert into kelmo_pcp.caixa (id) values (2);\nEND;");
        FAIL() << "duplicate key accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 1);
    }
    EXPECT_EQ(show(query("select id, obs from kelmo_pcp.caixa")), "[1, 'ok']\n");
}

TEST_F(Statements, BlockStepsEachTakeTheirOwnBinds)
{
    run("BEGIN\n  insert into kelmo_pcp.caixa (id, obs, peso) select kelmo_pcp.seq_caixa.nextval, :obs, :peso from dual;\n"
        "  update kelmo_pcp.caixa set peso = peso + :peso where obs = :obs;\n"
        "  insert into kelmo_pcp.caixa (id, obs, peso) select id + 1, :outra, peso from kelmo_pcp.caixa where obs = :obs;\n"
        "END;",
        {{"obs", std::string("a")}, {"peso", 7.0}, {"outra", std::string("b")}});
    EXPECT_EQ(show(query("select id, obs, peso from kelmo_pcp.caixa order by id")), "[100, 'a', 14]\n[101, 'b', 14]\n");
}

TEST_F(Statements, FailingStatementLeavesNoHalfWrites)
{
    run("insert into kelmo_pcp.caixa (id, obs) values (1, '5')");
    run("insert into kelmo_pcp.caixa (id, obs) values (2, 'x')");
    EXPECT_EQ(errorCode("update kelmo_pcp.caixa set peso = to_number(obs)"), 1722);
    EXPECT_EQ(show(query("select peso from kelmo_pcp.caixa order by id")), "[0]\n[0]\n");
}

struct ConstraintCase {
    const char* name;
    const char* statement;
    int code;
};

std::ostream& operator<<(std::ostream& out, const ConstraintCase& c) { return out << c.name; }

const ConstraintCase constraintCases[] = {
    {"duplicate_key", "insert into kelmo_mat.camara values (1, 'dup')", 1},
    {"null_into_not_null", "insert into kelmo_mat.camara (descricao) values ('x')", 1400},
    {"missing_parent", "insert into kelmo_pcp.caixa (id, id_camara) values (1, 9)", 2291},
    {"text_too_long", "insert into kelmo_mat.camara values (3, 'abcdefghijk')", 12899},
    {"text_into_number", "insert into kelmo_mat.camara values ('three', 'x')", 1722},
    {"too_many_values", "insert into kelmo_mat.camara values (3, 'x', 1)", 913},
    {"not_enough_values", "insert into kelmo_mat.camara values (3)", 947},
    {"unknown_column", "update kelmo_mat.camara set nome = 'x'", 904},
};

class Constraints : public Statements, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(Constraints, RaiseOraclesErrorAndWriteNothing)
{
    EXPECT_EQ(errorCode(GetParam().statement), GetParam().code) << lastError_;
    EXPECT_EQ(count("kelmo_mat.camara"), 2);
    EXPECT_EQ(count("kelmo_pcp.caixa"), 0);
}

INSTANTIATE_TEST_SUITE_P(Dml, Constraints, ::testing::ValuesIn(constraintCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Statements, DeletingAReferencedParentIsRefused)
{
    run("insert into kelmo_pcp.caixa (id, id_camara) values (1, 1)");
    EXPECT_EQ(errorCode("delete from kelmo_mat.camara where id_camara = 1"), 2292);
    EXPECT_EQ(count("kelmo_mat.camara"), 2);
}

TEST_F(Statements, NotNullErrorNamesTheColumn)
{
    EXPECT_EQ(errorCode("insert into kelmo_mat.camara (descricao) values ('x')"), 1400);
    EXPECT_EQ(lastError_, "ORA-01400: cannot insert NULL into (\"KELMO_MAT\".\"CAMARA\".\"ID_CAMARA\")");
}

TEST_F(Statements, CommitAndRollbackWithoutAutoCommit)
{
    session_->setAutoCommit(false);
    run("insert into kelmo_pcp.caixa (id) values (1)");
    run("rollback");
    EXPECT_EQ(count("kelmo_pcp.caixa"), 0);
    run("insert into kelmo_pcp.caixa (id) values (2)");
    run("commit");
    run("insert into kelmo_pcp.caixa (id) values (3)");
    auto other = database_->connectAsOwner();
    auto cursor = other->execute("select count(*) from kelmo_pcp.caixa", {});
    std::vector<Value> row;
    ASSERT_TRUE(cursor->fetch(row));
    EXPECT_EQ(show(row[0]), "1");  // the uncommitted row stays private
}

TEST_F(Statements, DdlUpdatesTheCatalogueAndTheTranslations)
{
    const std::string select = "select * from kelmo.temp";
    EXPECT_EQ(errorCode(select), 942);
    run("create table kelmo.temp (a number)");
    std::vector<Column> columns;
    query(select, {}, &columns);
    ASSERT_EQ(columns.size(), 1u);
    run("drop table kelmo.temp");
    run("create table kelmo.temp (a number, b date)");
    query(select, {}, &columns);
    EXPECT_EQ(columns.size(), 2u);
    EXPECT_EQ(errorCode("create table kelmo.temp (x number)"), 955);
    EXPECT_EQ(errorCode("create table nobody.temp (x number)"), 1918);
    EXPECT_EQ(errorCode("create table kelmo.bad (x blob)"), 902);
    EXPECT_EQ(errorCode("create table kelmo.bad (x timestamp(10))"), 30088);
    EXPECT_EQ(errorCode("drop index kelmo_pcp.nope"), 1418);
}

}  // namespace
}  // namespace engine::test
