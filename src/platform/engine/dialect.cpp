// The two back-ends' spellings of what a translated statement names.
#include "platform/engine/dialect.h"

#include "platform/engine/functions/function_table.h"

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

std::string SqliteDialect::parameter(size_t number) const
{
    return "?" + std::to_string(number);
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

std::string SqliteDialect::typeName(SqlType type) const
{
    switch (type) {
    case SqlType::Number:
        return "NUMERIC";
    case SqlType::Date:
        return "REAL";
    default:
        return "TEXT";
    }
}

std::string PostgresDialect::table(const std::string& qualifiedName) const
{
    return schemaQualified(qualifiedName);
}

std::string PostgresDialect::parameter(size_t number) const
{
    return "$" + std::to_string(number);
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

std::string PostgresDialect::typeName(SqlType type) const
{
    switch (type) {
    case SqlType::Number:
        return "numeric";
    case SqlType::Date:
        return "timestamp(0) without time zone";
    default:
        return "text";
    }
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
