// Dates read from text and written as text, by format models and with
// Oracle's lenient reading, its two-digit years and its errors.
#include "engine_test_support.h"

namespace engine::test {
namespace {

struct DateTextCase {
    const char* name;
    const char* expression;  // selected from DUAL
    const char* result;      // shown as show() does, or "ORA-nnnnn"
};

std::ostream& operator<<(std::ostream& out, const DateTextCase& c) { return out << c.name; }

#define READ(text, format) "to_char(to_date('" text "', '" format "'), 'DD/MM/YYYY HH24:MI:SS')"

const DateTextCase dateTextCases[] = {
    {"any_punctuation_for_any", READ("15-03.2024", "DD/MM/YYYY"), "'15/03/2024 00:00:00'"},
    {"short_numbers", READ("5/3/2024", "DD/MM/YYYY"), "'05/03/2024 00:00:00'"},
    {"month_name_in_any_case", READ("15 march 2024", "DD MON YYYY"), "'15/03/2024 00:00:00'"},
    {"twelve_hour_clock", READ("15/03/2024 01:30 PM", "DD/MM/YYYY HH:MI AM"), "'15/03/2024 13:30:00'"},
    {"time_left_out", READ("15/03/2024", "DD/MM/YYYY HH24:MI:SS"), "'15/03/2024 00:00:00'"},
    {"rr_year_of_the_last_century", READ("15-MAR-99", "DD-MON-RR"), "'15/03/1999 00:00:00'"},
    {"rr_year_of_this_century", READ("15-MAR-24", "DD-MON-RR"), "'15/03/2024 00:00:00'"},
    {"yy_year_of_this_century", READ("15/03/99", "DD/MM/YY"), "'15/03/2099 00:00:00'"},
    {"yy_takes_four_digits", READ("15/03/1999", "DD/MM/YY"), "'15/03/1999 00:00:00'"},
    {"no_day_is_the_first", "to_char(to_date('10:30', 'HH24:MI'), 'DD HH24:MI')", "'01 10:30'"},
    {"empty_text_is_null", "to_date('', 'DD/MM/YYYY')", "NULL"},
    {"text_left_over", "to_date('15/03/2024 10:00', 'DD/MM/YYYY')", "ORA-01830"},
    {"text_too_short", "to_date('15/03', 'DD/MM/YYYY')", "ORA-01840"},
    {"day_zero", "to_date('00/01/2024', 'DD/MM/YYYY')", "ORA-01847"},
    {"day_32", "to_date('32/01/2024', 'DD/MM/YYYY')", "ORA-01847"},
    {"month_13", "to_date('15/13/2024', 'DD/MM/YYYY')", "ORA-01843"},
    {"hour_25", "to_date('15/03/2024 25:00', 'DD/MM/YYYY HH24:MI')", "ORA-01850"},
    {"year_zero", "to_date('15/03/0000', 'DD/MM/YYYY')", "ORA-01841"},
    {"letters_for_digits", "to_date('aa/03/2024', 'DD/MM/YYYY')", "ORA-01858"},
    {"exact_needs_every_digit", "to_date('5/03/2024', 'FXDD/MM/YYYY')", "ORA-01862"},
    {"fill_mode_switches_on_and_off", "to_char(date '2024-03-05', 'FMDD/MM/YYYY FMMonth')", "'5/3/2024 March    '"},
    {"rr_written", "to_char(date '2024-03-05', 'RR RRRR')", "'24 2024'"},
    {"names_in_their_letter_case", "to_char(date '2024-03-05', 'Dy Mon DY mon')", "'Tue Mar TUE mar'"},
    {"quoted_letters", "to_char(date '2024-03-05', 'YYYY\"T\"HH24 \"de\" MM')", "'2024T00 de 03'"},
    {"unknown_element", "to_char(date '2024-03-05', 'DD XYZ')", "ORA-01821"},
    {"unterminated_quote", "to_char(date '2024-03-05', 'DD \"x')", "ORA-01821"},
    {"trunc_to_no_unit", "trunc(date '2024-03-05', 'XX')", "ORA-01821"},
    {"saturday_rounds_to_the_next_iso_monday", "to_char(round(date '2023-12-30', 'IW'), 'DD/MM/YYYY')", "'01/01/2024'"},
    {"wednesday_rounds_to_its_iso_monday", "to_char(round(date '2023-12-27', 'IW'), 'DD/MM/YYYY')", "'25/12/2023'"},
    {"thursday_noon_rounds_to_the_next_week", "to_char(round(date '2023-12-28' + 0.5, 'IW'), 'DD/MM/YYYY')", "'01/01/2024'"},
    {"next_day_keeps_the_time", "to_char(next_day(date '2024-03-15' + 0.25, 'monday'), 'DD/MM/YYYY HH24:MI')",
     "'18/03/2024 06:00'"},
    {"next_day_of_the_same_weekday_is_a_week_on", "to_char(next_day(date '2024-03-18', 'MONXYZ'), 'DD/MM/YYYY')",
     "'25/03/2024'"},
    {"next_day_of_no_day", "next_day(date '2024-03-18', 'MO')", "ORA-01846"},
    {"week_of_the_year_rounds_at_its_middle", "to_char(round(date '2024-01-04', 'WW'), 'DD/MM/YYYY')", "'01/01/2024'"},
};

class DateTexts : public EngineTest, public ::testing::WithParamInterface<DateTextCase> {};

TEST_P(DateTexts, AreReadAndWrittenAsOracleDoes)
{
    const std::string sql = std::string("select ") + GetParam().expression + " from dual";
    const std::string expected = GetParam().result;
    if (expected.rfind("ORA-", 0) == 0)
        EXPECT_EQ(errorCode(sql), std::stoi(expected.substr(4))) << lastError_;
    else
        EXPECT_EQ(show(scalar(sql)), expected);
}

INSTANTIATE_TEST_SUITE_P(Oracle, DateTexts, ::testing::ValuesIn(dateTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
