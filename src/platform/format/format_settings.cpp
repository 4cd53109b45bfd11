// The library's formatting settings, taken from a locale.
#include "platform/format/format_settings.h"

namespace format {

namespace {

FormatSettings* settingsInForce = nullptr;

// Qt date patterns (d, M, y) and ours (d, m, y) share their letters but for case.
// The first character between fields is the separator; each becomes "/".
QString datePatternOf(const QString& qtFormat, QChar separator)
{
    QString pattern;
    for (QChar c : qtFormat) {
        if (c == separator)
            pattern += u'/';
        else if (c == u'd' || c == u'M' || c == u'y')
            pattern += c.toLower();
        else if (c == u' ' || c == u'.' || c == u'-' || c == u',')
            pattern += c;
    }
    return pattern;
}

QChar separatorIn(const QString& qtFormat, const QString& fieldLetters, QChar fallback)
{
    bool seenField = false;
    for (QChar c : qtFormat) {
        if (fieldLetters.contains(c))
            seenField = true;
        else if (seenField && c != u' ' && c != u'\'')
            return c;
    }
    return fallback;
}

QStringList namesOf(int count, int first, const auto& nameOf)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << nameOf(first + i);
    return names;
}

}  // namespace

FormatSettings FormatSettings::fromLocale(const QLocale& locale)
{
    FormatSettings settings;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    settings.dateSeparator = separatorIn(shortDate, QStringLiteral("dMy"), u'/');
    settings.timeSeparator = separatorIn(locale.timeFormat(QLocale::ShortFormat), QStringLiteral("hHm"), u':');
    settings.decimalSeparator = locale.decimalPoint().front();
    settings.thousandSeparator = locale.groupSeparator().isEmpty() ? QChar(u',') : locale.groupSeparator().front();
    settings.shortDateFormat = datePatternOf(shortDate, settings.dateSeparator);
    settings.timeAmString = locale.amText();
    settings.timePmString = locale.pmText();
    settings.shortMonthNames = namesOf(12, 1, [&](int m) { return locale.monthName(m, QLocale::ShortFormat); });
    settings.longMonthNames = namesOf(12, 1, [&](int m) { return locale.monthName(m, QLocale::LongFormat); });
    // QLocale counts days from Monday (1) to Sunday (7); ours start on Sunday.
    settings.shortDayNames = namesOf(7, 0, [&](int d) { return locale.dayName(d == 0 ? 7 : d, QLocale::ShortFormat); });
    settings.longDayNames = namesOf(7, 0, [&](int d) { return locale.dayName(d == 0 ? 7 : d, QLocale::LongFormat); });
    return settings;
}

FormatSettings& formatSettings()
{
    if (settingsInForce)
        return *settingsInForce;
    static FormatSettings processSettings = FormatSettings::fromLocale(QLocale::system());
    return processSettings;
}

FormatSettingsScope::FormatSettingsScope(FormatSettings& settings) : previous_(settingsInForce)
{
    settingsInForce = &settings;
}

FormatSettingsScope::~FormatSettingsScope()
{
    settingsInForce = previous_;
}

}  // namespace format
