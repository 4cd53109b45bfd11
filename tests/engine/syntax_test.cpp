// Oracle syntax plant staff write by hand: NULLIF, CAST, EXTRACT, TRANSLATE,
// LENGTHB, INSTR, TRIM(... FROM ...), date and interval literals, q'[...]' quoting,
// with Oracle's documented answers and its NULL rules.
#include "engine_test_support.h"

namespace engine::test {
namespace {

struct SyntaxCase {
    const char* name;
    const char* expression;  // selected from DUAL
    const char* expected;    // show() of the value, or the ORA- code of the error
};

std::ostream& operator<<(std::ostream& out, const SyntaxCase& c) { return out << c.expression; }

std::string oraCode(int code)
{
    char text[16];
    std::snprintf(text, sizeof text, "ORA-%05d", code);
    return text;
}

class Syntax : public EngineTest, public ::testing::WithParamInterface<SyntaxCase> {
protected:
    std::string answer(const std::string& expression)
    {
        try {
            return show(scalar("select " + expression + " from dual"));
        } catch (const DatabaseError& e) {
            return oraCode(e.code());
        }
    }
};

TEST_P(Syntax, GivesOraclesAnswer) { EXPECT_EQ(answer(GetParam().expression), GetParam().expected); }

std::string caseName(const ::testing::TestParamInfo<SyntaxCase>& info) { return info.param.name; }

const SyntaxCase kNullif[] = {
    {"equal_gives_null", "nullif(1, 1)", "NULL"},
    {"different_gives_first", "nullif(1, 2)", "1"},
    {"text", "nullif('a', 'b')", "'a'"},
    {"null_second_gives_first", "nullif('a', null)", "'a'"},
    {"null_first_literal_refused", "nullif(null, 1)", "ORA-00932"},
    {"types_must_agree", "nullif(1, '1')", "ORA-00932"},
};
INSTANTIATE_TEST_SUITE_P(Nullif, Syntax, ::testing::ValuesIn(kNullif), caseName);

const SyntaxCase kCast[] = {
    {"text_to_number", "cast('12.5' as number) * 2", "25"},
    {"rounded_to_scale", "cast(1.256 as number(5,2))", "1.26"},
    {"negative_scale", "cast(1260 as number(5,-2))", "1300"},
    {"precision_overflow", "cast(12345 as number(3))", "ORA-01438"},
    {"integer_rounds_half_away", "cast(-2.5 as integer)", "-3"},
    {"number_to_text", "cast(12.5 as varchar2(5))", "'12.5'"},
    {"text_too_long", "cast('abcdef' as varchar2(3))", "ORA-25137"},
    {"char_pads", "cast('ab' as char(4)) || '|'", "'ab  |'"},
    {"varchar2_needs_length", "cast('ab' as varchar2)", "ORA-00906"},
    {"null_keeps_null", "cast(null as number)", "NULL"},
    {"text_to_date", "to_char(cast('15/03/2024' as date), 'YYYY-MM-DD')", "'2024-03-15'"},
    {"date_to_number_refused", "cast(sysdate as number)", "ORA-00932"},
    {"unknown_type", "cast(1 as blob)", "ORA-00902"},
};
INSTANTIATE_TEST_SUITE_P(Cast, Syntax, ::testing::ValuesIn(kCast), caseName);

const SyntaxCase kExtract[] = {
    {"year", "extract(year from date '2024-03-15')", "2024"},
    {"month_of_sysdate", "extract(month from sysdate)", "3"},
    {"day", "extract(day from date '2024-02-29')", "29"},
    {"hour", "extract(hour from timestamp '2024-03-15 10:30:45')", "10"},
    {"minute", "extract(minute from timestamp '2024-03-15 10:30:45')", "30"},
    {"second", "extract(second from timestamp '2024-03-15 10:30:45')", "45"},
    {"hour_of_cast_timestamp", "extract(hour from cast(sysdate as timestamp))", "10"},
    {"hour_of_date_refused", "extract(hour from sysdate)", "ORA-30076"},
    {"null_date", "extract(year from cast(null as date))", "NULL"},
    {"number_refused", "extract(year from 5)", "ORA-30076"},
    {"unknown_field", "extract(week from sysdate)", "ORA-30076"},
};
INSTANTIATE_TEST_SUITE_P(Extract, Syntax, ::testing::ValuesIn(kExtract), caseName);

const SyntaxCase kCharacters[] = {
    {"translate_oracle_example", "translate('SQL*Plus User''s Guide', ' */''', '___')", "'SQL_Plus_Users_Guide'"},
    {"translate_license_example",
     "translate('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', '9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX')", "'9XXX999'"},
    {"translate_drops_unmatched", "translate('abcabc', 'abc', 'x')", "'xx'"},
    {"translate_utf8", "translate('ação', 'çã', 'ca')", "'acao'"},
    {"translate_empty_to_is_null", "translate('abc', 'a', '')", "NULL"},
    {"translate_null_text", "translate(null, 'a', 'b')", "NULL"},
    {"lengthb_counts_bytes", "lengthb('ação')", "6"},
    {"lengthb_of_number", "lengthb(12.5)", "4"},
    {"lengthb_null", "lengthb(null)", "NULL"},
    {"instr_occurrence", "instr('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
    {"instr_backwards", "instr('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
    {"instr_null_text", "instr(null, 'a')", "NULL"},
    {"instr_null_position", "instr('abc', 'b', null)", "NULL"},
    {"instr_null_occurrence", "instr('abc', 'b', 1, null)", "NULL"},
    {"trim_leading", "trim(leading '0' from '00120')", "'120'"},
    {"trim_trailing", "trim(trailing 'x' from 'axx')", "'a'"},
    {"trim_both_named", "trim(both 'x' from 'xax')", "'a'"},
    {"trim_set_only", "trim('x' from 'xax')", "'a'"},
    {"trim_blanks", "trim('  a  ') || '|'", "'a|'"},
    {"trim_leading_blanks", "trim(leading from '  a ') || '|'", "'a |'"},
    {"trim_set_of_two_refused", "trim('ab' from 'abc')", "ORA-30001"},
    {"trim_with_comma_refused", "trim('a', 'b')", "ORA-00907"},
    {"trim_null", "trim(leading 'x' from null)", "NULL"},
    {"trim_null_set", "trim(null from 'abc')", "NULL"},
};
INSTANTIATE_TEST_SUITE_P(Characters, Syntax, ::testing::ValuesIn(kCharacters), caseName);

const SyntaxCase kMalformed[] = {
    {"cast_without_type", "cast(1 as)", "ORA-00902"},
    {"cast_without_as", "cast(1 number)", "ORA-00905"},
    {"extract_without_from", "extract(year sysdate)", "ORA-00923"},
    {"interval_unknown_field", "sysdate + interval '1' week", "ORA-30088"},
    {"interval_fields_reversed", "sysdate + interval '1 2' hour to day", "ORA-01867"},
    {"q_quote_blank_delimiter", "q' a '", "ORA-01756"},
};
INSTANTIATE_TEST_SUITE_P(Malformed, Syntax, ::testing::ValuesIn(kMalformed), caseName);

const SyntaxCase kLiterals[] = {
    {"date", "to_char(date '2024-02-29', 'DD/MM/YYYY HH24:MI:SS')", "'29/02/2024 00:00:00'"},
    {"date_arithmetic", "date '2024-03-15' - date '2024-03-01'", "14"},
    {"date_not_in_month", "date '2023-02-29'", "ORA-01839"},
    {"date_with_time_refused", "date '2024-03-15 10:00:00'", "ORA-01830"},
    {"timestamp_fraction_dropped", "to_char(timestamp '2024-03-15 10:30:45.75', 'DD/MM/YYYY HH24:MI:SS')",
     "'15/03/2024 10:30:45'"},
    {"q_quote_brackets", "q'[it's]'", "'it's'"},
    {"q_quote_braces", "q'{a}b}'", "'a}b'"},
    {"q_quote_same_delimiter", "Q'!x'y!'", "'x'y'"},
    {"q_quote_angle", "q'<a>' || q'(b)'", "'ab'"},
    {"q_quote_empty_is_null", "q'[]'", "NULL"},
    {"q_quote_unterminated", "q'[abc]", "ORA-01756"},
};
INSTANTIATE_TEST_SUITE_P(Literals, Syntax, ::testing::ValuesIn(kLiterals), caseName);

const SyntaxCase kIntervals[] = {
    {"days", "to_char(date '2024-03-15' + interval '5' day, 'DD/MM/YYYY')", "'20/03/2024'"},
    {"minutes_back", "to_char(date '2024-03-15' - interval '90' minute, 'DD/MM/YYYY HH24:MI')", "'14/03/2024 22:30'"},
    {"day_to_second", "to_char(date '2024-03-15' + interval '1 12:30:15' day to second, 'DD/MM/YYYY HH24:MI:SS')",
     "'16/03/2024 12:30:15'"},
    {"hour_to_minute_first", "to_char(interval '2:30' hour to minute + date '2024-03-15', 'HH24:MI')", "'02:30'"},
    {"negative", "to_char(date '2024-03-15' + interval '-2' day, 'DD/MM/YYYY')", "'13/03/2024'"},
    {"minus_negative", "to_char(date '2024-03-15' - interval '-2' day - interval '-1' month, 'DD/MM/YYYY')",
     "'17/04/2024'"},
    {"year_to_month", "to_char(date '2024-01-15' + interval '1-1' year to month, 'DD/MM/YYYY')", "'15/02/2025'"},
    {"months_keep_the_day", "to_char(date '2024-03-29' - interval '1' month, 'DD/MM/YYYY')", "'29/02/2024'"},
    {"month_without_that_day", "date '2024-01-31' + interval '1' month", "ORA-01839"},
    {"leading_precision_too_small", "sysdate + interval '100' day", "ORA-01873"},
    {"leading_precision_given", "to_char(date '2024-01-01' + interval '100' day(3), 'DD/MM/YYYY')", "'10/04/2024'"},
    {"minute_out_of_range", "sysdate + interval '10:75' hour to minute", "ORA-01851"},
    {"text_not_an_interval", "sysdate + interval '1 day' day", "ORA-01867"},
    {"shown_year_to_month", "interval '1-6' year to month", "'+01-06'"},
    {"shown_day_to_second", "interval '5 10:30' day to minute", "'+05 10:30:00'"},
    {"interval_minus_date_refused", "interval '5' day - date '2024-01-01'", "ORA-30081"},
    {"number_plus_interval_refused", "1 + interval '5' day", "ORA-30081"},
    {"null_date", "cast(null as date) + interval '1' day", "NULL"},
    {"numtodsinterval_hours", "to_char(date '2024-03-15' - numtodsinterval(36, 'hour'), 'DD/MM/YYYY HH24:MI')",
     "'13/03/2024 12:00'"},
    {"numtoyminterval_years", "to_char(date '2024-03-15' + numtoyminterval(1.5, 'year'), 'DD/MM/YYYY')",
     "'15/09/2025'"},
    {"numtodsinterval_unknown_unit", "sysdate + numtodsinterval(1, 'week')", "ORA-01760"},
    {"numtodsinterval_null_amount", "sysdate + numtodsinterval(null, 'day')", "NULL"},
    {"day_plus_hours", "interval '1' day + interval '2' hour", "'+000000001 02:00:00.000000000'"},
    {"minutes_minus_hours", "interval '30' minute - interval '2' hour", "'-000000000 01:30:00.000000000'"},
    {"seconds_with_fraction", "interval '0.5' second + interval '1' second", "'+000000000 00:00:01.500000000'"},
    {"years_plus_months", "interval '1' year + interval '6' month", "'+000000001-06'"},
    {"year_to_month_minus_months", "interval '1-2' year to month - interval '3' month", "'+000000000-11'"},
    {"year_month_plus_day_second_refused", "interval '1' year + interval '1' day", "ORA-30081"},
    {"date_minus_interval_sum",
     "to_char(date '2024-03-15' - (interval '1' day + interval '12' hour), 'DD/MM/YYYY HH24:MI')",
     "'13/03/2024 12:00'"},
    {"date_minus_year_month_sum", "to_char(date '2024-03-15' - (interval '1' year + interval '2' month), 'DD/MM/YYYY')",
     "'15/01/2023'"},
    {"interval_sum_plus_date", "to_char(interval '1' month + interval '1' year + date '2024-01-15', 'DD/MM/YYYY')",
     "'15/02/2025'"},
    {"numtodsinterval_shown", "numtodsinterval(36, 'hour')", "'+000000001 12:00:00.000000000'"},
    {"numtoyminterval_shown", "numtoyminterval(1.5, 'year')", "'+000000001-06'"},
    {"null_amount_in_a_sum", "numtodsinterval(null, 'day') + interval '1' day", "NULL"},
};
INSTANTIATE_TEST_SUITE_P(Intervals, Syntax, ::testing::ValuesIn(kIntervals), caseName);

// Cartons of three batches (one unnamed), one without a weight.
class Cartons : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(R"(
            create table kelmo_pcp.caixa (id number primary key, lote varchar2(10), peso number);
            insert into kelmo_pcp.caixa values (1, 'A', 10);
            insert into kelmo_pcp.caixa values (2, 'A', 20);
            insert into kelmo_pcp.caixa values (3, 'A', 20);
            insert into kelmo_pcp.caixa values (4, 'B', 5);
            insert into kelmo_pcp.caixa values (5, 'B', null);
            insert into kelmo_pcp.caixa values (6, null, 7);
        )");
    }
};

struct QueryCase {
    const char* name;
    const char* sql;
    const char* expected;  // show() of the rows, or the ORA- code of the error
};

std::ostream& operator<<(std::ostream& out, const QueryCase& c) { return out << c.sql; }

class CartonQueries : public Cartons, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(CartonQueries, GiveOraclesRows)
{
    const int code = errorCode(GetParam().sql);
    if (code != 0) {
        EXPECT_EQ(oraCode(code), GetParam().expected) << lastError_;
        return;
    }
    EXPECT_EQ(show(query(GetParam().sql)), GetParam().expected);
}

std::string queryName(const ::testing::TestParamInfo<QueryCase>& info) { return info.param.name; }

const QueryCase kAnalytic[] = {
    {"ranking_nulls_first_descending",
     "select id, row_number() over (partition by lote order by peso desc, id), "
     "rank() over (partition by lote order by peso desc), dense_rank() over (partition by lote order by peso desc) "
     "from kelmo_pcp.caixa order by id",
     "[1, 3, 3, 2]\n[2, 1, 1, 1]\n[3, 2, 1, 1]\n[4, 2, 2, 2]\n[5, 1, 1, 1]\n[6, 1, 1, 1]\n"},
    {"aggregates_over_partitions",
     "select id, sum(peso) over (partition by lote), count(peso) over (partition by lote), count(*) over (), "
     "max(peso) over (partition by lote), avg(peso) over (partition by lote) from kelmo_pcp.caixa order by id",
     "[1, 50, 3, 6, 20, 16.6666666666667]\n[2, 50, 3, 6, 20, 16.6666666666667]\n"
     "[3, 50, 3, 6, 20, 16.6666666666667]\n[4, 5, 1, 6, 5, 5]\n[5, 5, 1, 6, 5, 5]\n[6, 7, 1, 6, 7, 7]\n"},
    {"running_total_skips_nulls", "select id, sum(peso) over (order by id) from kelmo_pcp.caixa order by id",
     "[1, 10]\n[2, 30]\n[3, 50]\n[4, 55]\n[5, 55]\n[6, 62]\n"},
    {"rows_frame",
     "select id, sum(peso) over (order by id rows between 1 preceding and current row) from kelmo_pcp.caixa order by id",
     "[1, 10]\n[2, 30]\n[3, 40]\n[4, 25]\n[5, 5]\n[6, 7]\n"},
    {"lag_and_lead_with_default",
     "select id, lag(peso) over (order by id), lead(peso, 2, 0) over (order by id) from kelmo_pcp.caixa order by id",
     "[1, NULL, 20]\n[2, 10, 5]\n[3, 20, NULL]\n[4, 20, 7]\n[5, 5, 0]\n[6, NULL, 0]\n"},
    {"in_order_by",
     "select id from kelmo_pcp.caixa order by row_number() over (order by peso desc nulls last, id)",
     "[2]\n[3]\n[1]\n[6]\n[4]\n[5]\n"},
    {"top_per_batch_through_inline_view",
     "select lote, id from (select lote, id, row_number() over (partition by lote order by peso desc, id) n "
     "from kelmo_pcp.caixa) where n = 1 order by lote",
     "['A', 2]\n['B', 5]\n[NULL, 6]\n"},
    {"ranking_needs_order", "select row_number() over () from kelmo_pcp.caixa", "ORA-30485"},
    {"lag_needs_order", "select lag(id) over (partition by lote) from kelmo_pcp.caixa", "ORA-30485"},
    {"not_in_where", "select id from kelmo_pcp.caixa where row_number() over (order by id) = 1", "ORA-30483"},
    {"not_in_group_by", "select count(*) from kelmo_pcp.caixa group by rank() over (order by id)", "ORA-30483"},
    {"not_inside_an_aggregate", "select sum(row_number() over (order by id)) from kelmo_pcp.caixa", "ORA-30483"},
    {"aggregate_inside_analytic", "select lote, sum(sum(peso)) over () from kelmo_pcp.caixa group by lote order by lote",
     "['A', 62]\n['B', 62]\n[NULL, 62]\n"},
    {"window_without_order_keys", "select row_number() over (order by) from kelmo_pcp.caixa", "ORA-00936"},
    {"distinct_per_partition",
     "select id, count(distinct peso) over (partition by lote), sum(distinct peso) over (partition by lote), "
     "avg(distinct peso) over (partition by lote), max(distinct peso) over (partition by lote) "
     "from kelmo_pcp.caixa order by id",
     "[1, 2, 30, 15, 20]\n[2, 2, 30, 15, 20]\n[3, 2, 30, 15, 20]\n[4, 1, 5, 5, 5]\n[5, 1, 5, 5, 5]\n"
     "[6, 1, 7, 7, 7]\n"},
    {"count_distinct_text_whole_result", "select distinct count(distinct lote) over () from kelmo_pcp.caixa",
     "[2]\n"},
    {"distinct_of_nulls_only",
     "select count(distinct peso) over (), sum(distinct peso) over () from kelmo_pcp.caixa where id = 5",
     "[0, NULL]\n"},
    {"distinct_refuses_order", "select count(distinct peso) over (order by id) from kelmo_pcp.caixa", "ORA-30487"},
};
INSTANTIATE_TEST_SUITE_P(Analytic, CartonQueries, ::testing::ValuesIn(kAnalytic), queryName);

const QueryCase kListagg[] = {
    {"ordered_per_group",
     "select lote, listagg(id, ',') within group (order by peso desc, id) from kelmo_pcp.caixa group by lote order by lote",
     "['A', '2,3,1']\n['B', '5,4']\n[NULL, '6']\n"},
    {"nulls_last_when_asked",
     "select listagg(id, ',') within group (order by peso desc nulls last) from kelmo_pcp.caixa where lote = 'B'",
     "['4,5']\n"},
    {"skips_nulls", "select listagg(lote, '-') within group (order by id) from kelmo_pcp.caixa", "['A-A-A-B-B']\n"},
    {"without_separator", "select listagg(lote) within group (order by id desc) from kelmo_pcp.caixa", "['BBAAA']\n"},
    {"no_rows_one_null", "select listagg(lote, ',') within group (order by id) from kelmo_pcp.caixa where 1 = 0",
     "[NULL]\n"},
    {"over_partition",
     "select id, listagg(id, '+') within group (order by id desc) over (partition by lote) from kelmo_pcp.caixa "
     "order by id",
     "[1, '3+2+1']\n[2, '3+2+1']\n[3, '3+2+1']\n[4, '5+4']\n[5, '5+4']\n[6, '6']\n"},
    {"over_the_whole_result",
     "select id, listagg(lote, ',') within group (order by id desc) over () from kelmo_pcp.caixa where id <= 4 "
     "order by id",
     "[1, 'B,A,A,A']\n[2, 'B,A,A,A']\n[3, 'B,A,A,A']\n[4, 'B,A,A,A']\n"},
    {"numbers_as_oracle_writes_them",
     "select listagg(peso / 40, ';') within group (order by id) from kelmo_pcp.caixa where lote = 'A'",
     "['.25;.5;.5']\n"},
    {"in_having",
     "select lote from kelmo_pcp.caixa group by lote having listagg(id, ',') within group (order by id) like '%2%'",
     "['A']\n"},
    {"over_refuses_order", "select listagg(id) within group (order by id) over (order by id) from kelmo_pcp.caixa",
     "ORA-30487"},
    {"needs_within_group", "select listagg(lote, ',') from kelmo_pcp.caixa", "ORA-02000"},
    {"longer_than_4000_bytes",
     "select listagg(rpad('x', 1000, 'x'), ',') within group (order by id) from kelmo_pcp.caixa", "ORA-01489"},
    {"distinct_lists_each_value_once",
     "select lote, listagg(distinct peso, ',') within group (order by peso desc) from kelmo_pcp.caixa group by lote "
     "order by lote",
     "['A', '20,10']\n['B', '5']\n[NULL, '7']\n"},
    {"distinct_skips_nulls", "select listagg(distinct lote, '-') within group (order by lote) from kelmo_pcp.caixa",
     "['A-B']\n"},
    {"distinct_only_nulls", "select listagg(distinct peso, ',') within group (order by peso) from kelmo_pcp.caixa "
     "where id = 5", "[NULL]\n"},
    {"distinct_over_partition",
     "select id, listagg(distinct lote || peso, '+') within group (order by id) over (partition by lote) "
     "from kelmo_pcp.caixa order by id",
     "[1, 'A10+A20']\n[2, 'A10+A20']\n[3, 'A10+A20']\n[4, 'B5+B']\n[5, 'B5+B']\n[6, '7']\n"},
};
INSTANTIATE_TEST_SUITE_P(Listagg, CartonQueries, ::testing::ValuesIn(kListagg), queryName);

const QueryCase kRegexp[] = {
    {"like_in_where", "select id from kelmo_pcp.caixa where regexp_like(lote, '^[a-b]$', 'i') order by id",
     "[1]\n[2]\n[3]\n[4]\n[5]\n"},
    {"like_null_text_never_matches", "select count(*) from kelmo_pcp.caixa where not regexp_like(lote, 'A')",
     "[2]\n"},
    {"replace_null_pattern_keeps_text", "select regexp_replace(lote, null, 'x') from kelmo_pcp.caixa where id = 1",
     "['A']\n"},
    {"substr_from_numbers", "select regexp_substr(peso * 11, '\\d$') from kelmo_pcp.caixa where id = 3", "['0']\n"},
};
INSTANTIATE_TEST_SUITE_P(Regexp, CartonQueries, ::testing::ValuesIn(kRegexp), queryName);

// Weighings with a TIMESTAMP column, whose time EXTRACT reads, and a DATE column, whose time it does not.
class Weighings : public EngineTest, public ::testing::WithParamInterface<QueryCase> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(R"(
            create table kelmo_pcp.pesagem (id number primary key, pesado_em timestamp(6), dia date);
            insert into kelmo_pcp.pesagem values (1, timestamp '2024-03-15 10:30:45',
                                                  to_date('15/03/2024 08:15:00', 'DD/MM/YYYY HH24:MI:SS'));
            insert into kelmo_pcp.pesagem values (2, null, null);
        )");
    }
};

