// Files that are not plants, and a file that cannot grow: refused or failed
// with Oracle's error for the cause, the file left as it was.
#include "engine_test_support.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace engine::test {
namespace {

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ForeignFileCase {
    const char* name;
    std::string_view content;
    bool refusedWhenCreating;  // an empty file may become a new plant
};

std::ostream& operator<<(std::ostream& out, const ForeignFileCase& c) { return out << c.name; }

const ForeignFileCase foreignFileCases[] = {
    {"empty_file", "", false},
    {"text_file", "carton 1001; carton 1002\n", true},
    {"sqlite_header_then_garbage", std::string_view("SQLite format 3\0garbage garbage garbage garbage", 47), true},
};

class ForeignFile : public ::testing::TestWithParam<ForeignFileCase> {
protected:
    TempDirectory directory_;
};

TEST_P(ForeignFile, IsRefusedAsNoPlantAndLeftUntouched)
{
    const std::string path = directory_.file("plant.db");
    std::ofstream(path, std::ios::binary).write(GetParam().content.data(),
                                                static_cast<std::streamsize>(GetParam().content.size()));
    const std::string before = contentOf(path);
    for (const bool create : {false, true}) {
        if (create && !GetParam().refusedWhenCreating)
            continue;
        try {
            Database::open(path, {.create = create});
            ADD_FAILURE() << "opened as a plant";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.code(), 1122) << error.what();
            EXPECT_NE(std::string(error.what()).find("not a plant database"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(contentOf(path), before);
}

INSTANTIATE_TEST_SUITE_P(Engine, ForeignFile, ::testing::ValuesIn(foreignFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The disk is full once the file holds `pages` pages: every connection opened
// from now on may not grow it further.
int fullDiskPages = 0;

int limitFileSize(sqlite3* db, const char**, const void*)
{
    sqlite3_exec(db, ("PRAGMA max_page_count = " + std::to_string(fullDiskPages)).c_str(), nullptr, nullptr,
                 nullptr);
    return SQLITE_OK;
}

struct FullDiskCase {
    const char* name;
    const char* statement;  // "%d" is replaced by a running number
};

std::ostream& operator<<(std::ostream& out, const FullDiskCase& c) { return out << c.name; }

const FullDiskCase fullDiskCases[] = {
    {"insert", "insert into kelmo.fardo values (%d, :texto)"},
    {"create_table", "create table kelmo.fardo_%d (id number primary key, texto varchar2(4000))"},
    {"create_sequence", "create sequence kelmo.sequencia_com_nome_longo_%d"},
    {"create_index", "create index kelmo.fardo_i%d on kelmo.fardo (texto, id)"},
    {"block", "BEGIN insert into kelmo.fardo values (%d, :texto); END;"},
};

class FullDisk : public EngineTest, public ::testing::WithParamInterface<FullDiskCase> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        run("create table kelmo.fardo (id number primary key, texto varchar2(4000))");
        sqlite3* db = nullptr;
        sqlite3_open(directory_.file("plant.db").c_str(), &db);
        sqlite3_stmt* pages = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &pages, nullptr);
        sqlite3_step(pages);
        fullDiskPages = sqlite3_column_int(pages, 0) + 8;
        sqlite3_finalize(pages);
        sqlite3_close(db);
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(limitFileSize));
        database_ = Database::open(directory_.file("plant.db"));
        session_ = database_->connectAsOwner();
    }
    void TearDown() override { sqlite3_reset_auto_extension(); }
};

TEST_P(FullDisk, ReportsTheFirstErrorAndKeepsWhatWasCommitted)
{
    const std::string filler(3000, 'x');
    std::string statement = GetParam().statement;
    const size_t mark = statement.find("%d");
    int committed = 0;
    for (int i = 1; i <= 1000; ++i) {
        const std::string sql = statement.substr(0, mark) + std::to_string(i) + statement.substr(mark + 2);
        try {
            session_->execute(sql, {{"texto", filler}});
            ++committed;
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.code(), 1653) << error.what();
            break;
        }
    }
    ASSERT_LT(committed, 1000) << "the file never filled up";
    if (statement.find("fardo values") != std::string::npos) {
        EXPECT_EQ(show(scalar("select count(*) from kelmo.fardo")), std::to_string(committed));
    }
    run("delete kelmo.fardo");  // the file stays usable
}

INSTANTIATE_TEST_SUITE_P(Engine, FullDisk, ::testing::ValuesIn(fullDiskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Statements of a size Oracle takes in its stride, built by repetition.
std::string nestedFromSubqueries(int depth, const std::string& innermost = "kelmo.fardo")
{
    std::string sql = "select id from " + innermost;
    for (int i = 0; i < depth; ++i)
        sql = "select id from (" + sql + ")";
    return sql;
}

std::string nestedInSubqueries(int depth)
{
    std::string sql = "select id from kelmo.fardo";
    for (int i = 0; i < depth; ++i)
        sql = "select id from kelmo.fardo where id in (" + sql + ")";
    return sql;
}

// Each subquery reads the one around it, as correlated subqueries do.
std::string nestedCorrelatedSubqueries(int depth)
{
    const auto table = [](int level) { return "f" + std::to_string(level); };
    std::string sql = "select id from kelmo.fardo " + table(depth) + " where " + table(depth) + ".id = " +
                      table(depth - 1) + ".id";
    for (int i = depth - 1; i > 0; --i)
        sql = "select id from kelmo.fardo " + table(i) + " where " + table(i) + ".id = " + table(i - 1) +
              ".id and id in (" + sql + ")";
    return "select id from kelmo.fardo " + table(0) + " where id in (" + sql + ")";
}

std::string unionOf(int terms)
{
    std::string sql = "select 0 n from dual";
    for (int i = 1; i < terms; ++i)
        sql += " union all select " + std::to_string(i) + " from dual";
    return sql;
}

std::string columns(int count)
{
    std::string sql = "select id c0";
    for (int i = 1; i < count; ++i)
        sql += ", id c" + std::to_string(i);
    return sql + " from kelmo.fardo";
}

std::string tableOf(int count)
{
    std::string sql = "create table kelmo.larga (c0 number";
    for (int i = 1; i < count; ++i)
        sql += ", c" + std::to_string(i) + " number";
    return sql + ")";
}

struct SizeCase {
    const char* name;
    std::string statement;
    int code;          // 0: runs
    size_t rows;       // when it runs
};

std::ostream& operator<<(std::ostream& out, const SizeCase& c) { return out << c.name; }

const SizeCase sizeCases[] = {
    {"fifteen_nested_from_subqueries", nestedFromSubqueries(15), 0, 1},
    {"sixty_nested_from_subqueries", nestedFromSubqueries(60), 0, 1},
    {"nested_from_subqueries_over_a_with_query",
     "with w as (select id from kelmo.fardo) " + nestedFromSubqueries(30, "w"), 0, 1},
    {"six_hundred_nested_from_subqueries_exceed_the_depth", nestedFromSubqueries(600), 900, 0},
    {"ten_nested_in_subqueries", nestedInSubqueries(10), 0, 1},
    {"fifty_nested_in_subqueries", nestedInSubqueries(50), 0, 1},
    {"five_nested_correlated_subqueries", nestedCorrelatedSubqueries(5), 0, 1},
    {"union_of_600_terms", unionOf(600), 0, 600},
    {"union_of_2000_terms", unionOf(2000), 0, 2000},
    {"select_of_1000_columns", columns(1000), 0, 1},
    {"select_of_3000_columns", columns(3000), 1792, 0},
    {"table_of_1000_columns", tableOf(1000), 0, 0},
    {"table_of_1001_columns", tableOf(1001), 1792, 0},
};

class StatementSize : public EngineTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(StatementSize, RunsOrGetsOraclesErrorForItsLimit)
{
    run("create table kelmo.fardo (id number primary key)");
    run("insert into kelmo.fardo values (1)");
    try {
        const Rows rows = query(GetParam().statement);
        EXPECT_EQ(GetParam().code, 0);
        EXPECT_EQ(rows.size(), GetParam().rows);
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), GetParam().code) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, StatementSize, ::testing::ValuesIn(sizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Deep subqueries are printed apart from the statement's text; their binds still bind.
using DeepSubqueries = EngineTest;

TEST_F(DeepSubqueries, TakeTheirBinds)
{
    run("create table kelmo.fardo (id number primary key)");
    run("insert into kelmo.fardo values (1)");
    run("insert into kelmo.fardo values (2)");
    std::string sql = "select id from kelmo.fardo where id < :high";
    for (int i = 0; i < 20; ++i)
        sql = "select id from kelmo.fardo where id in (" + sql + ")";
    sql = "select id from kelmo.fardo where id > :low and id in (" + sql + ")";
    EXPECT_EQ(show(query(sql, {{"low", 1.0}, {"high", 3.0}})), "[2]\n");
}

// Subqueries that read the query around them stay in the statement's text: the
// file's SQL parser takes some ten of them nested, and says so; the server, any number.
TEST_F(DeepSubqueries, ThatReadTheQueryAroundThemNestAsDeepAsTheBackEndTakes)
{
    run("create table kelmo.fardo (id number primary key)");
    run("insert into kelmo.fardo values (1)");
    const std::string sql = nestedCorrelatedSubqueries(20);
    if (onServer()) {
        EXPECT_EQ(show(query(sql)), "[1]\n");
        return;
    }
    const DatabaseError error = failureOf(*session_, sql);
    EXPECT_EQ(error.code(), 900);
    EXPECT_NE(std::string(error.what()).find("about 10 levels of subqueries"), std::string::npos) << error.what();
}

}  // namespace
}  // namespace engine::test
