// The text a statement translates to and the plan the plant's back-end makes
// for it: SQLite's for a plant file, PostgreSQL's for a plant server.
#pragma once

#include <string>
#include <vector>

namespace lookup_bench {

struct QueryPlan {
    std::string translatedSql;
    std::vector<std::string> steps;  // the plan's lines, indented by depth
};

// `schemaFile` is a plant file made by the same `plantdb create` as the plant at
// `location` (a file or a server address): the statement is translated against
// its catalogue. `parameter` is bound to `value`, every other bind to NULL.
QueryPlan explain(const std::string& location, const std::string& schemaFile, const std::string& oracleSql,
                  const std::string& parameter, const std::string& value);

}  // namespace lookup_bench
