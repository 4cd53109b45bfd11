// Calendar arithmetic, and the date functions built on it: TRUNC and ROUND of
// dates, ADD_MONTHS, MONTHS_BETWEEN and LAST_DAY.
#include "platform/engine/functions/calendar.h"

#include "platform/engine/functions/ascii_text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr std::int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a day number
constexpr std::int64_t kFirstSecond = -693593LL * kSecondsPerDay;  // 0001-01-01 00:00:00
constexpr std::int64_t kLastSecond = 2958466LL * kSecondsPerDay - 1;  // 9999-12-31 23:59:59

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days from 1970-01-01 (H. Hinnant's days_from_civil).
std::int64_t unixDays(int year, int month, int day)
{
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t secondsOfDay(const CivilDateTime& dateTime)
{
    return dateTime.hour * 3600 + dateTime.minute * 60 + dateTime.second;
}

double daysFromSeconds(std::int64_t seconds)
{
    return static_cast<double>(seconds) / kSecondsPerDay;
}

enum class Unit { Century, Year, IsoYear, Quarter, Month, Week, IsoWeekUnit, MonthWeek, Day, WeekStart, Hour, Minute };

Unit unitFromName(std::string_view name)
{
    const std::string unit = asciiUpper(name);
    struct Alias {
        const char* name;
        Unit unit;
    };
    static constexpr Alias aliases[] = {
        {"CC", Unit::Century},   {"SCC", Unit::Century},    {"SYYYY", Unit::Year},    {"YYYY", Unit::Year},
        {"YEAR", Unit::Year},    {"SYEAR", Unit::Year},     {"YYY", Unit::Year},      {"YY", Unit::Year},
        {"Y", Unit::Year},       {"IYYY", Unit::IsoYear},   {"IYY", Unit::IsoYear},   {"IY", Unit::IsoYear},
        {"I", Unit::IsoYear},    {"Q", Unit::Quarter},      {"MONTH", Unit::Month},   {"MON", Unit::Month},
        {"MM", Unit::Month},     {"RM", Unit::Month},       {"WW", Unit::Week},       {"IW", Unit::IsoWeekUnit},
        {"W", Unit::MonthWeek},  {"DDD", Unit::Day},        {"DD", Unit::Day},        {"J", Unit::Day},
        {"DAY", Unit::WeekStart}, {"DY", Unit::WeekStart},  {"D", Unit::WeekStart},   {"HH", Unit::Hour},
        {"HH12", Unit::Hour},    {"HH24", Unit::Hour},      {"MI", Unit::Minute},
    };
    for (const Alias& alias : aliases)
        if (unit == alias.name)
            return alias.unit;
    throw OracleError("ORA-01821: date format not recognized");
}

// The start of the unit's period that holds `dateTime`, as seconds.
std::int64_t periodStart(const CivilDateTime& dateTime, Unit unit)
{
    const std::int64_t day = dayNumber(dateTime.year, dateTime.month, dateTime.day);
    auto startOf = [](std::int64_t dayNumber) { return dayNumber * kSecondsPerDay; };
    switch (unit) {
    case Unit::Century:
        return startOf(::engine::dayNumber((dateTime.year - 1) / 100 * 100 + 1, 1, 1));
    case Unit::Year:
        return startOf(::engine::dayNumber(dateTime.year, 1, 1));
    case Unit::IsoYear:
        return startOf(isoYearStart(isoWeek(day).year));
    case Unit::Quarter:
        return startOf(::engine::dayNumber(dateTime.year, (dateTime.month - 1) / 3 * 3 + 1, 1));
    case Unit::Month:
        return startOf(::engine::dayNumber(dateTime.year, dateTime.month, 1));
    case Unit::Week:  // weeks counted from January 1
        return startOf(day - (dayOfYear(dateTime) - 1) % 7);
    case Unit::IsoWeekUnit:
        return startOf(day - (weekdayFromMonday(day) - 1));
    case Unit::MonthWeek:  // weeks counted from the first of the month
        return startOf(day - (dateTime.day - 1) % 7);
    case Unit::Day:
        return startOf(day);
    case Unit::WeekStart:
        return startOf(day - (weekdayFromSunday(day) - 1));
    case Unit::Hour:
        return startOf(day) + dateTime.hour * 3600;
    case Unit::Minute:
        return startOf(day) + dateTime.hour * 3600 + dateTime.minute * 60;
    }
    return startOf(day);
}

// Where ROUND goes up to the next period: Oracle's documented midpoints.
std::int64_t roundingPoint(const CivilDateTime& dateTime, Unit unit, std::int64_t start)
{
    const CivilDateTime first = civilFromSeconds(start);
    switch (unit) {
    case Unit::Century:
        return dayNumber(first.year + 50, 1, 1) * kSecondsPerDay;
    case Unit::Year:
        return dayNumber(dateTime.year, 7, 1) * kSecondsPerDay;
    case Unit::IsoYear:
        return dayNumber(isoWeek(start / kSecondsPerDay).year, 7, 1) * kSecondsPerDay;
    case Unit::Quarter:
        return dayNumber(first.year, first.month + 1, 16) * kSecondsPerDay;
    case Unit::Month:
        return dayNumber(first.year, first.month, 16) * kSecondsPerDay;
    case Unit::Week:
    case Unit::IsoWeekUnit:
    case Unit::MonthWeek:
    case Unit::WeekStart:
        return start + 7 * kSecondsPerDay / 2;
    case Unit::Day:
        return start + kSecondsPerDay / 2;
    case Unit::Hour:
        return start + 1800;
    case Unit::Minute:
        return start + 30;
    }
    return start;
}

std::int64_t nextPeriodStart(Unit unit, std::int64_t start)
{
    const CivilDateTime first = civilFromSeconds(start);
    switch (unit) {
    case Unit::Century:
        return secondsFromCivil({first.year + 100, 1, 1});
    case Unit::Year:
        return secondsFromCivil({first.year + 1, 1, 1});
    case Unit::IsoYear:
        return isoYearStart(isoWeek(start / kSecondsPerDay).year + 1) * kSecondsPerDay;
    case Unit::Quarter:
        return first.month >= 10 ? secondsFromCivil({first.year + 1, 1, 1})
                                 : secondsFromCivil({first.year, first.month + 3, 1});
    case Unit::Month:
        return first.month == 12 ? secondsFromCivil({first.year + 1, 1, 1})
                                 : secondsFromCivil({first.year, first.month + 1, 1});
    case Unit::Week:
    case Unit::IsoWeekUnit:
    case Unit::MonthWeek:
    case Unit::WeekStart:
        return start + 7 * kSecondsPerDay;
    case Unit::Day:
        return start + kSecondsPerDay;
    case Unit::Hour:
        return start + 3600;
    case Unit::Minute:
        return start + 60;
    }
    return start;
}

}  // namespace

void yearOutOfRange()
{
    throw OracleError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

std::int64_t dayNumber(int year, int month, int day)
{
    return unixDays(year, month, day) + kUnixEpochDay;
}

void setDate(CivilDateTime& dateTime, std::int64_t dayNumber)
{
    // H. Hinnant's civil_from_days
    const std::int64_t z = dayNumber - kUnixEpochDay + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    dateTime.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    dateTime.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    dateTime.year = static_cast<int>(yearOfEra + era * 400 + (dateTime.month <= 2 ? 1 : 0));
}

std::int64_t secondsFromDays(double days)
{
    const double seconds = std::round(days * kSecondsPerDay);
    if (!(seconds >= static_cast<double>(kFirstSecond) && seconds <= static_cast<double>(kLastSecond)))
        yearOutOfRange();
    return static_cast<std::int64_t>(seconds);
}

CivilDateTime civilFromSeconds(std::int64_t seconds)
{
    CivilDateTime result;
    const std::int64_t day = floorDiv(seconds, kSecondsPerDay);
    const auto time = static_cast<int>(seconds - day * kSecondsPerDay);
    setDate(result, day);
    result.hour = time / 3600;
    result.minute = time / 60 % 60;
    result.second = time % 60;
    return result;
}

std::int64_t secondsFromCivil(const CivilDateTime& dateTime)
{
    if (dateTime.year < 1 || dateTime.year > 9999)
        yearOutOfRange();
    return dayNumber(dateTime.year, dateTime.month, dateTime.day) * kSecondsPerDay + secondsOfDay(dateTime);
}

int dayOfYear(const CivilDateTime& dateTime)
{
    return static_cast<int>(dayNumber(dateTime.year, dateTime.month, dateTime.day) - dayNumber(dateTime.year, 1, 1)) + 1;
}

int weekdayFromSunday(std::int64_t dayNumber)
{
    return static_cast<int>(((dayNumber + 6) % 7 + 7) % 7) + 1;  // day 0 was a Saturday
}

int weekdayFromMonday(std::int64_t dayNumber)
{
    return static_cast<int>(((dayNumber + 5) % 7 + 7) % 7) + 1;
}

IsoWeek isoWeek(std::int64_t dayNumber)
{
    // The week belongs to the year that holds its Thursday.
    const std::int64_t thursday = dayNumber + 4 - weekdayFromMonday(dayNumber);
    CivilDateTime date;
    setDate(date, thursday);
    return {date.year, (dayOfYear(date) - 1) / 7 + 1};
}

std::int64_t isoYearStart(int isoYear)
{
    const std::int64_t january4 = dayNumber(isoYear, 1, 4);
    return january4 - (weekdayFromMonday(january4) - 1);
}

double daysFromCivil(const CivilDateTime& dateTime)
{
    return daysFromSeconds(secondsFromCivil(dateTime));
}

CivilDateTime civilFromDays(double days)
{
    return civilFromSeconds(secondsFromDays(days));
}

double truncateDate(double days, std::string_view unit)
{
    return daysFromSeconds(periodStart(civilFromDays(days), unitFromName(unit)));
}

double roundDate(double days, std::string_view unitName)
{
    const Unit unit = unitFromName(unitName);
    const std::int64_t seconds = secondsFromDays(days);
    const CivilDateTime dateTime = civilFromSeconds(seconds);
    const std::int64_t start = periodStart(dateTime, unit);
    if (seconds < roundingPoint(dateTime, unit, start))
        return daysFromSeconds(start);
    return daysFromSeconds(nextPeriodStart(unit, start));
}

namespace {

// The date `months` months on, its day unchecked against the new month.
CivilDateTime movedByMonths(double days, std::int64_t months)
{
    CivilDateTime dateTime = civilFromDays(days);
    const std::int64_t monthIndex = static_cast<std::int64_t>(dateTime.year) * 12 + (dateTime.month - 1) + months;
    if (monthIndex < 12 || monthIndex >= 10000 * 12)
        yearOutOfRange();
    dateTime.year = static_cast<int>(monthIndex / 12);
    dateTime.month = static_cast<int>(monthIndex % 12) + 1;
    return dateTime;
}

}  // namespace

double addMonths(double days, int months)
{
    const CivilDateTime original = civilFromDays(days);
    const bool lastDay = original.day == daysInMonth(original.year, original.month);
    CivilDateTime dateTime = movedByMonths(days, months);
    const int last = daysInMonth(dateTime.year, dateTime.month);
    if (lastDay || dateTime.day > last)
        dateTime.day = last;
    return daysFromCivil(dateTime);
}

double addIntervalMonths(double days, std::int64_t months)
{
    CivilDateTime dateTime = movedByMonths(days, months);
    if (dateTime.day > daysInMonth(dateTime.year, dateTime.month))
        throw OracleError("ORA-01839: date not valid for month specified");
    return daysFromCivil(dateTime);
}

double monthsBetween(double later, double earlier)
{
    const CivilDateTime a = civilFromDays(later);
    const CivilDateTime b = civilFromDays(earlier);
    const double months = (a.year - b.year) * 12.0 + (a.month - b.month);
    const bool bothLast = a.day == daysInMonth(a.year, a.month) && b.day == daysInMonth(b.year, b.month);
    if (a.day == b.day || bothLast)
        return months;
    // The rest counts in months of 31 days, the time of day included.
    const double dayA = a.day + static_cast<double>(secondsOfDay(a)) / kSecondsPerDay;
    const double dayB = b.day + static_cast<double>(secondsOfDay(b)) / kSecondsPerDay;
    return months + (dayA - dayB) / 31.0;
}

double lastDayOfMonth(double days)
{
    CivilDateTime dateTime = civilFromDays(days);
    dateTime.day = daysInMonth(dateTime.year, dateTime.month);
    return daysFromCivil(dateTime);
}

double nextDay(double days, std::string_view dayName)
{
    static constexpr std::string_view kAbbreviations[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    const std::string wanted = asciiUpper(dayName.substr(0, 3));
    const auto found = std::find(std::begin(kAbbreviations), std::end(kAbbreviations), wanted);
    if (found == std::end(kAbbreviations))
        throw OracleError("ORA-01846: not a valid day of the week");
    const std::int64_t seconds = secondsFromDays(days);
    const int weekday = weekdayFromSunday(floorDiv(seconds, kSecondsPerDay));
    const int ahead = (static_cast<int>(found - std::begin(kAbbreviations)) + 1 - weekday + 6) % 7 + 1;
    return daysFromSeconds(seconds + std::int64_t{ahead} * kSecondsPerDay);
}

}  // namespace engine
