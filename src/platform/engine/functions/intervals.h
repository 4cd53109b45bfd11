// Oracle's INTERVAL literals and the date arithmetic done with them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Interval {
    bool yearToMonth = false;
    std::int64_t months = 0;  // YEAR TO MONTH
    double days = 0;          // DAY TO SECOND
    int leadingPrecision = 2;
    std::string text;         // as Oracle shows it: +01-06, +05 10:30:00
};

// INTERVAL 'text' leading [TO trailing], fields YEAR ... SECOND. ORA-01867 when
// the text does not fit the fields, ORA-01873 when the leading field has more
// digits than its precision, ORA-01850/01851/01852 for an hour, minute or
// second out of range.
Interval parseInterval(std::string_view text, std::string_view leading, std::string_view trailing, int leadingPrecision);

// An interval that arithmetic gave, as Oracle shows its type INTERVAL DAY(9) TO
// SECOND(9) (+000000001 02:00:00.000000000) or INTERVAL YEAR(9) TO MONTH (+000000001-06).
std::string daySecondIntervalText(double days);
std::string yearMonthIntervalText(std::int64_t months);

}  // namespace engine
