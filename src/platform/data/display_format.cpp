// Number and date patterns for display.
#include "platform/data/display_format.h"

#include "platform/data/date_time.h"

#include <QLocale>

#include <cmath>

namespace data {
namespace {

// Splits on ';' outside quotes.
QStringList sections(const QString& pattern)
{
    QStringList parts{QString()};
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            parts.append(QString());
            continue;
        }
        parts.last().append(c);
    }
    return parts;
}

// One section read into its parts: literal text around the digit placeholders.
struct NumberPattern {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int fractionDigits = 0;
    int minFractionDigits = 0;
    bool grouping = false;
    bool hasPlaceholder = false;
};

NumberPattern readPattern(const QString& section)
{
    NumberPattern pattern;
    bool inFraction = false;
    bool integerZeroSeen = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (pattern.hasPlaceholder ? pattern.suffix : pattern.prefix).append(c);
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!pattern.suffix.isEmpty()) {
                // Text between placeholders: keep it after the number rather than drop it.
                pattern.suffix.append(c);
                continue;
            }
            pattern.hasPlaceholder = true;
            if (inFraction) {
                ++pattern.fractionDigits;
                if (c == u'0')
                    pattern.minFractionDigits = pattern.fractionDigits;
            } else if (c == u'0' || integerZeroSeen) {
                integerZeroSeen = true;
                ++pattern.minIntegerDigits;
            }
        } else if (c == u'.' && !inFraction) {
            inFraction = true;
            pattern.hasPlaceholder = true;
        } else if (c == u',' && !inFraction) {
            pattern.grouping = true;
        } else {
            (pattern.hasPlaceholder ? pattern.suffix : pattern.prefix).append(c);
        }
    }
    return pattern;
}

QString groupDigits(const QString& digits, const QString& separator)
{
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

QString shortestText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

QString applyPattern(const NumberPattern& pattern, double magnitude)
{
    const QLocale locale;
    // Round half away from zero, as a pattern's reader expects.
    const double scale = std::pow(10.0, pattern.fractionDigits);
    const double rounded = std::round(magnitude * scale) / scale;
    QString text = QString::number(rounded, 'f', pattern.fractionDigits);
    QString integer = text.section(u'.', 0, 0);
    QString fraction = pattern.fractionDigits ? text.section(u'.', 1, 1) : QString();
    while (fraction.size() > pattern.minFractionDigits && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (integer == u"0" && pattern.minIntegerDigits == 0)
        integer.clear();
    while (integer.size() < pattern.minIntegerDigits)
        integer.prepend(u'0');
    if (pattern.grouping)
        integer = groupDigits(integer, locale.groupSeparator());
    QString number = integer;
    if (!fraction.isEmpty())
        number += locale.decimalPoint() + fraction;
    return pattern.prefix + number + pattern.suffix;
}

QString workstationDateSeparator()
{
    for (QChar c : QLocale().dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace())
            return QString(c);
    return QStringLiteral("/");
}

}  // namespace

QString formatFloat(const QString& pattern, double value)
{
    if (!std::isfinite(value) || pattern.isEmpty())
        return shortestText(value);
    const QStringList parts = sections(pattern);
    QString section = parts[0];
    bool signShown = value < 0;
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty()) {
        section = parts[1];
        signShown = false;
    } else if (value == 0 && parts.size() > 2 && !parts[2].isEmpty()) {
        section = parts[2];
    }
    const NumberPattern read = readPattern(section);
    if (!read.hasPlaceholder)
        return read.prefix;
    QString text = applyPattern(read, std::fabs(value));
    // A negative value that rounds to zero is shown without its sign.
    if (signShown && applyPattern(read, 0.0) != text)
        text.prepend(QLocale().negativeSign());
    return text;
}

QString formatDateTime(const QString& pattern, DateTimeValue value)
{
    const QDateTime dateTime = toQDateTime(value);
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const QString dateSeparator = workstationDateSeparator();
    QString text;
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            text += pattern.mid(i + 1, stop - i - 1);
            i = int(stop) + 1;
            continue;
        }
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c.toLower())
            ++run;
        const QChar letter = c.toLower();
        auto number = [&](int n, int width) { text += QString::number(n).rightJustified(width, u'0'); };
        if (letter == u'd') {
            number(date.day(), run >= 2 ? 2 : 1);
        } else if (letter == u'm' && afterHour) {
            number(time.minute(), run >= 2 ? 2 : 1);
        } else if (letter == u'm') {
            number(date.month(), run >= 2 ? 2 : 1);
        } else if (letter == u'y') {
            if (run >= 3)
                number(date.year(), 4);
            else
                number(date.year() % 100, 2);
        } else if (letter == u'h') {
            number(time.hour(), run >= 2 ? 2 : 1);
        } else if (letter == u'n') {
            number(time.minute(), run >= 2 ? 2 : 1);
        } else if (letter == u's') {
            number(time.second(), run >= 2 ? 2 : 1);
        } else if (c == u'/') {
            text += dateSeparator.repeated(run);
        } else {
            text += QString(c).repeated(run);
        }
        afterHour = letter == u'h' || (afterHour && !letter.isLetter());
        i += run;
    }
    return text;
}

}  // namespace data
