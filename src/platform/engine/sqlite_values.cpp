// Value conversions and error mapping between SQLite and the engine.
#include "platform/engine/sqlite_values.h"

#include "platform/engine/functions/oracle_values.h"
#include "platform/engine/functions/stored_number.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

std::string columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// "KELMO_PCP.LOTE.PESO" (SQLite's naming of a column) as ("KELMO_PCP"."LOTE"."PESO").
std::string oracleColumnPath(const std::string& dotted)
{
    std::string out = "(\"";
    for (char c : dotted)
        out += c == '.' ? std::string("\".\"") : std::string(1, c);
    return out + "\")";
}

constexpr int kDoubleDigits = 15;

// A NUMBER as the client takes it: a double while 15 digits hold it exactly,
// else an integer when it is whole and fits, else the nearest double, as the
// server's NUMBERs come (TO_CHAR gives every digit).
Value clientNumber(const Decimal& number)
{
    if (number.significantDigitCount() > kDoubleDigits)
        if (const std::optional<std::int64_t> whole = number.toInteger())
            return *whole;
    return number.toDouble();
}

}  // namespace

void bindValue(sqlite3_stmt* statement, int index, const Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (text->empty())
            sqlite3_bind_null(statement, index);
        else
            sqlite3_bind_text(statement, index, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else if (const auto* number = std::get_if<double>(&value)) {
        if (std::isfinite(*number) && *number == std::trunc(*number) && std::fabs(*number) < 9.0e15)
            sqlite3_bind_int64(statement, index, static_cast<sqlite3_int64>(*number));
        else
            sqlite3_bind_double(statement, index, *number);
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(statement, index, *integer);
    } else if (const auto* date = std::get_if<data::DateTimeValue>(&value)) {
        // A DATE holds whole seconds, as the server's timestamp(0) rounds them.
        sqlite3_bind_double(statement, index, std::round(date->days * 86400.0) / 86400.0);
    } else {
        sqlite3_bind_null(statement, index);
    }
}

Value columnValue(sqlite3_stmt* statement, int column, SqlType type)
{
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL)
        return std::monostate{};
    switch (type) {
    case SqlType::Number:
        if (storage == SQLITE_TEXT)  // a CASE that gives text where it gives numbers elsewhere
            return columnText(statement, column);
        return clientNumber(numberValue(sqlite3_column_value(statement, column)));
    case SqlType::Date:
        return data::DateTimeValue{sqlite3_column_double(statement, column)};
    case SqlType::Unknown:
        // A call's argument from a bind variable: keep the value's own kind.
        if (storage == SQLITE_TEXT)
            return columnText(statement, column);
        return clientNumber(numberValue(sqlite3_column_value(statement, column)));
    default:
        if (storage == SQLITE_TEXT)
            return columnText(statement, column);
        return numberValue(sqlite3_column_value(statement, column)).text();
    }
}

ColumnType columnType(SqlType type)
{
    switch (type) {
    case SqlType::Number: return ColumnType::Float;
    case SqlType::Date: return ColumnType::DateTime;
    default: return ColumnType::String;
    }
}

char typeLetter(SqlType type)
{
    switch (type) {
    case SqlType::Number: return 'N';
    case SqlType::Date: return 'D';
    default: return 'T';
    }
}

Value argumentValue(sqlite3_value* value, char type)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::monostate{};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
    case SQLITE_BLOB:
        if (type == 'D')
            return data::DateTimeValue{sqlite3_value_double(value)};
        if (type == 'T')
            return numberValue(value).text();
        return numberValue(value).toDouble();
    default: {
        std::string text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                         static_cast<size_t>(sqlite3_value_bytes(value)));
        return text;
    }
    }
}

void resultValue(sqlite3_context* context, const Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (text->empty())
            sqlite3_result_null(context);
        else
            sqlite3_result_text(context, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else if (const auto* number = std::get_if<double>(&value)) {
        resultNumber(context, Decimal::fromDouble(*number));
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        resultNumber(context, Decimal::fromInteger(*integer));
    } else if (const auto* date = std::get_if<data::DateTimeValue>(&value)) {
        sqlite3_result_double(context, date->days);
    } else {
        sqlite3_result_null(context);
    }
}

data::DatabaseError sqliteError(sqlite3* db, bool deleting)
{
    const std::string message = sqlite3_errmsg(db);
    if (const int code = oraCodeOf(message))
        return data::DatabaseError(message, code);
    const int extended = sqlite3_extended_errcode(db);
    const std::string notNullPrefix = "NOT NULL constraint failed: ";
    switch (extended) {
    case SQLITE_CONSTRAINT_NOTNULL:
        return oraError(1400, "cannot insert NULL into " +
                                  oracleColumnPath(message.substr(std::min(message.size(), notNullPrefix.size()))));
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return oraError(1, "unique constraint violated");
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return deleting ? oraError(2292, "integrity constraint violated - child record found")
                        : oraError(2291, "integrity constraint violated - parent key not found");
    case SQLITE_CONSTRAINT_CHECK: {
        const size_t at = message.find("ORA-12899 ");
        if (at != std::string::npos)
            return oraError(12899, "value too large for column " + oracleColumnPath(message.substr(at + 10)));
        if (const size_t number = message.find("plant_number "); number != std::string::npos)
            return oraError(600, "internal error code, arguments: [a number not in NUMBER's bytes for " +
                                     oracleColumnPath(message.substr(number + 13)) + "]");
        return oraError(2290, "check constraint violated");
    }
    default:
        break;
    }
    // Another connection dropped or changed a table after this statement was translated.
    if (message.starts_with("no such table"))
        return oraError(942, "table or view does not exist");
    if (message.starts_with("no such column"))
        return oraError(904, "invalid identifier");
    // SQLite's size limits, named as the statement meets them.
    if (message.starts_with("too many columns"))
        return oraError(1792, "maximum number of columns in a table or view is 1000");
    if (message.starts_with("too many arguments on function"))
        return oraError(939, "too many arguments for function (at most 127)");
    if (message == "parser stack overflow")
        return oraError(900, "invalid SQL statement: nested more deeply than the file's SQL parser takes (about 10"
                             " levels of subqueries that read the query around them, or a few dozen calls within"
                             " each other)");
    if (message.starts_with("Expression tree is too large"))
        return oraError(900, "invalid SQL statement: an expression nested more than 1000 levels deep");
    if (message == "string or blob too big")
        return oraError(1489, "result of string concatenation is too long");
    // A table or index of the same name that the session may not see.
    if (message.find(" already exists") != std::string::npos)
        return oraError(955, "name is already used by an existing object");
    switch (extended & 0xff) {
    case SQLITE_AUTH:
        return oraError(942, "table or view does not exist");
    case SQLITE_NOTADB:
        return oraError(1122, "database file failed verification check: not a plant database");
    case SQLITE_CORRUPT:
        return oraError(1578, "ORACLE data block corrupted: the database file is damaged");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return lockNotHadInTime();
    case SQLITE_FULL:
        return oraError(1653, "unable to extend table: disk full");
    case SQLITE_READONLY:
        return oraError(16000, "database open for read-only access");
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return oraError(1115, "IO error reading block from file");
    default:
        return oraError(600, "internal error code, arguments: [" + message + "]");
    }
}

}  // namespace engine
