// Numbers to text and back with the library's separators.
//
// formatFloat(format, value) takes the classic FormatFloat pattern language:
//   0      a digit, always written          #   a digit, written when significant
//   .      the decimal separator (first one) ,   anywhere before the decimal point:
//                                                group thousands
//   'x' "x" literal text                    other characters are literal
//   a;b;c  sections for positive; negative (written without sign); zero
//          (an empty or missing section falls back to the first)
// Rounding is half away from zero on the value's 15 significant digits, so
// 1.005 with "0.00" gives "1.01". A value that rounds to zero has no minus sign.
// Examples (separators '.' and ','): "##,###,##0.000" 1234.5 → "1,234.500";
// "Total:,0" 1234 → "Total:1,234"; "#,##0;(#,##0)" -5 → "(5)"; "" 2.5 → "2.5".
//
// strToFloat / tryStrToFloat read a number written with the decimal separator (no
// thousands), blanks around it allowed; strToFloat fails with
// std::invalid_argument naming the text.
#pragma once

#include "platform/format/format_settings.h"

#include <QString>

#include <optional>

namespace format {

FORMAT_EXPORT QString formatFloat(const QString& format, double value, const FormatSettings& settings = formatSettings());

// The shortest text that reads back to the value, up to 15 significant digits.
FORMAT_EXPORT QString floatToStr(double value, const FormatSettings& settings = formatSettings());

FORMAT_EXPORT std::optional<double> tryStrToFloat(const QString& text, const FormatSettings& settings = formatSettings());
FORMAT_EXPORT double strToFloat(const QString& text, const FormatSettings& settings = formatSettings());

}  // namespace format
