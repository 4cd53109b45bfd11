// Reading datetime format models into elements.
#include "platform/engine/functions/date_format_model.h"

#include "platform/engine/functions/ascii_text.h"
#include "platform/engine/functions/oracle_values.h"

namespace engine {

const char* const kMonthNames[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDayNames[7] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char* const kRomanMonths[12] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

namespace {

struct ElementName {
    std::string_view name;
    DateElement element;
};

// Longest names first, so that "MONTH" wins over "MON" and "DDD" over "DD".
constexpr ElementName kElementNames[] = {
    {"SSSSS", DateElement::SecondsOfDay},
    {"MONTH", DateElement::MonthName},
    {"A.M.", DateElement::MeridianDots},
    {"P.M.", DateElement::MeridianDots},
    {"A.D.", DateElement::EraDots},
    {"B.C.", DateElement::EraDots},
    {"HH24", DateElement::Hour24},
    {"HH12", DateElement::Hour12},
    {"YYYY", DateElement::Year4},
    {"RRRR", DateElement::RoundYear4},
    {"IYYY", DateElement::IsoYear},
    {"YYY", DateElement::Year3},
    {"DDD", DateElement::DayOfYear},
    {"DAY", DateElement::DayName},
    {"MON", DateElement::MonthAbbreviation},
    {"HH", DateElement::Hour12},
    {"YY", DateElement::Year2},
    {"RR", DateElement::RoundYear2},
    {"MM", DateElement::Month},
    {"MI", DateElement::Minute},
    {"SS", DateElement::Second},
    {"DD", DateElement::DayOfMonth},
    {"DY", DateElement::DayAbbreviation},
    {"AM", DateElement::Meridian},
    {"PM", DateElement::Meridian},
    {"AD", DateElement::Era},
    {"BC", DateElement::Era},
    {"CC", DateElement::Century},
    {"IW", DateElement::IsoWeek},
    {"WW", DateElement::WeekOfYear},
    {"RM", DateElement::RomanMonth},
    {"FM", DateElement::FillMode},
    {"FX", DateElement::Exact},
    {"Y", DateElement::Year1},
    {"D", DateElement::DayOfWeek},
    {"Q", DateElement::Quarter},
    {"W", DateElement::WeekOfMonth},
    {"J", DateElement::Julian},
};

bool isAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

// 'MONTH' → upper, 'Month' → capitalized, 'month' → lower, as written.
LetterCase letterCaseOf(std::string_view written)
{
    std::string letters;
    for (char c : written)
        if (isAlphanumeric(c))
            letters += c;
    if (isLower(letters[0]))
        return LetterCase::Lower;
    if (letters.size() > 1 && isLower(letters[1]))
        return LetterCase::Capitalized;
    return LetterCase::Upper;
}

void appendLiteral(std::vector<DateToken>& tokens, std::string_view text)
{
    if (tokens.empty() || tokens.back().element != DateElement::Literal)
        tokens.push_back({DateElement::Literal, {}, LetterCase::Upper});
    tokens.back().literal += text;
}

}  // namespace

std::vector<DateToken> parseDateFormat(std::string_view format)
{
    const std::string upper = asciiUpper(format);
    std::vector<DateToken> tokens;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '"') {
            const std::size_t end = format.find('"', i + 1);
            if (end == std::string_view::npos)
                throw OracleError("ORA-01821: date format not recognized");
            appendLiteral(tokens, format.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (!isAlphanumeric(format[i])) {
            appendLiteral(tokens, format.substr(i, 1));
            ++i;
            continue;
        }
        const ElementName* match = nullptr;
        for (const ElementName& candidate : kElementNames) {
            if (upper.compare(i, candidate.name.size(), candidate.name) == 0) {
                match = &candidate;
                break;
            }
        }
        if (!match)
            throw OracleError("ORA-01821: date format not recognized");
        tokens.push_back({match->element, {}, letterCaseOf(format.substr(i, match->name.size()))});
        i += match->name.size();
    }
    return tokens;
}

std::string spelled(std::string_view upperText, LetterCase letterCase)
{
    switch (letterCase) {
    case LetterCase::Upper:
        return std::string(upperText);
    case LetterCase::Lower:
        return asciiLower(upperText);
    case LetterCase::Capitalized:
        break;
    }
    std::string result = asciiLower(upperText);
    for (char& c : result) {
        if (isAlphanumeric(c)) {
            c = asciiUpper(std::string_view(&c, 1))[0];
            break;
        }
    }
    return result;
}

}  // namespace engine
