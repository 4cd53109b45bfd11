// The ora_* functions: SQLite's arguments read the way Oracle reads them (''
// is NULL, numbers become text as Oracle writes them, text becomes a number
// or a date when one is needed), handed to the conversions and character
// functions, and their failures reported as ORA- errors.
#include "platform/engine/functions/oracle_functions.h"

#include "platform/engine/functions/calendar.h"
#include "platform/engine/functions/decimal.h"
#include "platform/engine/functions/function_table.h"
#include "platform/engine/functions/intervals.h"
#include "platform/engine/functions/oracle_aggregates.h"
#include "platform/engine/functions/oracle_regexp.h"
#include "platform/engine/functions/oracle_text.h"
#include "platform/engine/functions/oracle_values.h"
#include "platform/engine/functions/stored_number.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <new>
#include <optional>

namespace engine {

namespace {

constexpr int kWidestRounding = 400;  // digits beyond any double's reach
constexpr std::int64_t kIntegerLimit = 9200000000000000000;  // positions and counts past it are all alike
constexpr double kNumberLimit = 1e126;    // NUMBER holds less than this
constexpr std::size_t kLongestText = 4000;  // bytes of a VARCHAR2 in SQL

double localNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return daysFromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          std::min(local.tm_sec, 59)});
}

// One call: its arguments read as Oracle reads them, and its result.
class Call {
public:
    Call(sqlite3_context* context, int count, sqlite3_value** values)
        : context_(context), count_(count), values_(values),
          settings_(**static_cast<std::shared_ptr<const FunctionSettings>*>(sqlite3_user_data(context)))
    {}

    int count() const { return count_; }
    sqlite3_context* context() const { return context_; }

