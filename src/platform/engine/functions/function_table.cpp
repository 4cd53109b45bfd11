#include "platform/engine/functions/function_table.h"

#include <algorithm>

namespace engine {

namespace {

using T = SqlType;

constexpr SupportFunction kFunctions[] = {
    // Oracle's functions, called by name.
    {"SUBSTR", "ora_substr", "", T::Text, 2, 3, true},
    {"INSTR", "ora_instr", "", T::Number, 2, 4, true},
    {"LENGTH", "ora_length", "", T::Number, 1, 1, true},
    {"LENGTHB", "ora_lengthb", "", T::Number, 1, 1, true},
    {"ASCII", "ora_ascii", "", T::Number, 1, 1, true},
    {"CHR", "ora_chr", "", T::Text, 1, 1, false},
    {"UPPER", "ora_upper", "", T::Text, 1, 1, true},
    {"LOWER", "ora_lower", "", T::Text, 1, 1, true},
    {"INITCAP", "ora_initcap", "", T::Text, 1, 1, true},
    {"LPAD", "ora_lpad", "", T::Text, 2, 3, true},
    {"RPAD", "ora_rpad", "", T::Text, 2, 3, true},
    {"LTRIM", "ora_ltrim", "", T::Text, 1, 2, true},
    {"RTRIM", "ora_rtrim", "", T::Text, 1, 2, true},
    {"REPLACE", "ora_replace", "", T::Text, 2, 3, true},
    {"TRANSLATE", "ora_translate", "", T::Text, 3, 3, true},
    {"REGEXP_LIKE", "ora_regexp_like", "", T::Number, 2, 3, true},
    {"REGEXP_COUNT", "ora_regexp_count", "", T::Number, 2, 4, true},
    {"REGEXP_SUBSTR", "ora_regexp_substr", "", T::Text, 2, 6, true},
    {"REGEXP_INSTR", "ora_regexp_instr", "", T::Number, 2, 7, true},
    {"REGEXP_REPLACE", "ora_regexp_replace", "", T::Text, 2, 6, true},
    {"TO_NUMBER", "ora_to_number", "", T::Number, 1, 2, false},
    {"TO_DATE", "ora_to_date", "", T::Date, 1, 2, true},
    {"MOD", "ora_mod", "", T::Number, 2, 2, false},
    {"SIGN", "ora_sign", "", T::Number, 1, 1, false},
    {"CONCAT", "ora_concat", "", T::Text, 2, 2, false},
    {"ADD_MONTHS", "ora_add_months", "", T::Date, 2, 2, false},
    {"MONTHS_BETWEEN", "ora_months_between", "", T::Number, 2, 2, false},
    {"LAST_DAY", "ora_last_day", "", T::Date, 1, 1, false},
    {"NEXT_DAY", "ora_next_day", "", T::Date, 2, 2, false},
    {"ABS", "ora_abs", "", T::Number, 1, 1, false},
    {"CEIL", "ora_ceil", "", T::Number, 1, 1, false},
    {"FLOOR", "ora_floor", "", T::Number, 1, 1, false},
    {"SQRT", "ora_sqrt", "", T::Number, 1, 1, false},
    // Helpers behind TRIM, TO_CHAR, TRUNC, ROUND, CAST, EXTRACT, arithmetic and conversions.
    {"", "ora_trim", "", T::Text, 1, 3, true},  // text[, set[, side: LEADING, TRAILING or BOTH]]
    {"", "ora_number_text", "", T::Text, 1, 1, false},
    {"", "ora_cast_text", "", T::Text, 2, 2, true},
    {"", "ora_cast_number", "", T::Number, 3, 3, false},
    {"", "ora_like", "", T::Number, 2, 3, true},
    {"", "ora_to_char_number", "", T::Text, 1, 2, false},
    {"", "ora_to_char_date", "", T::Text, 1, 2, false},
    {"", "ora_trunc_number", "", T::Number, 1, 2, false},
    {"", "ora_round_number", "", T::Number, 1, 2, false},
    {"", "ora_trunc_date", "", T::Date, 1, 2, false},
    {"", "ora_round_date", "", T::Date, 1, 2, false},
    {"", "ora_number", "", T::Number, 1, 1, false},
    {"", "ora_power", "", T::Number, 2, 2, false},
    // The file's NUMBER arithmetic, and a NUMBER where SQLite reads a number itself;
    // the server's numeric needs neither.
    {"", "ora_add", "", T::Number, 2, 2, false},
    {"", "ora_subtract", "", T::Number, 2, 2, false},
    {"", "ora_multiply", "", T::Number, 2, 2, false},
    {"", "ora_divide", "", T::Number, 2, 2, false},
    {"", "ora_negate", "", T::Number, 1, 1, false},
    {"", "ora_machine_number", "", T::Number, 1, 1, false},
    {"", "ora_date", "", T::Date, 1, 1, false},
    {"", "ora_days_between", "", T::Number, 2, 2, false},
    {"", "ora_error", "", T::Unknown, 1, 1, true},
    {"", "ora_add_interval_months", "", T::Date, 2, 2, false},
    {"", "ora_day_second_interval", "", T::Text, 1, 1, false},
    {"", "ora_year_month_interval", "", T::Text, 1, 1, false},
    {"", "ora_extract", "", T::Number, 2, 2, false},
    // Aggregates: SQLite registers its own decimal ones; the server's sum is exact already.
    {"", "ora_sum", "sum", T::Number, 1, 1, false},
    {"", "ora_avg", "", T::Number, 1, 1, false},
};

}  // namespace

std::span<const SupportFunction> supportFunctions()
{
    return kFunctions;
}

const SupportFunction* oracleFunction(std::string_view oracleName)
{
    const auto found = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                    [&](const SupportFunction& f) { return !oracleName.empty() && f.oracleName == oracleName; });
    return found == std::end(kFunctions) ? nullptr : &*found;
}

const SupportFunction* supportFunction(std::string_view sqliteName)
{
    const auto found = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                    [&](const SupportFunction& f) { return f.sqliteName == sqliteName; });
    return found == std::end(kFunctions) ? nullptr : &*found;
}

}  // namespace engine
