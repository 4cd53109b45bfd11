// NUMBER as Oracle keeps it: decimal arithmetic, sums and text, columns rounded
// to their scale, bound values converted as literals are, Oracle's ranges.
#include "engine_test_support.h"

namespace engine::test {
namespace {

struct NumberCase {
    const char* name;
    const char* expression;  // selected from DUAL
    const char* result;      // shown as show() does, or "ORA-nnnnn"
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) { return out << c.name; }

const NumberCase numberCases[] = {
    {"sum_of_tenths_equals", "case when 0.1 + 0.2 = 0.3 then 1 else 0 end", "1"},
    {"difference_equals", "case when 1 - 0.9 = 0.1 then 1 else 0 end", "1"},
    {"product_equals", "case when 3 * 1.1 = 3.3 then 1 else 0 end", "1"},
    {"quotient_equals", "case when 0.3 / 3 = 0.1 then 1 else 0 end", "1"},
    {"sum_as_text", "to_char(0.1 + 0.2)", "'.3'"},
    {"product_as_text", "'x' || 1.1 * 1.1", "'x1.21'"},
    {"null_operand", "0.1 + null", "NULL"},
    {"literal_past_range", "1e400", "ORA-01426"},
    {"literal_at_range", "1e126", "ORA-01426"},
    {"literal_below_range", "case when 9.9e125 > 9.8e125 then 1 end", "1"},
    {"power_past_range", "power(10, 400)", "ORA-01426"},
    {"power_of_null", "power(null, 2)", "NULL"},
    {"power_of_a_negative_to_a_fraction", "power(-8, 1/3)", "ORA-01428"},
    {"power_of_a_negative_to_a_whole", "power(-2, 3)", "-8"},
    {"square_root_of_a_negative", "sqrt(-0.5)", "ORA-01428"},
    {"square_root", "sqrt(2.25)", "1.5"},
    {"product_past_range", "1e100 * 1e100", "ORA-01426"},
    {"date_past_year_9999", "sysdate + 1e15", "ORA-01841"},
    {"date_before_4712_bc", "sysdate - 1e7", "ORA-01841"},
    {"last_day_of_9999", "to_char(to_date('31/12/9999', 'DD/MM/YYYY') + 0.5, 'DD/MM/YYYY HH24')", "'31/12/9999 12'"},
    {"day_after_9999", "to_date('31/12/9999', 'DD/MM/YYYY') + 1", "ORA-01841"},
    {"date_plus_null", "sysdate + null", "NULL"},
    {"text_of_4000_bytes", "length(replace(rpad('x', 2000, 'x'), 'x', 'xx'))", "4000"},
    {"replace_past_4000_bytes", "replace(rpad('x', 2001, 'x'), 'x', 'xx')", "ORA-01489"},
    {"concatenation_past_4000_bytes", "'a' || rpad('x', 4000, 'x')", "ORA-01489"},
    {"replace_of_null", "replace(null, 'x', 'xx')", "NULL"},
    {"format_of_no_element", "to_char(12, '9A9')", "ORA-01481"},
    {"to_number_grouped", "to_number('1,234.5', '9,999.9')", "1234.5"},
    {"to_number_other_separators", "to_number('1.234,5', '9G999D9')", "ORA-01722"},
    {"to_number_trailing_minus", "to_number('12-', '99MI')", "-12"},
    {"to_number_leading_minus_for_mi", "to_number('-12', '99MI')", "ORA-01722"},
    {"to_number_more_digits_than_places", "to_number('123', '99')", "ORA-01722"},
    {"to_number_format_of_no_element", "to_number('12', '9A')", "ORA-01481"},
    {"nvl_evaluates_its_second_argument", "nvl(1, 1/0)", "ORA-01476"},
    {"nvl_of_a_subquery_fails_too", "nvl((select 1 from dual), 1 / (1 - 1))", "ORA-01476"},
    {"coalesce_stops_at_the_first_value", "coalesce(1, 1/0)", "1"},
    {"whole_literal_in_nested_calls", "sign(floor(-1)) + sign(ceil(2)) * 10 + abs(-3) * 100", "309"},
    {"sign_overflow_fills_the_model_and_one", "to_char(123456, 'S9999')", "'######'"},
};

class NumberTest : public EngineTest {
protected:
    // The value, or the ORA- code the statement raises.
    std::string outcome(const std::string& sql, const Parameters& parameters = {})
    {
        try {
            const Rows rows = query(sql, parameters);
            return rows.empty() ? "no row" : show(rows[0][0]);
        } catch (const DatabaseError& e) {
            char code[16];
            std::snprintf(code, sizeof code, "ORA-%05d", e.code());
            return code;
        }
    }
};

class NumberSemantics : public NumberTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberSemantics, GivesOracleResult)
{
    EXPECT_EQ(outcome(std::string("select ") + GetParam().expression + " from dual"), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Oracle, NumberSemantics, ::testing::ValuesIn(numberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// NUMBER's own 38 to 40 digits.
const NumberCase decimalCases[] = {
    {"seventh_times_seven_is_one", "to_char(1/7*7)", "'1'"},
    {"seventh_has_40_digits", "to_char(1/7)", "'.1428571428571428571428571428571428571429'"},
    {"quotient_of_39_digits", "to_char(10/7)", "'1.42857142857142857142857142857142857143'"},
    {"small_quotient_keeps_its_digits", "to_char(1e-30/7)", "'1.428571428571428571428571428571428571429E-31'"},
    {"third_times_three_is_not_one", "case when 1/3*3 = 1 then 'equal' else 'not equal' end", "'not equal'"},
    {"third_as_text", "to_char(1/3)", "'.3333333333333333333333333333333333333333'"},
    {"two_thirds_rounds_its_last_digit", "to_char(2/3)", "'.6666666666666666666666666666666666666667'"},
    {"past_a_doubles_digits", "to_char(12345678901234567890 + 1)", "'12345678901234567891'"},
    {"twenty_digit_literal_kept", "to_char(98765432109876543210)", "'98765432109876543210'"},
    {"literal_past_40_digits_rounds", "to_char(1.23456789012345678901234567890123456789512)",
     "'1.2345678901234567890123456789012345679'"},
    {"product_at_the_range_edge", "1e125 * 10", "ORA-01426"},
    {"quotient_below_the_range", "1e-130 / 10", "0"},
    {"negated_sum", "to_char(-(0.1 + 12345678901234567890))", "'-12345678901234567890.1'"},
    {"abs_ceil_floor", "to_char(abs(-12345678901234567890.5)) || ' ' || ceil(-2.5) || ' ' || floor(2.5)",
     "'12345678901234567890.5 -2 2'"},
    {"mod_of_a_long_value", "mod(12345678901234567890, 7)", "1"},
    {"power_exact", "to_char(power(2, 70))", "'1180591620717411303424'"},
    {"count_compares_with_a_literal", "case when (select count(*) from dual) = 1 then 'one' end", "'one'"},
    {"rownum_compares_with_a_literal", "case when rownum = 1 then 'first' end", "'first'"},
    {"division_by_zero", "1 / (2 - 2)", "ORA-01476"},
};

INSTANTIATE_TEST_SUITE_P(Digits, NumberSemantics, ::testing::ValuesIn(decimalCases),
                         [](const auto& info) { return std::string(info.param.name); });

class NumberTable : public NumberTest {
protected:
    void SetUp() override
    {
        NumberTest::SetUp();
        script(R"(
            create table kelmo.medida (id number(10) primary key, a number(12,3), b number(5,2), c number(3),
                                       d number(4,-2), e integer, f number);
        )");
    }
};

struct StoredCase {
    const char* name;
    const char* column;
    const char* value;  // an expression, or :v bound to `bound`
    Value bound;
    const char* stored;  // as show() gives it, or "ORA-nnnnn"
};

std::ostream& operator<<(std::ostream& out, const StoredCase& c) { return out << c.name; }

const StoredCase storedCases[] = {
    {"rounds_to_scale", "a", "1.23456", {}, "1.235"},
    {"rounds_half_away_from_zero", "a", "1.2345", {}, "1.235"},
    {"rounds_negative_half_away_from_zero", "a", "-1.2345", {}, "-1.235"},
    {"rounds_bound_value", "a", ":v", 2.0005, "2.001"},
    {"rounds_bound_text", "a", ":v", std::string("2.0005"), "2.001"},
    {"keeps_what_fits", "b", "999.994", {}, "999.99"},
    {"rounding_past_precision", "b", "999.995", {}, "ORA-01438"},
    {"whole_number_rounds", "c", "-2.5", {}, "-3"},
    {"whole_number_past_precision", "c", "999.5", {}, "ORA-01438"},
    {"negative_scale_rounds_to_hundreds", "d", "1250", {}, "1300"},
    {"negative_scale_keeps_precision", "d", "999949", {}, "999900"},
    {"negative_scale_past_precision", "d", "999950", {}, "ORA-01438"},
    {"integer_rounds", "e", "2.5", {}, "3"},
    {"unbounded_number_is_decimal", "f", "0.1 + 0.2", {}, "0.3"},
    {"unbounded_number_past_range", "f", ":v", 1e300, "ORA-01426"},
    {"null_stays_null", "a", ":v", Value{}, "NULL"},
    {"long_fraction_rounds_to_scale", "a", "1.99999999999999999999999999999", {}, "2"},
    {"long_value_past_precision", "b", "12345678901234567890.5", {}, "ORA-01438"},
    {"bound_text_that_is_no_number", "f", ":v", std::string("abc"), "ORA-01722"},
};

class StoredNumbers : public NumberTable, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredNumbers, AsTheColumnKeepsThem)
{
    const StoredCase& c = GetParam();
    const std::string column = c.column;
    const Parameters parameters = std::string(c.value) == ":v" ? Parameters{{"v", c.bound}} : Parameters{};
    std::string got = outcome("insert into kelmo.medida (id, " + column + ") values (1, " + c.value + ")", parameters);
    if (got == "no row")
        got = outcome("select " + column + " from kelmo.medida");
    EXPECT_EQ(got, c.stored);
    // An update keeps them the same way.
    run("delete from kelmo.medida");
    run("insert into kelmo.medida (id) values (1)");
    got = outcome("update kelmo.medida set " + column + " = " + c.value, parameters);
    if (got == "no row")
        got = outcome("select " + column + " from kelmo.medida");
    EXPECT_EQ(got, c.stored) << "update";
}

INSTANTIATE_TEST_SUITE_P(InsertAndUpdate, StoredNumbers, ::testing::ValuesIn(storedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumberTable, SumAndAverageAreDecimal)
{
    for (int i = 1; i <= 10; ++i)
        run("insert into kelmo.medida (id, f) values (" + std::to_string(i) + ", 0.1)");
    run("insert into kelmo.medida (id, f) values (11, null)");
    EXPECT_EQ(show(query("select case when sum(f) = 1 then 1 else 0 end, to_char(sum(f)),"
                         " case when avg(f) = 0.1 then 1 else 0 end, to_char(avg(f)) from kelmo.medida")),
              "[1, '1', 1, '.1']\n");
    EXPECT_EQ(show(query("select sum(f), avg(f) from kelmo.medida where id > 11")), "[NULL, NULL]\n");
    EXPECT_EQ(show(query("select sum(distinct f), count(*) from kelmo.medida")), "[0.1, 11]\n");
}

TEST_F(NumberTable, SumOfWholeNumbersIsExact)
{
    run("insert into kelmo.medida (id, f) values (1, 9007199254740993)");
    run("insert into kelmo.medida (id, f) values (2, 1)");
    EXPECT_EQ(show(query("select to_char(sum(f)) from kelmo.medida")), "['9007199254740994']\n");
}

TEST_F(NumberTable, OrderAndIndexRangesFollowTheNumbers)
{
    run("create index kelmo.medida_f on kelmo.medida (f)");
    const char* values[] = {"1.00000000000000000001", "-1", "0", "12345678901234567890.5", "-0.5", "1",
                            "-12345678901234567890.5", "0.00000000000000000001", "0.5", "-1.5"};
    int id = 0;
    for (const char* value : values)
        run("insert into kelmo.medida (id, f) values (" + std::to_string(++id) + ", " + value + ")");
    const auto ids = [&](const std::string& where) {
        std::string out;
        for (const auto& row : query("select id from kelmo.medida " + where))
            out += show(row[0]) + " ";
        return out;
    };
    EXPECT_EQ(ids("order by f"), "7 10 2 5 3 8 9 6 1 4 ");
    EXPECT_EQ(ids("where f between -1 and 1 order by f desc"), "6 9 8 3 5 2 ");
    EXPECT_EQ(ids("where f > 1 order by f"), "1 4 ");
    EXPECT_EQ(ids("where f in (-0.5, 0.5, 2) order by id"), "5 9 ");
    EXPECT_EQ(show(query("select min(f), max(id), count(distinct f) from kelmo.medida")),
              "[-1.23456789012346e+19, 10, 10]\n");
}

// Values longer than a double holds, in a column and through a bind.
class DecimalColumn : public NumberTable {};

TEST_F(DecimalColumn, KeepsEveryDigit)
{
    const std::string longest = "1234567890123456789.0123456789012345678";  // 38 digits
    run("insert into kelmo.medida (id, f) values (1, " + longest + ")");
    run("insert into kelmo.medida (id, f) values (2, :v)", {{"v", "-" + longest}});
    run("insert into kelmo.medida (id, f) values (3, :v)", {{"v", std::string("0.1")}});
    EXPECT_EQ(show(query("select to_char(f) from kelmo.medida order by f")),
              "['-" + longest + "']\n['.1']\n['" + longest + "']\n");
    EXPECT_EQ(show(query("select id from kelmo.medida where f = :v", {{"v", longest}})), "[1]\n");
    EXPECT_EQ(show(query("select to_char(sum(f)), to_char(avg(f)), to_char(sum(f * 3)) from kelmo.medida")),
              "['.1', '.0333333333333333333333333333333333333333', '.3']\n");
    EXPECT_EQ(show(query("select to_char(f + 1) from kelmo.medida where id = 1")),
              "['1234567890123456790.0123456789012345678']\n");
}

struct BindCase {
    const char* name;
    Value bound;
    const char* result;  // the count of rows with id = :v, or "ORA-nnnnn"
};

std::ostream& operator<<(std::ostream& out, const BindCase& c) { return out << c.name; }

const BindCase bindCases[] = {
    {"number", 2.0, "1"},
    {"whole_number", std::int64_t{2}, "1"},
    {"text_of_a_number", std::string("2"), "1"},
    {"text_with_blanks", std::string(" 2 "), "1"},
    {"text_that_is_no_number", std::string("abc"), "ORA-01722"},
    {"null", Value{}, "0"},
};

class BoundComparisons : public NumberTable, public ::testing::WithParamInterface<BindCase> {};

TEST_P(BoundComparisons, ConvertAsTheLiteralWould)
{
    run("insert into kelmo.medida (id) values (2)");
    const Parameters parameters{{"v", GetParam().bound}};
    const char* expected = GetParam().result;
    EXPECT_EQ(outcome("select count(*) from kelmo.medida where id = :v", parameters), expected);
    EXPECT_EQ(outcome("select count(*) from kelmo.medida where :v = id", parameters), expected);
    EXPECT_EQ(outcome("select count(*) from kelmo.medida where id in (:v, -1)", parameters), expected);
}

INSTANTIATE_TEST_SUITE_P(NumberColumn, BoundComparisons, ::testing::ValuesIn(bindCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
