#include "support/differential.h"

#include <cstdio>
#include <vector>

namespace test_plant {

std::string differentialSchema()
{
    return R"(
create table kelmo.t (id number primary key, n1 number, n2 number(10,2), s varchar2(30), d date, g varchar2(2));
insert into kelmo.t values (1, 10, 2.5, 'abc', to_date('15/03/2024 10:30:00', 'DD/MM/YYYY HH24:MI:SS'), 'a');
insert into kelmo.t values (2, -3, NULL, 'Lote 7', to_date('29/02/2024', 'DD/MM/YYYY'), 'b');
insert into kelmo.t values (3, NULL, 0.01, NULL, NULL, 'a');
insert into kelmo.t values (4, 0, -12.75, 'x%_y', to_date('31/12/1999 23:59:59', 'DD/MM/YYYY HH24:MI:SS'), NULL);
insert into kelmo.t values (5, 12345.678, 100, 'ação', to_date('01/01/2025 12:00:00', 'DD/MM/YYYY HH24:MI:SS'), 'b');
insert into kelmo.t values (6, 7, 7, '  pad ', to_date('30/12/2023', 'DD/MM/YYYY'), 'c');
)";
}

int RandomStatements::pick(int count)
{
    return static_cast<int>(random_() % static_cast<std::uint64_t>(count));
}

bool RandomStatements::chance(int percent)
{
    return pick(100) < percent;
}

std::string RandomStatements::numberLiteral()
{
    static const char* const literals[] = {"0", "1", "2", "3", "7", "10", "-1", "-4", "0.5", "2.5", "-2.5",
                                           "0.001", "1.005", "100", "12345.6789", "1e3", "99.99", "13"};
    return literals[pick(std::size(literals))];
}

std::string RandomStatements::textLiteral()
{
    static const char* const literals[] = {"'a'", "'abc'", "'ABC'", "' x '", "'12'", "'1.5'", "'ção'", "'%'",
                                           "'a_c'", "''", "'Lote'", "'2024'", "'-7'", "'b'"};
    return literals[pick(std::size(literals))];
}

// Which of two failing parts of a statement fails first is the back-end's
// choice, as it is Oracle's: the statements fail only where the order cannot
// matter, so that no division is by zero and no text read as a number is none.
std::string RandomStatements::numericText()
{
    static const char* const literals[] = {"'12'", "' 1.5 '", "'-7'", "'2024'", "'1e3'", "'.5'"};
    return literals[pick(std::size(literals))];
}

std::string RandomStatements::number(int depth)
{
    if (depth <= 0 || chance(25)) {
        switch (pick(4)) {
        case 0: return "n1";
        case 1: return "n2";
        case 2: return "TO_NUMBER(NULL)";  // a NULL of a type, as Oracle types a NULL where it stands
        default: return numberLiteral();
        }
    }
    const int d = depth - 1;
    switch (pick(26)) {
    case 0: return "(" + number(d) + " + " + number(d) + ")";
    case 1: return "(" + number(d) + " - " + number(d) + ")";
    case 2: return "(" + number(d) + " * " + number(d) + ")";
    case 3: return "(" + number(d) + " / NULLIF(" + number(d) + ", 0))";
    case 4: return "-" + number(d);
    case 5: return "ABS(" + number(d) + ")";
    case 6: return std::string(chance(50) ? "CEIL(" : "FLOOR(") + number(d) + ")";
    case 7: return "ROUND(" + number(d) + (chance(50) ? ", " + std::to_string(pick(5) - 2) : "") + ")";
    case 8: return "TRUNC(" + number(d) + (chance(50) ? ", " + std::to_string(pick(5) - 2) : "") + ")";
    case 9: return "MOD(" + number(d) + ", " + number(d) + ")";
    case 10: return "SIGN(" + number(d) + ")";
    case 11: return "POWER(" + number(d) + ", " + std::to_string(pick(4)) + ")";
    case 12: return "LENGTH(" + text(d) + ")";
    case 13: return "INSTR(" + text(d) + ", " + text(d) + ")";
    case 14: return "TO_NUMBER(" + (chance(50) ? "TO_CHAR(" + number(d) + ")" : numericText()) + ")";
    case 15: return "NVL(" + number(d) + ", " + number(d) + ")";
    case 16: return "COALESCE(" + number(d) + ", " + number(d) + ", " + number(d) + ")";
    case 17: return std::string(chance(50) ? "GREATEST(" : "LEAST(") + number(d) + ", " + number(d) + ")";
    case 18: return "CASE WHEN " + condition(d) + " THEN " + number(d) + " ELSE " + number(d) + " END";
    case 19: return "DECODE(" + number(d) + ", " + number(d) + ", " + number(d) + ", " + number(d) + ")";
    case 20: return "MONTHS_BETWEEN(" + date(d) + ", " + date(d) + ")";
    case 21: return "(" + date(d) + " - " + date(d) + ")";
    case 22: {
        static const char* const fields[] = {"YEAR", "MONTH", "DAY"};
        return "EXTRACT(" + std::string(fields[pick(3)]) + " FROM " + date(d) + ")";
    }
    case 23: return "ASCII(" + text(d) + ")";
    case 24: return "NVL2(" + text(d) + ", " + number(d) + ", " + number(d) + ")";
    default: return "TO_NUMBER(TO_CHAR(" + date(d) + ", 'YYYYMMDD'))";
    }
}

