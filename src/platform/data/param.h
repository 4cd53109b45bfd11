// Param: one named parameter of a query's statement, with a typed value.
// `:name` in the text; the name is matched without regard to case, and a name
// that occurs several times is one parameter bound at every occurrence.
//
//   q.paramByName("numero_caixa").setAsString(number);
//   q.paramByName("campo_chave").setAsFloat(13);
//
// A parameter that was never given a value makes open() and execSql() fail
// naming it; setNull() binds SQL NULL on purpose.
#pragma once

#include "platform/data/driver.h"

#include <QString>

#include <cstdint>

namespace data {

enum class ParamType { Unassigned, Null, String, Float, Integer, Date, DateTime };

class DATAACCESS_EXPORT Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    ParamType dataType() const { return type_; }
    bool isAssigned() const { return type_ != ParamType::Unassigned; }
    bool isNull() const { return type_ == ParamType::Null || type_ == ParamType::Unassigned; }
    const Value& value() const { return value_; }

    void setAsString(const QString& text);
    void setAsFloat(double number);
    void setAsInteger(std::int64_t number);
    // A date drops the time of day.
    void setAsDate(DateTimeValue date);
    void setAsDateTime(DateTimeValue dateTime);
    void setNull();
    // Back to unassigned.
    void clear();

private:
    void assign(ParamType type, Value value);

    QString name_;
    ParamType type_ = ParamType::Unassigned;
    Value value_;
};

}  // namespace data
