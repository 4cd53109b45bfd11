// TO_DATE: text read by a datetime format model, with Oracle's lenient rules
// (any punctuation matches any punctuation, short numbers end at a non-digit,
// trailing time fields may be left out) unless FX asks for an exact match.
#include "platform/engine/functions/ascii_text.h"
#include "platform/engine/functions/calendar.h"
#include "platform/engine/functions/date_format_model.h"
#include "platform/engine/functions/oracle_values.h"

#include <optional>
#include <string>

namespace engine {

namespace {

[[noreturn]] void fail(const char* message)
{
    throw OracleError(message);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAlphanumeric(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isTimeElement(DateElement element)
{
    switch (element) {
    case DateElement::Hour12:
    case DateElement::Hour24:
    case DateElement::Minute:
    case DateElement::Second:
    case DateElement::SecondsOfDay:
    case DateElement::Meridian:
    case DateElement::MeridianDots:
    case DateElement::Literal:
    case DateElement::FillMode:
    case DateElement::Exact:
        return true;
    default:
        return false;
    }
}

// The most digits a numeric element reads; 0 for elements that are not numbers.
int digitsOf(DateElement element)
{
    switch (element) {
    case DateElement::DayOfWeek:
    case DateElement::Year1: return 1;
    case DateElement::DayOfMonth:
    case DateElement::Hour12:
    case DateElement::Hour24:
    case DateElement::Minute:
    case DateElement::Month:
    case DateElement::Second:
    case DateElement::Year2:
    case DateElement::RoundYear2: return 2;
    case DateElement::DayOfYear:
    case DateElement::Year3: return 3;
    case DateElement::Year4:
    case DateElement::RoundYear4: return 4;
    case DateElement::SecondsOfDay: return 5;
    case DateElement::Julian: return 7;
    default: return 0;
    }
}

// The fields read so far; each may be given once.
struct Fields {
    std::optional<int> year, month, day, dayOfYear, hour24, hour12, minute, second, secondsOfDay, julian;
    std::optional<bool> afternoon;
    bool weekday = false;

    template <typename T>
    static void set(std::optional<T>& field, T value)
    {
        if (field)
            fail("ORA-01810: format code appears twice");
        field = value;
    }
};

class DateReader {
public:
    DateReader(std::string_view text, double today) : text_(text), today_(civilFromDays(today)) {}

    double read(const std::vector<DateToken>& tokens)
    {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (!exact_)
                skipBlanks();
            if (atEnd() && tokens[i].element != DateElement::Literal) {
                for (std::size_t rest = i; rest < tokens.size(); ++rest)
                    if (!isTimeElement(tokens[rest].element))
                        fail("ORA-01840: input value not long enough for date format");
                break;
            }
            readToken(tokens[i], nextIsNumber(tokens, i));
        }
        skipBlanks();
        if (!atEnd())
            fail("ORA-01830: date format picture ends before converting entire input string");
        return assemble();
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }

    void skipBlanks()
    {
        while (!atEnd() && text_[pos_] == ' ')
            ++pos_;
    }

    static bool nextIsNumber(const std::vector<DateToken>& tokens, std::size_t i)
    {
        for (std::size_t next = i + 1; next < tokens.size(); ++next) {
            if (tokens[next].element == DateElement::FillMode || tokens[next].element == DateElement::Exact)
                continue;
            return digitsOf(tokens[next].element) > 0;
        }
        return false;
    }

    int number(int maxDigits)
    {
        const std::size_t start = pos_;
        int value = 0;
        while (!atEnd() && isDigit(text_[pos_]) && pos_ - start < static_cast<std::size_t>(maxDigits))
            value = value * 10 + (text_[pos_++] - '0');
        if (pos_ == start)
            fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        if (exact_ && pos_ - start < static_cast<std::size_t>(maxDigits))
            fail("ORA-01862: the numeric value does not match the length of the format item");
        return value;
    }

    // Matches one of `words` (upper case) at the current position, in any letter case.
    std::optional<int> word(const char* const* words, int count, std::size_t length = 0)
    {
        const std::string ahead = asciiUpper(text_.substr(pos_));
        for (int i = 0; i < count; ++i) {
            std::string_view candidate = words[i];
            if (length)
                candidate = candidate.substr(0, length);
            if (ahead.compare(0, candidate.size(), candidate) == 0) {
                pos_ += candidate.size();
                return i;
            }
        }
        return std::nullopt;
    }

    // Full month names, then abbreviations, then digits: Oracle tries them all.
    int month(bool numbersToo)
    {
        if (auto found = word(kMonthNames, 12))
            return *found + 1;
        if (auto found = word(kMonthNames, 12, 3))
            return *found + 1;
        if (numbersToo && !atEnd() && isDigit(text_[pos_]))
            return number(2);
        fail("ORA-01843: not a valid month");
    }

    void literal(std::string_view expected)
    {
        for (char c : expected) {
            if (exact_ || isAlphanumeric(c)) {
                if (atEnd() || asciiUpper(text_.substr(pos_, 1))[0] != asciiUpper(std::string_view(&c, 1))[0])
                    fail("ORA-01861: literal does not match format string");
                ++pos_;
            } else if (c == ' ') {
                skipBlanks();
            } else if (!atEnd() && !isAlphanumeric(text_[pos_])) {
                ++pos_;  // any punctuation stands for any other; it may also be left out
            }
        }
    }

    struct YearDigits {
        int value;
        bool full;  // more than two digits: taken as written
    };

    YearDigits yearDigits(int maxDigits, bool numberFollows)
    {
        // Without a number right after it, a two-digit year element also takes four digits.
        const std::size_t start = pos_;
        const int value = number(numberFollows || exact_ ? maxDigits : 4);
        return {value, pos_ - start > 2};
    }

    void readToken(const DateToken& token, bool numberFollows)
    {
        static const char* const meridians[] = {"AM", "PM"};
        static const char* const meridiansDotted[] = {"A.M.", "P.M."};
        static const char* const eras[] = {"AD", "BC"};
        static const char* const erasDotted[] = {"A.D.", "B.C."};
        const int width = digitsOf(token.element);
        switch (token.element) {
        case DateElement::Literal: literal(token.literal); break;
        case DateElement::FillMode: break;
        case DateElement::Exact: exact_ = !exact_; break;
        case DateElement::Era:
        case DateElement::EraDots: {
            auto era = token.element == DateElement::Era ? word(eras, 2) : word(erasDotted, 2);
            if (!era)
                fail("ORA-01856: BC/B.C. or AD/A.D. required");
            if (*era == 1)
                yearOutOfRange();
            break;
        }
        case DateElement::Meridian:
        case DateElement::MeridianDots: {
            auto found = word(meridians, 2);
            if (!found)
                found = word(meridiansDotted, 2);
            if (!found)
                fail("ORA-01855: AM/A.M. or PM/P.M. required");
            Fields::set(fields_.afternoon, *found == 1);
            break;
        }
        case DateElement::DayName:
        case DateElement::DayAbbreviation:
            if (!word(kDayNames, 7) && !word(kDayNames, 7, 3))
                fail("ORA-01846: not a valid day of the week");
            markWeekday();
            break;
        case DateElement::DayOfWeek:
            if (int value = number(width); value < 1 || value > 7)
                fail("ORA-01846: not a valid day of the week");
            markWeekday();
            break;
        case DateElement::DayOfMonth: Fields::set(fields_.day, number(width)); break;
        case DateElement::DayOfYear: Fields::set(fields_.dayOfYear, number(width)); break;
        case DateElement::Hour12: Fields::set(fields_.hour12, number(width)); break;
        case DateElement::Hour24: Fields::set(fields_.hour24, number(width)); break;
        case DateElement::Minute: Fields::set(fields_.minute, number(width)); break;
        case DateElement::Second: Fields::set(fields_.second, number(width)); break;
        case DateElement::SecondsOfDay: Fields::set(fields_.secondsOfDay, number(width)); break;
        case DateElement::Julian: Fields::set(fields_.julian, number(width)); break;
        case DateElement::Month: Fields::set(fields_.month, month(true)); break;
        case DateElement::MonthName:
        case DateElement::MonthAbbreviation: Fields::set(fields_.month, month(false)); break;
        case DateElement::RomanMonth: {
            // Longest numerals first, so that "VIII" is not read as "V".
            static const char* const byLength[] = {"VIII", "III", "VII", "XII", "II", "IV", "VI",
                                                   "IX",   "XI",  "I",   "V",   "X"};
            static constexpr int monthOf[] = {8, 3, 7, 12, 2, 4, 6, 9, 11, 1, 5, 10};
            auto found = word(byLength, 12);
            if (!found)
                fail("ORA-01843: not a valid month");
            Fields::set(fields_.month, monthOf[*found]);
            break;
        }
        case DateElement::Year1:
        case DateElement::Year3: {
            const int modulus = token.element == DateElement::Year1 ? 10 : 1000;
            Fields::set(fields_.year, today_.year / modulus * modulus + number(width));
            break;
        }
        case DateElement::Year2:
        case DateElement::RoundYear2:
        case DateElement::Year4:
        case DateElement::RoundYear4: {
            const auto [value, full] = yearDigits(width, numberFollows);
            int year = value;
            if (token.element == DateElement::Year2 && !full)
                year = today_.year / 100 * 100 + value;
            else if (token.element != DateElement::Year4 && !full)
                year = roundYear(value);
            Fields::set(fields_.year, year);
            break;
        }
        case DateElement::Century:
        case DateElement::Quarter:
        case DateElement::WeekOfMonth:
        case DateElement::WeekOfYear:
        case DateElement::IsoWeek:
        case DateElement::IsoYear: fail("ORA-01820: format code cannot appear in date input format");
        }
    }

    void markWeekday()
    {
        if (fields_.weekday)
            fail("ORA-01810: format code appears twice");
        fields_.weekday = true;
    }

    // RR: a two-digit year near the current one (00-49 and 50-99 switch centuries).
    int roundYear(int twoDigits) const
    {
        const int century = today_.year / 100 * 100;
        const bool currentLow = today_.year % 100 < 50;
        if (twoDigits < 50)
            return currentLow ? century + twoDigits : century + 100 + twoDigits;
        return currentLow ? century - 100 + twoDigits : century + twoDigits;
    }

    double assemble() const
    {
        CivilDateTime result;
        result.year = fields_.year.value_or(today_.year);
        if (result.year < 1 || result.year > 9999)
            yearOutOfRange();
        result.month = fields_.month.value_or(today_.month);
        if (result.month < 1 || result.month > 12)
            fail("ORA-01843: not a valid month");
        result.day = fields_.day.value_or(1);
        if (result.day < 1 || result.day > 31)
            fail("ORA-01847: day of month must be between 1 and last day of month");
        if (result.day > daysInMonth(result.year, result.month))
            fail("ORA-01839: date not valid for month specified");
        if (fields_.dayOfYear) {
            const int length = isLeapYear(result.year) ? 366 : 365;
            if (*fields_.dayOfYear < 1 || *fields_.dayOfYear > length)
                fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
            setDate(result, dayNumber(result.year, 1, 1) + *fields_.dayOfYear - 1);
        }
        if (fields_.julian) {
            const std::int64_t day = *fields_.julian - kJulianDayOfDayZero;
            if (*fields_.julian < 1 || day < dayNumber(1, 1, 1))
                fail("ORA-01854: julian date must be between 1 and 5373484");
            setDate(result, day);
        }
        assembleTime(result);
        return daysFromCivil(result);
    }

    void assembleTime(CivilDateTime& result) const
    {
        if (fields_.hour24 && fields_.afternoon)
            fail("ORA-01818: 'HH24' precludes use of meridian indicator");
        if (fields_.hour24) {
            if (*fields_.hour24 > 23)
                fail("ORA-01850: hour must be between 0 and 23");
            result.hour = *fields_.hour24;
        } else if (fields_.hour12) {
            if (*fields_.hour12 < 1 || *fields_.hour12 > 12)
                fail("ORA-01849: hour must be between 1 and 12");
            result.hour = *fields_.hour12 % 12 + (fields_.afternoon.value_or(false) ? 12 : 0);
        }
        result.minute = fields_.minute.value_or(0);
        if (result.minute > 59)
            fail("ORA-01851: minutes must be between 0 and 59");
        result.second = fields_.second.value_or(0);
        if (result.second > 59)
            fail("ORA-01852: seconds must be between 0 and 59");
        if (fields_.secondsOfDay) {
            if (*fields_.secondsOfDay > kSecondsPerDay - 1)
                fail("ORA-01853: seconds in day must be between 0 and 86399");
            result.hour = *fields_.secondsOfDay / 3600;
            result.minute = *fields_.secondsOfDay / 60 % 60;
            result.second = *fields_.secondsOfDay % 60;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    CivilDateTime today_;
    bool exact_ = false;
    Fields fields_;
};

}  // namespace

double parseDate(std::string_view text, std::string_view format, double today)
{
    return DateReader(text, today).read(parseDateFormat(format));
}

}  // namespace engine
