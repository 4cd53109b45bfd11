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

}  // namespace
}  // namespace engine::test