TEST_P(Weighings, ExtractFields)
{
    const int code = errorCode(GetParam().sql);
    if (code != 0) {
        EXPECT_EQ(oraCode(code), GetParam().expected) << lastError_;
        return;
    }
    EXPECT_EQ(show(query(GetParam().sql)), GetParam().expected);
}

const QueryCase kExtractFromColumns[] = {
    {"time_of_a_timestamp_column",
     "select extract(hour from pesado_em), extract(minute from pesado_em), extract(second from pesado_em), "
     "extract(year from pesado_em) from kelmo_pcp.pesagem order by id",
     "[10, 30, 45, 2024]\n[NULL, NULL, NULL, NULL]\n"},
    {"through_an_inline_view",
     "select extract(hour from p.quando) from (select pesado_em quando from kelmo_pcp.pesagem where id = 1) p",
     "[10]\n"},
    {"qualified_column", "select extract(minute from p.pesado_em) from kelmo_pcp.pesagem p where id = 1", "[30]\n"},
    {"day_of_a_date_column", "select extract(day from dia) from kelmo_pcp.pesagem where id = 1", "[15]\n"},
    {"hour_of_a_date_column_refused", "select extract(hour from dia) from kelmo_pcp.pesagem", "ORA-30076"},
};
INSTANTIATE_TEST_SUITE_P(Extract, Weighings, ::testing::ValuesIn(kExtractFromColumns), queryName);

