// A number as Oracle's NUMBER holds it: decimal digits and an exponent. Rounding,
// truncation and conversion to text work on these so that 2.675 rounds to 2.68
// as Oracle rounds it, not to the 2.67 its binary double would give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Decimal {
    bool negative = false;
    std::string digits;  // significant digits, no leading or trailing zeros; empty for zero
    int exponent = 0;    // the value is 0.<digits> × 10^exponent

    bool isZero() const { return digits.empty(); }
    // The digits left of the decimal point, "" when the integer part is zero.
    std::string integerPart() const;
    // The first `count` digits right of the decimal point, padded with zeros.
    std::string fractionPart(int count) const;
};

// A double read as the decimal it stands for: 15 significant digits, which hides
// binary noise (0.1 + 0.2 reads as .3); whole numbers up to 2^53 exactly.
Decimal decimalFromDouble(double value);
// The same decimal as coefficient × 10^-places, fewest places; a finite value.
struct ScaledDecimal {
    std::int64_t coefficient = 0;
    int places = 0;
};
ScaledDecimal scaledFromDouble(double value);
Decimal decimalFromInteger(std::int64_t value);
// Drops leading and trailing zeros from the digits, keeping the value.
Decimal normalized(Decimal value);
double decimalToDouble(const Decimal& value);

// The double nearest to the value's first 15 significant digits: the decimal a
// NUMBER computed in binary stands for (0.1 + 0.2 gives 0.3, as Oracle's does).
// NUMBERs are kept as such doubles: exact for every decimal of up to 15 digits.
double decimalRounded(double value);

// Both keep `fractionDigits` digits after the point; a negative count works left of it.
Decimal roundDecimal(Decimal value, int fractionDigits);  // half away from zero
Decimal truncateDecimal(Decimal value, int fractionDigits);

// Exact arithmetic as Oracle's NUMBER does it: a result keeps 20 base-100
// digits (38 to 40 decimal ones), rounded half away from zero; from 1E126 on
// it is ORA-01426, below 1E-130 it is zero.
Decimal toOracleDigits(Decimal value);  // a decimal as a NUMBER keeps it
Decimal addDecimals(const Decimal& a, const Decimal& b);
Decimal subtractDecimals(const Decimal& a, const Decimal& b);
Decimal divideDecimals(const Decimal& dividend, const Decimal& divisor);  // ORA-01476 for a zero divisor

// TO_NUMBER's reading of text, to Oracle's digits; ORA-01722 when the text is
// not a number. And the text Oracle's implicit conversion writes for a number.
Decimal parseDecimal(std::string_view text);
std::string decimalText(const Decimal& value);

}  // namespace engine
