// SUM and AVG as Oracle computes them on NUMBER: whole numbers add exactly,
// fractions without the binary noise a running double sum gathers (ten times
// 0.1 is 1). Both also serve as window functions, as do COUNT, SUM and AVG
// (DISTINCT ...), which SQLite's own windows cannot take.
#include "platform/engine/functions/oracle_aggregates.h"

#include "platform/engine/functions/decimal.h"
#include "platform/engine/functions/oracle_values.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <variant>

namespace engine {

namespace {

// Zero-filled by SQLite: an empty sum of whole numbers.
struct Sum {
    std::int64_t whole;      // while every value is whole and the total fits
    double total;            // once one is not: Neumaier's compensated sum
    double compensation;
    std::int64_t count;      // values that are not NULL
    bool fractional;

    void addDouble(double value)
    {
        const double next = total + value;
        compensation += std::fabs(total) >= std::fabs(value) ? (total - next) + value : (value - next) + total;
        total = next;
    }

    void add(sqlite3_value* value, int sign)
    {
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL: return;
        case SQLITE_INTEGER: {
            const std::int64_t v = sqlite3_value_int64(value);
            std::int64_t next = 0;
            const bool overflows = sign > 0 ? __builtin_add_overflow(whole, v, &next)
                                            : __builtin_sub_overflow(whole, v, &next);
            if (!fractional && !overflows) {
                whole = next;
                break;
            }
            if (!fractional)
                goFractional();
            addDouble(sign * static_cast<double>(v));
            break;
        }
        case SQLITE_FLOAT:
            if (!fractional)
                goFractional();
            addDouble(sign * sqlite3_value_double(value));
            break;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            if (!text || !*text)
                return;  // '' is NULL
            if (!fractional)
                goFractional();
            addDouble(sign * parseNumber(text));
        }
        }
        count += sign;
    }

    void goFractional()
    {
        fractional = true;
        total = static_cast<double>(whole);
    }

    double value() const { return fractional ? total + compensation : static_cast<double>(whole); }
};

void setNumber(sqlite3_context* context, double value)
{
    const double rounded = decimalRounded(value);
    if (std::fabs(rounded) < 1e126)
        sqlite3_result_double(context, rounded);
    else
        sqlite3_result_error(context, "ORA-01426: numeric overflow", -1);
}

Sum* sumOf(sqlite3_context* context) { return static_cast<Sum*>(sqlite3_aggregate_context(context, sizeof(Sum))); }

template <int sign>
void step(sqlite3_context* context, int, sqlite3_value** values)
{
    Sum* sum = sumOf(context);
    if (!sum)
        return sqlite3_result_error_nomem(context);
    try {
        sum->add(values[0], sign);
    } catch (const OracleError& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

void sumValue(sqlite3_context* context)
{
    const Sum* sum = sumOf(context);
    if (!sum || sum->count == 0)
        return sqlite3_result_null(context);
    if (!sum->fractional)
        return sqlite3_result_int64(context, sum->whole);
    setNumber(context, sum->value());
}

void averageValue(sqlite3_context* context)
{
    const Sum* sum = sumOf(context);
    if (!sum || sum->count == 0)
        return sqlite3_result_null(context);
    setNumber(context, sum->value() / static_cast<double>(sum->count));
}

// The values a window holds, each with how many of its rows hold it. Numbers
// compare as numbers (1 and 1.0 are one value), text byte for byte.
using DistinctValues = std::map<std::variant<double, std::string>, std::int64_t>;

DistinctValues*& distinctValuesOf(sqlite3_context* context)
{
    return *static_cast<DistinctValues**>(sqlite3_aggregate_context(context, sizeof(DistinctValues*)));
}

std::optional<std::variant<double, std::string>> distinctKey(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_value_double(value);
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
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

void distinctLeave(sqlite3_context* context, int, sqlite3_value** values)
{
    const auto key = distinctKey(values[0]);
    DistinctValues* held = distinctValuesOf(context);
    if (!key || !held)
        return;
    const auto found = held->find(*key);
    if (found != held->end() && --found->second == 0)
        held->erase(found);
}

enum class OverDistinct { Count, Sum, Average };

template <OverDistinct what>
void distinctValue(sqlite3_context* context)
{
    const DistinctValues* held = distinctValuesOf(context);
    const auto values = static_cast<std::int64_t>(held ? held->size() : 0);
    if (what == OverDistinct::Count)
        return sqlite3_result_int64(context, values);
    if (values == 0)
        return sqlite3_result_null(context);
    Sum sum{};
    sum.goFractional();
    for (const auto& [value, rows] : *held)
        if (const double* number = std::get_if<double>(&value))
            sum.addDouble(*number);
    setNumber(context, what == OverDistinct::Sum ? sum.value() : sum.value() / static_cast<double>(values));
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
        {"ora_sum", step<1>, sumValue, sumValue, step<-1>},
        {"ora_avg", step<1>, averageValue, averageValue, step<-1>},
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
