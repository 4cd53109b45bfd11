// Day counts from 1899-12-30 and Qt date-times.
#include "platform/data/date_time.h"

#include <cmath>

namespace data {
namespace {

constexpr qint64 kMsecsPerDay = 24 * 60 * 60 * 1000;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

}  // namespace

QDateTime toQDateTime(DateTimeValue value)
{
    const double whole = std::trunc(value.days);
    qint64 msecs = std::llround(std::fabs(value.days - whole) * kMsecsPerDay);
    QDate date = epoch().addDays(qint64(whole));
    if (msecs >= kMsecsPerDay) {  // a fraction that rounds up to the next midnight
        msecs -= kMsecsPerDay;
        date = date.addDays(1);
    }
    // Wall-clock time of that day, never shifted by a daylight-saving gap.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

DateTimeValue toDateTimeValue(const QDateTime& dateTime)
{
    const double days = double(epoch().daysTo(dateTime.date()));
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / kMsecsPerDay;
    return DateTimeValue{days < 0 ? days - fraction : days + fraction};
}

DateTimeValue toDateTimeValue(QDate date)
{
    return DateTimeValue{double(epoch().daysTo(date))};
}

DateTimeValue dateOnly(DateTimeValue value)
{
    return DateTimeValue{std::trunc(value.days)};
}

}  // namespace data
