// A number as Oracle's NUMBER holds it: up to 20 base-100 digits (38 to 40
// decimal ones) and an exponent, in a fixed-size value that never allocates.
// Arithmetic is exact for + - * and rounds / to those digits, half away from
// zero as Oracle rounds; 2.675 rounds to 2.68, not to the 2.67 a double gives.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Decimal {
public:
    static constexpr int kDigits = 20;          // base-100 digits a value keeps
    static constexpr std::size_t kMaxBytes = 22;  // of its encoding: exponent, digits, terminator

    Decimal() = default;  // zero

    static Decimal fromInteger(std::int64_t value);
    // A double read as the decimal it stands for: 15 significant digits, which
    // hides binary noise (0.1 + 0.2 reads as .3); whole numbers up to 2^53 exactly.
    // An infinity or NaN is ORA-01426.
    static Decimal fromDouble(double value);
    // 0.<digits> × 10^exponent, `digits` all '0'-'9' (possibly long, with leading
    // zeros), rounded to the digits a NUMBER keeps; ORA-01426 from 1E126 on.
    static Decimal fromDigits(bool negative, std::string_view digits, long exponent);
    // TO_NUMBER's reading of text: blanks around, a sign, digits with one point,
    // an exponent; ORA-01722 when the text is not a number.
    static Decimal parse(std::string_view text);
    // Oracle's byte layout (see encode); ORA-01722 for bytes that are not one.
    static Decimal decode(const unsigned char* bytes, std::size_t size);

    bool isZero() const { return count_ == 0; }
    bool isNegative() const { return negative_; }
    // The whole value as an integer when it is one and fits.
    std::optional<std::int64_t> toInteger() const;
    double toDouble() const;  // the nearest double
    // The text Oracle's implicit conversion writes: ".5", "-1000000", scientific past 64 characters.
    std::string text() const;

    // Oracle's NUMBER bytes: zero is 0x80; a positive value 0xC1 + exponent, then
    // each base-100 digit + 1; a negative one 0x3E - exponent, each digit as
    // 101 - digit, and 0x66 after fewer than 20 digits. Byte order is numeric
    // order, and equal values have equal bytes. Returns the length written.
    std::size_t encode(unsigned char* out) const;

    // Both keep `places` digits after the point; a negative count works left of it.
    Decimal rounded(int places) const;  // half away from zero
    Decimal truncated(int places) const;

    // The decimal digits: the value is 0.<significantDigits> × 10^decimalExponent.
    std::string significantDigits() const;
    int significantDigitCount() const;
    int decimalExponent() const;
    // The digits left of the point, "" when the integer part is zero, and the
    // first `count` digits right of it, padded with zeros.
    std::string integerPart() const;
    std::string fractionPart(int count) const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& dividend, const Decimal& divisor);  // ORA-01476 for zero
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) = default;

private:
    friend class WideDigits;

    // Writes the significant decimal digits (at most 40) to `out`; returns how many.
    int writeDigits(char* out) const;

    // The value is ±(digits_[0].digits_[1]...) × 100^exponent_, digits_[0] and
    // digits_[count_ - 1] not zero.
    std::array<std::uint8_t, kDigits> digits_{};
    std::uint8_t count_ = 0;
    bool negative_ = false;
    std::int16_t exponent_ = 0;
};

// A double's value as coefficient × 10^-places read as Decimal::fromDouble reads it, fewest places.
struct ScaledDecimal {
    std::int64_t coefficient = 0;
    int places = 0;
};
ScaledDecimal scaledFromDouble(double value);

}  // namespace engine
