// Conversions between day counts and Qt's dates, and the clock tests can freeze.
#include "platform/format/date_time.h"

#include <cmath>

namespace format {

namespace {

constexpr qint64 millisecondsPerDay = 24LL * 60 * 60 * 1000;

QDate dayZero()
{
    return QDate(1899, 12, 30);
}

const FrozenClock* frozenClock = nullptr;

}  // namespace

DateTime toDateTime(const QDateTime& value)
{
    const double days = static_cast<double>(dayZero().daysTo(value.date()));
    const double fraction = static_cast<double>(value.time().msecsSinceStartOfDay()) / millisecondsPerDay;
    // Before day 0 the integral part counts back but the time still counts forward.
    return days < 0 ? days - fraction : days + fraction;
}

DateTime toDateTime(const QDate& value)
{
    return static_cast<double>(dayZero().daysTo(value));
}

QDateTime toQDateTime(DateTime value)
{
    const double wholeDays = std::trunc(value);
    qint64 milliseconds = std::llround(std::fabs(value - wholeDays) * millisecondsPerDay);
    QDate day = dayZero().addDays(static_cast<qint64>(wholeDays));
    // Rounded up to the next midnight; the time counts forward before day 0 too.
    if (milliseconds >= millisecondsPerDay) {
        milliseconds -= millisecondsPerDay;
        day = day.addDays(1);
    }
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds)));
}

QDate toQDate(DateTime value)
{
    return toQDateTime(value).date();
}

QDateTime clockNow()
{
    return frozenClock ? frozenClock->frozenAt_ : QDateTime::currentDateTime();
}

DateTime now()
{
    return toDateTime(clockNow());
}

DateTime today()
{
    return toDateTime(clockNow().date());
}

FrozenClock::FrozenClock(const QDateTime& frozenAt) : previous_(frozenClock), frozenAt_(frozenAt)
{
    frozenClock = this;
}

FrozenClock::~FrozenClock()
{
    frozenClock = previous_;
}

void FrozenClock::set(const QDateTime& frozenAt)
{
    frozenAt_ = frozenAt;
}

}  // namespace format
