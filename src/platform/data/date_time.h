// Conversions between the day count of DateTimeValue (days from 1899-12-30, the
// time of day as the fraction) and Qt's local date-time. The only place that knows
// the encoding: a negative day count keeps its time of day as a positive fraction
// (-1.25 is 1899-12-29 06:00).
#pragma once

#include "platform/data/driver.h"

#include <QDateTime>

namespace data {

// Times are kept to the millisecond.
DATAACCESS_EXPORT QDateTime toQDateTime(DateTimeValue value);
DATAACCESS_EXPORT DateTimeValue toDateTimeValue(const QDateTime& dateTime);
DATAACCESS_EXPORT DateTimeValue toDateTimeValue(QDate date);

// The same day at midnight.
DATAACCESS_EXPORT DateTimeValue dateOnly(DateTimeValue value);

}  // namespace data
