// The library's own formatting settings: separators, date and time patterns and
// names. Taken from the workstation's locale when first used, changeable after;
// the host's settings are never touched.
//
//   toolkit::formatSettings().shortDateFormat = "dd/mm/yyyy";  // "/" = date separator
//   toolkit::FormatSettings german = toolkit::FormatSettings::fromLocale(QLocale(QLocale::German));
//
// Patterns use the date-time pattern language of date_format.h ("dd/mm/yyyy",
// "hh:nn:ss"), where "/" and ":" stand for the separators below.
// Threads: GUI thread only (the settings object is shared).
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace toolkit {

struct FormatSettings {
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAmString = QStringLiteral("AM");
    QString timePmString = QStringLiteral("PM");
    QStringList shortMonthNames;  // 12 entries, January first
    QStringList longMonthNames;
    QStringList shortDayNames;  // 7 entries, Sunday first
    QStringList longDayNames;

    static FormatSettings fromLocale(const QLocale& locale);
};

// The library-wide settings, taken from QLocale::system() on first use.
FormatSettings& formatSettings();

}  // namespace toolkit
