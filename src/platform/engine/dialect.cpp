// The two back-ends' spellings of what a translated statement names.
#include "platform/engine/dialect.h"

#include "platform/engine/functions/calendar.h"
#include "platform/engine/functions/function_table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace engine {

namespace {

std::string quoted(std::string_view text, char quote)
{
    std::string out(1, quote);
    for (char c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    return out + quote;
}

// "KELMO.USUARIO" -> "KELMO"."USUARIO"; a name without schema stays one identifier.
std::string schemaQualified(const std::string& qualifiedName)
{
    const size_t dot = qualifiedName.find('.');
    if (dot == std::string::npos)
        return quoteIdentifier(qualifiedName);
    return quoteIdentifier(qualifiedName.substr(0, dot)) + "." + quoteIdentifier(qualifiedName.substr(dot + 1));
}

}  // namespace

std::string quoteIdentifier(const std::string& name)
{
    return quoted(name, '"');
}

std::string quoteString(const std::string& text)
{
    return quoted(text, '\'');
}

std::string SqliteDialect::table(const std::string& qualifiedName) const
{
    return quoteIdentifier(qualifiedName);
}

std::string SqliteDialect::rowidColumn() const
{
    return "rowid";
}

std::string SqliteDialect::parameter(size_t number, SqlType) const
{
    return "?" + std::to_string(number);
}

// SQLite's values carry their own types.
std::string SqliteDialect::cast(const std::string& sql, SqlType) const
{
    return sql;
}

std::string SqliteDialect::supportFunction(std::string_view name) const
{
    return std::string(name);
}

std::string SqliteDialect::nextValue(const std::string& sequence) const
{
    return "plant_nextval(" + quoteString(sequence) + ")";
}

std::string SqliteDialect::currentValue(const std::string& sequence) const
{
    return "plant_currval(" + quoteString(sequence) + ")";
}

std::string SqliteDialect::numberLiteral(const Decimal& value, const std::string&) const
{
    unsigned char bytes[Decimal::kMaxBytes];
    const std::size_t size = value.encode(bytes);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string literal = "X'";
    for (std::size_t i = 0; i < size; ++i) {
        literal += kHex[bytes[i] >> 4];
        literal += kHex[bytes[i] & 0xF];
    }
    return literal + "'";
}

std::string SqliteDialect::arithmetic(const std::string& a, const std::string& op, const std::string& b) const
{
    const char* function = op == "+" ? "ora_add(" : op == "-" ? "ora_subtract(" : op == "*" ? "ora_multiply(" : "ora_divide(";
    return function + a + ", " + b + ")";
}

std::string SqliteDialect::negated(const std::string& a) const
{
    return "ora_negate(" + a + ")";
}

std::string SqliteDialect::madeNumber(const std::string& sql) const
{
    return "ora_number(" + sql + ")";
}

std::string SqliteDialect::machineNumber(const std::string& sql) const
{
    return "ora_machine_number(" + sql + ")";
}

// A DATE is its day count.
std::string SqliteDialect::dateLiteral(double days) const
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, days).ptr;
    return std::string(buffer, end);
}

std::string SqliteDialect::dateMoved(const std::string& date, const std::string& op, const std::string& days) const
{
    return "ora_date(" + date + " " + op + " " + machineNumber(days) + ")";
}

std::string SqliteDialect::daysBetween(const std::string& later, const std::string& earlier) const
{
    return "ora_days_between(" + later + ", " + earlier + ")";
}

// SQLite's max and min of several values are NULL when any is.
std::string SqliteDialect::greatest(const std::string& arguments) const
{
    return "max(" + arguments + ")";
}

std::string SqliteDialect::least(const std::string& arguments) const
{
    return "min(" + arguments + ")";
}

std::string SqliteDialect::zeroPadded(const std::string& number, int width) const
{
    return "printf('%0" + std::to_string(width) + "d', " + number + ")";
}

// Commas leave SQLite's planner free to order the tables.
std::string SqliteDialect::crossJoin() const
{
    return ", ";
}

std::string SqliteDialect::contains(const std::string& text, const std::string& part) const
{
    return "instr(" + text + ", " + part + ") > 0";
}

std::string SqliteDialect::raiseWhen(const std::string& failure, const std::string& message) const
{
    return "CASE WHEN " + failure + " THEN ora_error(" + quoteString(message) + ") ELSE 1 END";
}

std::string SqliteDialect::listAggregate(bool distinct, const std::string& value, const std::string& separator,
                                         const std::vector<std::pair<std::string, std::string>>& keys,
                                         const std::optional<std::string>& partition) const
{
    std::string sql = std::string(distinct ? "ora_listagg_distinct(" : "ora_listagg(") + value + ", " + separator;
    for (const auto& [key, direction] : keys)
        sql += ", " + key + ", " + quoteString(direction);
    return sql + ")" + (partition ? " OVER (" + *partition + ")" : "");
}

std::string PostgresDialect::table(const std::string& qualifiedName) const
{
    return schemaQualified(qualifiedName);
}

std::string PostgresDialect::rowidColumn() const
{
    return "ctid";
}

// Binds arrive as text of a type the server infers from where they stand; the
// engine's own (SYSDATE, USER, a package function's result) say theirs.
std::string PostgresDialect::parameter(size_t number, SqlType type) const
{
    return cast("$" + std::to_string(number), type);
}

