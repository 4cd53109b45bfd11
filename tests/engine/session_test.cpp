// Sessions: login and role checks, stored packages called from blocks and
// queries, per-session state, scripts, and database files that are not sound.
#include "engine_test_support.h"

#include <sqlite3.h>

#include <fstream>

namespace engine::test {
namespace {

TEST(Login, RefusedWithoutACheckOrWithAWrongPassword)
{
    TempDirectory directory;
    auto database = Database::open(directory.file("plant.db"), OpenOptions{true});
    try {
        database->connect("kelmo$admin", "secret");
        FAIL() << "login without a check";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 1017);
    }
    database->setLoginCheck([](Session&, std::string_view user, std::string_view password) {
        return user == "kelmo$admin" && password == "secret";
    });
    try {
        database->connect("kelmo$admin", "Wrong-Secret");
        FAIL() << "wrong password accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 1017);
        EXPECT_EQ(std::string(e.what()).find("Wrong-Secret"), std::string::npos);
    }
    EXPECT_EQ(database->connect("kelmo$admin", "secret")->user(), "KELMO$ADMIN");
}

class Packages : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        run("create table kelmo.erro_texto (codigo varchar2(9), texto varchar2(80))");
        run("insert into kelmo.erro_texto values ('ORA-00001', 'Registro duplicado')");
        database_->registerProcedure("KELMO.PKG_KELMO.SET_EMPRESA", [](Session& s, const std::vector<Value>& args) {
            s.setState("EMPRESA", show(args.at(0)));
        });
        database_->registerFunction("KELMO.PKG_KELMO.Get_Empresa", ColumnType::Integer,
                                    [](Session& s, const std::vector<Value>&) -> Value {
                                        return std::strtod(s.state("EMPRESA").c_str(), nullptr);
                                    });
        // Looks up the operator's text by the code at the start of the message.
        database_->registerFunction(
            "kelmo.pkg_erro.mensagem_erro", ColumnType::String, [](Session& s, const std::vector<Value>& args) -> Value {
                const std::string message = std::get<std::string>(args.at(0));
                auto cursor = s.execute("select texto from kelmo.erro_texto where codigo = :c",
                                        {{"c", message.substr(0, 9)}});
                std::vector<Value> row;
                return cursor->fetch(row) ? row[0] : Value{message};
            });
        database_->registerProcedure("KELMO.PKG.FALHA", [](Session& s, const std::vector<Value>&) {
            s.execute("insert into kelmo.erro_texto values ('X', 'inside')", {});
            throw DatabaseError("ORA-20001: falha do pacote", 20001);
        });
    }
};

TEST_F(Packages, ProcedureSetsStateThatAFunctionReads)
{
    run("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;", {{"empresa", 3.0}});
    std::vector<Column> columns;
    EXPECT_EQ(show(query("select KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual", {}, &columns)), "[3]\n");
    EXPECT_EQ(columns.at(0).name, "EMPRESA");
    EXPECT_EQ(show(scalar("select kelmo.pkg_kelmo.get_empresa + 1 from dual")), "4");
    auto other = database_->connectAsOwner();
    EXPECT_EQ(other->state("EMPRESA"), "");
}

TEST_F(Packages, FunctionRunsSqlOnItsSession)
{
    EXPECT_EQ(show(query("select kelmo.pkg_erro.mensagem_erro(:1) mensagem from dual",
                         {{"1", std::string("ORA-00001: unique constraint violated")}})),
              "['Registro duplicado']\n");
    EXPECT_EQ(show(scalar("select kelmo.pkg_erro.mensagem_erro(:1) from dual", {{"1", std::string("other")}})),
              "'other'");
}

TEST_F(Packages, FailingProcedureUndoesTheWholeBlock)
{
    try {
        run("BEGIN insert into kelmo.erro_texto values ('Y', 'before'); KELMO.PKG.FALHA; END;");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 20001);
    }
    EXPECT_EQ(show(scalar("select count(*) from kelmo.erro_texto")), "1");
}

