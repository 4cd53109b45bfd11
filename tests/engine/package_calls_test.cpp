// Stored package functions in statements for a back-end that cannot call them:
// the session evaluates them first and binds their results.
#include "engine_test_support.h"

#include "platform/engine/translator.h"

#include <sqlite3.h>

namespace engine::test {
namespace {

class PackageCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string file = directory_.file("plant.db");
        Database::open(file, OpenOptions{true})->connectAsOwner()->runScript(
            "create table kelmo.lote (id number primary key, peso number);");
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        catalogue_.load(db);
        sqlite3_close(db);
        registry_.addFunction("KELMO.PKG_KELMO.GET_PESO", ColumnType::Float,
                              [](Session&, const std::vector<Value>&) { return Value{}; });
        registry_.addFunction("KELMO.GET_TARA", ColumnType::Float,
                              [](Session&, const std::vector<Value>&) { return Value{}; });
    }

    Translation onServer(const std::string& statement)
    {
        return translate(std::make_shared<const sql::Statement>(sql::parse(statement)), catalogue_, registry_,
                         postgresDialect());
    }

    TempDirectory directory_;
    Catalogue catalogue_;
    Registry registry_;
};

TEST_F(PackageCalls, AreEvaluatedBeforeTheStatementWithTheirOwnBinds)
{
    const Translation t = onServer("select peso from kelmo.lote where peso > kelmo.pkg_kelmo.get_peso(:minimo, 2) "
                                   "and id = :id");
    const BackendStatement& s = t.statement;
    ASSERT_EQ(s.packageCalls.size(), 1u) << s.sql;
    const PackageCall& call = s.packageCalls[0];
    EXPECT_EQ(call.function, *registry_.functionId("KELMO.PKG_KELMO.GET_PESO"));
    // The statement binds the call's result and its own variable; the call binds what its arguments read.
    EXPECT_EQ(s.parameters, (std::vector<std::string>{call.parameter, "ID"})) << s.sql;
    ASSERT_TRUE(call.arguments) << s.sql;
    EXPECT_EQ(call.arguments->parameters, std::vector<std::string>{"MINIMO"}) << call.arguments->sql;
    EXPECT_EQ(call.arguments->columns.size(), 2u) << call.arguments->sql;
}

// A function named without its schema is looked up after Oracle's own: the
// arguments read for that first try are not left among the statement's binds.
TEST_F(PackageCalls, NamedWithoutSchemaBindOnlyTheirResult)
{
    const Translation t = onServer("select get_tara(:minimo) from dual");
    ASSERT_EQ(t.statement.packageCalls.size(), 1u) << t.statement.sql;
    EXPECT_EQ(t.statement.parameters, std::vector<std::string>{t.statement.packageCalls[0].parameter});
    EXPECT_EQ(t.statement.packageCalls[0].arguments->parameters, std::vector<std::string>{"MINIMO"});
}

TEST_F(PackageCalls, WithoutArgumentsNeedNoArgumentRow)
{
    const Translation t = onServer("select kelmo.pkg_kelmo.get_peso from dual");
    ASSERT_EQ(t.statement.packageCalls.size(), 1u) << t.statement.sql;
    EXPECT_FALSE(t.statement.packageCalls[0].arguments);
}

TEST_F(PackageCalls, ReadingTheRowIsRefused)
{
    for (const char* statement : {"select kelmo.pkg_kelmo.get_peso(peso) from kelmo.lote",
                                  "select kelmo.pkg_kelmo.get_peso(rownum) from kelmo.lote",
                                  "select kelmo.pkg_kelmo.get_peso((select max(id) from kelmo.lote)) from dual"}) {
        try {
            onServer(statement);
            ADD_FAILURE() << "translated: " << statement;
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.code(), 3001) << statement << ": " << e.what();
        }
    }
}

// A function the server may run in the call's place as a key lookup: joined to
// the rows of a plain select list once however often it is named, so that the
// server looks each key up once; elsewhere a subquery in the call's place.
TEST_F(PackageCalls, KeyLookupsAreJoinedOnceInAPlainSelectList)
{
    registry_.addFunction("KELMO.PKG_KELMO.PESO_DO_LOTE", ColumnType::Float,
                          [](Session&, const std::vector<Value>&) { return Value{}; },
                          "select peso from kelmo.lote where id = :1", SameQueryRows::AtMostOne);
    const auto lateralJoins = [this](const std::string& statement) {
        const std::string sql = onServer(statement).statement.sql;
        size_t count = 0;
        for (size_t at = sql.find("LATERAL"); at != std::string::npos; at = sql.find("LATERAL", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(lateralJoins("select kelmo.pkg_kelmo.peso_do_lote(id) a, kelmo.pkg_kelmo.peso_do_lote(id) b "
                           "from kelmo.lote"),
              1u);
    EXPECT_EQ(lateralJoins("select kelmo.pkg_kelmo.peso_do_lote(id) a, kelmo.pkg_kelmo.peso_do_lote(id + 1) b "
                           "from kelmo.lote"),
              2u);
    for (const char* scalar : {"select id from kelmo.lote where kelmo.pkg_kelmo.peso_do_lote(id) > 1",
                               "select kelmo.pkg_kelmo.peso_do_lote(id) p, count(*) from kelmo.lote group by "
                               "kelmo.pkg_kelmo.peso_do_lote(id)",
                               "select kelmo.pkg_kelmo.peso_do_lote(id) p from kelmo.lote order by 1"})
        EXPECT_EQ(lateralJoins(scalar), 0u) << scalar;
}

}  // namespace
}  // namespace engine::test
