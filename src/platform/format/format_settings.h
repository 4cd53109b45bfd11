// Formatting settings: separators, date and time patterns and names.
//
//   format::formatSettings().shortDateFormat = "dd/mm/yyyy";  // "/" = date separator
//   format::FormatSettings german = format::FormatSettings::fromLocale(QLocale(QLocale::German));
//   format::FormatSettingsScope scope(german);                // in force while it lives
//
// The process has one set, taken from the workstation's locale when first used.
// A plug-in keeps its own set and puts it in force only while its code runs, so
// that loading it never changes the host's.
//
// A default-constructed FormatSettings is the neutral English one.
// Patterns use the date-time pattern language of date_format.h ("dd/mm/yyyy",
// "hh:nn:ss"), where "/" and ":" stand for the separators below.
// Threads: GUI thread only (the settings object is shared).
#pragma once

#include "platform/format/format_export.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace format {

struct FORMAT_EXPORT FormatSettings {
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
    QStringList shortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList longMonthNames{"January", "February", "March",     "April",
                               "May",     "June",     "July",      "August",
                               "September", "October", "November", "December"};
    QStringList shortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList longDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};

    static FormatSettings fromLocale(const QLocale& locale);
};

// The settings in force: those of the innermost scope, else the process's own.
FORMAT_EXPORT FormatSettings& formatSettings();

// Puts settings in force until it ends; scopes nest. The settings must outlive it.
class FORMAT_EXPORT FormatSettingsScope {
public:
    explicit FormatSettingsScope(FormatSettings& settings);
    ~FormatSettingsScope();
    FormatSettingsScope(const FormatSettingsScope&) = delete;
    FormatSettingsScope& operator=(const FormatSettingsScope&) = delete;

private:
    FormatSettings* previous_;
};

}  // namespace format
