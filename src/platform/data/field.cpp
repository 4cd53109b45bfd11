// Field values and their conversions.
#include "platform/data/field.h"

#include "platform/data/date_time.h"
#include "platform/data/query.h"
#include "platform/format/date_format.h"
#include "platform/format/number_format.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace data {
namespace {

[[noreturn]] void notA(const char* what, const QString& text, const QString& field)
{
    throw DatabaseError("'" + text.toStdString() + "' is not a valid " + what + " for field '" +
                        field.toStdString() + "'");
}

QString textOf(const Value& value)
{
    if (auto text = std::get_if<std::string>(&value))
        return QString::fromStdString(*text);
    if (auto number = std::get_if<double>(&value))
        return format::floatToStr(*number);
    if (auto integer = std::get_if<std::int64_t>(&value))
        return QString::number(*integer);
    if (auto dateTime = std::get_if<DateTimeValue>(&value))
        return format::dateTimeToStr(dateTime->days);
    return QString();
}

double floatOf(const Value& value, const QString& field)
{
    if (auto number = std::get_if<double>(&value))
        return *number;
    if (auto integer = std::get_if<std::int64_t>(&value))
        return double(*integer);
    if (auto dateTime = std::get_if<DateTimeValue>(&value))
        return dateTime->days;
    if (auto text = std::get_if<std::string>(&value)) {
        const QString trimmed = QString::fromStdString(*text).trimmed();
        bool ok = false;
        double number = QLocale().toDouble(trimmed, &ok);
        if (!ok)
            number = QLocale::c().toDouble(trimmed, &ok);
        if (!ok)
            notA("floating point value", trimmed, field);
        return number;
    }
    return 0;
}

std::int64_t integerOf(const Value& value, const QString& field)
{
    if (auto integer = std::get_if<std::int64_t>(&value))
        return *integer;
    if (auto text = std::get_if<std::string>(&value)) {
        const QString trimmed = QString::fromStdString(*text).trimmed();
        bool ok = false;
        const qlonglong number = trimmed.toLongLong(&ok);
        if (!ok)
            notA("integer value", trimmed, field);
        return number;
    }
    const double number = floatOf(value, field);
    if (!(std::fabs(number) < 9.2e18))
        notA("integer value", textOf(value), field);
    return std::int64_t(std::nearbyint(number));  // the default rounding: half to even
}

DateTimeValue dateTimeOf(const Value& value, const QString& field)
{
    if (auto dateTime = std::get_if<DateTimeValue>(&value))
        return *dateTime;
    if (auto text = std::get_if<std::string>(&value)) {
        const QString trimmed = QString::fromStdString(*text).trimmed();
        for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss",
                                   "yyyy-MM-dd"}) {
            const QDateTime parsed = QDateTime::fromString(trimmed, QString::fromLatin1(format));
            if (parsed.isValid())
                return toDateTimeValue(parsed);
        }
        notA("date and time", trimmed, field);
    }
    return DateTimeValue{floatOf(value, field)};
}

Value converted(const Value& value, ColumnType type, const QString& field)
{
    if (std::holds_alternative<std::monostate>(value))
        return value;
    switch (type) {
    case ColumnType::String: return textOf(value).toStdString();
    case ColumnType::Float: return floatOf(value, field);
    case ColumnType::Integer: return integerOf(value, field);
    case ColumnType::DateTime: return dateTimeOf(value, field);
    }
    return value;
}

}  // namespace

Field::Field(Query& query, int index, Column column)
    : query_(query), index_(index), column_(std::move(column)), name_(QString::fromStdString(column_.name))
{}

void Field::setDisplayLabel(const QString& label)
{
    displayLabel_ = label;
    query_.notifyFieldDisplayChanged();
}

void Field::setDisplayFormat(const QString& format)
{
    displayFormat_ = format;
    query_.notifyFieldDisplayChanged();
}

const Value& Field::value() const
{
    return query_.currentValue(index_);
}

bool Field::isNull() const
{
    return std::holds_alternative<std::monostate>(value());
}

QString Field::asString() const
{
    return textOf(value());
}

double Field::asFloat() const
{
    return floatOf(value(), name_);
}

std::int64_t Field::asInteger() const
{
    return integerOf(value(), name_);
}

DateTimeValue Field::asDateTime() const
{
    return dateTimeOf(value(), name_);
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

QString Field::displayTextOf(const Value& value) const
{
    if (displayFormat_.isEmpty() || std::holds_alternative<std::monostate>(value))
        return textOf(value);
    try {
        switch (column_.type) {
        case ColumnType::Float:
        case ColumnType::Integer: return format::formatFloat(displayFormat_, floatOf(value, name_));
        case ColumnType::DateTime: return format::formatDateTime(displayFormat_, dateTimeOf(value, name_).days);
        case ColumnType::String: break;
        }
    } catch (const DatabaseError&) {
        // Shown as it is: a display must not fail over a value its format cannot take.
    }
    return textOf(value);
}

void Field::setAsString(const QString& text)
{
    set(text.toStdString());
}

void Field::setAsFloat(double number)
{
    set(number);
}

void Field::setAsInteger(std::int64_t number)
{
    set(number);
}

void Field::setAsDateTime(DateTimeValue dateTime)
{
    set(dateTime);
}

void Field::setNull()
{
    set(std::monostate{});
}

void Field::set(const Value& value)
{
    query_.setFieldValue(index_, converted(value, column_.type, name_));
}

}  // namespace data
