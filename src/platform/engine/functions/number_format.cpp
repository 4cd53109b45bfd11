// Numbers to text and back as Oracle converts them: implicit conversion, TO_CHAR
// and TO_NUMBER with a format model, ROUND and TRUNC.
#include "platform/engine/functions/ascii_text.h"
#include "platform/engine/functions/decimal.h"
#include "platform/engine/functions/oracle_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

[[noreturn]] void invalidNumber()
{
    throw OracleError("ORA-01722: invalid number");
}

[[noreturn]] void invalidFormat()
{
    throw OracleError("ORA-01481: invalid number format model");
}

// A parsed number format model: what TO_CHAR prints and TO_NUMBER accepts.
struct NumberFormat {
    enum class Sign { Leading, LeadingS, TrailingS, TrailingMinus, Brackets };

    bool fillMode = false;   // FM: no padding, no trailing zeros in '9' places after the point
    bool textMinimum = false;  // TM: as the implicit conversion writes it
    bool blankZero = false;  // B
    bool dollar = false;
    Sign sign = Sign::Leading;
    std::string integerPlaces;  // '9', '0' and ',' as written
    bool point = false;
    std::string fractionPlaces;  // '9' and '0'
    std::size_t overflowWidth = 0;  // of the '#'s shown for a value too wide: the model after FM, and one more

    int integerDigits() const
    {
        return static_cast<int>(std::count_if(integerPlaces.begin(), integerPlaces.end(),
                                              [](char c) { return c != ','; }));
    }
    // The width of the unpadded-to-the-left text: the sign takes a place even when blank.
    std::size_t width() const
    {
        const std::size_t signWidth = sign == Sign::Brackets ? 2 : 1;
        return signWidth + (dollar ? 1 : 0) + integerPlaces.size() + (point ? 1 : 0) + fractionPlaces.size();
    }
};

NumberFormat parseNumberFormat(std::string_view model)
{
    const std::string text = asciiUpper(model);
    NumberFormat format;
    bool signSeen = false;
    bool digitSeen = false;
    std::size_t i = 0;
    auto at = [&](std::string_view element) { return text.compare(i, element.size(), element) == 0; };
    while (i < text.size()) {
        if (signSeen && format.sign != NumberFormat::Sign::LeadingS)
            invalidFormat();  // a trailing sign ends the model
        if (at("FM") && !digitSeen) {
            format.fillMode = true;
            i += 2;
        } else if (at("TM") && !digitSeen && !format.dollar && !signSeen) {
            const std::string_view rest = std::string_view(text).substr(i + 2);
            if (!rest.empty() && rest != "9")
                invalidFormat();
            format.textMinimum = true;
            return format;
        } else if (at("MI") || at("PR")) {
            if (signSeen || !digitSeen)
                invalidFormat();
            format.sign = at("MI") ? NumberFormat::Sign::TrailingMinus : NumberFormat::Sign::Brackets;
            signSeen = true;
            i += 2;
        } else {
            const char c = text[i++];
            if (c == 'B' && !digitSeen) {
                format.blankZero = true;
            } else if (c == '$' && !format.dollar && !format.point) {
                format.dollar = true;
            } else if (c == 'S' && !signSeen) {
                format.sign = digitSeen ? NumberFormat::Sign::TrailingS : NumberFormat::Sign::LeadingS;
                signSeen = true;
            } else if (c == '9' || c == '0') {
                (format.point ? format.fractionPlaces : format.integerPlaces) += c;
                digitSeen = true;
            } else if ((c == ',' || c == 'G') && digitSeen && !format.point) {
                format.integerPlaces += ',';
            } else if ((c == '.' || c == 'D') && !format.point) {
                format.point = true;
            } else {
                invalidFormat();
            }
        }
    }
    if (!format.integerPlaces.empty() && format.integerPlaces.back() == ',')
        invalidFormat();
    format.overflowWidth = text.size() - (format.fillMode ? 2 : 0) + 1;
    return format;
}

