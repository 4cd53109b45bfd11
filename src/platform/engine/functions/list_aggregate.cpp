// LISTAGG(value, separator) WITHIN GROUP (ORDER BY keys) as the SQLite aggregate
// ora_listagg(value, separator, key1, order1, key2, order2, ...): SQLite before
// 3.44 cannot order an aggregate's input, so the rows are kept and sorted here.
// Each order is 'A' or 'D' followed by 'F' (NULLs first) or 'L' (NULLs last).
// It is a window function too, for LISTAGG ... OVER (PARTITION BY ...).
// ora_listagg_distinct, for LISTAGG(DISTINCT ...), lists each value once.
#include "platform/engine/functions/oracle_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <cstring>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t kLongestText = 4000;  // bytes, as VARCHAR2 in SQL

struct SortKey {
    int type = SQLITE_NULL;
    double number = 0;
    std::string text;
};

struct Row {
    std::string value;
    std::vector<SortKey> keys;
};

struct List {
    bool distinct = false;
    std::string separator;
    std::string orders;  // two letters a key
    std::deque<Row> rows;  // in the order they came, so that a window's oldest row leaves first
    std::optional<std::string> joined;  // the result while no row comes or goes
};

SortKey sortKey(sqlite3_value* value)
{
    SortKey key;
    key.type = sqlite3_value_type(value);
    if (key.type == SQLITE_INTEGER || key.type == SQLITE_FLOAT) {
        key.type = SQLITE_FLOAT;
        key.number = sqlite3_value_double(value);
    } else if (key.type != SQLITE_NULL) {
        key.text.assign(static_cast<const char*>(sqlite3_value_blob(value)),
                        static_cast<std::size_t>(sqlite3_value_bytes(value)));
        if (key.text.empty())
            key.type = SQLITE_NULL;
    }
    return key;
}

// Negative, zero or positive as `a` sorts before, with or after `b` ascending with NULLs last.
int compare(const SortKey& a, const SortKey& b)
{
    if (a.type == SQLITE_NULL || b.type == SQLITE_NULL)
        return (a.type == SQLITE_NULL) - (b.type == SQLITE_NULL);
    if (a.type != b.type)
        return a.type == SQLITE_FLOAT ? -1 : 1;
    if (a.type == SQLITE_FLOAT)
        return (a.number > b.number) - (a.number < b.number);
    return a.text.compare(b.text);
}

bool before(const Row& a, const Row& b, const std::string& orders)
{
    for (std::size_t k = 0; k < a.keys.size(); ++k) {
        const SortKey& x = a.keys[k];
        const SortKey& y = b.keys[k];
        const bool descending = orders[2 * k] == 'D';
        const bool nullsFirst = orders[2 * k + 1] == 'F';
        if ((x.type == SQLITE_NULL) != (y.type == SQLITE_NULL))
            return (x.type == SQLITE_NULL) == nullsFirst;
        const int order = compare(x, y);
        if (order != 0)
            return descending ? order > 0 : order < 0;
    }
    return false;
}

List*& listOf(sqlite3_context* context)
{
    return *static_cast<List**>(sqlite3_aggregate_context(context, sizeof(List*)));
}

void step(sqlite3_context* context, int count, sqlite3_value** values)
{
    try {
        List*& list = listOf(context);
        if (!list) {
            list = new List;
            list->distinct = sqlite3_user_data(context) != nullptr;
            if (sqlite3_value_type(values[1]) != SQLITE_NULL)
                list->separator = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
            for (int i = 3; i < count; i += 2)
                list->orders += reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
        }
        if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_bytes(values[0]) == 0)
            return;  // LISTAGG leaves NULLs out
        Row row;
        row.value = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
        for (int i = 2; i < count; i += 2)
            row.keys.push_back(sortKey(values[i]));
        list->rows.push_back(std::move(row));
        list->joined.reset();
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

// Sorts and joins the rows; empty when the result is longer than Oracle allows.
std::optional<std::string> joined(const List& list)
{
    std::vector<const Row*> sorted;
    for (const Row& row : list.rows)
        sorted.push_back(&row);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Row* a, const Row* b) { return before(*a, *b, list.orders); });
    std::string result;
    std::set<std::string_view> listed;
    for (const Row* row : sorted) {
        if (list.distinct && !listed.insert(row->value).second)
            continue;
        if (row != sorted.front())
            result += list.separator;
        result += row->value;
        if (result.size() > kLongestText)
            return std::nullopt;
    }
    return result;
}

void result(sqlite3_context* context, List* list)
{
    if (!list || list->rows.empty())
        return sqlite3_result_null(context);
    if (!list->joined)
        list->joined = joined(*list);
    if (!list->joined)
        return sqlite3_result_error(context, "ORA-01489: result of string concatenation is too long", -1);
    sqlite3_result_text64(context, list->joined->data(), list->joined->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void finish(sqlite3_context* context)
{
    List** slot = static_cast<List**>(sqlite3_aggregate_context(context, 0));
    List* list = slot ? *slot : nullptr;
    try {
        result(context, list);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
    delete list;
}

// LISTAGG ... OVER (PARTITION BY ...): the window's current rows.
void current(sqlite3_context* context)
{
    try {
        result(context, listOf(context));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

// A row leaving the window: the oldest that was kept.
void leave(sqlite3_context* context, int, sqlite3_value** values)
{
    List* list = listOf(context);
    if (!list || sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_bytes(values[0]) == 0)
        return;
    list->rows.pop_front();
    list->joined.reset();
}

}  // namespace

void registerListAggregate(sqlite3* db)
{
    // Any non-null user data marks the distinct variant.
    static int distinct = 1;
    for (const auto& [name, data] : {std::pair<const char*, void*>{"ora_listagg", nullptr},
                                     std::pair<const char*, void*>{"ora_listagg_distinct", &distinct}}) {
        const int rc = sqlite3_create_window_function(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, data, step,
                                                      finish, current, leave, nullptr);
        if (rc != SQLITE_OK)
            throw OracleError(std::string("ORA-00600: internal error code, arguments: [") + name + "], [" +
                              sqlite3_errstr(rc) + "]");
    }
}

}  // namespace engine
