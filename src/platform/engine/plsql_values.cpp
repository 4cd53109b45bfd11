// Conversions on assignment, as PL/SQL makes them.
#include "platform/engine/plsql_values.h"

#include "platform/engine/functions/decimal.h"
#include "platform/engine/functions/oracle_values.h"

#include <cmath>

namespace engine::plsql {
namespace {

DatabaseError valueError(const std::string& detail)
{
    return oraError(6502, "PL/SQL: numeric or value error" + (detail.empty() ? std::string() : ": " + detail));
}

size_t characters(const std::string& text)
{
    size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

Decimal decimalOf(const Value& value)
{
    if (const auto* d = std::get_if<double>(&value))
        return Decimal::fromDouble(*d);
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return Decimal::fromInteger(*i);
    if (const auto* s = std::get_if<std::string>(&value)) {
        try {
            return Decimal::parse(*s);
        } catch (const OracleError&) {
            throw valueError("character to number conversion error");
        }
    }
    throw valueError({});
}

// The engine's way of giving a NUMBER (see data::Value).
Value numberValue(const Decimal& d)
{
    if (const std::optional<std::int64_t> whole = d.toInteger(); whole && std::llabs(*whole) >= 1'000'000'000'000'000)
        return *whole;
    return d.toDouble();
}

Value number(const Value& value, const TypeSpec& type)
{
    Decimal d = decimalOf(value);
    if (type.integer)
        d = d.rounded(0);
    else if (type.precision > 0 || type.scale != 0)
        d = d.rounded(type.scale);
    if (type.precision > 0 && !d.isZero() && d.decimalExponent() > type.precision - type.scale)
        throw valueError("number precision too large");
    return numberValue(d);
}

}  // namespace

double numberOf(const Value& value)
{
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*i);
    return decimalOf(value).toDouble();
}

std::string textOf(const Value& value, const std::string& dateFormat)
{
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    if (const auto* d = std::get_if<double>(&value))
        return numberText(*d);
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return numberText(*i);
    if (const auto* date = std::get_if<DateTimeValue>(&value))
        return formatDate(date->days, dateFormat);
    return {};
}

bool sameValue(const Value& a, const Value& b)
{
    if (std::holds_alternative<std::monostate>(a) || std::holds_alternative<std::monostate>(b))
        return false;
    const auto isText = [](const Value& v) { return std::holds_alternative<std::string>(v); };
    const auto isDate = [](const Value& v) { return std::holds_alternative<DateTimeValue>(v); };
    if (isText(a) && isText(b))
        return a == b;
    if (isDate(a) || isDate(b))
        return a == b;
    return decimalOf(a) == decimalOf(b);
}

Value converted(const Value& value, const TypeSpec& type, bool notNull, const Nls& nls)
{
    if (std::holds_alternative<std::monostate>(value)) {
        if (notNull)
            throw valueError({});
        return value;
    }
    switch (type.kind) {
    case TypeSpec::Kind::Text: {
        std::string text = textOf(value, nls.dateFormat);
        if (type.length > 0 && characters(text) > static_cast<size_t>(type.length))
            throw valueError("character string buffer too small");
        return text.empty() ? Value{} : Value{std::move(text)};
    }
    case TypeSpec::Kind::Date:
        if (std::holds_alternative<DateTimeValue>(value))
            return value;
        if (const auto* s = std::get_if<std::string>(&value))
            return DateTimeValue{parseDate(*s, nls.dateFormat, nls.today)};
        throw valueError({});
    case TypeSpec::Kind::Boolean:
        return value;
    default:
        if (std::holds_alternative<DateTimeValue>(value))
            throw valueError({});
        return number(value, type);
    }
    return value;
}

}  // namespace engine::plsql
