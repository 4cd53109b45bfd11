// Typed parameter values.
#include "platform/data/param.h"

#include "platform/data/date_time.h"

namespace data {

// Every setter goes through here, so the type tag and the value change together; isAssigned() and
// isNull() read only the tag.
void Param::assign(ParamType type, Value value)
{
    type_ = type;
    value_ = std::move(value);
}

void Param::setAsString(const QString& text)
{
    assign(ParamType::String, text.toStdString());
}

void Param::setAsFloat(double number)
{
    assign(ParamType::Float, number);
}

void Param::setAsInteger(std::int64_t number)
{
    assign(ParamType::Integer, number);
}

void Param::setAsDate(DateTimeValue date)
{
    // dateOnly() strips the time of day before storing, so the parameter binds the date alone.
    assign(ParamType::Date, dateOnly(date));
}

void Param::setAsDateTime(DateTimeValue dateTime)
{
    assign(ParamType::DateTime, dateTime);
}

void Param::setNull()
{
    assign(ParamType::Null, std::monostate{});
}

void Param::clear()
{
    // Unlike setNull(), this makes open() and execSql() fail again until a value is set.
    assign(ParamType::Unassigned, std::monostate{});
}

}  // namespace data
