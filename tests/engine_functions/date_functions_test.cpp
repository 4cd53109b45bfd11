// Dates as Oracle writes and reads them (TO_CHAR, TO_DATE), and TRUNC, ROUND,
// ADD_MONTHS, MONTHS_BETWEEN and LAST_DAY. Day 45306 is Monday 2024-01-15; the
// clock is frozen at 2024-06-15 10:30.
#include "sql_case.h"

#include "platform/engine/functions/oracle_values.h"

namespace engine::testing {
namespace {

using ToCharDate = FunctionCases;
const SqlCase kToCharDate[] = {
    {"default_format", "TO_CHAR(DATE '2024-01-15')", "'15/01/2024'"},
    {"date_and_time", "TO_CHAR(DATE '2024-01-15' + 7/24.0 + 8/1440.0 + 9/86400.0, 'DD/MM/YYYY HH24:MI:SS')",
     "'15/01/2024 07:08:09'"},
    {"lower_case_numeric_elements", "TO_CHAR(DATE '2024-01-15' + 7/24.0 + 8/1440.0 + 9/86400.0, 'dd/mm/yyyy hh24:mi:ss')",
     "'15/01/2024 07:08:09'"},
    {"fraction_is_time_of_day", "TO_CHAR(DATE '2024-01-15' + 0.125, 'HH24:MI')", "'03:00'"},
    {"rounds_to_the_second", "TO_CHAR(DATE '2024-01-15' + 59.9999/86400, 'HH24:MI:SS')", "'00:01:00'"},
    {"twelve_hour_clock", "TO_CHAR(DATE '2024-01-15' + 0.5, 'HH:MI AM')", "'12:00 PM'"},
    {"meridian_letter_case", "TO_CHAR(DATE '2024-01-15' + 13/24.0 + 5/1440.0, 'hh12:mi a.m.')", "'01:05 p.m.'"},
    {"spelled_names_padded", "TO_CHAR(DATE '2024-01-15', 'Day, DD Month YYYY')", "'Monday   , 15 January   2024'"},
    {"fill_mode_drops_padding", "TO_CHAR(DATE '2024-01-15', 'FMDay, DD Month YYYY')", "'Monday, 15 January 2024'"},
    {"fill_mode_toggles", "TO_CHAR(DATE '2024-03-05', 'FMDD/FMMM/YYYY')", "'5/03/2024'"},
    {"upper_abbreviations", "TO_CHAR(DATE '2024-01-15', 'DY MON')", "'MON JAN'"},
    {"lower_abbreviations", "TO_CHAR(DATE '2024-01-15', 'dy mon')", "'mon jan'"},
    {"capitalized_abbreviations", "TO_CHAR(DATE '2024-01-15', 'Dy Mon')", "'Mon Jan'"},
    {"calendar_numbers", "TO_CHAR(DATE '2024-01-15', 'D DDD Q WW IW W')", "'2 015 1 03 03 3'"},
    {"years_and_julian_day", "TO_CHAR(DATE '2024-01-15', 'Y YY YYY RR RRRR CC J')", "'4 24 024 24 2024 21 2460325'"},
    {"iso_year_differs", "TO_CHAR(DATE '2024-12-30', 'IYYY-IW YYYY')", "'2025-01 2024'"},
    {"roman_month", "TO_CHAR(DATE '2024-03-05', 'RM/rm/FMRM')", "'III /iii /III'"},
    {"quoted_text", "TO_CHAR(DATE '2024-01-15', 'YYYY\"T\"HH24 \"de\" MM')", "'2024T00 de 01'"},
    {"seconds_of_day", "TO_CHAR(DATE '2024-01-15' + 0.5, 'SSSSS')", "'43200'"},
    {"unknown_element", "TO_CHAR(DATE '2024-01-15', 'DD/XX')", "ORA-01821: date format not recognized"},
    {"unterminated_quote", "TO_CHAR(DATE '2024-01-15', 'DD \"x')", "ORA-01821: date format not recognized"},
    {"out_of_range", "TO_CHAR(DATE '2024-01-15' + 1e9)", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
    {"text_with_a_format_is_read_as_a_number", "TO_CHAR('15/01/2024', 'YYYY-MM-DD')", "ORA-01722: invalid number"},
    {"null", "TO_CHAR(NULL)", "NULL"},
};
TEST_F(ToCharDate, FollowsTheFormatModel) { check(kToCharDate); }

using ToDate = FunctionCases;
const SqlCase kToDate[] = {
    {"default_format", "TO_DATE('15/01/2024')", "45306"},
    {"time", "TO_DATE('15/01/2024 10:30', 'DD/MM/YYYY HH24:MI')", "45306.4375"},
    {"any_punctuation_matches", "TO_DATE('15-01.2024')", "45306"},
    {"short_numbers", "TO_DATE('5/1/2024')", "45296"},
    {"no_punctuation_full_digits", "TO_DATE('15012024', 'DDMMYYYY')", "45306"},
    {"two_digit_year_in_current_century", "TO_DATE('15/01/99', 'DD/MM/YY')", "72700"},
    {"four_digits_for_two_digit_year", "TO_DATE('15/01/1999', 'DD/MM/YY')", "36175"},
    {"rr_previous_century", "TO_DATE('15/01/99', 'DD/MM/RR')", "36175"},
    {"rr_current_century", "TO_DATE('15/01/24', 'DD/MM/RR')", "45306"},
    {"month_abbreviation", "TO_DATE('15-JAN-2024', 'DD-MON-YYYY')", "45306"},
    {"month_name_any_case", "TO_DATE('15 january 2024', 'DD MON YYYY')", "45306"},
    {"month_name_for_mm", "TO_DATE('15/Jan/2024', 'DD/MM/YYYY')", "45306"},
    {"day_name_accepted", "TO_DATE('Monday 15/01/2024', 'DAY DD/MM/YYYY')", "45306"},
    {"twelve_hour_pm", "TO_DATE('15/01/2024 01:30 PM', 'DD/MM/YYYY HH:MI AM')", "45306.5625"},
    {"twelve_midnight", "TO_DATE('15/01/2024 12:00 am', 'DD/MM/YYYY HH:MI AM')", "45306"},
    {"trailing_time_may_be_left_out", "TO_DATE('15/01/2024', 'DD/MM/YYYY HH24:MI:SS')", "45306"},
    {"day_of_year", "TO_DATE('2024 060', 'YYYY DDD')", "45351"},
    {"julian_day", "TO_DATE('2460325', 'J')", "45306"},
    {"number_read_as_text", "TO_DATE(20240115, 'YYYYMMDD')", "45306"},
    {"empty_is_null", "TO_DATE('')", "NULL"},
    {"day_past_31", "TO_DATE('32/01/2024')", "ORA-01847: day of month must be between 1 and last day of month"},
    {"day_past_month_end", "TO_DATE('30/02/2024')", "ORA-01839: date not valid for month specified"},
    {"month_13", "TO_DATE('15/13/2024')", "ORA-01843: not a valid month"},
    {"input_too_short", "TO_DATE('15/01')", "ORA-01840: input value not long enough for date format"},
    {"input_too_long", "TO_DATE('15/01/2024 10')",
     "ORA-01830: date format picture ends before converting entire input string"},
    {"letters_for_digits", "TO_DATE('aa/01/2024')",
     "ORA-01858: a non-numeric character was found where a numeric was expected"},
    {"hour_25", "TO_DATE('25:00', 'HH24:MI')", "ORA-01850: hour must be between 0 and 23"},
    {"minute_60", "TO_DATE('10:60', 'HH24:MI')", "ORA-01851: minutes must be between 0 and 59"},
    {"second_60", "TO_DATE('10:00:60', 'HH24:MI:SS')", "ORA-01852: seconds must be between 0 and 59"},
    {"hour_13_on_twelve_hour_clock", "TO_DATE('13:00 PM', 'HH:MI AM')", "ORA-01849: hour must be between 1 and 12"},
    {"year_zero", "TO_DATE('15/01/0000')", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
    {"hh24_with_meridian", "TO_DATE('13 PM', 'HH24 AM')", "ORA-01818: 'HH24' precludes use of meridian indicator"},
    {"field_twice", "TO_DATE('15/15/2024', 'DD/DD/YYYY')", "ORA-01810: format code appears twice"},
    {"output_only_element", "TO_DATE('1 2024', 'Q YYYY')", "ORA-01820: format code cannot appear in date input format"},
    {"quoted_text_mismatch", "TO_DATE('15 xx 01', 'DD \"de\" MM')", "ORA-01861: literal does not match format string"},
    {"bad_month_name", "TO_DATE('15-XYZ-2024', 'DD-MON-YYYY')", "ORA-01843: not a valid month"},
    {"exact_needs_full_digits", "TO_DATE('5/01/2024', 'FXDD/MM/YYYY')",
     "ORA-01862: the numeric value does not match the length of the format item"},
    {"exact_needs_same_punctuation", "TO_DATE('15-01-2024', 'FXDD/MM/YYYY')",
     "ORA-01861: literal does not match format string"},
};
TEST_F(ToDate, ReadsTheFormatModel) { check(kToDate); }

// Only on the file: a year or month TO_DATE is not given comes from today,
// which the tests freeze on the file; the server reads its own clock.
using ToDateFromToday = FunctionCases;
const SqlCase kToDateFromToday[] = {
    {"quoted_text_without_a_year", "TO_DATE('15 de 01', 'DD \"de\" MM')", "45306"},
    {"missing_date_is_first_of_current_month", "TO_CHAR(TO_DATE('10:30', 'HH24:MI'), 'DD/MM/YYYY HH24:MI')",
     "'01/06/2024 10:30'"},
};
TEST_F(ToDateFromToday, FillsTheMissingFields) { check(kToDateFromToday); }

// Dates written back as 'DD/MM/YYYY HH24:MI:SS' so that rows read as dates.
#define AS_TEXT(expression) "TO_CHAR(" expression ", 'DD/MM/YYYY HH24:MI:SS')"
#define DATE(text) "TO_DATE('" text "', 'DD/MM/YYYY HH24:MI:SS')"

using DateArithmetic = FunctionCases;
const SqlCase kDateArithmetic[] = {
    {"trunc_to_midnight", AS_TEXT("TRUNC(" DATE("15/01/2024 18:00:00") ")"), "'15/01/2024 00:00:00'"},
    {"trunc_month", AS_TEXT("TRUNC(" DATE("15/01/2024 18:00:00") ", 'MM')"), "'01/01/2024 00:00:00'"},
    {"trunc_year", AS_TEXT("TRUNC(" DATE("15/05/2024") ", 'yyyy')"), "'01/01/2024 00:00:00'"},
    {"trunc_quarter", AS_TEXT("TRUNC(" DATE("20/05/2024") ", 'Q')"), "'01/04/2024 00:00:00'"},
    {"trunc_hour", AS_TEXT("TRUNC(" DATE("15/01/2024 10:45:30") ", 'HH24')"), "'15/01/2024 10:00:00'"},
    {"trunc_minute", AS_TEXT("TRUNC(" DATE("15/01/2024 10:45:30") ", 'MI')"), "'15/01/2024 10:45:00'"},
    {"trunc_week_starts_sunday", AS_TEXT("TRUNC(" DATE("17/01/2024") ", 'DAY')"), "'14/01/2024 00:00:00'"},
    {"trunc_iso_week_starts_monday", AS_TEXT("TRUNC(" DATE("17/01/2024") ", 'IW')"), "'15/01/2024 00:00:00'"},
    {"trunc_century", AS_TEXT("TRUNC(" DATE("17/01/2024") ", 'CC')"), "'01/01/2001 00:00:00'"},
    {"trunc_unknown_unit", "TRUNC(DATE '2024-01-15', 'XX')", "ORA-01821: date format not recognized"},
    {"round_noon_goes_up", AS_TEXT("ROUND(" DATE("15/01/2024 12:00:00") ")"), "'16/01/2024 00:00:00'"},
    {"round_before_noon", AS_TEXT("ROUND(" DATE("15/01/2024 11:59:59") ")"), "'15/01/2024 00:00:00'"},
    {"round_month_on_16th", AS_TEXT("ROUND(" DATE("16/01/2024") ", 'MM')"), "'01/02/2024 00:00:00'"},
    {"round_month_before_16th", AS_TEXT("ROUND(" DATE("15/01/2024 23:59:59") ", 'MM')"), "'01/01/2024 00:00:00'"},
    {"round_year_oracle_example", AS_TEXT("ROUND(" DATE("27/10/1992") ", 'YEAR')"), "'01/01/1993 00:00:00'"},
    {"round_year_before_july", AS_TEXT("ROUND(" DATE("30/06/2024") ", 'YYYY')"), "'01/01/2024 00:00:00'"},
    {"round_quarter", AS_TEXT("ROUND(" DATE("16/02/2024") ", 'Q')"), "'01/04/2024 00:00:00'"},
    {"round_hour", AS_TEXT("ROUND(" DATE("15/01/2024 10:30:00") ", 'HH24')"), "'15/01/2024 11:00:00'"},
    {"add_month_to_last_day", AS_TEXT("ADD_MONTHS(" DATE("31/01/2024 10:00:00") ", 1)"), "'29/02/2024 10:00:00'"},
    {"add_year_from_leap_day", AS_TEXT("ADD_MONTHS(" DATE("29/02/2024") ", 12)"), "'28/02/2025 00:00:00'"},
    {"last_day_stays_last_day", AS_TEXT("ADD_MONTHS(" DATE("28/02/2023") ", 1)"), "'31/03/2023 00:00:00'"},
    {"subtract_month", AS_TEXT("ADD_MONTHS(" DATE("15/01/2024") ", -1)"), "'15/12/2023 00:00:00'"},
    {"fractional_months_truncated", AS_TEXT("ADD_MONTHS(" DATE("15/01/2024") ", 1.9)"), "'15/02/2024 00:00:00'"},
    {"months_past_year_9999", "ADD_MONTHS(DATE '2024-01-15', 100000)",
     "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
    {"months_between_oracle_example", "MONTHS_BETWEEN(" DATE("02/02/1995") ", " DATE("01/01/1995") ")",
     "1.03225806451613"},
    {"months_between_same_day", "MONTHS_BETWEEN(" DATE("15/03/2024 18:00:00") ", " DATE("15/01/2024") ")", "2"},
    {"months_between_last_days", "MONTHS_BETWEEN(" DATE("31/03/2024") ", " DATE("29/02/2024") ")", "1"},
    {"months_between_negative", "MONTHS_BETWEEN(" DATE("15/01/2024") ", " DATE("15/03/2024") ")", "-2"},
    {"last_day_keeps_time", AS_TEXT("LAST_DAY(" DATE("15/02/2023 10:00:00") ")"), "'28/02/2023 10:00:00'"},
    {"last_day_leap_year", AS_TEXT("LAST_DAY('15/02/2024')"), "'29/02/2024 00:00:00'"},
    {"date_text_not_a_date", "ADD_MONTHS('xx', 1)",
     "ORA-01858: a non-numeric character was found where a numeric was expected"},
    {"null_date", "LAST_DAY(NULL)", "NULL"},
};
TEST_F(DateArithmetic, AnswersAsOracle) { check(kDateArithmetic); }

// Intervals arithmetic gives are shown with nine digits of days or years and of
// fractional seconds.
using IntervalText = FunctionCases;
const SqlCase kIntervalText[] = {
    {"day_and_hours", "NUMTODSINTERVAL(1 + 2 / 24.0, 'DAY')", "'+000000001 02:00:00.000000000'"},
    {"negative_minutes", "NUMTODSINTERVAL(-90 / 1440.0, 'DAY')", "'-000000000 01:30:00.000000000'"},
    {"fraction_of_a_second", "NUMTODSINTERVAL(1.5 / 86400, 'DAY')", "'+000000000 00:00:01.500000000'"},
    {"rounding_reaches_a_day", "NUMTODSINTERVAL(0.99999999999999999, 'DAY')", "'+000000001 00:00:00.000000000'"},
    {"zero_has_no_sign_of_its_own", "NUMTODSINTERVAL(-0.0, 'DAY')", "'+000000000 00:00:00.000000000'"},
    {"years_and_months", "NUMTOYMINTERVAL(18, 'MONTH')", "'+000000001-06'"},
    {"negative_months", "NUMTOYMINTERVAL(-7, 'MONTH')", "'-000000000-07'"},
    {"null_days", "NUMTODSINTERVAL(NULL, 'DAY')", "NULL"},
    {"null_months", "NUMTOYMINTERVAL(NULL, 'MONTH')", "NULL"},
};
TEST_F(IntervalText, ShowsOraclesWidths) { check(kIntervalText); }

// The session's NLS_DATE_FORMAT is read at every statement.
using SessionDateFormat = FunctionCases;
TEST_F(SessionDateFormat, ChangesBetweenStatements)
{
    EXPECT_EQ(evaluate("TO_CHAR(DATE '2024-01-15')"), "'15/01/2024'");
    session().setState("NLS_DATE_FORMAT", "YYYY-MM-DD");
    EXPECT_EQ(evaluate("TO_CHAR(DATE '2024-01-15')"), "'2024-01-15'");
    EXPECT_EQ(evaluate("TO_DATE('2024-01-15')"), "45306");
}

TEST(CivilDates, RoundTripOverTheWholeRange)
{
    for (double day = -693593; day <= 2958465; day += 997.25) {
        const CivilDateTime civil = civilFromDays(day);
        ASSERT_EQ(daysFromCivil(civil), day) << civil.year << '-' << civil.month << '-' << civil.day;
    }
    EXPECT_EQ(civilFromDays(0), (CivilDateTime{1899, 12, 30, 0, 0, 0}));
    EXPECT_EQ(civilFromDays(-1.25), (CivilDateTime{1899, 12, 28, 18, 0, 0}));
    EXPECT_EQ(daysFromCivil({1, 1, 1, 0, 0, 0}), -693593);
    EXPECT_EQ(daysFromCivil({9999, 12, 31, 0, 0, 0}), 2958465);
}

}  // namespace
}  // namespace engine::testing