// A plant's areas: two trees (1 and 6), area 5 without a parent name, area 8 in a loop with 9.
class Areas : public EngineTest, public ::testing::WithParamInterface<QueryCase> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(R"(
            create table kelmo_pcp.area (id number primary key, pai number, nome varchar2(20));
            insert into kelmo_pcp.area values (1, null, 'Planta');
            insert into kelmo_pcp.area values (2, 1, 'Abate');
            insert into kelmo_pcp.area values (3, 2, 'Sangria');
            insert into kelmo_pcp.area values (4, 1, 'Desossa');
            insert into kelmo_pcp.area values (5, 4, null);
            insert into kelmo_pcp.area values (6, null, 'Expedicao');
            insert into kelmo_pcp.area values (7, 6, 'Doca');
            insert into kelmo_pcp.area values (8, 9, 'Volta');
            insert into kelmo_pcp.area values (9, 8, 'Ida');
            create table kelmo_pcp.chefe (area number primary key, nome varchar2(20));
            insert into kelmo_pcp.chefe values (1, 'Ana');
            insert into kelmo_pcp.chefe values (2, 'Bia');
            insert into kelmo_pcp.chefe values (3, 'Caio');
            insert into kelmo_pcp.chefe values (4, 'Duda');
            insert into kelmo_pcp.chefe values (6, 'Eva');
        )");
    }
};

