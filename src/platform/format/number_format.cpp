// FormatFloat-style number formatting and reading numbers back.
#include "platform/format/number_format.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace format {

namespace {

constexpr int significantDigits = 15;

// A non-negative decimal number: the digits with the decimal point after
// `pointPosition` of them (which may lie outside the digits).
struct Decimal {
    QString digits;
    int pointPosition = 0;

    static Decimal of(double magnitude)
    {
        // "d.dddddddddddddde±x": the value's first 15 significant digits.
        const QString scientific = QString::number(magnitude, 'e', significantDigits - 1);
        const qsizetype e = scientific.indexOf(u'e');
        Decimal decimal;
        decimal.digits = scientific.left(e).remove(u'.');
        decimal.pointPosition = scientific.mid(e + 1).toInt() + 1;
        return decimal;
    }

    QChar digitAt(int index) const { return index >= 0 && index < digits.size() ? digits[index] : QChar(u'0'); }

    // Half away from zero, keeping `decimals` digits after the point.
    void roundTo(int decimals)
    {
        const int kept = pointPosition + decimals;
        if (kept >= digits.size())
            return;
        if (kept < 0) {
            digits.clear();
            return;
        }
        const bool up = digits[kept] >= u'5';
        digits.truncate(kept);
        if (!up)
            return;
        int i = kept - 1;
        while (i >= 0 && digits[i] == u'9')
            digits[i--] = u'0';
        if (i >= 0) {
            digits[i] = QChar(digits[i].unicode() + 1);
        } else {
            digits.prepend(u'1');
            ++pointPosition;
        }
    }

    QString integerDigits() const
    {
        QString result;
        for (int i = 0; i < pointPosition; ++i)
            result += digitAt(i);
        while (result.startsWith(u'0'))
            result.remove(0, 1);
        return result;
    }

    QString fractionDigits(int count) const
    {
        QString result;
        for (int i = 0; i < count; ++i)
            result += digitAt(pointPosition + i);
        return result;
    }
};

// One section of a format, read into what it asks for.
struct Section {
    enum class Kind { Literal, IntegerDigit, DecimalPoint, FractionDigit };
    struct Element {
        Kind kind;
        QString text;  // the literal
    };
    std::vector<Element> elements;
    int integerPlaceholders = 0;
    int minimumIntegerDigits = 0;  // from the first '0' before the point
    int fractionPlaceholders = 0;
    int minimumFractionDigits = 0;  // up to the last '0' after the point
    bool thousands = false;

    explicit Section(const QString& format)
    {
        bool afterPoint = false;
        int firstZero = -1;
        for (qsizetype i = 0; i < format.size(); ++i) {
            const QChar c = format[i];
            if (c == u'\'' || c == u'"') {
                const qsizetype end = format.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? format.size() : end;
                addLiteral(format.mid(i + 1, stop - i - 1));
                i = stop;
            } else if (c == u'0' || c == u'#') {
                if (afterPoint) {
                    ++fractionPlaceholders;
                    if (c == u'0')
                        minimumFractionDigits = fractionPlaceholders;
                    elements.push_back({Kind::FractionDigit, {}});
                } else {
                    if (c == u'0' && firstZero < 0)
                        firstZero = integerPlaceholders;
                    ++integerPlaceholders;
                    elements.push_back({Kind::IntegerDigit, {}});
                }
            } else if (c == u'.' && !afterPoint) {
                afterPoint = true;
                elements.push_back({Kind::DecimalPoint, {}});
            } else if (c == u',') {
                thousands = thousands || !afterPoint;
            } else {
                addLiteral(c);
            }
        }
        if (firstZero >= 0)
            minimumIntegerDigits = integerPlaceholders - firstZero;
    }

    void addLiteral(const QString& text)
    {
        if (!elements.empty() && elements.back().kind == Kind::Literal)
            elements.back().text += text;
        else
            elements.push_back({Kind::Literal, text});
    }

    bool hasDecimalPoint() const
    {
        return std::any_of(elements.begin(), elements.end(),
                           [](const Element& e) { return e.kind == Kind::DecimalPoint; });
    }

