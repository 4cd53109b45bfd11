// Shared fixture of the engine tests: a fresh database file in a temporary
// folder, an owner session and a frozen clock.
#pragma once

#include "platform/engine/engine.h"
#include "support/postgres_cluster.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace engine::test {

// 2024-03-15 10:30:00 as a day count.
inline constexpr double frozenNow = 45366.4375;

using Rows = std::vector<std::vector<Value>>;

inline std::string show(const Value& v)
{
    if (std::holds_alternative<std::monostate>(v))
        return "NULL";
    if (const auto* s = std::get_if<std::string>(&v))
        return "'" + *s + "'";
    if (const auto* d = std::get_if<double>(&v)) {
        std::ostringstream out;
        out.precision(15);
        out << *d;
        return out.str();
    }
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    std::ostringstream out;
    out.precision(15);
    out << "date:" << std::get<DateTimeValue>(v).days;
    return out.str();
}

inline std::string show(const Rows& rows)
{
    std::string out;
    for (const auto& row : rows) {
        out += "[";
        for (size_t i = 0; i < row.size(); ++i)
            out += (i ? ", " : "") + show(row[i]);
        out += "]\n";
    }
    return out;
}

// The error of a statement that must fail.
inline DatabaseError failureOf(Session& session, const std::string& sql, const Parameters& parameters = {})
{
    try {
        session.execute(sql, parameters);
    } catch (const DatabaseError& e) {
        return e;
    }
    ADD_FAILURE() << "succeeded: " << sql;
    return DatabaseError("");
}

inline Rows rowsOf(Session& session, const std::string& sql, const Parameters& parameters = {},
                   std::vector<Column>* columns = nullptr)
{
    auto cursor = session.execute(sql, parameters);
    if (columns)
        *columns = cursor->columns();
    Rows rows;
    std::vector<Value> row;
    while (cursor->fetch(row))
        rows.push_back(row);
    return rows;
}

class TempDirectory {
public:
    TempDirectory()
    {
        char pattern[] = "/tmp/plant-engine-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDirectory() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The tests run on the plant server (PLANT_TEST_BACKEND=postgres), not on a file.
inline bool onServer() { return test_plant::testsOnServer(); }

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database_ = Database::open(plantLocation(), OpenOptions{true});
        database_->setClock([] { return frozenNow; });
        session_ = database_->connectAsOwner();
    }

    void run(const std::string& sql, const Parameters& parameters = {}) { session_->execute(sql, parameters); }
    void script(const std::string& text) { session_->runScript(text); }

    Rows query(const std::string& sql, const Parameters& parameters = {}, std::vector<Column>* columns = nullptr)
    {
        return rowsOf(*session_, sql, parameters, columns);
    }

    Value scalar(const std::string& sql, const Parameters& parameters = {})
    {
        Rows rows = query(sql, parameters);
        EXPECT_EQ(rows.size(), 1u) << sql;
        return rows.empty() || rows[0].empty() ? Value{} : rows[0][0];
    }

    // The Oracle code of the error the statement raises, 0 when it runs.
    int errorCode(const std::string& sql, const Parameters& parameters = {})
    {
        try {
            query(sql, parameters);
        } catch (const DatabaseError& e) {
            lastError_ = e.what();
            return e.code();
        }
        return 0;
    }

    // The test's plant: a file, or a database of its own on the server.
    const std::string& plantLocation()
    {
        if (location_.empty())
            location_ = onServer() ? test_plant::postgresCluster().createOwnedDatabase() : directory_.file("plant.db");
        return location_;
    }

    TempDirectory directory_;
    std::string location_;
    std::shared_ptr<Database> database_;
    std::unique_ptr<Session> session_;
    std::string lastError_;
};

}  // namespace engine::test
