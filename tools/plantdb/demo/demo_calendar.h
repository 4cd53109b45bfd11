// Calendar arithmetic for the demo: civil dates as the engine's day counts
// (days since 1899-12-30), without the local time zone.
#pragma once

#include <cstdint>

namespace plantdb::demo {

struct CivilDate {
    int year, month, day;
};

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t daysFromEpoch(CivilDate date)
{
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

constexpr CivilDate civilFromEpoch(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<int>(days - era * 146097);
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int mp = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(yearOfEra + era * 400) + (month <= 2 ? 1 : 0), month, day};
}

inline constexpr std::int64_t kEpochDayCount = 25569;  // 1970-01-01 as a day count

constexpr double dayCount(CivilDate date)
{
    return static_cast<double>(daysFromEpoch(date) + kEpochDayCount);
}

constexpr CivilDate civilDate(double dayCount)
{
    return civilFromEpoch(static_cast<std::int64_t>(dayCount) - kEpochDayCount);
}

inline constexpr double kHour = 1.0 / 24;
inline constexpr double kMinute = kHour / 60;

}  // namespace plantdb::demo
