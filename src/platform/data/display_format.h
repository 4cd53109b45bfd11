// Display formats of fields: number patterns in the manner of Delphi's FormatFloat
// ("##,###,##0.000", "Total:,0", "0.00;(0.00);zero") and date patterns in the manner
// of FormatDateTime ("dd/mm/yyyy hh:nn:ss"), with the workstation's separators
// taken from the default QLocale.
#pragma once

#include "platform/data/driver.h"

#include <QString>

namespace data {

// '0' a digit always shown, '#' a digit shown when significant, '.' the decimal
// point, ',' anywhere before it turns on thousands grouping, text in quotes and
// any other character literal; up to three sections "positive;negative;zero".
// An empty pattern gives the shortest text that reads back the same value.
DATAACCESS_EXPORT QString formatFloat(const QString& pattern, double value);

// d dd m mm yy yyyy h hh n nn s ss ('m'/'mm' right after an hour means minutes),
// '/' the date separator, ':' the time separator, quoted text literal.
DATAACCESS_EXPORT QString formatDateTime(const QString& pattern, DateTimeValue value);

}  // namespace data
