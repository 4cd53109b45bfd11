// Date-time values to text and back with the library's settings.
//
// formatDateTime(format, value) takes the classic FormatDateTime pattern language
// (letters in any case):
//   d dd        day without / with leading zero     ddd dddd  short / long day name
//   ddddd       the short date format               c         short date, then the
//   m mm        month (minute right after h or hh)             long time unless midnight
//   mmm mmmm    short / long month name             yy yyyy   year in 2 / 4 digits
//   h hh        hour                                n nn      minute
//   s ss        second                              z zzz     millisecond
//   t tt        short / long time format            am/pm a/p 12-hour clock marker
//   /           the date separator                  :         the time separator
//   'x' "x"     literal text                        other characters are literal
//
// dateToStr / dateTimeToStr use the short date (and long time) format; strToDate /
// tryStrToDate read a date in the order of the short date format's d, m and y
// with the date separator (a two-digit year is taken in 1950-2049); strToDate
// fails with std::invalid_argument naming the text.
#pragma once

#include "platform/format/date_time.h"
#include "platform/format/format_settings.h"

#include <QString>

#include <optional>

namespace format {

FORMAT_EXPORT QString formatDateTime(const QString& format, DateTime value, const FormatSettings& settings = formatSettings());

FORMAT_EXPORT QString dateToStr(DateTime value, const FormatSettings& settings = formatSettings());
FORMAT_EXPORT QString dateTimeToStr(DateTime value, const FormatSettings& settings = formatSettings());

FORMAT_EXPORT std::optional<DateTime> tryStrToDate(const QString& text, const FormatSettings& settings = formatSettings());
FORMAT_EXPORT DateTime strToDate(const QString& text, const FormatSettings& settings = formatSettings());

}  // namespace format
