// Decimal digits of numbers, with Oracle's rounding.
#include "platform/engine/functions/decimal.h"

#include "platform/engine/functions/oracle_values.h"

#include <algorithm>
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

constexpr int kLargestExponent = 126;    // NUMBERs lie below 1E126 ...
constexpr int kSmallestExponent = -129;  // ... and from 1E-130 on

// The digits of `value` placed in the powers of ten from 10^(high-1) down to 10^low.
std::string placed(const Decimal& value, int high, int low)
{
    std::string digits(static_cast<std::size_t>(high - low), '0');
    std::copy(value.digits.begin(), value.digits.end(), digits.begin() + (high - value.exponent));
    return digits;
}

// Digit strings of one length: their sum (one digit longer) or difference (a >= b).
std::string addDigits(const std::string& a, const std::string& b)
{
    std::string sum(a.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const int digit = (a[i] - '0') + (b[i] - '0') + carry;
        sum[i + 1] = static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    sum[0] = static_cast<char>('0' + carry);
    return sum;
}

std::string subtractDigits(const std::string& a, const std::string& b)
{
    std::string difference(a.size(), '0');
    int borrow = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        int digit = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = digit < 0;
        difference[i] = static_cast<char>('0' + digit + 10 * borrow);
    }
    return difference;
}

// Whole numbers as digit strings without leading zeros.
int compareWhole(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

std::string subtractWhole(const std::string& a, const std::string& b)  // a >= b
{
    std::string difference = subtractDigits(a, std::string(a.size() - b.size(), '0') + b);
    difference.erase(0, std::min(difference.find_first_not_of('0'), difference.size()));
    return difference;
}

}  // namespace

// Oracle keeps 20 base-100 digits: 40 decimal ones when the first digit is
// the high one of its pair (an even exponent here), else 39.
Decimal toOracleDigits(Decimal value)
{
    if (value.isZero())
        return {};
    const int kept = value.exponent % 2 == 0 ? 40 : 39;
    value = roundDecimal(std::move(value), kept - value.exponent);
    if (value.exponent > kLargestExponent)
        throw OracleError("ORA-01426: numeric overflow");
    if (value.exponent < kSmallestExponent)
        return {};
    return value;
}

Decimal addDecimals(const Decimal& a, const Decimal& b)
{
    if (a.isZero() || b.isZero())
        return toOracleDigits(a.isZero() ? b : a);
    const int high = std::max(a.exponent, b.exponent);
    const int low = std::min(a.exponent - static_cast<int>(a.digits.size()),
                             b.exponent - static_cast<int>(b.digits.size()));
    const std::string x = placed(a, high, low);
    const std::string y = placed(b, high, low);
    Decimal result;
    if (a.negative == b.negative) {
        result.digits = addDigits(x, y);
        result.exponent = high + 1;
        result.negative = a.negative;
    } else {
        const bool aLarger = x >= y;
        result.digits = aLarger ? subtractDigits(x, y) : subtractDigits(y, x);
        result.exponent = high;
        result.negative = aLarger ? a.negative : b.negative;
    }
    const bool negative = result.negative;
    result = normalized(std::move(result));
    result.negative = negative && !result.isZero();
    return toOracleDigits(std::move(result));
}

Decimal subtractDecimals(const Decimal& a, const Decimal& b)
{
    Decimal negated = b;
    negated.negative = !b.negative && !b.isZero();
    return addDecimals(a, negated);
}

Decimal divideDecimals(const Decimal& dividend, const Decimal& divisor)
{
    if (divisor.isZero())
        throw OracleError("ORA-01476: divisor is equal to zero");
    if (dividend.isZero())
        return {};
    // Long division of the digits as whole numbers, the dividend's followed by
    // enough zeros that the quotient has a digit past the 40 Oracle keeps.
    const std::size_t padding = 42 + divisor.digits.size();
    const std::string numerator = dividend.digits + std::string(padding, '0');
    std::string quotient;
    std::string remainder;
    for (char digit : numerator) {
        if (!remainder.empty() || digit != '0')
            remainder += digit;
        char next = '0';
        while (compareWhole(remainder, divisor.digits) >= 0) {
            remainder = subtractWhole(remainder, divisor.digits);
            ++next;
        }
        quotient += next;
    }
    // dividend = digits × 10^(exponent - size), and so for the divisor
    Decimal result;
    result.digits = std::move(quotient);
    result.exponent = static_cast<int>(result.digits.size()) + dividend.exponent -
                      static_cast<int>(dividend.digits.size()) - static_cast<int>(padding) - divisor.exponent +
                      static_cast<int>(divisor.digits.size());
    result = normalized(std::move(result));
    result.negative = dividend.negative != divisor.negative;
    return toOracleDigits(std::move(result));
}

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

ScaledDecimal scaledFromDouble(double value)
{
    if (std::fabs(value) < kLargestExactInteger && value == std::trunc(value))
        return {static_cast<std::int64_t>(value), 0};
    // Most values have few places: a decimal of at most 15 digits whose nearest
    // double is `value` is what the 15-digit reading gives.
    constexpr double kPowers[] = {1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    for (int places = 1; places <= 6 && std::fabs(value) < 1e8; ++places) {
        const double power = kPowers[places - 1];
        const double coefficient = std::nearbyint(value * power);
        if (coefficient / power == value)
            return {static_cast<std::int64_t>(coefficient), places};
    }
    // -d.dddddddddddddde±x
    char buffer[64];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                    kSignificantDigits - 1)
                          .ptr;
    ScaledDecimal scaled;
    const char* c = buffer;
    const bool negative = *c == '-';
    for (c += negative; *c != 'e'; ++c)
        if (*c != '.')
            scaled.coefficient = scaled.coefficient * 10 + (*c - '0');
    const char* exponentStart = c + 1 + (c[1] == '+');
    int exponent = 0;
    std::from_chars(exponentStart, end, exponent);
    scaled.places = kSignificantDigits - 1 - exponent;
    while (scaled.coefficient % 10 == 0 && scaled.coefficient != 0) {
        scaled.coefficient /= 10;
        --scaled.places;
    }
    if (negative)
        scaled.coefficient = -scaled.coefficient;
    return scaled;
}

Decimal decimalFromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    const ScaledDecimal scaled = scaledFromDouble(value);
    Decimal result = decimalFromInteger(scaled.coefficient);
    result.exponent -= scaled.places;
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
