// Test database files.
#include "test_database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace data::test {
namespace {

struct Handle {
    sqlite3* db = nullptr;
    explicit Handle(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot create " + path.toStdString());
    }
    ~Handle() { sqlite3_close(db); }
    void exec(const std::string& sql) const
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(text + " in " + sql);
        }
    }
};

}  // namespace

TestDatabaseFile::TestDatabaseFile(int cartons) : path_(dir_.filePath("plant.db"))
{
    Handle h(path_);
    h.exec("create table carton (id INTEGER, label TEXT, weight REAL, packed DATE)");
    h.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(cartons) +
           ") insert into carton select i, 'C' || i, i * 1.5, date('2024-03-01', '+' || i || ' days') from n");
}

void TestDatabaseFile::exec(const std::string& sql) const
{
    Handle(path_).exec(sql);
}

long long TestDatabaseFile::count(const std::string& table) const
{
    Handle h(path_);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(h.db, ("select count(*) from " + table).c_str(), -1, &statement, nullptr);
    sqlite3_step(statement);
    const long long n = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return n;
}

DataTest::DataTest()
{
    database_.setObjectName("Database1");
    database_.setDatabaseName("Data_Base");
    database_.setDriverName("SQLITE");
    database_.setParameters(file_.parameters());
}

}  // namespace data::test
