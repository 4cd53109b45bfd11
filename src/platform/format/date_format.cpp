// FormatDateTime-style date formatting and reading dates in the short date format.
#include "platform/format/date_format.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace format {

namespace {

// Formats one date-time value against a pattern in a single left-to-right pass. Quoted text, am/pm
// markers, letter runs and separators are each consumed in their own step, and the pass keeps the
// last pattern letter seen so that m after h is read as minutes.
class DateTimeWriter {
public:
    // Only a reference to the settings is kept, so the settings must outlive the writer. The value
    // is held as its own QDateTime member.
    DateTimeWriter(const QDateTime& value, const FormatSettings& settings) : value_(value), settings_(settings) {}

    // `nested` stops a pattern that names another pattern (ddddd, c, t) from
    // recursing when settings contain such a name themselves.
    QString write(const QString& format, bool nested = false)
    {
        QString out;
        QChar lastLetter;
        for (qsizetype i = 0; i < format.size();) {
            const QChar c = format[i];
            const QChar lower = c.toLower();
            // Text up to the matching quote is copied as it stands, and an unmatched quote takes
            // the rest of the pattern. For "'at' hh", end is 3, "at" is copied and i moves to 4.
            if (c == u'\'' || c == u'"') {
                const qsizetype end = format.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? format.size() : end;
                out += format.mid(i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            // Markers are tried before the letter test because a is not a pattern letter and would
            // otherwise be copied as a literal.
            if (lower == u'a') {
                if (const qsizetype used = writeAmPm(format, i, out)) {
                    i += used;
                    continue;
                }
            }
            const int run = runLength(format, i);
            // Letters outside the pattern set, including an a that starts no marker, are copied
            // one at a time and leave lastLetter unchanged.
            if (lower.isLetter() && !isPattern(lower)) {
                out += c;
                ++i;
                continue;
            }
            // lastLetter changes only on pattern letters, so separators and quoted text between
            // them keep it. In "hh:mm", the mm still sees h and writes minutes.
            if (lower == u'm' && lastLetter == u'h')
                writeNumber(out, value_.time().minute(), std::min(run, 2));
            else
                writeToken(out, format, i, lower, run, nested);
            if (lower.isLetter())
                lastLetter = lower;
            // Only repeatable letters consume their whole run. A c or a separator advances one
            // character, so "cc" writes the value twice.
            i += isRepeatable(lower) ? run : 1;
        }
        return out;
    }

private:
    static bool isPattern(QChar lower) { return QStringLiteral("dmyhnsztc").contains(lower); }
    static bool isRepeatable(QChar lower) { return QStringLiteral("dmyhnszt").contains(lower); }

    // The run is counted case-insensitively, so "dD" is a run of 2.
    static int runLength(const QString& format, qsizetype from)
    {
        int run = 1;
        while (from + run < format.size() && format[from + run].toLower() == format[from].toLower())
            ++run;
        return run;
    }

    // The width is a minimum with zero padding and never truncates: 5 at width 2 gives "05".
    static void writeNumber(QString& out, int number, int width)
    {
        out += QStringLiteral("%1").arg(number, width, 10, QChar(u'0'));
    }

    // The hour is on a 12-hour clock when an am/pm marker follows in the pattern.
    static bool twelveHourClockAfter(const QString& format, qsizetype from)
    {
        const QString rest = format.mid(from).toLower();
        return rest.contains(QStringLiteral("am/pm")) || rest.contains(QStringLiteral("a/p"))
            || rest.contains(QStringLiteral("ampm"));
    }

    void writeToken(QString& out, const QString& format, qsizetype at, QChar lower, int run, bool nested)
    {
        const QDate date = value_.date();
        const QTime time = value_.time();
        switch (lower.unicode()) {
        case u'd':
            // A run of 1 or 2 is the day number, 3 or 4 a day name, 5 the short date format and 6
            // or more the long one. Qt's dayOfWeek runs from 1 for Monday to 7 for Sunday, so % 7
            // puts Sunday at index 0 of the name lists.
            if (run <= 2)
                writeNumber(out, date.day(), run);
            else if (run == 3)
                out += settings_.shortDayNames.value(date.dayOfWeek() % 7);
            else if (run == 4)
                out += settings_.longDayNames.value(date.dayOfWeek() % 7);
            else if (!nested)
                out += write(run == 5 ? settings_.shortDateFormat : settings_.longDateFormat, true);
            break;
        case u'm':
            if (run <= 2)
                writeNumber(out, date.month(), run);
            else
                out += (run == 3 ? settings_.shortMonthNames : settings_.longMonthNames).value(date.month() - 1);
            break;
        case u'y':
            // "yy" writes year % 100 padded to 2, so 2007 gives "07". Three or more y's write 4
            // digits.
            if (run <= 2)
                writeNumber(out, date.year() % 100, 2);
            else
                writeNumber(out, date.year(), 4);
            break;
        case u'h': {
            // On the 12-hour clock, 0 becomes 12 and 13 becomes 1.
            int hour = time.hour();
            if (twelveHourClockAfter(format, at)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            writeNumber(out, hour, std::min(run, 2));
            break;
        }
        case u'n': writeNumber(out, time.minute(), std::min(run, 2)); break;
        case u's': writeNumber(out, time.second(), std::min(run, 2)); break;
        // Fewer than three z's give an unpadded value: 7 ms is "7" with z and "007" with zzz.
        case u'z': writeNumber(out, time.msec(), run >= 3 ? 3 : 1); break;
        case u't':
            if (!nested)
                out += write(run == 1 ? settings_.shortTimeFormat : settings_.longTimeFormat, true);
            break;
        case u'c':
            if (!nested) {
                out += write(settings_.shortDateFormat, true);
                // The time is left out only when the value is exactly midnight.
                if (time.msecsSinceStartOfDay() != 0)
                    out += u' ' + write(settings_.longTimeFormat, true);
            }
            break;
        case u'/': out += settings_.dateSeparator; break;
        case u':': out += settings_.timeSeparator; break;
        default: out += format[at]; break;
        }
    }

    // am/pm, a/p (in the letter case written) or ampm (the settings' texts);
    // returns how many characters of the format it took, 0 if none.
    qsizetype writeAmPm(const QString& format, qsizetype at, QString& out) const
    {
        // Noon and later count as pm.
        const bool morning = value_.time().hour() < 12;
        const auto matches = [&](QStringView marker) {
            return format.mid(at, marker.size()).compare(marker, Qt::CaseInsensitive) == 0;
        };
        if (matches(u"am/pm")) {
            // The marker's own letter case is kept: "AM/pm" at 15:00 writes "pm".
            const QString written = morning ? format.mid(at, 2) : format.mid(at + 3, 2);
            out += written;
            return 5;
        }
        if (matches(u"a/p")) {
            out += morning ? format[at] : format[at + 2];
            return 3;
        }
        if (matches(u"ampm")) {
            out += morning ? settings_.timeAmString : settings_.timePmString;
            return 4;
        }
        return 0;
    }

    QDateTime value_;
    const FormatSettings& settings_;
};

}  // namespace

QString formatDateTime(const QString& format, DateTime value, const FormatSettings& settings)
{
    return DateTimeWriter(toQDateTime(value), settings).write(format);
}

QString dateToStr(DateTime value, const FormatSettings& settings)
{
    return formatDateTime(settings.shortDateFormat, value, settings);
}

QString dateTimeToStr(DateTime value, const FormatSettings& settings)
{
    return formatDateTime(QStringLiteral("c"), value, settings);
}

// The field order comes from the first d, m and y in the lowercased short date format.
std::optional<DateTime> tryStrToDate(const QString& text, const FormatSettings& settings)
{
    const QString order = settings.shortDateFormat.toLower();
    const qsizetype dayAt = order.indexOf(u'd');
    const qsizetype monthAt = order.indexOf(u'm');
    const qsizetype yearAt = order.indexOf(u'y');
    if (dayAt < 0 || monthAt < 0 || yearAt < 0)
        return std::nullopt;
    // The text must split into exactly three parts. Empty parts are rejected in the digit check
    // below.
    const QStringList parts = text.trimmed().split(settings.dateSeparator);
    if (parts.size() != 3)
        return std::nullopt;
    // Each part goes to the field that comes at the same rank in the format.
    int fields[3] = {};
    const qsizetype positions[3] = {dayAt, monthAt, yearAt};
    // A field's rank is how many of the other fields come before it in the format. With
    // "mm/dd/yyyy" the day has rank 1, so "12/25/2023" reads as day 25, month 12, year 2023.
    for (int field = 0; field < 3; ++field) {
        int rank = 0;
        for (qsizetype other : positions)
            rank += other < positions[field] ? 1 : 0;
        const QString part = parts[rank].trimmed();
        // Each part must be one to four ASCII digits after trimming, so signs and inner spaces
        // fail.
        bool ok = !part.isEmpty() && part.size() <= 4;
        for (QChar c : part)
            ok = ok && c >= u'0' && c <= u'9';
        if (!ok)
            return std::nullopt;
        fields[field] = part.toInt();
        // Only one- or two-digit years are shifted: "49" becomes 2049 and "50" becomes 1950, while
        // "0049" stays year 49.
        if (field == 2 && part.size() <= 2)
            fields[field] += fields[field] < 50 ? 2000 : 1900;
    }
    const QDate date(fields[2], fields[1], fields[0]);
    // QDate rejects impossible combinations such as 31/02.
    if (!date.isValid())
        return std::nullopt;
    // The result is a whole day count with no time fraction.
    return toDateTime(date);
}

DateTime strToDate(const QString& text, const FormatSettings& settings)
{
    if (const auto value = tryStrToDate(text, settings))
        return *value;
    // The message quotes the rejected text.
    throw std::invalid_argument(QStringLiteral("'%1' is not a valid date").arg(text).toStdString());
}

}  // namespace format