TEST_P(Areas, WalkTheHierarchy)
{
    const int code = errorCode(GetParam().sql);
    if (code != 0) {
        EXPECT_EQ(oraCode(code), GetParam().expected) << lastError_;
        return;
    }
    EXPECT_EQ(show(query(GetParam().sql)), GetParam().expected);
}

// Oracle streams a row generator: its first rows come however far it would go,
// inside a transaction or not, and closing it leaves the session and its transaction going on.
TEST_F(Areas, AnEndlessRowGeneratorGivesItsFirstRows)
{
    auto firstRows = [&] {
        auto cursor = session_->execute("select level from dual connect by level > 0");
        Rows rows;
        std::vector<Value> row;
        while (rows.size() < 3 && cursor->fetch(row))
            rows.push_back(row);
        return show(rows);
    };
    EXPECT_EQ(firstRows(), "[1]\n[2]\n[3]\n");
    session_->setAutoCommit(false);
    run("delete from kelmo_pcp.area where id = 9");
    EXPECT_EQ(firstRows(), "[1]\n[2]\n[3]\n");
    EXPECT_EQ(show(scalar("select count(*) from kelmo_pcp.area")), "8");
    run("rollback");
    EXPECT_EQ(show(scalar("select count(*) from kelmo_pcp.area")), "9");
}

