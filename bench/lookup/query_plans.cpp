// Translation and plan of a statement: EXPLAIN QUERY PLAN on a plant file,
// EXPLAIN ANALYZE (timings included) on a plant server, each on a connection
// of its own.
#include "query_plans.h"

#include "platform/engine/functions/oracle_functions.h"
#include "platform/engine/postgres/connection.h"
#include "platform/engine/translator.h"

#include <sqlite3.h>

#include <QString>

#include <map>
#include <memory>
#include <stdexcept>

namespace lookup_bench {
namespace {

using SqliteHandle = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

SqliteHandle openReadOnly(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    SqliteHandle owner(db, sqlite3_close);
    engine::registerOracleFunctions(db);
    return owner;
}

engine::BackendStatement translate(sqlite3* schema, const std::string& oracleSql, const engine::Dialect& dialect)
{
    engine::Catalogue catalogue;
    catalogue.load(schema);
    return engine::translate(std::make_shared<const engine::sql::Statement>(engine::sql::parse(oracleSql)), catalogue,
                             engine::Registry(), dialect)
        .statement;
}

bool sameName(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

std::vector<std::string> fileSteps(sqlite3* db, const std::string& translatedSql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + translatedSql).c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("EXPLAIN QUERY PLAN failed: ") + sqlite3_errmsg(db));
    std::vector<std::string> steps;
    std::map<int, int> depth;  // node id -> depth
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int id = sqlite3_column_int(statement, 0);
        const int parent = sqlite3_column_int(statement, 1);
        depth[id] = parent == 0 ? 0 : depth[parent] + 1;
        steps.push_back(std::string(static_cast<std::size_t>(2 * depth[id]), ' ') +
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
    }
    sqlite3_finalize(statement);
    return steps;
}

std::vector<std::string> serverSteps(const std::string& address, const engine::BackendStatement& statement,
                                     const std::string& parameter, const std::string& value)
{
    std::vector<engine::postgres::Text> binds;
    for (const std::string& name : statement.parameters)
        binds.push_back(sameName(name, parameter) ? engine::postgres::Text(value) : std::nullopt);
    const auto connection = engine::postgres::Connection::open(address);
    const engine::postgres::Result plan = connection->execute("EXPLAIN (ANALYZE) " + statement.sql, binds);
    std::vector<std::string> steps;
    for (int row = 0; row < plan.rows(); ++row) steps.emplace_back(plan.text(row, 0));
    return steps;
}

}  // namespace

QueryPlan explain(const std::string& location, const std::string& schemaFile, const std::string& oracleSql,
                  const std::string& parameter, const std::string& value)
{
    const SqliteHandle schema = openReadOnly(schemaFile);
    if (engine::postgres::isServerAddress(location)) {
        const engine::BackendStatement statement = translate(schema.get(), oracleSql, engine::postgresDialect());
        return {statement.sql, serverSteps(location, statement, parameter, value)};
    }
    const SqliteHandle plant = openReadOnly(location);
    const engine::BackendStatement statement = translate(plant.get(), oracleSql, engine::sqliteDialect());
    return {statement.sql, fileSteps(plant.get(), statement.sql)};
}

}  // namespace lookup_bench