    bool isNull(int i) const
    {
        const int type = sqlite3_value_type(values_[i]);
        return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(values_[i]) == 0);
    }

    bool anyNull(int except = -1) const
    {
        for (int i = 0; i < count_; ++i)
            if (i != except && isNull(i))
                return true;
        return false;
    }

    bool isNumber(int i) const
    {
        const int type = sqlite3_value_type(values_[i]);
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT || type == SQLITE_BLOB;
    }

    std::string text(int i) const
    {
        switch (sqlite3_value_type(values_[i])) {
        case SQLITE_NULL: return {};
        case SQLITE_TEXT: {
            const auto* bytes = static_cast<const char*>(sqlite3_value_blob(values_[i]));
            return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_value_bytes(values_[i]))) : std::string();
        }
        default: return decimal(i).text();
        }
    }

    // The exact NUMBER: stored ones arrive in their bytes, SQLite's own as its
    // integers and reals, text is read as TO_NUMBER reads it.
    Decimal decimal(int i) const { return numberValue(values_[i]); }

    double number(int i) const
    {
        const int type = sqlite3_value_type(values_[i]);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return sqlite3_value_double(values_[i]);
        return decimal(i).toDouble();
    }

    // Truncated toward zero, as Oracle takes positions, lengths and counts.
    std::int64_t integer(int i) const
    {
        if (sqlite3_value_type(values_[i]) == SQLITE_INTEGER)
            return sqlite3_value_int64(values_[i]);
        const Decimal whole = decimal(i).truncated(0);
        if (const std::optional<std::int64_t> exact = whole.toInteger())
            return *exact;
        return whole.isNegative() ? -kIntegerLimit : kIntegerLimit;
    }

    std::int64_t integerOr(int i, std::int64_t fallback) const { return i < count_ ? integer(i) : fallback; }

    // A date; text is read with the session's date format, as Oracle's implicit conversion does.
    double date(int i) const
    {
        if (isNumber(i))
            return number(i);
        return parseDate(text(i), settings_.dateFormat, today());
    }

    double today() const { return settings_.now ? settings_.now() : localNow(); }

    const std::string& dateFormat() const { return settings_.dateFormat; }

    void setNull() { sqlite3_result_null(context_); }

    // An empty text is NULL, as in Oracle.
    void setText(const std::string& text)
    {
        if (text.size() > kLongestText)
            throw OracleError("ORA-01489: result of string concatenation is too long");
        if (text.empty())
            sqlite3_result_null(context_);
        else
            sqlite3_result_text64(context_, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    void setInteger(std::int64_t value) { setDecimal(Decimal::fromInteger(value)); }

    // A double computed in binary, read as the 15-digit decimal it stands for.
    void setNumber(double value)
    {
        if (!(std::fabs(value) < kNumberLimit))
            throw OracleError("ORA-01426: numeric overflow");
        setDecimal(Decimal::fromDouble(value));
    }

    void setDecimal(const Decimal& value) { resultNumber(context_, value); }

    // A condition's truth, which SQLite reads itself.
    void setTruth(bool value) { sqlite3_result_int(context_, value ? 1 : 0); }

    void setDate(double days) { sqlite3_result_double(context_, days); }

private:
    sqlite3_context* context_;
    int count_;
    sqlite3_value** values_;
    const FunctionSettings& settings_;
};

int roundingDigits(const Call& call)
{
    return static_cast<int>(std::clamp<std::int64_t>(call.integerOr(1, 0), -kWidestRounding, kWidestRounding));
}

// ---- Character functions ----

void concat(Call& call)
{
    call.setText(call.text(0) + call.text(1));
}

void substr(Call& call)
{
    const std::optional<std::int64_t> length =
        call.count() > 2 ? std::optional<std::int64_t>(call.integer(2)) : std::nullopt;
    call.setText(substring(call.text(0), call.integer(1), length));
}

void instr(Call& call)
{
    call.setInteger(findText(call.text(0), call.text(1), call.integerOr(2, 1), call.integerOr(3, 1)));
}

void length(Call& call)
{
    call.setInteger(characterCount(call.text(0)));
}

void upper(Call& call)
{
    call.setText(upperText(call.text(0)));
}

void lower(Call& call)
{
    call.setText(lowerText(call.text(0)));
}

void initcap(Call& call)
{
    call.setText(initialCapitals(call.text(0)));
}

template <std::string (*pad)(std::string_view, std::int64_t, std::string_view)>
void padded(Call& call)
{
    const std::int64_t length = call.integer(1);
    if (length < 1)
        return call.setNull();
    call.setText(pad(call.text(0), length, call.count() > 2 ? call.text(2) : " "));
}

template <std::string (*trim)(std::string_view, std::string_view)>
void trimmed(Call& call)
{
    call.setText(trim(call.text(0), call.count() > 1 ? call.text(1) : " "));
}

// TRIM([LEADING|TRAILING|BOTH] [set] FROM text) as ora_trim(text[, set[, side]]).
void trim(Call& call)
{
    const std::string set = call.count() > 1 ? call.text(1) : " ";
    if (characterCount(set) != 1)
        throw OracleError("ORA-30001: trim set should have only one character");
    const std::string side = call.count() > 2 ? call.text(2) : "BOTH";
    std::string text = call.text(0);
    if (side != "TRAILING")
        text = trimLeft(text, set);
    if (side != "LEADING")
        text = trimRight(text, set);
    call.setText(text);
}

void translate(Call& call)
{
    call.setText(translateCharacters(call.text(0), call.text(1), call.text(2)));
}

void lengthInBytes(Call& call)
{
    call.setInteger(static_cast<std::int64_t>(call.text(0).size()));
}

// CAST(x AS VARCHAR2(n)): a longer text does not fit.
void castText(Call& call)
{
    const std::string text = call.text(0);
    if (characterCount(text) > call.integer(1))
        throw OracleError("ORA-25137: Data value out of range");
    call.setText(text);
}

// REPLACE treats a NULL search or replacement as empty text.
void replace(Call& call)
{
    if (call.isNull(0))
        return call.setNull();
    call.setText(replaceText(call.text(0), call.text(1), call.count() > 2 ? call.text(2) : ""));
}

// The pattern is read once per statement while it stays the same: SQLite keeps
// it with the statement when the argument is a constant or a bound value.
void like(Call& call)
{
    const std::string pattern = call.text(1);
    const std::optional<std::string> escape = call.count() > 2 ? std::optional(call.text(2)) : std::nullopt;
    const auto* cached = static_cast<const LikePattern*>(sqlite3_get_auxdata(call.context(), 1));
    if (cached && cached->readFrom(pattern, escape))
        return call.setTruth(cached->matches(call.text(0)));
    auto compiled = std::make_unique<LikePattern>(pattern, escape);
    call.setTruth(compiled->matches(call.text(0)));
    sqlite3_set_auxdata(call.context(), 1, compiled.release(), [](void* p) { delete static_cast<LikePattern*>(p); });
}

// The call's pattern (argument 1) with its match parameter, compiled once per
// statement while both stay the same, as LIKE's pattern is.
template <typename Work>
void withRegularExpression(Call& call, int matchParameterArgument, Work work)
{
    const std::string pattern = call.text(1);
    const std::string parameter = call.count() > matchParameterArgument ? call.text(matchParameterArgument) : "";
    const auto* cached = static_cast<const RegularExpression*>(sqlite3_get_auxdata(call.context(), 1));
    if (cached && cached->readFrom(pattern, parameter))
        return work(*cached);
    auto compiled = std::make_unique<RegularExpression>(pattern, parameter);
    work(*compiled);
    sqlite3_set_auxdata(call.context(), 1, compiled.release(),
                        [](void* p) { delete static_cast<RegularExpression*>(p); });
}

// REGEXP_LIKE(text, pattern[, match parameter])
void regexpLike(Call& call)
{
    if (call.anyNull(2))
        return call.setNull();
    withRegularExpression(call, 2, [&](const RegularExpression& re) { call.setTruth(re.found(call.text(0))); });
}

// REGEXP_COUNT(text, pattern[, position[, match parameter]])
void regexpCount(Call& call)
{
    if (call.anyNull(3))
        return call.setNull();
    withRegularExpression(call, 3, [&](const RegularExpression& re) {
        call.setInteger(re.count(call.text(0), call.integerOr(2, 1)));
    });
}

// REGEXP_SUBSTR(text, pattern[, position[, occurrence[, match parameter[, subexpression]]]])
void regexpSubstr(Call& call)
{
    if (call.anyNull(4))
        return call.setNull();
    withRegularExpression(call, 4, [&](const RegularExpression& re) {
        call.setText(re.substring(call.text(0), call.integerOr(2, 1), call.integerOr(3, 1), call.integerOr(5, 0)));
    });
}

// REGEXP_INSTR(text, pattern[, position[, occurrence[, return option[, match parameter[, subexpression]]]]])
void regexpInstr(Call& call)
{
    if (call.anyNull(5))
        return call.setNull();
    const std::int64_t returnOption = call.integerOr(4, 0);
    if (returnOption < 0)
        throw OracleError("ORA-01428: argument '" + std::to_string(returnOption) + "' is out of range");
    withRegularExpression(call, 5, [&](const RegularExpression& re) {
        call.setInteger(re.position(call.text(0), call.integerOr(2, 1), call.integerOr(3, 1), returnOption > 0,
                                    call.integerOr(6, 0)));
    });
}

// REGEXP_REPLACE(text, pattern[, replacement[, position[, occurrence[, match parameter]]]]): a NULL
// pattern leaves the text as it is, a NULL replacement removes what matches.
void regexpReplace(Call& call)
{
    if (call.isNull(0))
        return call.setNull();
    if (call.isNull(1))
        return call.setText(call.text(0));
    for (int i = 3; i < std::min(call.count(), 5); ++i)
        if (call.isNull(i))
            return call.setNull();
    withRegularExpression(call, 5, [&](const RegularExpression& re) {
        call.setText(re.replace(call.text(0), call.count() > 2 ? call.text(2) : "", call.integerOr(3, 1),
                                call.integerOr(4, 0)));
    });
}

void chr(Call& call)
{
    const double code = std::trunc(call.number(0));
    const auto character = code >= 0 && code <= 0xFFFFFFFFu
                               ? characterOfCode(static_cast<std::uint32_t>(code))
                               : std::nullopt;
    if (!character)
        throw OracleError("ORA-01722: invalid number: " + numberText(code) + " is no character of AL32UTF8");
    call.setText(*character);
}

void ascii(Call& call)
{
    call.setInteger(codeOfFirstCharacter(call.text(0)));
}

// ---- Numbers ----

void numberToText(Call& call)
{
    call.setText(call.decimal(0).text());
}

void toCharNumber(Call& call)
{
    if (call.count() == 1)
        return numberToText(call);
    call.setText(formatNumber(call.decimal(0), call.text(1)));
}

void toNumber(Call& call)
{
    call.setDecimal(call.count() > 1 ? parseNumber(call.text(0), call.text(1)) : call.decimal(0));
}

template <Decimal (Decimal::*operation)(int) const>
void rounded(Call& call)
{
    call.setDecimal((call.decimal(0).*operation)(roundingDigits(call)));
}

Decimal magnitude(const Decimal& value)
{
    return value.isNegative() ? -value : value;
}

// MOD takes the sign of the dividend, and a zero divisor gives the dividend back.
void mod(Call& call)
{
    const Decimal a = call.decimal(0);
    const Decimal b = call.decimal(1);
    if (b.isZero())
        return call.setDecimal(a);
    Decimal remainder = a - b * (a / b).truncated(0);
    // The quotient is rounded to 40 digits: one unit too many or too few shows in the remainder's sign.
    if (!remainder.isZero() && remainder.isNegative() != a.isNegative())
        remainder = remainder + (a.isNegative() ? -magnitude(b) : magnitude(b));
    call.setDecimal(remainder);
}

// CAST(x AS NUMBER(precision, scale)), and a value stored in such a column:
// rounded to the scale, ORA-01438 past the precision.
void castNumber(Call& call)
{
    const auto scale = static_cast<int>(call.integer(2));
    const std::int64_t integerDigits = call.integer(1) - scale;
    const Decimal value = call.decimal(0).rounded(scale);
    if (!value.isZero() && value.decimalExponent() > integerDigits)
        throw OracleError("ORA-01438: value larger than specified precision allowed for this column");
    call.setDecimal(value);
}

// Any number as a NUMBER: SQLite's own integers and reals (a count, a date
// difference) and text as TO_NUMBER reads it.
void number(Call& call)
{
    call.setDecimal(call.decimal(0));
}

// A NUMBER as SQLite's own integer or real, where SQLite itself reads a number (LIMIT, NTILE).
void machineNumber(Call& call)
{
    const Decimal value = call.decimal(0);
    if (const std::optional<std::int64_t> whole = value.toInteger())
        return sqlite3_result_int64(call.context(), *whole);
    sqlite3_result_double(call.context(), value.toDouble());
}

void add(Call& call)
{
    call.setDecimal(call.decimal(0) + call.decimal(1));
}

void subtract(Call& call)
{
    call.setDecimal(call.decimal(0) - call.decimal(1));
}

void multiply(Call& call)
{
    call.setDecimal(call.decimal(0) * call.decimal(1));
}

void divide(Call& call)
{
    call.setDecimal(call.decimal(0) / call.decimal(1));
}

void negate(Call& call)
{
    call.setDecimal(-call.decimal(0));
}

void absolute(Call& call)
{
    call.setDecimal(magnitude(call.decimal(0)));
}

void ceiling(Call& call)
{
    const Decimal value = call.decimal(0);
    const Decimal whole = value.truncated(0);
    call.setDecimal(whole < value ? whole + Decimal::fromInteger(1) : whole);
}

void floor(Call& call)
{
    const Decimal value = call.decimal(0);
    const Decimal whole = value.truncated(0);
    call.setDecimal(whole > value ? whole - Decimal::fromInteger(1) : whole);
}

// NUMBER has no NaN: SQRT and POWER out of their domain are ORA-01428.
[[noreturn]] void outOfRange(const Decimal& argument)
{
    throw OracleError("ORA-01428: argument '" + argument.text() + "' is out of range");
}

void squareRoot(Call& call)
{
    const Decimal value = call.decimal(0);
    if (value.isNegative())
        outOfRange(value);
    call.setNumber(std::sqrt(value.toDouble()));
}

// A whole exponent multiplies exactly; a power too small for NUMBER is zero.
Decimal wholePower(Decimal base, std::int64_t exponent)
{
    const bool reciprocal = exponent < 0;
    auto remaining = reciprocal ? 0 - static_cast<std::uint64_t>(exponent) : static_cast<std::uint64_t>(exponent);
    Decimal result = Decimal::fromInteger(1);
    try {
        for (; remaining > 0; remaining >>= 1) {
            if (remaining & 1)
                result = result * base;
            if (remaining > 1)
                base = base * base;
        }
    } catch (const OracleError&) {
        if (!reciprocal)
            throw;
        return {};
    }
    return reciprocal ? Decimal::fromInteger(1) / result : result;
}

// A negative base takes whole exponents only.
void power(Call& call)
{
    const Decimal base = call.decimal(0);
    const Decimal exponent = call.decimal(1);
    if (const std::optional<std::int64_t> whole = exponent.toInteger())
        return call.setDecimal(wholePower(base, *whole));
    if (base.isNegative())
        outOfRange(base);
    call.setNumber(std::pow(base.toDouble(), exponent.toDouble()));
}

void sign(Call& call)
{
    const Decimal value = call.decimal(0);
    call.setInteger(value.isZero() ? 0 : value.isNegative() ? -1 : 1);
}

// ---- Dates ----

// The result of date arithmetic: a DATE keeps whole seconds within the calendar (ORA-01841).
void dateValue(Call& call)
{
    constexpr double secondsPerDay = 86400;
    call.setDate(static_cast<double>(secondsFromDays(call.number(0))) / secondsPerDay);
}

// date - date: the whole seconds between them in days, divided as NUMBER divides.
void daysBetween(Call& call)
{
    call.setDecimal(Decimal::fromInteger(secondsFromDays(call.number(0)) - secondsFromDays(call.number(1))) /
                    Decimal::fromInteger(kSecondsPerDay));
}

void toCharDate(Call& call)
{
    call.setText(formatDate(call.date(0), call.count() > 1 ? call.text(1) : call.dateFormat()));
}

void toDate(Call& call)
{
    call.setDate(parseDate(call.text(0), call.count() > 1 ? call.text(1) : call.dateFormat(), call.today()));
}

template <double (*operation)(double, std::string_view)>
void dateUnit(Call& call)
{
    call.setDate(operation(call.date(0), call.count() > 1 ? call.text(1) : "DD"));
}

void addMonthsTo(Call& call)
{
    const std::int64_t months = std::clamp<std::int64_t>(call.integer(1), -120000, 120000);
    call.setDate(addMonths(call.date(0), static_cast<int>(months)));
}

void monthsBetweenDates(Call& call)
{
    call.setNumber(monthsBetween(call.date(0), call.date(1)));
}

void lastDay(Call& call)
{
    call.setDate(lastDayOfMonth(call.date(0)));
}

void nextDayAfter(Call& call)
{
    call.setDate(nextDay(call.date(0), call.text(1)));
}

void addYearMonthInterval(Call& call)
{
    call.setDate(addIntervalMonths(call.date(0), call.integer(1)));
}

void daySecondInterval(Call& call)
{
    call.setText(daySecondIntervalText(call.number(0)));
}

void yearMonthInterval(Call& call)
{
    call.setText(yearMonthIntervalText(call.integer(0)));
}

// EXTRACT(field FROM date); the translator lets only YEAR ... SECOND through.
void extract(Call& call)
{
    const CivilDateTime dateTime = civilFromDays(call.date(1));
    const std::string field = call.text(0);
    const int value = field == "YEAR"     ? dateTime.year
                      : field == "MONTH"  ? dateTime.month
                      : field == "DAY"    ? dateTime.day
                      : field == "HOUR"   ? dateTime.hour
                      : field == "MINUTE" ? dateTime.minute
                                          : dateTime.second;
    call.setInteger(value);
}

// ora_error('ORA-nnnnn: ...'): fails the statement with that error, where SQL
// finds a fault only while it runs (a loop in a hierarchy).
void raiseError(Call& call)
{
    throw OracleError(call.text(0));
}

// ---- Registration ----

using Body = void (*)(Call&);
using Entry = void (*)(sqlite3_context*, int, sqlite3_value**);

enum class Nulls { GiveNull, Handled };  // GiveNull: any NULL argument makes the result NULL

template <Body body, Nulls nulls>
void entry(sqlite3_context* context, int count, sqlite3_value** values)
{
    try {
        Call call(context, count, values);
        if (nulls == Nulls::GiveNull && call.anyNull())
            return call.setNull();
        body(call);
    } catch (const OracleError& error) {
        sqlite3_result_error(context, error.what(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

// The C++ body of each ora_* function; its argument range comes from the function table.
struct Definition {
    const char* name;
    bool readsSession;  // the session's date format or clock: not deterministic
    Entry function;
};

constexpr Nulls G = Nulls::GiveNull;

const Definition kDefinitions[] = {
    {"ora_concat", false, entry<concat, Nulls::Handled>},
    {"ora_number_text", false, entry<numberToText, G>},
    {"ora_substr", false, entry<substr, G>},
    {"ora_instr", false, entry<instr, G>},
    {"ora_length", false, entry<length, G>},
    {"ora_chr", false, entry<chr, G>},
    {"ora_ascii", false, entry<ascii, G>},
    {"ora_upper", false, entry<upper, G>},
    {"ora_lower", false, entry<lower, G>},
    {"ora_initcap", false, entry<initcap, G>},
    {"ora_lpad", false, entry<padded<padLeft>, G>},
    {"ora_rpad", false, entry<padded<padRight>, G>},
    {"ora_ltrim", false, entry<trimmed<trimLeft>, G>},
    {"ora_rtrim", false, entry<trimmed<trimRight>, G>},
    {"ora_trim", false, entry<trim, G>},
    {"ora_translate", false, entry<translate, G>},
    {"ora_lengthb", false, entry<lengthInBytes, G>},
    {"ora_cast_text", false, entry<castText, G>},
    {"ora_cast_number", false, entry<castNumber, G>},
    {"ora_replace", false, entry<replace, Nulls::Handled>},
    {"ora_like", false, entry<like, G>},
    // A NULL match parameter is the default one.
    {"ora_regexp_like", false, entry<regexpLike, Nulls::Handled>},
    {"ora_regexp_count", false, entry<regexpCount, Nulls::Handled>},
    {"ora_regexp_substr", false, entry<regexpSubstr, Nulls::Handled>},
    {"ora_regexp_instr", false, entry<regexpInstr, Nulls::Handled>},
    {"ora_regexp_replace", false, entry<regexpReplace, Nulls::Handled>},
    {"ora_to_char_number", false, entry<toCharNumber, G>},
    {"ora_to_number", false, entry<toNumber, G>},
    {"ora_trunc_number", false, entry<rounded<&Decimal::truncated>, G>},
    {"ora_round_number", false, entry<rounded<&Decimal::rounded>, G>},
    {"ora_mod", false, entry<mod, G>},
    {"ora_sign", false, entry<sign, G>},
    {"ora_sqrt", false, entry<squareRoot, G>},
    {"ora_power", false, entry<power, G>},
    {"ora_number", false, entry<number, G>},
    {"ora_machine_number", false, entry<machineNumber, G>},
    {"ora_add", false, entry<add, G>},
    {"ora_subtract", false, entry<subtract, G>},
    {"ora_multiply", false, entry<multiply, G>},
    {"ora_divide", false, entry<divide, G>},
    {"ora_negate", false, entry<negate, G>},
    {"ora_abs", false, entry<absolute, G>},
    {"ora_ceil", false, entry<ceiling, G>},
    {"ora_floor", false, entry<floor, G>},
    {"ora_date", false, entry<dateValue, G>},
    {"ora_days_between", false, entry<daysBetween, G>},
    {"ora_to_char_date", true, entry<toCharDate, G>},
    {"ora_to_date", true, entry<toDate, G>},
    {"ora_trunc_date", true, entry<dateUnit<truncateDate>, G>},
    {"ora_round_date", true, entry<dateUnit<roundDate>, G>},
    {"ora_add_months", true, entry<addMonthsTo, G>},
    {"ora_months_between", true, entry<monthsBetweenDates, G>},
    {"ora_last_day", true, entry<lastDay, G>},
    {"ora_next_day", true, entry<nextDayAfter, G>},
    {"ora_error", true, entry<raiseError, Nulls::Handled>},  // never folded into a constant
    {"ora_add_interval_months", true, entry<addYearMonthInterval, G>},
    {"ora_day_second_interval", false, entry<daySecondInterval, G>},
    {"ora_year_month_interval", false, entry<yearMonthInterval, G>},
    {"ora_extract", true, entry<extract, G>},
};

void releaseSettings(void* settings)
{
    delete static_cast<std::shared_ptr<const FunctionSettings>*>(settings);
}

}  // namespace

void registerOracleFunctions(sqlite3* db)
{
    registerOracleFunctions(db, std::make_shared<const FunctionSettings>());
}

void registerOracleFunctions(sqlite3* db, std::shared_ptr<const FunctionSettings> settings)
{
    for (const Definition& definition : kDefinitions) {
        const SupportFunction* described = supportFunction(definition.name);
        if (!described)
            throw OracleError(std::string("ORA-00600: internal error code, arguments: [") + definition.name +
                              "], [not in the function table]");
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (definition.readsSession ? 0 : SQLITE_DETERMINISTIC);
        for (int arguments = described->fewestArguments; arguments <= described->mostArguments; ++arguments) {
            const int rc = sqlite3_create_function_v2(db, definition.name, arguments, flags,
                                                      new std::shared_ptr<const FunctionSettings>(settings),
                                                      definition.function, nullptr, nullptr, releaseSettings);
            if (rc != SQLITE_OK)
                throw OracleError(std::string("ORA-00600: internal error code, arguments: [") + definition.name +
                                  "], [" + sqlite3_errstr(rc) + "]");
        }
    }
    registerListAggregate(db);
    registerOracleAggregates(db);
}

}  // namespace engine