    QString apply(const Decimal& number, bool negative, const FormatSettings& settings) const
    {
        QString integer = number.integerDigits();
        while (integer.size() < minimumIntegerDigits)
            integer.prepend(u'0');
        QString fraction = number.fractionDigits(fractionPlaceholders);
        while (fraction.size() > minimumFractionDigits && fraction.endsWith(u'0'))
            fraction.chop(1);

        QString out = negative ? QStringLiteral("-") : QString();
        const int length = static_cast<int>(integer.size());
        auto writeIntegerDigit = [&](int index) {
            out += integer[index];
            const int fromRight = length - 1 - index;
            if (thousands && fromRight > 0 && fromRight % 3 == 0)
                out += settings.thousandSeparator;
        };
        // Digits beyond the placeholders all go to the first one; with no
        // placeholder at all, before the point (or at the end).
        auto writeLeadingDigits = [&](int placeholdersLeft) {
            for (int index = 0; index < length - placeholdersLeft; ++index)
                writeIntegerDigit(index);
        };
        const bool digitsAtPoint = integerPlaceholders == 0;
        int integerSeen = 0;
        int fractionSeen = 0;
        for (const Element& element : elements) {
            switch (element.kind) {
            case Kind::Literal:
                out += element.text;
                break;
            case Kind::IntegerDigit: {
                const int placeholdersLeft = integerPlaceholders - integerSeen - 1;
                if (integerSeen == 0)
                    writeLeadingDigits(placeholdersLeft);
                else if (placeholdersLeft < length)
                    writeIntegerDigit(length - 1 - placeholdersLeft);
                ++integerSeen;
                break;
            }
            case Kind::DecimalPoint:
                if (digitsAtPoint)
                    writeLeadingDigits(0);
                if (!fraction.isEmpty())
                    out += settings.decimalSeparator;
                break;
            case Kind::FractionDigit:
                if (fractionSeen < fraction.size())
                    out += fraction[fractionSeen];
                ++fractionSeen;
                break;
            }
        }
        if (digitsAtPoint && !hasDecimalPoint())
            writeLeadingDigits(0);
        return out;
    }
};

QStringList sectionsOf(const QString& format)
{
    QStringList sections{QString()};
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << QString();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

bool isZero(const Decimal& number)
{
    return std::all_of(number.digits.begin(), number.digits.end(), [](QChar c) { return c == u'0'; });
}

}  // namespace

QString formatFloat(const QString& format, double value, const FormatSettings& settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const QStringList sections = sectionsOf(format);
    if (sections[0].isEmpty())
        return floatToStr(value, settings);

    const bool negative = value < 0;
    const bool ownNegativeSection = negative && sections.size() > 1 && !sections[1].isEmpty();
    Section section(ownNegativeSection ? sections[1] : sections[0]);
    Decimal number = Decimal::of(std::fabs(value));
    number.roundTo(section.fractionPlaceholders);
    if (isZero(number)) {
        if (sections.size() > 2 && !sections[2].isEmpty())
            return Section(sections[2]).apply(Decimal{}, false, settings);
        if (ownNegativeSection)
            section = Section(sections[0]);
        return section.apply(number, false, settings);
    }
    return section.apply(number, negative && !ownNegativeSection, settings);
}

QString floatToStr(double value, const FormatSettings& settings)
{
    QString text = QString::number(value, 'g', significantDigits);
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0)  // "1e+20" → "1E20", "1e-07" → "1E-7"
        text = text.left(e) + u'E' + QString::number(text.mid(e + 1).toInt());
    return text.replace(u'.', settings.decimalSeparator);
}

std::optional<double> tryStrToFloat(const QString& text, const FormatSettings& settings)
{
    QString plain = text.trimmed();
    if (settings.decimalSeparator != u'.') {
        if (plain.contains(u'.'))
            return std::nullopt;
        plain.replace(settings.decimalSeparator, u'.');
    }
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double strToFloat(const QString& text, const FormatSettings& settings)
{
    if (const auto value = tryStrToFloat(text, settings))
        return *value;
    throw std::invalid_argument(QStringLiteral("'%1' is not a valid number").arg(text).toStdString());
}

}  // namespace format
