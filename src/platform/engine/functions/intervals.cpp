// Reading INTERVAL literals field by field, and adding year-month intervals.
#include "platform/engine/functions/intervals.h"

#include "platform/engine/functions/oracle_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

constexpr std::array<std::string_view, 6> kFields = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
enum Field { Year, Month, Day, Hour, Minute, Second };

[[noreturn]] void invalid()
{
    throw OracleError("ORA-01867: the interval is invalid");
}

int fieldIndex(std::string_view name)
{
    const auto found = std::find(kFields.begin(), kFields.end(), name);
    if (found == kFields.end())
        invalid();
    return static_cast<int>(found - kFields.begin());
}

// The separator written before a trailing field.
char separatorBefore(int field)
{
    return field == Month ? '-' : field == Hour ? ' ' : ':';
}

std::string twoDigits(std::int64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value));
    return buffer;
}

std::string displayed(bool negative, std::int64_t leading, int precision, const std::string& rest)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%c%0*lld", negative ? '-' : '+', precision, static_cast<long long>(leading));
    return buffer + rest;
}

}  // namespace

Interval parseInterval(std::string_view text, std::string_view leadingName, std::string_view trailingName,
                       int leadingPrecision)
{
    const int leading = fieldIndex(leadingName);
    const int trailing = trailingName.empty() ? leading : fieldIndex(trailingName);
    if (trailing < leading || (leading <= Month) != (trailing <= Month))
        invalid();
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        invalid();
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+')
        ++i;
    std::array<double, 6> values{};
    for (int field = leading; field <= trailing; ++field) {
        if (field != leading) {
            if (i >= text.size() || text[i] != separatorBefore(field))
                invalid();
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == start)
            invalid();
        if (field == leading && static_cast<int>(i - start) > leadingPrecision)
            throw OracleError("ORA-01873: the leading precision of the interval is too small");
        if (field == Second && i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
                ++i;
        }
        values[static_cast<size_t>(field)] = std::stod(std::string(text.substr(start, i - start)));
    }
    if (text.find_first_not_of(' ', i) != std::string_view::npos)
        invalid();
    // A trailing field stays within its unit; the leading one may be any size.
    if (leading < Month && values[Month] > 11)
        throw OracleError("ORA-01843: not a valid month");
    if (leading < Hour && values[Hour] > 23)
        throw OracleError("ORA-01850: hour must be between 0 and 23");
    if (leading < Minute && values[Minute] > 59)
        throw OracleError("ORA-01851: minutes must be between 0 and 59");
    if (leading < Second && values[Second] >= 60)
        throw OracleError("ORA-01852: seconds must be between 0 and 59");

    Interval interval;
    interval.leadingPrecision = leadingPrecision;
    const double sign = negative ? -1 : 1;
    if (leading <= Month) {
        interval.yearToMonth = true;
        const auto months = static_cast<std::int64_t>(values[Year] * 12 + values[Month]);
        interval.months = negative ? -months : months;
        interval.text = displayed(negative, months / 12, leading == Year ? leadingPrecision : 2, "-" + twoDigits(months % 12));
        return interval;
    }
    const double seconds = values[Day] * 86400 + values[Hour] * 3600 + values[Minute] * 60 + values[Second];
    interval.days = sign * seconds / 86400;
    const auto whole = static_cast<std::int64_t>(seconds);
    std::string rest = " " + twoDigits(whole % 86400 / 3600) + ":" + twoDigits(whole % 3600 / 60) + ":" +
                       twoDigits(whole % 60);
    if (const double fraction = seconds - static_cast<double>(whole); fraction > 0) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%.6f", fraction);
        rest += digits + 1;
    }
    interval.text = displayed(negative, whole / 86400, leading == Day ? leadingPrecision : 2, rest);
    return interval;
}

std::string daySecondIntervalText(double days)
{
    constexpr std::int64_t nanosecondsADay = 86'400'000'000'000;
    const long double whole = std::floor(std::fabs(static_cast<long double>(days)));
    auto nanoseconds = static_cast<std::int64_t>(std::llround((std::fabs(static_cast<long double>(days)) - whole) *
                                                             nanosecondsADay));
    auto wholeDays = static_cast<std::int64_t>(whole);
    if (nanoseconds == nanosecondsADay) {
        ++wholeDays;
        nanoseconds = 0;
    }
    const std::int64_t seconds = nanoseconds / 1'000'000'000;
    char rest[40];
    std::snprintf(rest, sizeof rest, " %02lld:%02lld:%02lld.%09lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                  static_cast<long long>(nanoseconds % 1'000'000'000));
    return displayed(days < 0 && (wholeDays != 0 || nanoseconds != 0), wholeDays, 9, rest);
}

std::string yearMonthIntervalText(std::int64_t months)
{
    const std::int64_t size = months < 0 ? -months : months;
    return displayed(months < 0, size / 12, 9, "-" + twoDigits(size % 12));
}

}  // namespace engine
