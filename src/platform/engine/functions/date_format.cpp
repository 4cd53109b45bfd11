// TO_CHAR of a date: day counts written by a datetime format model.
#include "platform/engine/functions/calendar.h"
#include "platform/engine/functions/date_format_model.h"
#include "platform/engine/functions/oracle_values.h"

#include <string>

namespace engine {

namespace {

constexpr std::size_t kLongestMonthName = 9;  // SEPTEMBER
constexpr std::size_t kLongestDayName = 9;    // WEDNESDAY
constexpr std::size_t kLongestRomanMonth = 4;  // VIII

class DateWriter {
public:
    explicit DateWriter(double days)
        : time_(civilFromDays(days)), day_(dayNumber(time_.year, time_.month, time_.day))
    {}

    std::string write(const std::vector<DateToken>& tokens)
    {
        for (const DateToken& token : tokens)
            writeToken(token);
        return text_;
    }

private:
    void number(long value, int width)
    {
        std::string digits = std::to_string(value);
        if (padded_ && digits.size() < static_cast<std::size_t>(width))
            digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
        text_ += digits;
    }

    void word(std::string_view upperText, LetterCase letterCase, std::size_t width = 0)
    {
        std::string spelledText = spelled(upperText, letterCase);
        if (padded_ && spelledText.size() < width)
            spelledText.append(width - spelledText.size(), ' ');
        text_ += spelledText;
    }

    void writeToken(const DateToken& token)
    {
        const int hour12 = time_.hour % 12 == 0 ? 12 : time_.hour % 12;
        const bool afternoon = time_.hour >= 12;
        switch (token.element) {
        case DateElement::Literal: text_ += token.literal; break;
        case DateElement::FillMode: padded_ = !padded_; break;
        case DateElement::Exact: break;
        case DateElement::Era: word("AD", token.letterCase); break;
        case DateElement::EraDots: word("A.D.", token.letterCase); break;
        case DateElement::Meridian: word(afternoon ? "PM" : "AM", token.letterCase); break;
        case DateElement::MeridianDots: word(afternoon ? "P.M." : "A.M.", token.letterCase); break;
        case DateElement::Century: number((time_.year + 99) / 100, 2); break;
        case DateElement::DayOfWeek: number(weekdayFromSunday(day_), 1); break;
        case DateElement::DayName:
            word(kDayNames[weekdayFromSunday(day_) - 1], token.letterCase, kLongestDayName);
            break;
        case DateElement::DayAbbreviation:
            word(std::string_view(kDayNames[weekdayFromSunday(day_) - 1]).substr(0, 3), token.letterCase);
            break;
        case DateElement::DayOfMonth: number(time_.day, 2); break;
        case DateElement::DayOfYear: number(dayOfYear(time_), 3); break;
        case DateElement::Hour12: number(hour12, 2); break;
        case DateElement::Hour24: number(time_.hour, 2); break;
        case DateElement::IsoWeek: number(isoWeek(day_).week, 2); break;
        case DateElement::IsoYear: number(isoWeek(day_).year, 4); break;
        case DateElement::Julian: number(static_cast<long>(day_ + kJulianDayOfDayZero), 7); break;
        case DateElement::Minute: number(time_.minute, 2); break;
        case DateElement::Month: number(time_.month, 2); break;
        case DateElement::MonthName:
            word(kMonthNames[time_.month - 1], token.letterCase, kLongestMonthName);
            break;
        case DateElement::MonthAbbreviation:
            word(std::string_view(kMonthNames[time_.month - 1]).substr(0, 3), token.letterCase);
            break;
        case DateElement::Quarter: number((time_.month - 1) / 3 + 1, 1); break;
        case DateElement::RomanMonth:
            word(kRomanMonths[time_.month - 1], token.letterCase, kLongestRomanMonth);
            break;
        case DateElement::Second: number(time_.second, 2); break;
        case DateElement::SecondsOfDay: number(time_.hour * 3600L + time_.minute * 60 + time_.second, 5); break;
        case DateElement::WeekOfMonth: number((time_.day - 1) / 7 + 1, 1); break;
        case DateElement::WeekOfYear: number((dayOfYear(time_) - 1) / 7 + 1, 2); break;
        case DateElement::Year1: number(time_.year % 10, 1); break;
        case DateElement::Year2:
        case DateElement::RoundYear2: number(time_.year % 100, 2); break;
        case DateElement::Year3: number(time_.year % 1000, 3); break;
        case DateElement::Year4:
        case DateElement::RoundYear4: number(time_.year, 4); break;
        }
    }

    CivilDateTime time_;
    std::int64_t day_;
    bool padded_ = true;  // FM switches it off, a second FM back on
    std::string text_;
};

}  // namespace

std::string formatDate(double days, std::string_view format)
{
    return DateWriter(days).write(parseDateFormat(format));
}

}  // namespace engine
