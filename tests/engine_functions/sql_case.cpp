// The plant and result rendering behind the case tables.
#include "sql_case.h"

#include "engine/engine_test_support.h"
#include "support/postgres_cluster.h"

#include <cstdio>
#include <optional>

namespace engine::testing {

namespace {

std::string shortNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

struct Plant {
    engine::test::TempDirectory directory;
    std::shared_ptr<Database> database;
    std::unique_ptr<Session> session;
};

std::optional<Plant>& plant()
{
    static std::optional<Plant> held;
    return held;
}

}  // namespace

void FunctionCases::SetUpTestSuite()
{
    Plant& p = plant().emplace();
    const std::string location = test_plant::testsOnServer() ? test_plant::postgresCluster().createOwnedDatabase()
                                                             : p.directory.file("plant.db");
    p.database = Database::open(location, OpenOptions{true});
    p.database->setClock([] { return kFrozenNow; });
    p.session = p.database->connectAsOwner();
}

void FunctionCases::TearDownTestSuite()
{
    plant().reset();
}

Session& FunctionCases::session()
{
    return *plant()->session;
}

std::string FunctionCases::evaluate(const std::string& expression)
{
    try {
        auto cursor = session().execute("SELECT " + expression + " FROM DUAL");
        std::vector<Value> row;
        if (!cursor->fetch(row) || row.size() != 1)
            return "no single value";
        const Value& v = row[0];
        if (std::holds_alternative<std::monostate>(v))
            return "NULL";
        if (const auto* text = std::get_if<std::string>(&v))
            return "'" + *text + "'";
        if (const auto* number = std::get_if<double>(&v))
            return shortNumber(*number);
        if (const auto* integer = std::get_if<std::int64_t>(&v))
            return std::to_string(*integer);
        return shortNumber(std::get<DateTimeValue>(v).days);
    } catch (const DatabaseError& e) {
        // Oracle's text; the server may add its own words after it, in parentheses.
        const std::string message = e.what();
        const size_t detail = message.find(" (");
        return detail != std::string::npos && message.back() == ')' ? message.substr(0, detail) : message;
    }
}

void FunctionCases::check(std::span<const SqlCase> cases)
{
    for (const SqlCase& c : cases)
        EXPECT_EQ(evaluate(c.expression), c.expected) << c.name << ": " << c.expression;
}

}  // namespace engine::testing