std::string formatDecimal(const Decimal& value, const NumberFormat& format)
{
    const Decimal rounded = value.rounded(static_cast<int>(format.fractionPlaces.size()));
    if (format.blankZero && rounded.isZero())
        return format.fillMode ? std::string() : std::string(format.width(), ' ');

    const std::string integerDigits = rounded.integerPart();
    const int places = format.integerDigits();
    if (static_cast<int>(integerDigits.size()) > places)
        return std::string(format.overflowWidth, '#');

    // Digits show from the first '0' place or the first significant digit, whichever
    // is further left; a zero without fraction places still shows as "0".
    const std::size_t firstZero = format.integerPlaces.find('0');
    int forced = 0;
    if (firstZero != std::string::npos)
        forced = static_cast<int>(std::count_if(format.integerPlaces.begin() + static_cast<long>(firstZero),
                                                format.integerPlaces.end(), [](char c) { return c != ','; }));
    int shown = std::max(static_cast<int>(integerDigits.size()), forced);
    if (shown == 0 && format.fractionPlaces.empty() && places > 0)
        shown = 1;
    const std::string padded = std::string(static_cast<std::size_t>(shown) - integerDigits.size(), '0') + integerDigits;

    std::string body;
    int place = 0;
    for (char c : format.integerPlaces) {
        const bool visible = place >= places - shown;
        if (c == ',') {
            if (visible && place > places - shown)
                body += ',';
            continue;
        }
        if (visible)
            body += padded[static_cast<std::size_t>(place - (places - shown))];
        ++place;
    }
    if (format.point) {
        std::string fraction = rounded.fractionPart(static_cast<int>(format.fractionPlaces.size()));
        if (format.fillMode) {
            std::size_t keep = fraction.size();
            while (keep > 0 && fraction[keep - 1] == '0' && format.fractionPlaces[keep - 1] == '9')
                --keep;
            fraction.resize(keep);
        }
        if (format.fillMode && body.empty() && fraction.empty())
            body = "0";
        body += "." + fraction;
    }

    const bool negative = rounded.isNegative();
    const std::string dollar = format.dollar ? "$" : "";
    std::string text;
    switch (format.sign) {
    case NumberFormat::Sign::Leading:
        text = (negative ? "-" : "") + dollar + body;
        break;
    case NumberFormat::Sign::LeadingS:
        text = (negative ? "-" : "+") + dollar + body;
        break;
    case NumberFormat::Sign::TrailingS:
        text = dollar + body + (negative ? "-" : "+");
        break;
    case NumberFormat::Sign::TrailingMinus:
        text = dollar + body + (negative ? "-" : format.fillMode ? "" : " ");
        break;
    case NumberFormat::Sign::Brackets:
        text = negative ? "<" + dollar + body + ">" : dollar + body + (format.fillMode ? "" : " ");
        break;
    }
    if (!format.fillMode && text.size() < format.width())
        text.insert(0, format.width() - text.size(), ' ');
    return text;
}

// Reads `text` by the format model: its sign convention, '$', group separators
// and no more digits than the model has places.
Decimal parseFormatted(std::string_view text, const NumberFormat& format)
{
    std::string_view rest = trimBlanks(text);
    bool negative = false;
    auto takeFront = [&](char c) {
        if (rest.empty() || rest.front() != c)
            return false;
        rest.remove_prefix(1);
        return true;
    };
    auto takeBack = [&](char c) {
        if (rest.empty() || rest.back() != c)
            return false;
        rest.remove_suffix(1);
        return true;
    };
    switch (format.sign) {
    case NumberFormat::Sign::Leading:
        negative = takeFront('-');
        break;
    case NumberFormat::Sign::LeadingS:
        negative = takeFront('-');
        if (!negative && !takeFront('+'))
            invalidNumber();
        break;
    case NumberFormat::Sign::TrailingS:
        negative = takeBack('-');
        if (!negative && !takeBack('+'))
            invalidNumber();
        break;
    case NumberFormat::Sign::TrailingMinus:
        negative = takeBack('-');
        break;
    case NumberFormat::Sign::Brackets:
        negative = takeFront('<');
        if (negative && !takeBack('>'))
            invalidNumber();
        break;
    }
    if (format.dollar)
        takeFront('$');

    const bool groups = format.integerPlaces.find(',') != std::string::npos;
    std::string integer;
    std::size_t i = 0;
    for (; i < rest.size() && rest[i] != '.'; ++i) {
        if (rest[i] >= '0' && rest[i] <= '9')
            integer += rest[i];
        else if (rest[i] != ',' || !groups || integer.empty())
            invalidNumber();
    }
    std::string fraction;
    if (i < rest.size()) {
        if (!format.point)
            invalidNumber();
        fraction = rest.substr(i + 1);
        if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; }))
            invalidNumber();
    }
    if ((integer.empty() && fraction.empty()) || static_cast<int>(integer.size()) > format.integerDigits()
        || fraction.size() > format.fractionPlaces.size())
        invalidNumber();
    return Decimal::fromDigits(negative, integer + fraction, static_cast<long>(integer.size()));
}

}  // namespace

std::string numberText(double value)
{
    if (std::isnan(value))
        return "Nan";
    if (std::isinf(value))
        return value < 0 ? "-Inf" : "Inf";
    if (std::fabs(value) >= 1e126) {  // past NUMBER's range: the text of the double, for the error to name
        char text[32];
        std::snprintf(text, sizeof text, "%.15G", value);
        return text;
    }
    return Decimal::fromDouble(value).text();
}

std::string numberText(std::int64_t value)
{
    return Decimal::fromInteger(value).text();
}

std::string formatNumber(const Decimal& value, std::string_view format)
{
    const NumberFormat parsed = parseNumberFormat(format);
    if (parsed.textMinimum)
        return value.text();
    return formatDecimal(value, parsed);
}

Decimal parseNumber(std::string_view text, std::string_view format)
{
    const NumberFormat parsed = parseNumberFormat(format);
    if (parsed.textMinimum)
        return Decimal::parse(text);
    return parseFormatted(text, parsed);
}

}  // namespace engine