// The rows before the failing one come; the transaction loses nothing.
TEST_F(Areas, AQueryFailingAfterItsFirstRowsLeavesTheTransactionGoingOn)
{
    session_->setAutoCommit(false);
    run("delete from kelmo_pcp.area where id = 9");
    auto cursor = session_->execute("select 6 / (3 - level) from dual connect by level <= 5");
    Rows rows;
    std::vector<Value> row;
    try {
        while (cursor->fetch(row))
            rows.push_back(row);
        ADD_FAILURE() << "no division by zero";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 1476);
    }
    EXPECT_EQ(show(rows), "[3]\n[6]\n");
    run("commit");
    EXPECT_EQ(show(scalar("select count(*) from kelmo_pcp.area")), "8");
}

const QueryCase kHierarchy[] = {
    {"depth_first_with_level",
     "select level, lpad(' ', 2 * (level - 1)) || nome from kelmo_pcp.area start with pai is null "
     "connect by prior id = pai",
     "[1, 'Planta']\n[2, '  Abate']\n[3, '    Sangria']\n[2, '  Desossa']\n[3, '    ']\n[1, 'Expedicao']\n"
     "[2, '  Doca']\n"},
    {"prior_on_the_right", "select id from kelmo_pcp.area a start with a.id = 2 connect by a.pai = prior a.id",
     "[2]\n[3]\n"},
    {"where_filters_after_the_walk",
     "select id, level from kelmo_pcp.area where level > 1 start with id = 1 connect by prior id = pai order by id",
     "[2, 2]\n[3, 3]\n[4, 2]\n[5, 3]\n"},
    {"path", "select sys_connect_by_path(nome, '/') from kelmo_pcp.area start with id = 1 connect by prior id = pai",
     "['/Planta']\n['/Planta/Abate']\n['/Planta/Abate/Sangria']\n['/Planta/Desossa']\n['/Planta/Desossa/']\n"},
    {"root_parent_and_leaf",
     "select id, connect_by_root nome, prior nome, connect_by_isleaf from kelmo_pcp.area start with pai is null "
     "connect by prior id = pai",
     "[1, 'Planta', NULL, 0]\n[2, 'Planta', 'Planta', 0]\n[3, 'Planta', 'Abate', 1]\n[4, 'Planta', 'Planta', 0]\n"
     "[5, 'Planta', 'Desossa', 1]\n[6, 'Expedicao', NULL, 0]\n[7, 'Expedicao', 'Expedicao', 1]\n"},
    {"leaves_only", "select id from kelmo_pcp.area where connect_by_isleaf = 1 start with id = 1 connect by prior id = pai",
     "[3]\n[5]\n"},
    {"walk_upwards", "select nome from kelmo_pcp.area start with id = 3 connect by id = prior pai",
     "['Sangria']\n['Abate']\n['Planta']\n"},
    {"level_in_the_condition", "select id from kelmo_pcp.area start with id = 1 connect by prior id = pai and level <= 2",
     "[1]\n[2]\n[4]\n"},
    {"row_generator", "select level from dual connect by level <= 4", "[1]\n[2]\n[3]\n[4]\n"},
    {"level_in_arithmetic", "select level / 2, avg(level) over (), count(*) over () / 4 from dual connect by level <= 3",
     "[0.5, 2, 0.75]\n[1, 2, 0.75]\n[1.5, 2, 0.75]\n"},
    {"path_of_a_row_generator",
     "select sys_connect_by_path(level, '-') from dual connect by level <= 3", "['-1']\n['-1-2']\n['-1-2-3']\n"},
    {"deep_row_generator", "select count(*), max(level) from dual connect by level <= 20000", "[20000, 20000]\n"},
    {"no_start_with_every_row_a_root",
     "select count(*) from kelmo_pcp.area where id in (1, 2, 3) connect by nocycle prior id = pai", "[6]\n"},
    {"aggregate_over_the_walk",
     "select max(level), count(*) from kelmo_pcp.area start with id = 1 connect by prior id = pai", "[3, 5]\n"},
    {"rownum_follows_the_walk",
     "select id from kelmo_pcp.area where rownum <= 3 start with pai is null connect by prior id = pai",
     "[1]\n[2]\n[3]\n"},
    {"order_siblings_by",
     "select id from kelmo_pcp.area start with pai is null connect by prior id = pai order siblings by nome desc",
     "[1]\n[4]\n[5]\n[2]\n[3]\n[6]\n[7]\n"},
    {"order_siblings_by_needs_a_hierarchy", "select id from kelmo_pcp.area order siblings by id", "ORA-30929"},
    {"loop_is_an_error", "select id from kelmo_pcp.area start with id = 8 connect by prior id = pai", "ORA-01436"},
    {"nocycle_stops_at_the_loop", "select id from kelmo_pcp.area start with id = 8 connect by nocycle prior id = pai",
     "[8]\n[9]\n"},
    {"iscycle_marks_the_row_whose_child_is_an_ancestor",
     "select id, connect_by_iscycle from kelmo_pcp.area start with id = 8 connect by nocycle prior id = pai",
     "[8, 0]\n[9, 1]\n"},
    {"iscycle_without_a_loop",
     "select id, connect_by_iscycle c from kelmo_pcp.area start with id = 2 connect by nocycle prior id = pai",
     "[2, 0]\n[3, 0]\n"},
    {"iscycle_in_where",
     "select id, level from kelmo_pcp.area where connect_by_iscycle = 1 connect by nocycle prior id = pai order by id",
     "[8, 2]\n[9, 2]\n"},
    {"iscycle_needs_nocycle",
     "select id, connect_by_iscycle from kelmo_pcp.area start with id = 1 connect by prior id = pai", "ORA-30930"},
    {"level_needs_connect_by", "select level from dual", "ORA-01788"},
    {"start_with_needs_connect_by", "select id from kelmo_pcp.area start with id = 1", "ORA-01788"},
    {"prior_outside_connect_by", "select prior id from kelmo_pcp.area", "ORA-00976"},
    {"root_outside_connect_by", "select connect_by_root id from kelmo_pcp.area", "ORA-01788"},
    {"over_a_join_walks_the_joined_rows",
     "select a.id, c.nome, level from kelmo_pcp.area a join kelmo_pcp.chefe c on c.area = a.id "
     "start with a.id = 1 connect by prior a.id = a.pai",
     "[1, 'Ana', 1]\n[2, 'Bia', 2]\n[3, 'Caio', 3]\n[4, 'Duda', 2]\n"},
    {"join_terms_first_other_terms_after_the_walk",
     "select a.id, level from kelmo_pcp.area a, kelmo_pcp.chefe c where c.area = a.id and c.nome <> 'Bia' "
     "start with a.id = 1 connect by prior a.id = a.pai",
     "[1, 1]\n[3, 3]\n[4, 2]\n"},
    {"over_an_outer_join", "select a.id, c.nome from kelmo_pcp.area a, kelmo_pcp.chefe c where c.area(+) = a.id "
     "start with a.id = 4 connect by prior a.id = a.pai",
     "[4, 'Duda']\n[5, NULL]\n"},
    {"path_over_a_join",
     "select sys_connect_by_path(c.nome, '/') from kelmo_pcp.area a join kelmo_pcp.chefe c on c.area = a.id "
     "start with a.id = 1 connect by prior a.id = a.pai",
     "['/Ana']\n['/Ana/Bia']\n['/Ana/Bia/Caio']\n['/Ana/Duda']\n"},
    {"rownum_over_a_join",
     "select a.id, c.nome from kelmo_pcp.area a join kelmo_pcp.chefe c on c.area = a.id "
     "where rownum <= 2 start with a.pai is null connect by prior a.id = a.pai",
     "[1, 'Ana']\n[2, 'Bia']\n"},
};
INSTANTIATE_TEST_SUITE_P(ConnectBy, Areas, ::testing::ValuesIn(kHierarchy), queryName);

}  // namespace
}  // namespace engine::test