std::string RandomStatements::text(int depth)
{
    if (depth <= 0 || chance(25)) {
        switch (pick(3)) {
        case 0: return "s";
        case 1: return "g";
        default: return textLiteral();
        }
    }
    const int d = depth - 1;
    switch (pick(22)) {
    case 0: return "(" + text(d) + " || " + any(d) + ")";
    case 1: return "SUBSTR(" + text(d) + ", " + number(d) + (chance(50) ? ", " + number(d) : "") + ")";
    case 2: return "UPPER(" + text(d) + ")";
    case 3: return "LOWER(" + text(d) + ")";
    case 4: return "INITCAP(" + text(d) + ")";
    case 5: return "LPAD(" + text(d) + ", " + std::to_string(pick(8)) + (chance(50) ? ", " + text(d) : "") + ")";
    case 6: return "RPAD(" + text(d) + ", " + std::to_string(pick(8)) + (chance(50) ? ", " + text(d) : "") + ")";
    case 7: return "TRIM(" + text(d) + ")";
    case 8: return "LTRIM(" + text(d) + (chance(50) ? ", " + text(d) : "") + ")";
    case 9: return "REPLACE(" + text(d) + ", " + text(d) + (chance(50) ? ", " + text(d) : "") + ")";
    case 10: return "TO_CHAR(" + number(d) + ")";
    case 11: {
        static const char* const formats[] = {"'FM9999.00'", "'9999'", "'S9999'", "'999,999.99'", "'FM990.0'",
                                              "'0000'", "'9999MI'", "'$999'", "'B999'", "'FM999.99'"};
        return "TO_CHAR(" + number(d) + ", " + formats[pick(std::size(formats))] + ")";
    }
    case 12: {
        static const char* const formats[] = {"'DD/MM/YYYY'", "'YYYY-MM-DD HH24:MI:SS'", "'Day DD Month'",
                                              "'DY MON YY'", "'IW IYYY Q WW'", "'HH:MI AM'", "'FMDD/FMMM'",
                                              "'J DDD'", "'RM'"};
        return "TO_CHAR(" + date(d) + ", " + formats[pick(std::size(formats))] + ")";
    }
    case 13: return "NVL(" + text(d) + ", " + text(d) + ")";
    case 14: return "REGEXP_SUBSTR(" + text(d) + ", '[a-z]+'" + (chance(50) ? ", 1, 1, NULL" : "") + ")";
    case 15: return "REGEXP_REPLACE(" + text(d) + ", '[aeiou]', " + text(d) + ")";
    case 16: return "CHR(" + std::to_string(65 + pick(26)) + ")";
    case 17: return "CASE WHEN " + condition(d) + " THEN " + text(d) + " ELSE " + text(d) + " END";
    case 18: return "CONCAT(" + text(d) + ", " + text(d) + ")";
    case 19: return "TRANSLATE(" + text(d) + ", 'abc', 'xy')";
    case 20: return "DECODE(" + text(d) + ", " + text(d) + ", " + text(d) + ", " + text(d) + ")";
    default: return "TO_CHAR(" + date(d) + ")";
    }
}

std::string RandomStatements::date(int depth)
{
    if (depth <= 0 || chance(30)) {
        switch (pick(4)) {
        case 0: return "d";
        case 1: return "TO_DATE(NULL)";
        case 2: return "DATE '2024-01-15'";
        default: return "TO_DATE('30/06/2023 18:45:10', 'DD/MM/YYYY HH24:MI:SS')";
        }
    }
    const int d = depth - 1;
    static const char* const units[] = {"'DD'", "'MM'", "'YYYY'", "'Q'", "'IW'", "'WW'", "'DAY'", "'HH24'", "'MI'",
                                        "'CC'", "'W'"};
    switch (pick(9)) {
    case 0: return "(" + date(d) + " + " + number(d) + ")";
    case 1: return "(" + date(d) + " - " + number(d) + ")";
    case 2: return "ADD_MONTHS(" + date(d) + ", " + number(d) + ")";
    case 3: return "TRUNC(" + date(d) + (chance(60) ? std::string(", ") + units[pick(std::size(units))] : "") + ")";
    case 4: return "ROUND(" + date(d) + (chance(60) ? std::string(", ") + units[pick(std::size(units))] : "") + ")";
    case 5: return "LAST_DAY(" + date(d) + ")";
    case 6: {
        static const char* const days[] = {"'MONDAY'", "'fri'", "'Sunday'", "'WED'"};
        return "NEXT_DAY(" + date(d) + ", " + days[pick(std::size(days))] + ")";
    }
    case 7: return "NVL(" + date(d) + ", " + date(d) + ")";
    default: return "CASE WHEN " + condition(d) + " THEN " + date(d) + " ELSE " + date(d) + " END";
    }
}

