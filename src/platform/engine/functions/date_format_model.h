// Datetime format models ('DD/MM/YYYY HH24:MI:SS') read into elements, shared by
// TO_CHAR and TO_DATE. Element names match in any letter case; the case they are
// written in decides the case of spelled-out words ('Month' → "January").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class DateElement {
    Literal,       // punctuation or "quoted text"
    FillMode,      // FM
    Exact,         // FX
    Era,           // AD, BC
    EraDots,       // A.D., B.C.
    Meridian,      // AM, PM
    MeridianDots,  // A.M., P.M.
    Century,       // CC
    DayOfWeek,     // D
    DayName,       // DAY
    DayAbbreviation,  // DY
    DayOfMonth,    // DD
    DayOfYear,     // DDD
    Hour12,        // HH, HH12
    Hour24,        // HH24
    IsoWeek,       // IW
    IsoYear,       // IYYY
    Julian,        // J
    Minute,        // MI
    Month,         // MM
    MonthName,     // MONTH
    MonthAbbreviation,  // MON
    Quarter,       // Q
    RomanMonth,    // RM
    Second,        // SS
    SecondsOfDay,  // SSSSS
    WeekOfMonth,   // W
    WeekOfYear,    // WW
    Year1,         // Y
    Year2,         // YY
    Year3,         // YYY
    Year4,         // YYYY
    RoundYear2,    // RR
    RoundYear4,    // RRRR
};

enum class LetterCase { Upper, Capitalized, Lower };

struct DateToken {
    DateElement element = DateElement::Literal;
    std::string literal;  // the text of a Literal
    LetterCase letterCase = LetterCase::Upper;
};

// ORA-01821 for a letter sequence that is no element.
std::vector<DateToken> parseDateFormat(std::string_view format);

std::string spelled(std::string_view upperText, LetterCase letterCase);

extern const char* const kMonthNames[12];  // upper case, January first
extern const char* const kDayNames[7];     // upper case, Sunday first
extern const char* const kRomanMonths[12];

}  // namespace engine