TEST_F(Packages, SetRoleGoesThroughTheCheckWithThePasswordAsWritten)
{
    EXPECT_EQ(errorCode("SET ROLE KELMO_USER IDENTIFIED BY Segredo1"), 1979);
    std::string seenRole, seenPassword;
    database_->setRoleCheck([&](Session&, std::string_view role, std::string_view password) {
        seenRole = role;
        seenPassword = password;
        return password == "Segredo1";
    });
    EXPECT_EQ(errorCode("SET ROLE KELMO_USER IDENTIFIED BY Outro"), 1979);
    EXPECT_EQ(lastError_.find("Outro"), std::string::npos);
    run("set role kelmo_user identified by Segredo1");
    EXPECT_EQ(seenRole, "KELMO_USER");
    EXPECT_EQ(seenPassword, "Segredo1");
    EXPECT_EQ(session_->state("ROLE"), "KELMO_USER");
}

struct ScriptCase {
    const char* name;
    const char* script;
    std::vector<std::string> statements;
};

std::ostream& operator<<(std::ostream& out, const ScriptCase& c) { return out << c.name; }

const ScriptCase scriptCases[] = {
    {"semicolons", "create table a (x number);\ninsert into a values (1);\n",
     {"create table a (x number)", "\ninsert into a values (1)"}},
    {"block_ends_at_slash", "BEGIN\n  p(1);\n  q;\nEND;\n/\nselect 1 from dual;",
     {"BEGIN\n  p(1);\n  q;\nEND;\n", "select 1 from dual"}},
    {"semicolon_inside_text", "insert into a values ('x;y');", {"insert into a values ('x;y')"}},
    {"q_quote_keeps_quotes_and_semicolons", "insert into a values (q'[it's; x]');\nselect 1 from dual;",
     {"insert into a values (q'[it's; x]')", "\nselect 1 from dual"}},
    {"comments_only_dropped", "-- nothing\n/* here */\n", {}},
    {"last_statement_without_semicolon", "select 1 from dual", {"select 1 from dual"}},
};

class Scripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(Scripts, SplitIntoStatements) { EXPECT_EQ(splitScript(GetParam().script), GetParam().statements); }

INSTANTIATE_TEST_SUITE_P(Split, Scripts, ::testing::ValuesIn(scriptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ScriptStopsAtTheFirstFailure)
{
    EXPECT_THROW(script("create table kelmo.a (x number);\ninsert into kelmo.a values (1);\n"
                        "insert into kelmo.nope values (2);\ninsert into kelmo.a values (3);"),
                 DatabaseError);
    EXPECT_EQ(show(query("select x from kelmo.a")), "[1]\n");
}

class DatabaseFiles : public ::testing::Test {
protected:
    int openError(const std::string& path, bool create = false)
    {
        try {
            Database::open(path, OpenOptions{create})->connectAsOwner()->execute("select * from kelmo.t", {});
        } catch (const DatabaseError& e) {
            message_ = e.what();
            return e.code();
        }
        return 0;
    }
    TempDirectory directory_;
    std::string message_;
};

TEST_F(DatabaseFiles, MissingFileIsNotCreatedUnlessAsked)
{
    EXPECT_EQ(openError(directory_.file("missing.db")), 1157);
    EXPECT_EQ(openError(directory_.file("missing.db"), true), 942);
}

TEST_F(DatabaseFiles, FileThatIsNotADatabase)
{
    std::ofstream(directory_.file("notes.txt")) << std::string(8192, 'x');
    EXPECT_EQ(openError(directory_.file("notes.txt")), 1122);
    EXPECT_NE(message_.find("notes.txt"), std::string::npos);
}

TEST_F(DatabaseFiles, DatabaseOfAnotherProgramIsLeftAlone)
{
    const std::string path = directory_.file("other.db");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE contacts (name TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(openError(path, true), 1122);
    sqlite3_open(path.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, "SELECT * FROM plant_columns", nullptr, nullptr, nullptr), SQLITE_ERROR);
    sqlite3_close(db);
}

TEST_F(DatabaseFiles, AFileOfALaterFormatIsRefusedAndLeftAlone)
{
    const std::string path = directory_.file("plant.db");
    Database::open(path, OpenOptions{true})->connectAsOwner()->execute("create table kelmo.t (x number)", {});
    auto setFormat = [&path](int format) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
        sqlite3_step(s);
        const int before = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(format)).c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return before;
    };
    EXPECT_EQ(setFormat(3), 2);  // a new plant is stamped with its format
    EXPECT_EQ(openError(path), 201);
    EXPECT_NE(message_.find("plant file format 3"), std::string::npos) << message_;
    EXPECT_NE(message_.find(path), std::string::npos) << message_;
    EXPECT_EQ(setFormat(0), 3);  // refused without a write
    EXPECT_EQ(openError(path), 0);  // a file from before the stamp is converted
}