std::string RandomStatements::condition(int depth)
{
    const int d = std::max(depth - 1, 0);
    static const char* const comparisons[] = {" = ", " <> ", " < ", " <= ", " > ", " >= "};
    switch (depth <= 0 ? pick(3) : pick(9)) {
    case 0: return number(d) + comparisons[pick(6)] + number(d);
    case 1: return text(d) + comparisons[pick(6)] + text(d);
    case 2: return date(d) + comparisons[pick(6)] + date(d);
    case 3: return any(d) + (chance(50) ? " IS NULL" : " IS NOT NULL");
    case 4: return text(d) + (chance(30) ? " NOT" : "") + " LIKE " + text(d);
    case 5: return number(d) + " BETWEEN " + number(d) + " AND " + number(d);
    case 6: return number(d) + (chance(30) ? " NOT" : "") + " IN (" + number(d) + ", " + number(d) + ")";
    case 7: return "(" + condition(d) + (chance(50) ? " AND " : " OR ") + condition(d) + ")";
    default: return "NOT (" + condition(d) + ")";
    }
}

std::string RandomStatements::any(int depth)
{
    switch (pick(3)) {
    case 0: return number(depth);
    case 1: return text(depth);
    default: return date(depth);
    }
}

std::string RandomStatements::next()
{
    const int depth = 1 + pick(3);
    switch (pick(7)) {
    case 0: return "SELECT " + any(depth) + " FROM DUAL";
    case 1:
    case 2: return "SELECT id, " + any(depth) + " FROM kelmo.t WHERE " + condition(depth) + " ORDER BY id";
    case 3: {
        static const char* const aggregates[] = {"COUNT(*)", "COUNT(n1)", "SUM(n1)", "AVG(n2)", "MIN(s)", "MAX(d)",
                                                 "COUNT(DISTINCT g)", "SUM(n1 * n2)", "MAX(n1) - MIN(n2)"};
        return "SELECT g, " + std::string(aggregates[pick(std::size(aggregates))]) + ", " +
               aggregates[pick(std::size(aggregates))] + " FROM kelmo.t WHERE " + condition(depth - 1) +
               " GROUP BY g ORDER BY g";
    }
    case 4:
        return "SELECT id, ROWNUM FROM (SELECT id FROM kelmo.t ORDER BY " + any(depth) + ", id) WHERE ROWNUM <= " +
               std::to_string(1 + pick(5));
    case 5:
        return "SELECT a.id, b.id FROM kelmo.t a " + std::string(chance(50) ? "JOIN" : "LEFT JOIN") +
               " kelmo.t b ON a.n1 " + (chance(50) ? "=" : "<") + " b.n2 WHERE " + condition(depth - 1) +
               " ORDER BY 1, 2";
    default: return "SELECT " + any(depth) + ", " + any(depth) + " FROM kelmo.t ORDER BY id";
    }
}

namespace {

std::string written(const engine::Value& v)
{
    if (std::holds_alternative<std::monostate>(v))
        return "NULL";
    if (const auto* text = std::get_if<std::string>(&v))
        return "'" + *text + "'";
    char buffer[64];
    if (const auto* number = std::get_if<double>(&v))
        std::snprintf(buffer, sizeof buffer, "%.14g", *number);
    else if (const auto* integer = std::get_if<std::int64_t>(&v))
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(*integer));
    else
        std::snprintf(buffer, sizeof buffer, "date %.9f", std::get<engine::DateTimeValue>(v).days);
    return buffer;
}

}  // namespace

std::string outcome(engine::Session& session, const std::string& sql)
{
    try {
        auto cursor = session.execute(sql);
        std::string rows;
        std::vector<engine::Value> row;
        while (cursor->fetch(row)) {
            rows += "[";
            for (size_t i = 0; i < row.size(); ++i)
                rows += (i ? ", " : "") + written(row[i]);
            rows += "]\n";
        }
        return rows;
    } catch (const engine::DatabaseError& e) {
        return e.what();
    }
}

namespace {

// The same rows, or both an error: which of two failing parts of a statement
// fails first is the back-end's choice, as it is Oracle's.
bool alike(const std::string& a, const std::string& b)
{
    return a == b || (a.starts_with("ORA-") && b.starts_with("ORA-"));
}

}  // namespace

std::optional<std::string> firstDifference(engine::Session& file, engine::Session& server, std::uint64_t seed,
                                           int statements)
{
    RandomStatements random(seed);
    for (int i = 0; i < statements; ++i) {
        const std::string sql = random.next();
        const std::string onFile = outcome(file, sql);
        const std::string onServer = outcome(server, sql);
        if (!alike(onFile, onServer))
            return "seed " + std::to_string(seed) + ", statement " + std::to_string(i + 1) + ":\n" + sql +
                   "\n-- on the file:\n" + onFile + "\n-- on the server:\n" + onServer;
    }
    return std::nullopt;
}

}  // namespace test_plant