std::string PostgresDialect::cast(const std::string& sql, SqlType type) const
{
    switch (type) {
    case SqlType::Number:
        return "CAST(" + sql + " AS numeric)";
    case SqlType::Date:
        return "CAST(" + sql + " AS timestamp(0))";
    case SqlType::Text:
        return "CAST(" + sql + " AS text)";
    default:
        return sql;
    }
}

std::string PostgresDialect::supportFunction(std::string_view name) const
{
    if (const SupportFunction* function = engine::supportFunction(name); function && !function->postgresName.empty())
        return std::string(function->postgresName);
    return quoteIdentifier(std::string(postgresSupportSchema)) + "." + std::string(name);
}

std::string PostgresDialect::nextValue(const std::string& sequence) const
{
    return "nextval(" + quoteString(schemaQualified(sequence)) + ")";
}

std::string PostgresDialect::currentValue(const std::string& sequence) const
{
    return "currval(" + quoteString(schemaQualified(sequence)) + ")";
}

// As written, unless it has more digits than a NUMBER keeps: then as rounded to them.
std::string PostgresDialect::numberLiteral(const Decimal& value, const std::string& written) const
{
    const auto digits = std::count_if(written.begin(), written.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits > 38 ? value.text() : written;
}

// Never integer division (7 / 2 is 3.5), and ORA-01476 for a zero divisor.
std::string PostgresDialect::arithmetic(const std::string& a, const std::string& op, const std::string& b) const
{
    const std::string sql = op == "/" ? supportFunction("ora_divide") + "(" + a + ", " + b + ")" : a + " " + op + " " + b;
    return supportFunction("ora_number") + "(" + sql + ")";
}

// A minus before a minus would read as a comment: the operand comes as an atom.
std::string PostgresDialect::negated(const std::string& a) const
{
    return "-" + a;
}

std::string PostgresDialect::madeNumber(const std::string& sql) const
{
    return sql;
}

std::string PostgresDialect::machineNumber(const std::string& sql) const
{
    return sql;
}

std::string PostgresDialect::dateLiteral(double days) const
{
    const CivilDateTime t = civilFromSeconds(secondsFromDays(days));
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return cast(quoteString(buffer), SqlType::Date);
}

std::string PostgresDialect::dateMoved(const std::string& date, const std::string& op, const std::string& days) const
{
    return supportFunction("ora_date_plus") + "(" + date + ", " + (op == "-" ? "-(" + days + ")" : days) + ")";
}

std::string PostgresDialect::daysBetween(const std::string& later, const std::string& earlier) const
{
    return supportFunction("ora_days_between") + "(" + later + ", " + earlier + ")";
}

// The server's greatest and least pass over NULLs; Oracle's give NULL.
std::string PostgresDialect::greatest(const std::string& arguments) const
{
    return "CASE WHEN num_nulls(" + arguments + ") > 0 THEN NULL ELSE greatest(" + arguments + ") END";
}

std::string PostgresDialect::least(const std::string& arguments) const
{
    return "CASE WHEN num_nulls(" + arguments + ") > 0 THEN NULL ELSE least(" + arguments + ") END";
}

std::string PostgresDialect::zeroPadded(const std::string& number, int width) const
{
    return "lpad(CAST(" + number + " AS text), " + std::to_string(width) + ", '0')";
}

// A comma would bind looser than the LEFT JOINs after it, hiding its tables from their ON terms.
std::string PostgresDialect::crossJoin() const
{
    return " CROSS JOIN ";
}

std::string PostgresDialect::contains(const std::string& text, const std::string& part) const
{
    return "strpos(" + text + ", " + part + ") > 0";
}

std::string PostgresDialect::raiseWhen(const std::string& failure, const std::string& message) const
{
    return "CASE WHEN " + failure + " THEN CAST(" + supportFunction("ora_error") + "(" + quoteString(message) +
           ") AS boolean) ELSE true END";
}

// The server orders no window aggregate's input and lists DISTINCT values only
// in their own order: the values go into an array in the keys' order (the
// window's, over the whole partition), which ora_listagg joins.
std::string PostgresDialect::listAggregate(bool distinct, const std::string& value, const std::string& separator,
                                           const std::vector<std::pair<std::string, std::string>>& keys,
                                           const std::optional<std::string>& partition) const
{
    std::string order;
    for (const auto& [key, direction] : keys)
        order += (order.empty() ? "ORDER BY " : ", ") + key + (direction[0] == 'D' ? " DESC" : " ASC") +
                 (direction[1] == 'F' ? " NULLS FIRST" : " NULLS LAST");
    const std::string values = "CAST(" + value + " AS text)";
    const std::string list =
        partition ? "array_agg(" + values + ") OVER (" + *partition + (partition->empty() ? "" : " ") + order +
                        (order.empty() ? "" : " ") + "ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)"
                  : "array_agg(" + values + (order.empty() ? "" : " ") + order + ")";
    return supportFunction("ora_listagg") + "(" + list + ", " + separator + ", " + (distinct ? "true" : "false") + ")";
}

const Dialect& sqliteDialect()
{
    static const SqliteDialect dialect;
    return dialect;
}

const Dialect& postgresDialect()
{
    static const PostgresDialect dialect;
    return dialect;
}

}  // namespace engine
