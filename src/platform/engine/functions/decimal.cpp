// Decimal digits of numbers, with Oracle's rounding.
#include "platform/engine/functions/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

constexpr int kSignificantDigits = 15;
constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53

// Keeps the digits that lie before 10^-fractionDigits; the rest is dropped.
// `roundUp` adds one unit in the last kept place.
Decimal cut(Decimal value, int fractionDigits, bool roundUp)
{
    const long kept = static_cast<long>(value.exponent) + fractionDigits;
    if (kept < 0)
        return {};
    if (kept >= static_cast<long>(value.digits.size()))
        return value;
    const bool up = roundUp && value.digits[static_cast<std::size_t>(kept)] >= '5';
    value.digits.resize(static_cast<std::size_t>(kept));
    if (up) {
        std::size_t i = value.digits.size();
        while (i > 0 && value.digits[i - 1] == '9')
            value.digits[--i] = '0';
        if (i == 0) {
            value.digits.insert(value.digits.begin(), '1');
            ++value.exponent;
        } else {
            ++value.digits[i - 1];
        }
    }
    const bool negative = value.negative;
    value = normalized(std::move(value));
    value.negative = negative && !value.isZero();
    return value;
}

}  // namespace

Decimal normalized(Decimal value)
{
    const std::size_t first = value.digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {};
    value.digits.erase(0, first);
    value.exponent -= static_cast<int>(first);
    value.digits.erase(value.digits.find_last_not_of('0') + 1);
    return value;
}

std::string Decimal::integerPart() const
{
    if (exponent <= 0)
        return {};
    const auto length = static_cast<std::size_t>(exponent);
    if (digits.size() >= length)
        return digits.substr(0, length);
    return digits + std::string(length - digits.size(), '0');
}

std::string Decimal::fractionPart(int count) const
{
    std::string result;
    for (int place = exponent; static_cast<int>(result.size()) < count; ++place) {
        const bool inDigits = place >= 0 && place < static_cast<int>(digits.size());
        result += inDigits ? digits[static_cast<std::size_t>(place)] : '0';
    }
    return result;
}

Decimal decimalFromDouble(double value)
{
    Decimal result;
    if (value == 0 || !std::isfinite(value))
        return result;
    result.negative = value < 0;
    char buffer[64];
    if (std::fabs(value) < kLargestExactInteger && value == std::trunc(value)) {
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, 0);
        result.digits.assign(buffer, end);
        result.exponent = static_cast<int>(result.digits.size());
    } else {
        // d.dddddddddddddde±x
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, kSignificantDigits - 1);
        const std::string text(buffer, end);
        const std::size_t e = text.find('e');
        result.digits = text.substr(0, 1) + text.substr(2, e - 2);
        result.exponent = std::atoi(text.c_str() + e + 1) + 1;
    }
    const bool negative = result.negative;
    result = normalized(std::move(result));
    result.negative = negative;
    return result;
}

Decimal decimalFromInteger(std::int64_t value)
{
    Decimal result;
    result.negative = value < 0;
    const auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    result.digits = std::to_string(magnitude);
    result.exponent = static_cast<int>(result.digits.size());
    const bool negative = result.negative;
    result = normalized(std::move(result));
    result.negative = negative && !result.isZero();
    return result;
}

double decimalToDouble(const Decimal& value)
{
    if (value.isZero())
        return 0;
    const std::string text = "0." + value.digits + "e" + std::to_string(value.exponent);
    double result = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), result).ec == std::errc::result_out_of_range)
        result = value.exponent > 0 ? HUGE_VAL : 0.0;
    return value.negative ? -result : result;
}

double decimalRounded(double value)
{
    if (!std::isfinite(value) || (value == std::trunc(value) && std::fabs(value) < kLargestExactInteger))
        return value;
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                   kSignificantDigits - 1);
    double result = value;
    std::from_chars(buffer, end, result);
    return result;
}

Decimal roundDecimal(Decimal value, int fractionDigits)
{
    return cut(std::move(value), fractionDigits, true);
}

Decimal truncateDecimal(Decimal value, int fractionDigits)
{
    return cut(std::move(value), fractionDigits, false);
}

}  // namespace engine
