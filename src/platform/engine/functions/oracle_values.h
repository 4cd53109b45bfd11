// Oracle's conversions between numbers, dates and text, as plain C++ for the
// engine and the ora_* functions. Dates are day counts from 1899-12-30 with the
// time of day as the fraction; Oracle DATE keeps whole seconds.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class Decimal;

// A failure worded as Oracle words it: the text starts with "ORA-nnnnn: ".
class OracleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kDefaultDateFormat = "DD/MM/YYYY";

// ---- Numbers ----

// A number as Oracle's implicit conversion writes it: shortest form, no trailing
// zeros, no 0 before the point (".5", "-.5", "1000000"); scientific notation only
// past 64 characters.
std::string numberText(double value);
std::string numberText(std::int64_t value);

// TO_CHAR(number, format) with the elements 9 0 . , D G $ B S MI PR FM TM.
// An unknown element is ORA-01481.
std::string formatNumber(const Decimal& value, std::string_view format);

// TO_NUMBER(text, format); ORA-01722 when the text is not a number.
Decimal parseNumber(std::string_view text, std::string_view format);

// ---- Dates ----

struct CivilDateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const CivilDateTime&, const CivilDateTime&) = default;
};

// The calendar is proleptic Gregorian; a day count is rounded to whole seconds.
double daysFromCivil(const CivilDateTime& dateTime);
CivilDateTime civilFromDays(double days);

// TO_CHAR(date, format): DD MM YYYY YY HH24 MI SS AM DAY MON ... (English names).
// An unknown element is ORA-01821.
std::string formatDate(double days, std::string_view format);

// TO_DATE(text, format). Fields the format lacks come from `today` (year, month)
// or default to the first day at midnight, as Oracle does.
double parseDate(std::string_view text, std::string_view format, double today);

// TRUNC(date, unit) and ROUND(date, unit), unit as in 'DD', 'MM', 'YYYY', 'HH24'.
double truncateDate(double days, std::string_view unit);
double roundDate(double days, std::string_view unit);

double addMonths(double days, int months);
// A date plus a year-month interval: the day is kept, and a day the month lacks
// is ORA-01839 (where ADD_MONTHS moves it to the month's end).
double addIntervalMonths(double days, std::int64_t months);
double monthsBetween(double later, double earlier);
double lastDayOfMonth(double days);
// NEXT_DAY: the first day after `days` named by the first three letters of
// `dayName` (English), at the same time; ORA-01846 for a name of no day.
double nextDay(double days, std::string_view dayName);

}  // namespace engine
