// Date-time values as the system keeps them: a double day count from 1899-12-30
// (day 0) with the time of day as the fraction; 0.125 is 3 hours. Before day 0 the
// fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00.
// Values are local wall-clock time; conversions are exact to the millisecond.
//
//   format::DateTime d = format::toDateTime(QDate(2024, 3, 5));   // 45356
//   QDateTime q = format::toQDateTime(d);
//   format::DateTime n = format::now();   // through the clock
//   format::FrozenClock frozen(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));  // tests
#pragma once

#include "platform/format/format_export.h"

#include <QDate>
#include <QDateTime>

namespace format {

using DateTime = double;

FORMAT_EXPORT DateTime toDateTime(const QDateTime& value);
FORMAT_EXPORT DateTime toDateTime(const QDate& value);
FORMAT_EXPORT QDateTime toQDateTime(DateTime value);
FORMAT_EXPORT QDate toQDate(DateTime value);

// The local date and time, and today at midnight, from the clock.
FORMAT_EXPORT DateTime now();
FORMAT_EXPORT DateTime today();

// While one lives, now() and today() give its time instead of the system clock's.
// Not nested across threads; meant for tests.
class FORMAT_EXPORT FrozenClock {
public:
    explicit FrozenClock(const QDateTime& frozenAt);
    ~FrozenClock();
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;

    void set(const QDateTime& frozenAt);

private:
    const FrozenClock* previous_;
    QDateTime frozenAt_;
    friend FORMAT_EXPORT QDateTime clockNow();
};

// The clock's reading as a QDateTime (local time).
FORMAT_EXPORT QDateTime clockNow();

}  // namespace format
