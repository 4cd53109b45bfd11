// SUM and AVG as Oracle computes them on NUMBER: in decimal, exactly (ten
// times 0.1 is 1), whole numbers on a fast path while their total fits. Both
// also serve as window functions, as do COUNT, SUM and AVG (DISTINCT ...),
// which SQLite's own windows cannot take.
#include "platform/engine/functions/oracle_aggregates.h"

#include "platform/engine/functions/decimal.h"
#include "platform/engine/functions/oracle_values.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <variant>

namespace engine {

namespace {

constexpr int kMostPlaces = 30;  // of the fast total; values with more go the exact way

// Scales `value` by 10^exponent (0 to kMostPlaces); false when it does not fit.
bool scaleUp(__int128& value, int exponent)
{
    __int128 power = 1;
    while (exponent-- > 0)
        power *= 10;
    return power == 1 || !__builtin_mul_overflow(value, power, &value);
}

Decimal decimalFromScaled(__int128 scaled, int places)
{
    char digits[40];
    char* end = digits + sizeof digits;
    char* first = end;
    for (unsigned __int128 magnitude = scaled < 0 ? -static_cast<unsigned __int128>(scaled) : scaled; magnitude > 0;
         magnitude /= 10)
        *--first = static_cast<char>('0' + static_cast<int>(magnitude % 10));
    const std::string_view text(first, static_cast<std::size_t>(end - first));
    return Decimal::fromDigits(scaled < 0, text, static_cast<long>(text.size()) - places);
}

// The total is kept as a whole number of units of 10^-places while it fits,
// else as a Decimal.
struct Sum {
    __int128 scaled = 0;
    int places = 0;
    std::optional<Decimal> exact;  // once the total does not fit `scaled`
    std::int64_t count = 0;        // values that are not NULL
    bool fractional = false;       // a value was not an integer: the total is a NUMBER, not an integer

    bool addScaled(__int128 coefficient, int valuePlaces)
    {
        if (exact || valuePlaces > kMostPlaces)
            return false;
        if (valuePlaces < 0) {
            if (valuePlaces < -kMostPlaces || !scaleUp(coefficient, -valuePlaces))
                return false;
            valuePlaces = 0;
        }
        __int128 total = scaled;
        if (!(valuePlaces > places ? scaleUp(total, valuePlaces - places) : scaleUp(coefficient, places - valuePlaces)))
            return false;
        if (__builtin_add_overflow(total, coefficient, &total))
            return false;
        scaled = total;
        places = std::max(places, valuePlaces);
        return true;
    }

    void addExact(const Decimal& value)
    {
        exact = (exact ? *exact : decimalFromScaled(scaled, places)) + value;
    }

    void add(sqlite3_value* value, int sign)
    {
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL: return;
        case SQLITE_INTEGER: {
            const __int128 v = static_cast<__int128>(sqlite3_value_int64(value)) * sign;
            if (!addScaled(v, 0))
                addExact(decimalFromScaled(v, 0));
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(value) * sign;
            if (!std::isfinite(v))
                throw OracleError("ORA-01426: numeric overflow");
            fractional = true;
            const ScaledDecimal decimal = scaledFromDouble(v);
            if (!addScaled(decimal.coefficient, decimal.places))
                addExact(Decimal::fromDouble(v));
            break;
        }
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            if (!text || !*text)
                return;  // '' is NULL
            fractional = true;
            const Decimal number = Decimal::parse(text);
            addExact(sign < 0 ? -number : number);
        }
        }
        count += sign;
    }

    Decimal total() const { return exact ? *exact : decimalFromScaled(scaled, places); }

    // The total as SQLite's integer, while every value was one and it fits.
    std::optional<std::int64_t> wholeTotal() const
    {
        if (fractional || exact || places != 0 || scaled > INT64_MAX || scaled < INT64_MIN)
            return std::nullopt;
        return static_cast<std::int64_t>(scaled);
    }
};

void setNumber(sqlite3_context* context, const Decimal& value)
{
    const double rounded = decimalRounded(value.toDouble());
    if (std::fabs(rounded) < 1e126)
        sqlite3_result_double(context, rounded);
    else
        sqlite3_result_error(context, "ORA-01426: numeric overflow", -1);
}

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
    if (const auto whole = sum->wholeTotal(); what == Total::Sum && whole)
        return sqlite3_result_int64(context, *whole);
    try {
        const Decimal total = sum->total();
        setNumber(context, what == Total::Sum ? total : total / Decimal::fromInteger(sum->count));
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
    try {
        Decimal sum;
        for (const auto& [value, rows] : *held)
            if (const double* number = std::get_if<double>(&value))
                sum = sum + Decimal::fromDouble(*number);
        setNumber(context, what == OverDistinct::Sum ? sum : sum / Decimal::fromInteger(values));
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