// A file written by the program before NUMBERs were kept in Oracle's bytes holds
// SQLite's integers and reals; opening it for writing converts them all at once.
TEST_F(DatabaseFiles, AFileOfNativeNumbersIsConvertedOnOpening)
{
    const std::string path = directory_.file("plant.db");
    Database::open(path, OpenOptions{true})
        ->connectAsOwner()
        ->execute("create table kelmo.t (id number(5) primary key, x number(12,3), name varchar2(10))", {});
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Tables made now refuse SQLite's own numbers, which would never equal a NUMBER;
    // an older file's tables have no such check.
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO \"KELMO.T\" (id) VALUES (9)", nullptr, nullptr, nullptr), SQLITE_CONSTRAINT);
    const int written = sqlite3_exec(db,
                                     "PRAGMA ignore_check_constraints = ON;"
                                     "INSERT INTO \"KELMO.T\" VALUES (1, 0.1, '5'), (2, -2.5, NULL), (3, 5, 'x'),"
                                     " (4, NULL, NULL), (5, 1e15, NULL); PRAGMA user_version = 1",
                                     nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(written, SQLITE_OK);

    auto session = Database::open(path)->connectAsOwner();
    EXPECT_EQ(show(rowsOf(*session, "select id from kelmo.t where x = 5 or x = 0.1 or x < -2 order by x")),
              "[2]\n[1]\n[3]\n");
    EXPECT_EQ(show(rowsOf(*session, "select to_char(sum(x)), count(x), max(x), min(id) from kelmo.t")),
              "['1000000000000002.6', 4, 1e+15, 1]\n");
    EXPECT_EQ(show(rowsOf(*session, "select name from kelmo.t where id = 1")), "['5']\n");  // text stays text
}

TEST_F(DatabaseFiles, DamagedDatabase)
{
    const std::string path = directory_.file("plant.db");
    {
        auto session = Database::open(path, OpenOptions{true})->connectAsOwner();
        session->execute("create table kelmo.t (x varchar2(100))", {});
        for (int i = 0; i < 200; ++i)
            session->execute("insert into kelmo.t values (:x)", {{"x", std::string(90, 'a' + i % 26)}});
    }
    // Overwrite every page after the first two with garbage.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0, std::ios::end);
    const auto size = static_cast<std::streamoff>(file.tellp());
    for (std::streamoff at = 8192; at < size; at += 512) {
        file.seekp(at);
        file << "garbage-garbage-garbage-garbage";
    }
    file.close();
    const int code = openError(path);
    EXPECT_TRUE(code == 1578 || code == 1122) << message_;
}

TEST_F(EngineTest, AResultThatOutlivesItsSessionReadsAsEnded)
{
    run("create table kelmo.t (n number)");
    run("insert into kelmo.t select level from dual connect by level <= 3");
    auto cursor = session_->execute("select n from kelmo.t order by n", {});
    std::vector<Value> row;
    ASSERT_TRUE(cursor->fetch(row));
    session_.reset();
    EXPECT_FALSE(cursor->fetch(row));
}

}  // namespace
}  // namespace engine::test
