// The data layer's DateTimeValue and Qt's local date-time, through the
// formatting library's day-count conversions.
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
