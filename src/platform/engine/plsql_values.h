// PL/SQL's conversions of a value to a variable's declared type, and the text
// of a value as DBMS_OUTPUT and implicit conversion write it.
#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/plsql_tree.h"

#include <string>

namespace engine::plsql {

// What conversions between dates and text follow: NLS_DATE_FORMAT, and the
// day whose year and month a date read from text without them takes.
struct Nls {
    std::string dateFormat;
    double today = 0;
};

// The value as a variable of type `type` holds it: NUMBER(p,s) rounded to its
// scale, text within its length, dates read from text. What does
// not fit is ORA-06502, as is NULL for a NOT NULL variable.
Value converted(const Value& value, const TypeSpec& type, bool notNull, const Nls& nls);

// A number's value; ORA-06502 for what is not one.
double numberOf(const Value& value);

// Implicit conversion to text: numbers as TO_CHAR writes them, dates by `dateFormat`; NULL is empty.
std::string textOf(const Value& value, const std::string& dateFormat);

// Whether a simple CASE's selector equals a WHEN value: never for NULL; text
// meeting a number is read as a number, as Oracle compares them.
bool sameValue(const Value& a, const Value& b);

}  // namespace engine::plsql
