// Date-time values as the system keeps them: a double day count from 1899-12-30
// (day 0) with the time of day as the fraction; 0.125 is 3 hours. Before day 0 the
// fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00.
// Values are local wall-clock time; conversions are exact to the millisecond.
//
//   toolkit::DateTime d = toolkit::toDateTime(QDate(2024, 3, 5));   // 45356
//   QDateTime q = toolkit::toQDateTime(d);
//   toolkit::DateTime n = toolkit::now();   // through the clock
//   toolkit::FrozenClock frozen(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));  // tests
#pragma once

#include <QDate>
#include <QDateTime>

namespace toolkit {

using DateTime = double;

DateTime toDateTime(const QDateTime& value);
DateTime toDateTime(const QDate& value);
QDateTime toQDateTime(DateTime value);
QDate toQDate(DateTime value);

// The local date and time, and today at midnight, from the clock.
DateTime now();
DateTime today();

// While one lives, now() and today() give its time instead of the system clock's.
// Not nested across threads; meant for tests.
class FrozenClock {
public:
    explicit FrozenClock(const QDateTime& frozenAt);
    ~FrozenClock();
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;

    void set(const QDateTime& frozenAt);

private:
    const FrozenClock* previous_;
    QDateTime frozenAt_;
    friend QDateTime clockNow();
};

// The clock's reading as a QDateTime (local time).
QDateTime clockNow();

}  // namespace toolkit
