// SUM and AVG as Oracle computes them on NUMBER: in decimal, exactly (ten
// times 0.1 is 1), to NUMBER's 40 digits. Both
// also serve as window functions, as do COUNT, SUM and AVG (DISTINCT ...),
// which SQLite's own windows cannot take.
#include "platform/engine/functions/oracle_aggregates.h"

#include "platform/engine/functions/decimal.h"
#include "platform/engine/functions/oracle_values.h"
#include "platform/engine/functions/stored_number.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <string>

namespace engine {

namespace {

struct Sum {
    Decimal total;
    std::int64_t count = 0;  // values that are not NULL

    void add(sqlite3_value* value, int sign)
    {
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(value) == 0))
            return;  // '' is NULL
        const Decimal number = numberValue(value);
        total = total + (sign < 0 ? -number : number);
        count += sign;
    }
};

// SQLite's aggregate memory is too loosely aligned for a Sum: it holds a pointer
// to one, freed by the final call.
Sum*& sumOf(sqlite3_context* context)
{
    return *static_cast<Sum**>(sqlite3_aggregate_context(context, sizeof(Sum*)));
}

template <int sign>
void step(sqlite3_context* context, int, sqlite3_value** values)
{
    try {
        Sum*& sum = sumOf(context);
        if (!sum)
            sum = new Sum;
        sum->add(values[0], sign);
    } catch (const OracleError& error) {
        sqlite3_result_error(context, error.what(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

enum class Total { Sum, Average };

template <Total what>
void totalValue(sqlite3_context* context)
{
    const Sum* sum = sumOf(context);
    if (!sum || sum->count == 0)
        return sqlite3_result_null(context);
    try {
        resultNumber(context, what == Total::Sum ? sum->total : sum->total / Decimal::fromInteger(sum->count));
    } catch (const OracleError& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

template <Total what>
void totalFinal(sqlite3_context* context)
{
    totalValue<what>(context);
    delete sumOf(context);
}

// The values a window holds, each with how many of its rows hold it: NUMBERs
// by their bytes (1 and 1.0 are one value), text byte for byte.
using DistinctValues = std::map<std::string, std::int64_t>;

DistinctValues*& distinctValuesOf(sqlite3_context* context)
{
    return *static_cast<DistinctValues**>(sqlite3_aggregate_context(context, sizeof(DistinctValues*)));
}

std::optional<std::string> distinctKey(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        unsigned char bytes[Decimal::kMaxBytes];
        return std::string(bytes, bytes + numberValue(value).encode(bytes));
    }
    default: {
        std::string text(static_cast<const char*>(sqlite3_value_blob(value)),
                         static_cast<std::size_t>(sqlite3_value_bytes(value)));
        if (text.empty())
            return std::nullopt;  // '' is NULL
        return text;
    }
    }
}

void distinctStep(sqlite3_context* context, int, sqlite3_value** values)
{
    try {
        const auto key = distinctKey(values[0]);
        if (!key)
            return;
        DistinctValues*& held = distinctValuesOf(context);
        if (!held)
            held = new DistinctValues;
        ++(*held)[*key];
    } catch (const OracleError& error) {
        sqlite3_result_error(context, error.what(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

void distinctLeave(sqlite3_context* context, int, sqlite3_value** values)
{
    try {
        const auto key = distinctKey(values[0]);
        DistinctValues* held = distinctValuesOf(context);
        if (!key || !held)
            return;
        const auto found = held->find(*key);
        if (found != held->end() && --found->second == 0)
            held->erase(found);
    } catch (const OracleError& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

enum class OverDistinct { Count, Sum, Average };

template <OverDistinct what>
void distinctValue(sqlite3_context* context)
{
    const DistinctValues* held = distinctValuesOf(context);
    const auto values = static_cast<std::int64_t>(held ? held->size() : 0);
    if (what == OverDistinct::Count)
        return resultNumber(context, Decimal::fromInteger(values));
    if (values == 0)
        return sqlite3_result_null(context);
    try {
        Decimal sum;
        for (const auto& [value, rows] : *held)
            sum = sum + Decimal::decode(reinterpret_cast<const unsigned char*>(value.data()), value.size());
        resultNumber(context, what == OverDistinct::Sum ? sum : sum / Decimal::fromInteger(values));
    } catch (const OracleError& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

template <OverDistinct what>
void distinctFinal(sqlite3_context* context)
{
    distinctValue<what>(context);
    delete distinctValuesOf(context);
}

}  // namespace

void registerOracleAggregates(sqlite3* db)
{
    using Step = void (*)(sqlite3_context*, int, sqlite3_value**);
    struct Definition {
        const char* name;
        Step step;
        void (*final)(sqlite3_context*);
        void (*value)(sqlite3_context*);
        Step leave;
    };
    const Definition definitions[] = {
        {"ora_sum", step<1>, totalFinal<Total::Sum>, totalValue<Total::Sum>, step<-1>},
        {"ora_avg", step<1>, totalFinal<Total::Average>, totalValue<Total::Average>, step<-1>},
        {"ora_count_distinct", distinctStep, distinctFinal<OverDistinct::Count>, distinctValue<OverDistinct::Count>,
         distinctLeave},
        {"ora_sum_distinct", distinctStep, distinctFinal<OverDistinct::Sum>, distinctValue<OverDistinct::Sum>,
         distinctLeave},
        {"ora_avg_distinct", distinctStep, distinctFinal<OverDistinct::Average>,
         distinctValue<OverDistinct::Average>, distinctLeave},
    };
    for (const Definition& d : definitions) {
        const int rc = sqlite3_create_window_function(db, d.name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                                      nullptr, d.step, d.final, d.value, d.leave, nullptr);
        if (rc != SQLITE_OK)
            throw OracleError(std::string("ORA-00600: internal error code, arguments: [") + d.name + "], [" +
                              sqlite3_errstr(rc) + "]");
    }
}

}  // namespace engine
