// Aggregates and analytic functions as Oracle answers them, over a few rows
// made from DUAL: NULLs left out, DISTINCT, LISTAGG's order, windows and their frames.
#include "sql_case.h"

namespace engine::testing {
namespace {

// Rows n = 1..5 with v = 10, NULL, 30, 10, 20 and g = 'a', 'b', 'a', 'b', 'a'.
#define ROWS                                                                                                      \
    "(SELECT LEVEL n, DECODE(LEVEL, 1, 10, 2, NULL, 3, 30, 4, 10, 20) v, DECODE(MOD(LEVEL, 2), 1, 'a', 'b') g " \
    "FROM DUAL CONNECT BY LEVEL <= 5)"

using Aggregates = FunctionCases;
const SqlCase kAggregates[] = {
    {"count_rows_and_values", "(SELECT COUNT(*) * 10 + COUNT(v) FROM " ROWS ")", "54"},
    {"count_distinct", "(SELECT COUNT(DISTINCT v) FROM " ROWS ")", "3"},
    {"sum_leaves_out_null", "(SELECT SUM(v) FROM " ROWS ")", "70"},
    {"sum_distinct", "(SELECT SUM(DISTINCT v) FROM " ROWS ")", "60"},
    {"avg_of_the_values_only", "(SELECT AVG(v) FROM " ROWS ")", "17.5"},
    {"avg_keeps_40_digits", "(SELECT TO_CHAR(AVG(v)) FROM (SELECT 1 v FROM DUAL UNION ALL SELECT 2 FROM DUAL"
                            " UNION ALL SELECT 2 FROM DUAL))",
     "'1.66666666666666666666666666666666666667'"},
    {"min_and_max", "(SELECT MIN(v) || '-' || MAX(v) || '-' || MIN(g) || MAX(g) FROM " ROWS ")", "'10-30-ab'"},
    {"max_of_dates", "(SELECT TO_CHAR(MAX(DATE '2024-01-01' + n), 'DD/MM') FROM " ROWS ")", "'06/01'"},
    {"aggregate_of_no_rows_is_null", "(SELECT NVL(TO_CHAR(SUM(v)), 'none') || COUNT(*) FROM " ROWS " WHERE n > 9)",
     "'none0'"},
    {"group_by_with_having", "(SELECT LISTAGG(g || s, ' ') WITHIN GROUP (ORDER BY g) FROM (SELECT g, SUM(v) s FROM "
                             ROWS " GROUP BY g HAVING COUNT(*) > 1))",
     "'a60 b10'"},
    {"listagg_in_order", "(SELECT LISTAGG(v, ',') WITHIN GROUP (ORDER BY n DESC) FROM " ROWS ")", "'20,10,30,10'"},
    {"listagg_distinct", "(SELECT LISTAGG(DISTINCT v, ',') WITHIN GROUP (ORDER BY v) FROM " ROWS ")", "'10,20,30'"},
    {"listagg_of_nulls_is_null", "(SELECT LISTAGG(v) WITHIN GROUP (ORDER BY n) FROM " ROWS " WHERE v IS NULL)",
     "NULL"},
    {"rownum_before_the_aggregate", "(SELECT SUM(v) FROM " ROWS " WHERE ROWNUM <= 3)", "40"},
};
TEST_F(Aggregates, LeaveOutNullsAsOracleDoes) { check(kAggregates); }

// Each case lists one column of the rows in n's order.
#define OVER_ROWS(column) "(SELECT LISTAGG(NVL(TO_CHAR(x), '-'), ' ') WITHIN GROUP (ORDER BY n) FROM (SELECT n, " \
    column " x FROM " ROWS "))"

using Analytics = FunctionCases;
const SqlCase kAnalytics[] = {
    {"row_number", OVER_ROWS("ROW_NUMBER() OVER (ORDER BY v DESC NULLS LAST, n)"), "'3 5 1 4 2'"},
    {"rank_and_dense_rank", OVER_ROWS("RANK() OVER (ORDER BY v) || DENSE_RANK() OVER (ORDER BY v)"),
     "'11 54 43 11 32'"},
    {"nulls_last_ascending", OVER_ROWS("RANK() OVER (ORDER BY v)"), "'1 5 4 1 3'"},
    {"partitioned_sum", OVER_ROWS("SUM(v) OVER (PARTITION BY g)"), "'60 10 60 10 60'"},
    {"running_sum", OVER_ROWS("SUM(v) OVER (ORDER BY n)"), "'10 10 40 50 70'"},
    {"moving_frame", OVER_ROWS("SUM(v) OVER (ORDER BY n ROWS BETWEEN 1 PRECEDING AND CURRENT ROW)"),
     "'10 10 30 40 30'"},
    {"lag_and_lead", OVER_ROWS("LAG(v) OVER (ORDER BY n) || '/' || LEAD(v, 2, 0) OVER (ORDER BY n)"),
     "'/30 10/10 /20 30/0 10/0'"},
    {"count_distinct_over_a_partition", OVER_ROWS("COUNT(DISTINCT v) OVER (PARTITION BY g)"), "'3 1 3 1 3'"},
    {"first_value", OVER_ROWS("FIRST_VALUE(v) OVER (PARTITION BY g ORDER BY n DESC)"), "'20 10 20 10 20'"},
    {"listagg_over_a_partition", OVER_ROWS("LISTAGG(v, '+') WITHIN GROUP (ORDER BY n) OVER (PARTITION BY g)"),
     "'10+30+20 10 10+30+20 10 10+30+20'"},
    {"ntile", OVER_ROWS("NTILE(2) OVER (ORDER BY n)"), "'1 1 1 2 2'"},
    {"window_over_a_group", "(SELECT LISTAGG(g || r, ' ') WITHIN GROUP (ORDER BY g) FROM (SELECT g, RANK() OVER"
                            " (ORDER BY SUM(v) DESC) r FROM " ROWS " GROUP BY g))",
     "'a1 b2'"},
};
TEST_F(Analytics, NumberAndSumTheirWindows) { check(kAnalytics); }

}  // namespace
}  // namespace engine::testing
