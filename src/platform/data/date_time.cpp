// DateTimeValue to and from Qt's date-times by way of the formatting library.
#include "platform/data/date_time.h"

#include "platform/format/date_time.h"

#include <cmath>

namespace data {

QDateTime toQDateTime(DateTimeValue value)
{
    return format::toQDateTime(value.days);
}

DateTimeValue toDateTimeValue(const QDateTime& dateTime)
{
    return DateTimeValue{format::toDateTime(dateTime)};
}

DateTimeValue toDateTimeValue(QDate date)
{
    return DateTimeValue{format::toDateTime(date)};
}

DateTimeValue dateOnly(DateTimeValue value)
{
    return DateTimeValue{std::trunc(value.days)};
}

}  // namespace data
