// Translation and EXPLAIN QUERY PLAN of a statement on a plant database file.
#include "query_plans.h"

#include "platform/engine/functions/oracle_functions.h"
#include "platform/engine/translator.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace lookup_bench {

QueryPlan explain(const std::string& databasePath, const std::string& oracleSql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + databasePath);
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(db, sqlite3_close);
    engine::registerOracleFunctions(db);
    engine::Catalogue catalogue;
    catalogue.load(db);
    const engine::Translation translation = engine::translate(
        std::make_shared<const engine::sql::Statement>(engine::sql::parse(oracleSql)), catalogue, engine::Registry(),
        engine::sqliteDialect());
    QueryPlan plan{translation.statement.sql, {}};
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + plan.translatedSql).c_str(), -1, &statement, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(std::string("EXPLAIN QUERY PLAN failed: ") + sqlite3_errmsg(db));
    std::map<int, int> depth;  // node id -> depth
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int id = sqlite3_column_int(statement, 0);
        const int parent = sqlite3_column_int(statement, 1);
        depth[id] = parent == 0 ? 0 : depth[parent] + 1;
        plan.steps.push_back(std::string(static_cast<std::size_t>(2 * depth[id]), ' ') +
                             reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
    }
    sqlite3_finalize(statement);
    return plan;
}

}  // namespace lookup_bench
