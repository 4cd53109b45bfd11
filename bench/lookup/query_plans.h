// The SQLite text a statement translates to and SQLite's plan for it, read on a
// connection of its own to a plant database file.
#pragma once

#include <string>
#include <vector>

namespace lookup_bench {

struct QueryPlan {
    std::string translatedSql;
    std::vector<std::string> steps;  // EXPLAIN QUERY PLAN details, indented by depth
};

QueryPlan explain(const std::string& databasePath, const std::string& oracleSql);

}  // namespace lookup_bench
