// Oracle's SUM and AVG for SQLite, as the aggregate and window functions
// ora_sum and ora_avg, and ora_count_distinct, ora_sum_distinct and ora_avg_distinct
// for COUNT, SUM and AVG (DISTINCT ...) OVER (...).
#pragma once

struct sqlite3;

namespace engine {

// Throws OracleError when SQLite refuses one.
void registerOracleAggregates(sqlite3* db);

}  // namespace engine
