// Oracle's NUMBER in base-100 digits: arithmetic, rounding, text and bytes.
#include "platform/engine/functions/decimal.h"

#include "platform/engine/functions/ascii_text.h"
#include "platform/engine/functions/oracle_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

constexpr int kLargestExponent = 62;    // 99.99… × 100^62 lies below 1E126 ...
constexpr int kSmallestExponent = -65;  // ... and 1 × 100^-65 is 1E-130
// Each base-100 digit holds two decimal digits, so a Decimal carries at most this many decimal
// digits.
constexpr int kDecimalDigits = 2 * Decimal::kDigits;
constexpr std::size_t kLongestPlainNumber = 64;  // beyond it Oracle writes scientific notation
constexpr int kDoubleDigits = 15;
constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53

// Raised when a result's base-100 exponent passes kLargestExponent, when a text exponent is far
// too large, and for non-finite doubles.
[[noreturn]] void overflow()
{
    throw OracleError("ORA-01426: numeric overflow");
}

[[noreturn]] void invalidNumber()
{
    throw OracleError("ORA-01722: invalid number");
}

// Division rounding towards minus infinity, for places left and right of the point.
int floorHalf(long place)
{
    return static_cast<int>(place >= 0 ? place / 2 : -((1 - place) / 2));
}

bool allDigits(std::string_view text)
{
    // An empty string passes, so callers check for empty parts themselves.
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whole numbers of `n` base-100 digits, most significant first.
int compareDigits(const int* x, const int* y, int n)
{
    for (int i = 0; i < n; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

void subtractDigits(int* x, const int* y, int n)  // x >= y
{
    int borrow = 0;
    for (int i = n; i-- > 0;) {
        x[i] -= y[i] + borrow;
        borrow = x[i] < 0;
        x[i] += 100 * borrow;
    }
}

}  // namespace

// Base-100 digits of a result before it is rounded into a Decimal: wider than
// one, so that the digit past the 20 kept ones is known.
class WideDigits {
public:
    // Room for the 40 digits of a product of two full Decimals, or for an aligned sum with its
    // carry place, with spare places.
    static constexpr int kCapacity = 2 * Decimal::kDigits + 4;

    int digits[kCapacity] = {};  // digits[i] at 100^(exponent - i), each 0-99
    // Number of slots in use counted from digits[0], leading zeros included.
    int count = 0;
    long exponent = 0;
    bool negative = false;

    Decimal rounded() const
    {
        int first = 0;
        while (first < count && digits[first] == 0)
            ++first;
        if (first == count)
            return {};
        long resultExponent = exponent - first;
        int kept = std::min(count - first, Decimal::kDigits);
        Decimal result;
        for (int i = 0; i < kept; ++i)
            result.digits_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(digits[first + i]);
        // The digit just past the kept ones decides rounding, half up on the magnitude, so a
        // negative value rounds away from zero too.
        if (count - first > Decimal::kDigits && digits[first + Decimal::kDigits] >= 50) {
            int i = kept - 1;
            while (i >= 0 && result.digits_[static_cast<std::size_t>(i)] == 99)
                result.digits_[static_cast<std::size_t>(i--)] = 0;
            // Every kept digit was 99 and became 0: the value becomes 1 at the next higher place,
            // e.g. twenty 99s followed by 50 become 1 × 100^(exponent + 1).
            if (i < 0) {
                result.digits_[0] = 1;
                ++resultExponent;
            } else {
                ++result.digits_[static_cast<std::size_t>(i)];
            }
        }
        // Trailing zero digits are dropped so the last kept digit is never 0, the form that decode
        // demands and that comparison and writeDigits rely on.
        while (kept > 0 && result.digits_[static_cast<std::size_t>(kept - 1)] == 0)
            --kept;
        // Too large throws, while too small quietly becomes zero.
        if (resultExponent > kLargestExponent)
            overflow();
        if (resultExponent < kSmallestExponent)
            return {};
        result.count_ = static_cast<std::uint8_t>(kept);
        result.negative_ = negative;
        result.exponent_ = static_cast<std::int16_t>(resultExponent);
        return result;
    }

    // Adds decimal digits from `text` on, the first at 10^place; returns the next place.
    long place(std::string_view text, long at)
    {
        for (char c : text) {
            // Each decimal place falls into one base-100 slot; an odd place is the tens half of
            // its slot, an even one the units half. Tracing "123.45" from place 2 with exponent 1:
            // '1' units of slot 0, '2' and '3' make slot 1 = 23, '4' and '5' make slot 2 = 45,
            // i.e. 1·100 + 23 + 45/100.
            const int index = static_cast<int>(exponent - floorHalf(at));
            if (index >= kCapacity)
                break;  // past the rounding digit: does not change the result
            digits[index] += (c - '0') * (at - 2 * floorHalf(at) == 1 ? 10 : 1);
            count = std::max(count, index + 1);
            --at;
        }
        return at;
    }
};

namespace {

// 0.<integer><fraction> × 10^exponent, as TO_NUMBER and literals give it.
Decimal fromDigitParts(bool negative, std::string_view integer, std::string_view fraction, long exponent)
{
    // Leading zeros do not change 0.<digits> but move its first significant digit down a place, so
    // each lowers the exponent by one; fraction zeros are skipped only when the integer part is
    // all zeros.
    auto skipZeros = [&](std::string_view& part) {
        const std::size_t zeros = std::min(part.find_first_not_of('0'), part.size());
        part.remove_prefix(zeros);
        exponent -= static_cast<long>(zeros);
    };
    skipZeros(integer);
    if (integer.empty())
        skipZeros(fraction);
    // Zero is settled before the range checks, so that a zero mantissa with a huge exponent is
    // zero rather than an overflow.
    if (integer.empty() && fraction.empty())
        return {};
    // Past 160 decimal places either way the value is at least 10^160 or below 10^-160, beyond
    // every representable magnitude, so it overflows or vanishes without placing digits.
    if (exponent > kDecimalDigits * 4)
        overflow();
    if (exponent < -kDecimalDigits * 4)
        return {};
    WideDigits wide;
    wide.negative = negative;
    // The first digit sits at 10^(exponent - 1); its base-100 place is the top slot, and the
    // fraction continues at the place where the integer part stopped.
    wide.exponent = floorHalf(exponent - 1);
    wide.place(fraction, wide.place(integer, exponent - 1));
    return wide.rounded();
}

}  // namespace

Decimal Decimal::fromInteger(std::int64_t value)
{
    Decimal result;
    if (value == 0)
        return result;
    // Negating in unsigned arithmetic also handles INT64_MIN; the magnitude is below 100^10, so
    // ten base-100 digits suffice.
    auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::uint8_t low[10];
    int n = 0;
    for (; magnitude > 0; magnitude /= 100)
        low[n++] = static_cast<std::uint8_t>(magnitude % 100);
    // Low digits are gathered least significant first, zero ones at the low end are dropped, and
    // the rest are reversed: 12300 gives low 0, 23, 1, hence digits 1, 23 with exponent 2.
    int trailing = 0;
    while (trailing < n && low[trailing] == 0)
        ++trailing;
    for (int i = n - 1; i >= trailing; --i)
        result.digits_[static_cast<std::size_t>(n - 1 - i)] = low[i];
    result.count_ = static_cast<std::uint8_t>(n - trailing);
    result.exponent_ = static_cast<std::int16_t>(n - 1);
    result.negative_ = value < 0;
    return result;
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        overflow();
    const ScaledDecimal scaled = scaledFromDouble(value);
    char buffer[24];
    const auto magnitude = scaled.coefficient < 0 ? 0 - static_cast<std::uint64_t>(scaled.coefficient)
                                                   : static_cast<std::uint64_t>(scaled.coefficient);
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
    return fromDigits(scaled.coefficient < 0, digits, static_cast<long>(digits.size()) - scaled.places);
}

Decimal Decimal::fromDigits(bool negative, std::string_view digits, long exponent)
{
    return fromDigitParts(negative, digits, {}, exponent);
}

Decimal Decimal::parse(std::string_view text)
{
    std::string_view rest = trimBlanks(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    const std::size_t mantissaEnd = rest.find_first_of("eE");
    const std::string_view mantissa = rest.substr(0, mantissaEnd);
    const std::size_t point = mantissa.find('.');
    const std::string_view integer = mantissa.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    if ((integer.empty() && fraction.empty()) || !allDigits(integer) || !allDigits(fraction))
        invalidNumber();
    long exponent = 0;
    if (mantissaEnd != std::string_view::npos) {
        std::string_view digits = rest.substr(mantissaEnd + 1);
        const bool negativeExponent = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        if (digits.empty() || !allDigits(digits))
            invalidNumber();
        // The exponent saturates at 1,000,000 so long arithmetic cannot overflow; any value that
        // large is already past the bounds fromDigitParts checks.
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 1000000L);
        if (negativeExponent)
            exponent = -exponent;
    }
    // The point sits after the integer digits, so "12.5E1" becomes 0.125 × 10^(2 + 1) = 125.
    return fromDigitParts(negative, integer, fraction, static_cast<long>(integer.size()) + exponent);
}

Decimal Decimal::decode(const unsigned char* bytes, std::size_t size)
{
    if (size == 1 && bytes[0] == 0x80)
        return {};
    if (size < 2 || size > kMaxBytes)
        invalidNumber();
    Decimal result;
    result.negative_ = bytes[0] < 0x80;
    std::size_t count = size - 1;
    if (result.negative_) {
        if (bytes[size - 1] == 0x66)
            --count;
        else if (count != kDigits)
            invalidNumber();
    }
    if (count == 0 || count > kDigits)
        invalidNumber();
    // Positive exponents are stored offset from 0xC1, negative ones mirrored from 0x3E, so bytes
    // order the same way the values do.
    result.exponent_ = static_cast<std::int16_t>(result.negative_ ? 0x3E - bytes[0] : bytes[0] - 0xC1);
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = result.negative_ ? 101 - bytes[i + 1] : bytes[i + 1] - 1;
        if (digit < 0 || digit > 99)
            invalidNumber();
        result.digits_[i] = static_cast<std::uint8_t>(digit);
    }
    // Rejects leading or trailing zero digits, keeping the same form rounded() produces.
    if (result.digits_[0] == 0 || result.digits_[count - 1] == 0)
        invalidNumber();
    result.count_ = static_cast<std::uint8_t>(count);
    return result;
}

std::size_t Decimal::encode(unsigned char* out) const
{
    if (isZero()) {
        out[0] = 0x80;
        return 1;
    }
    out[0] = static_cast<unsigned char>(negative_ ? 0x3E - exponent_ : 0xC1 + exponent_);
    for (int i = 0; i < count_; ++i)
        out[i + 1] = static_cast<unsigned char>(negative_ ? 101 - digits_[static_cast<std::size_t>(i)]
                                                          : digits_[static_cast<std::size_t>(i)] + 1);
    std::size_t size = static_cast<std::size_t>(count_) + 1;
    if (negative_ && count_ < kDigits)
        out[size++] = 0x66;
    return size;
}

std::optional<std::int64_t> Decimal::toInteger() const
{
    if (isZero())
        return 0;
    // Digits past the units place mean a fraction; exponent 9 allows up to 100^10 - 1, which fits
    // the 128-bit accumulator before the int64 range check.
    if (exponent_ < 0 || count_ > exponent_ + 1 || exponent_ > 9)
        return std::nullopt;
    __int128 magnitude = 0;
    for (int i = 0; i <= exponent_; ++i)
        magnitude = magnitude * 100 + (i < count_ ? digits_[static_cast<std::size_t>(i)] : 0);
    const __int128 value = negative_ ? -magnitude : magnitude;
    if (value > INT64_MAX || value < INT64_MIN)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

double Decimal::toDouble() const
{
    if (isZero())
        return 0;
    // Up to 15 digits the coefficient and a power of ten up to 10^22 are exact
    // doubles, and one multiplication or division of them rounds correctly.
    constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // For 1.5, digits 1, 50 at exponent 0 give scale -2 and coefficient 150, read as 150 / 100.
    const int scale = 2 * (exponent_ - count_ + 1);  // of the last digit
    if (significantDigitCount() <= kDoubleDigits && scale >= -22 && scale <= 22) {
        std::int64_t coefficient = 0;
        for (int i = 0; i < count_; ++i)
            coefficient = coefficient * 100 + digits_[static_cast<std::size_t>(i)];
        const auto magnitude = static_cast<double>(coefficient);
        const double value = scale >= 0 ? magnitude * kPowers[scale] : magnitude / kPowers[-scale];
        return negative_ ? -value : value;
    }
    // Otherwise the digits are written as "0.<digits>e<decimal exponent>" and read back with
    // from_chars, which rounds to the nearest double.
    char buffer[kDecimalDigits + 16] = "0.";
    char* end = buffer + 2 + writeDigits(buffer + 2);
    *end++ = 'e';
    end = std::to_chars(end, buffer + sizeof buffer, decimalExponent()).ptr;
    double result = 0;
    std::from_chars(buffer, end, result);
    return negative_ ? -result : result;
}

int Decimal::writeDigits(char* out) const
{
    int n = 0;
    for (int i = 0; i < count_; ++i) {
        const int digit = digits_[static_cast<std::size_t>(i)];
        if (i > 0 || digit >= 10)
            out[n++] = static_cast<char>('0' + digit / 10);
        out[n++] = static_cast<char>('0' + digit % 10);
    }
    // Only one zero can trail, since the last base-100 digit is never 0.
    if (n > 0 && out[n - 1] == '0')
        --n;
    return n;
}

std::string Decimal::significantDigits() const
{
    char digits[kDecimalDigits];
    return std::string(digits, static_cast<std::size_t>(writeDigits(digits)));
}

int Decimal::significantDigitCount() const
{
    if (isZero())
        return 0;
    // Counts exactly the characters writeDigits produces.
    return 2 * count_ - (digits_[0] < 10 ? 1 : 0) - (digits_[count_ - 1u] % 10 == 0 ? 1 : 0);
}

int Decimal::decimalExponent() const
{
    return isZero() ? 0 : 2 * exponent_ + (digits_[0] >= 10 ? 2 : 1);
}

std::string Decimal::integerPart() const
{
    const int exponent = decimalExponent();
    if (isZero() || exponent <= 0)
        return {};
    std::string digits = significantDigits();
    digits.resize(static_cast<std::size_t>(exponent), '0');
    return digits;
}

std::string Decimal::fractionPart(int count) const
{
    const std::string digits = significantDigits();
    const int exponent = decimalExponent();
    std::string result;
    for (int place = exponent; static_cast<int>(result.size()) < count; ++place) {
        const bool inDigits = place >= 0 && place < static_cast<int>(digits.size());
        result += inDigits ? digits[static_cast<std::size_t>(place)] : '0';
    }
    return result;
}

std::string Decimal::text() const
{
    if (isZero())
        return "0";
    char digits[kDecimalDigits];
    const int count = writeDigits(digits);
    const int exponent = decimalExponent();
    std::string text = negative_ ? "-" : "";
    // Magnitudes below 1 get no leading zero, e.g. ".05", while whole numbers get their trailing
    // zeros written out.
    if (exponent <= 0) {
        text += '.';
        text.append(static_cast<std::size_t>(-exponent), '0');
        text.append(digits, static_cast<std::size_t>(count));
    } else if (exponent >= count) {
        text.append(digits, static_cast<std::size_t>(count));
        text.append(static_cast<std::size_t>(exponent - count), '0');
    } else {
        text.append(digits, static_cast<std::size_t>(exponent));
        text += '.';
        text.append(digits + exponent, static_cast<std::size_t>(count - exponent));
    }
    if (text.size() <= kLongestPlainNumber)
        return text;
    // Too long in plain form: one digit, the rest after a point, and a signed exponent of at least
    // two digits, so 10^100 becomes "1E+100".
    std::string scientific = negative_ ? "-" : "";
    scientific += digits[0];
    if (count > 1) {
        scientific += '.';
        scientific.append(digits + 1, static_cast<std::size_t>(count - 1));
    }
    const std::string magnitude = std::to_string(std::abs(exponent - 1));
    scientific += exponent - 1 < 0 ? "E-" : "E+";
    return scientific + (magnitude.size() < 2 ? "0" : "") + magnitude;
}

namespace {

// Keeps the digits before 10^-places; `roundUp` adds a unit in the last kept
// place when the first dropped digit is 5 or more.
Decimal cut(const Decimal& value, int places, bool roundUp)
{
    // Number of significant digits that stay: the decimal exponent plus the places kept after the
    // point, e.g. 2.345 with places 2 keeps 1 + 2 = 3.
    const long kept = static_cast<long>(value.decimalExponent()) + places;
    if (value.isZero() || kept >= value.significantDigitCount())
        return value;
    const std::string digits = value.significantDigits();
    // Nothing stays, and the first dropped digit lies below the rounding place, so even rounding
    // gives zero: 0.05 rounded to 0 places.
    if (kept < 0)
        return {};
    const std::string_view keptDigits = std::string_view(digits).substr(0, static_cast<std::size_t>(kept));
    const Decimal truncated = Decimal::fromDigits(value.isNegative(), keptDigits, value.decimalExponent());
    if (!roundUp || digits[static_cast<std::size_t>(kept)] < '5')
        return truncated;
    // Adds one unit at 10^-places with the value's own sign, so halves round away from zero: 2.34
    // plus 0.01 gives 2.35, and 0.5 rounded to 0 places becomes 0 + 1.
    return truncated + Decimal::fromDigits(value.isNegative(), "1", 1L - places);
}

}  // namespace

Decimal Decimal::rounded(int places) const
{
    return cut(*this, places, true);
}

Decimal Decimal::truncated(int places) const
{
    return cut(*this, places, false);
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    // Negating zero keeps it non-negative.
    result.negative_ = !negative_ && !isZero();
    return result;
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    if (a.isZero() || b.isZero())
        return a.isZero() ? b : a;
    // An operand 22 or more places below the other's first digit lies under
    // half a unit of the last digit kept: the result is the larger one.
    const int high = std::max(a.exponent_, b.exponent_);
    if (high - std::min(a.exponent_, b.exponent_) >= Decimal::kDigits + 2)
        return a.exponent_ > b.exponent_ ? a : b;
    // Both operands are laid out against the same top place high + 1, so equal indices hold equal
    // powers of 100.
    WideDigits x, y;
    for (WideDigits* w : {&x, &y}) {
        const Decimal& d = w == &x ? a : b;
        w->exponent = high + 1;  // a place for the carry
        for (int i = 0; i < d.count_; ++i)
            w->digits[high + 1 - d.exponent_ + i] = d.digits_[static_cast<std::size_t>(i)];
    }
    // The lowest place either operand reaches, at most 42 slots.
    const int width = std::max(high + 1 - a.exponent_ + a.count_, high + 1 - b.exponent_ + b.count_);
    x.count = width;
    // Same signs: magnitudes are added from the lowest place; 99 + 1 carries into the spare top
    // slot and gives 1 at exponent 1, i.e. 100.
    if (a.negative_ == b.negative_) {
        int carry = 0;
        for (int i = width; i-- > 0;) {
            const int sum = x.digits[i] + y.digits[i] + carry;
            x.digits[i] = sum % 100;
            carry = sum / 100;
        }
        x.negative = a.negative_;
        return x.rounded();
    }
    // Opposite signs: the smaller magnitude is taken from the larger, whose sign the result keeps;
    // equal magnitudes leave all zeros, which rounded() turns into zero.
    const bool aLarger = compareDigits(x.digits, y.digits, width) >= 0;
    WideDigits& larger = aLarger ? x : y;
    subtractDigits(larger.digits, (aLarger ? y : x).digits, width);
    larger.count = width;
    larger.negative = aLarger ? a.negative_ : b.negative_;
    return larger.rounded();
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return a + -b;
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    if (a.isZero() || b.isZero())
        return {};
    WideDigits product;
    // The product's top place is one above the sum of the exponents, leaving slot 0 for the final
    // carry; 5 × 20 puts 100 in slot 1, then carries to 1 at exponent 1.
    product.exponent = static_cast<long>(a.exponent_) + b.exponent_ + 1;
    product.count = a.count_ + b.count_;
    product.negative = a.negative_ != b.negative_;
    // Each slot sums at most 20 products of 99 × 99 before carrying, well within int.
    for (int i = 0; i < a.count_; ++i)
        for (int j = 0; j < b.count_; ++j)
            product.digits[i + j + 1] += a.digits_[static_cast<std::size_t>(i)] * b.digits_[static_cast<std::size_t>(j)];
    for (int i = product.count; i-- > 1;) {
        product.digits[i - 1] += product.digits[i] / 100;
        product.digits[i] %= 100;
    }
    return product.rounded();
}

Decimal operator/(const Decimal& dividend, const Decimal& divisor)
{
    if (divisor.isZero())
        throw OracleError("ORA-01476: divisor is equal to zero");
    if (dividend.isZero())
        return {};
    // Long division of the digits as whole numbers, one quotient digit for each
    // digit brought down, until the quotient has one digit past those kept.
    const int n = divisor.count_ + 1;
    int divisorDigits[Decimal::kDigits + 3] = {};
    for (int i = 0; i < divisor.count_; ++i)
        divisorDigits[i + 1] = divisor.digits_[static_cast<std::size_t>(i)];
    int remainder[Decimal::kDigits + 3] = {};
    int multiple[Decimal::kDigits + 3] = {};
    // The quotient digit is estimated from the remainder's top three slots against the divisor's
    // top two, which line up place for place because divisor slot 0 is zero.
    const double divisorLead = divisorDigits[1] * 100.0 + divisorDigits[2];
    WideDigits quotient;
    // Quotient digit t stands at 100^(exponent - t): for 1 / 4, digits 0 then 25 at exponent 0,
    // which rounded() makes 25 at exponent -1, i.e. 0.25.
    quotient.exponent = static_cast<long>(dividend.exponent_) - divisor.exponent_ + divisor.count_ - 1;
    quotient.negative = dividend.negative_ != divisor.negative_;
    int significant = 0;
    for (int t = 0; t < WideDigits::kCapacity && significant <= Decimal::kDigits; ++t) {
        std::copy(remainder + 1, remainder + n, remainder);
        // Past the dividend's digits, zeros are brought down.
        remainder[n - 1] = t < dividend.count_ ? dividend.digits_[static_cast<std::size_t>(t)] : 0;
        const double remainderLead = remainder[0] * 10000.0 + remainder[1] * 100.0 + remainder[2];
        int digit = std::min(99, static_cast<int>(remainderLead / divisorLead));
        for (int i = n; i-- > 0;)
            multiple[i] = divisorDigits[i] * digit;
        for (int i = n; i-- > 1;) {
            multiple[i - 1] += multiple[i] / 100;
            multiple[i] %= 100;
        }
        // The estimate can be too high or too low; these loops lower or raise it until the
        // remainder lies between zero and the divisor.
        while (compareDigits(multiple, remainder, n) > 0) {
            subtractDigits(multiple, divisorDigits, n);
            --digit;
        }
        subtractDigits(remainder, multiple, n);
        while (compareDigits(remainder, divisorDigits, n) >= 0) {
            subtractDigits(remainder, divisorDigits, n);
            ++digit;
        }
        quotient.digits[t] = digit;
        quotient.count = t + 1;
        // Counting starts at the first nonzero quotient digit, so the loop ends once 21
        // significant digits exist, one for rounding.
        significant += significant > 0 || digit > 0;
        // An exact quotient stops early, but only after every dividend digit has been brought
        // down.
        if (t + 1 >= dividend.count_ && std::all_of(remainder, remainder + n, [](int d) { return d == 0; }))
            break;
    }
    return quotient.rounded();
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    // Signs decide first, and two zeros are equal whatever their stored digits.
    const int signA = a.isZero() ? 0 : a.negative_ ? -1 : 1;
    const int signB = b.isZero() ? 0 : b.negative_ ? -1 : 1;
    if (signA != signB || signA == 0)
        return signA <=> signB;
    std::strong_ordering magnitude = a.exponent_ <=> b.exponent_;
    for (int i = 0; magnitude == 0 && i < std::min(a.count_, b.count_); ++i)
        magnitude = a.digits_[static_cast<std::size_t>(i)] <=> b.digits_[static_cast<std::size_t>(i)];
    if (magnitude == 0)
        magnitude = a.count_ <=> b.count_;
    // For negative values the larger magnitude is the smaller value.
    return signA > 0 ? magnitude : 0 <=> magnitude;
}

ScaledDecimal scaledFromDouble(double value)
{
    if (std::fabs(value) < kLargestExactInteger && value == std::trunc(value))
        return {static_cast<std::int64_t>(value), 0};
    // Most values have few places: a decimal of at most 15 digits whose nearest
    // double is `value` is what the 15-digit reading gives.
    constexpr double kPowers[] = {1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    // Up to six places are tried while the magnitude is below 10^8, the first whose division gives
    // back the same double winning: 0.1 gives coefficient 1 at 1 place.
    for (int places = 1; places <= 6 && std::fabs(value) < 1e8; ++places) {
        const double power = kPowers[places - 1];
        const double coefficient = std::nearbyint(value * power);
        if (coefficient / power == value)
            return {static_cast<std::int64_t>(coefficient), places};
    }
    // -d.dddddddddddddde±x
    char buffer[64];
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, kDoubleDigits - 1).ptr;
    ScaledDecimal scaled;
    const char* c = buffer;
    const bool negative = *c == '-';
    // Reads the 15 digits, skipping the point, into a whole number whose last digit stands at
    // 10^(exponent - 14).
    for (c += negative; *c != 'e'; ++c)
        if (*c != '.')
            scaled.coefficient = scaled.coefficient * 10 + (*c - '0');
    const char* exponentStart = c + 1 + (c[1] == '+');
    int exponent = 0;
    std::from_chars(exponentStart, end, exponent);
    // Trailing zeros are folded into places: 1e300 reads as 100000000000000 with places -286, and
    // stripping 14 zeros leaves 1 with places -300.
    scaled.places = kDoubleDigits - 1 - exponent;
    while (scaled.coefficient % 10 == 0 && scaled.coefficient != 0) {
        scaled.coefficient /= 10;
        --scaled.places;
    }
    if (negative)
        scaled.coefficient = -scaled.coefficient;
    return scaled;
}

}  // namespace engine
