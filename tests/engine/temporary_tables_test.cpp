// Global temporary tables: every session holds rows of its own, for its life
// (PRESERVE ROWS) or up to its commit (DELETE ROWS), on one shared plant file.
#include "engine_test_support.h"

#include <sqlite3.h>

namespace engine::test {
namespace {

// KELMO.GUARDA keeps a session's rows to its end, KELMO.RASCUNHO to its commit.
// The second session comes from another opening of the file, as another
// terminal's process would.
class TemporaryTables : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script("create global temporary table kelmo.guarda (nome varchar2(10) not null, valor number)"
               " on commit preserve rows;"
               "create index kelmo.ix_guarda_nome on kelmo.guarda (nome);"
               "create global temporary table kelmo.rascunho (nome varchar2(10)) on commit delete rows;");
        other_ = Database::open(plantLocation())->connectAsOwner();
    }
    std::unique_ptr<Session> other_;
};

TEST_F(TemporaryTables, EachSessionReadsAndRemovesOnlyItsOwnRows)
{
    session_->execute("insert into kelmo.guarda values ('A1', 1)");
    session_->execute("insert into kelmo.guarda values ('A2', 2)");
    other_->execute("insert into kelmo.guarda values ('B1', 3)");
    EXPECT_EQ(show(query("select nome from kelmo.guarda order by valor")), "['A1']\n['A2']\n");
    EXPECT_EQ(show(rowsOf(*other_, "select nome, valor from kelmo.guarda")), "['B1', 3]\n");

    other_->execute("update kelmo.guarda set valor = 30");
    other_->execute("delete kelmo.guarda where nome like '%1'");
    EXPECT_EQ(other_->rowsAffected(), 1);
    EXPECT_EQ(show(query("select nome, valor from kelmo.guarda order by valor")), "['A1', 1]\n['A2', 2]\n");
    EXPECT_EQ(show(rowsOf(*other_, "select count(*) from kelmo.guarda")), "[0]\n");
}

struct CommitCase {
    const char* name;
    const char* table;
    const char* end;           // how the transaction ends, empty to leave it open
    const char* ownRowsAfter;  // count(*) the writing session then sees
};

const CommitCase commitCases[] = {
    {"preserve_rows_kept_at_commit", "kelmo.guarda", "commit", "[1]\n"},
    {"delete_rows_cleared_at_commit", "kelmo.rascunho", "commit", "[0]\n"},
    {"delete_rows_kept_until_commit", "kelmo.rascunho", "", "[1]\n"},
    {"delete_rows_cleared_by_ddl", "kelmo.rascunho", "create table kelmo.outra (x number)", "[0]\n"},
    {"rollback_undoes_the_insert", "kelmo.guarda", "rollback", "[0]\n"},
};

class TemporaryTableCommits : public TemporaryTables, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(TemporaryTableCommits, KeepRowsAsDeclared)
{
    const CommitCase& c = GetParam();
    session_->setAutoCommit(false);
    session_->execute(std::string("insert into ") + c.table + " (nome) values ('A')");
    if (*c.end)
        session_->execute(c.end);
    EXPECT_EQ(show(query(std::string("select count(*) from ") + c.table)), c.ownRowsAfter);
    EXPECT_EQ(show(rowsOf(*other_, std::string("select count(*) from ") + c.table)), "[0]\n");
}

INSTANTIATE_TEST_SUITE_P(Engine, TemporaryTableCommits, ::testing::ValuesIn(commitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemporaryTables, AutoCommitClearsDeleteRowsAtOnce)
{
    run("insert into kelmo.rascunho values ('A')");
    EXPECT_EQ(show(query("select count(*) from kelmo.rascunho")), "[0]\n");
}

TEST_F(TemporaryTables, RowsEndWithTheSessionAndNeverReachTheFile)
{
    run("insert into kelmo.guarda values ('A1', 1)");
    session_ = database_->connectAsOwner();
    EXPECT_EQ(show(query("select count(*) from kelmo.guarda")), "[0]\n");

    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(directory_.file("plant.db").c_str(), &file), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(file, "SELECT count(*) FROM \"KELMO.GUARDA\"", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    sqlite3_finalize(count);
    sqlite3_close(file);
}

TEST_F(TemporaryTables, SessionsConnectedBeforeTheTableGetTheirOwnCopy)
{
    other_->execute("select count(*) from kelmo.guarda");  // connected and used before
    run("create global temporary table kelmo.nova (nome varchar2(10)) on commit preserve rows");
    run("insert into kelmo.nova values ('A')");
    EXPECT_EQ(show(rowsOf(*other_, "select count(*) from kelmo.nova")), "[0]\n");
    run("drop table kelmo.nova");
    EXPECT_EQ(failureOf(*session_, "select * from kelmo.nova").code(), 942);
}

TEST_F(TemporaryTables, ForeignKeysAreRefused)
{
    run("create table kelmo.pai (id number primary key)");
    for (const char* ddl : {"create global temporary table kelmo.filho (id number, foreign key (id)"
                            " references kelmo.pai (id)) on commit preserve rows",
                            "create table kelmo.filho (nome varchar2(10), foreign key (nome)"
                            " references kelmo.guarda (nome))"})
        EXPECT_EQ(failureOf(*session_, ddl).code(), 14455) << ddl;
}

TEST_F(TemporaryTables, SchemaGrantsStillGuardThem)
{
    run("create global temporary table kelmo_mat.fora (nome varchar2(10)) on commit preserve rows");
    session_->grantSchema("kelmo", "kelmo_user");
    database_->setLoginCheck([](Session&, std::string_view, std::string_view) { return true; });
    database_->setRoleCheck([](Session&, std::string_view, std::string_view password) { return password == "rolepw"; });
    auto user = database_->connect("ana", "pw");
    EXPECT_EQ(failureOf(*user, "insert into kelmo.guarda (nome) values ('U')").code(), 942);
    user->execute("SET ROLE KELMO_USER IDENTIFIED BY rolepw");
    user->execute("insert into kelmo.guarda (nome) values ('U')");
    EXPECT_EQ(show(rowsOf(*user, "select nome from kelmo.guarda")), "['U']\n");
    EXPECT_EQ(failureOf(*user, "select * from kelmo_mat.fora").code(), 942);
}

// A file made before temporary tables: its tables stay permanent and shared.
TEST(TemporaryTablesOldFile, KeepsItsPermanentTable)
{
    TempDirectory directory;
    const std::string path = directory.file("old.db");
    Database::open(path, OpenOptions{true})->connectAsOwner()->execute(
        "create table kelmo.kelmo_session (name varchar2(100) not null, n_value number)");
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &file), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(file, "DROP TABLE plant_temporary_tables", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(file);

    auto first = Database::open(path)->connectAsOwner();
    auto second = Database::open(path)->connectAsOwner();
    first->execute("insert into kelmo.kelmo_session values ('*BDE*A', 1)");
    EXPECT_EQ(show(rowsOf(*second, "select name from kelmo.kelmo_session")), "['*BDE*A']\n");
}

}  // namespace
}  // namespace engine::test
