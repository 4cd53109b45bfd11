// Calendar arithmetic on day numbers (whole days from 1899-12-30) in the
// proleptic Gregorian calendar that TDateTime uses, years 1 to 9999.
#pragma once

#include "platform/engine/functions/oracle_values.h"

#include <cstdint>

namespace engine {

constexpr int kSecondsPerDay = 86400;
constexpr std::int64_t kJulianDayOfDayZero = 2415019;  // 1899-12-30 as Oracle's J counts it

bool isLeapYear(int year);
int daysInMonth(int year, int month);
std::int64_t dayNumber(int year, int month, int day);
// Sets year, month and day of `dateTime`; the time is left alone.
void setDate(CivilDateTime& dateTime, std::int64_t dayNumber);

// Seconds from 1899-12-30 00:00, rounded to the second; ORA-01841 outside years 1-9999.
std::int64_t secondsFromDays(double days);
CivilDateTime civilFromSeconds(std::int64_t seconds);
std::int64_t secondsFromCivil(const CivilDateTime& dateTime);

int dayOfYear(const CivilDateTime& dateTime);
int weekdayFromSunday(std::int64_t dayNumber);  // 1 = Sunday ... 7 = Saturday
int weekdayFromMonday(std::int64_t dayNumber);  // 1 = Monday ... 7 = Sunday

struct IsoWeek {
    int year = 0;
    int week = 0;
};
IsoWeek isoWeek(std::int64_t dayNumber);
std::int64_t isoYearStart(int isoYear);  // the Monday of its week 1

[[noreturn]] void yearOutOfRange();

}  // namespace engine
