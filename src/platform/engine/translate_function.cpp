// Calls of Oracle's scalar functions and of the stored packages' functions.
#include "platform/engine/translator_internal.h"

#include "platform/engine/functions/function_table.h"
#include "platform/engine/sqlite_values.h"

#include <algorithm>

namespace engine::translation {

Typed Translator::extensionCall(int id, const std::vector<sql::ExprPtr>& arguments, Scope& scope)
{
    SqlType type = SqlType::Text;
    switch (registry_.function(id).type) {
    case ColumnType::Float:
    case ColumnType::Integer: type = SqlType::Number; break;
    case ColumnType::DateTime: type = SqlType::Date; break;
    default: break;
    }
    if (!dialect_.callsPackageFunctions() && !registry_.function(id).sameQuery.empty())
        return sameQueryCall(id, arguments, scope);
    if (!dialect_.callsPackageFunctions())
        return {parameter(packageCall(id, arguments, scope), type), type};
    std::vector<Typed> args;
    for (const sql::ExprPtr& a : arguments)
        args.push_back(expr(*a, scope));
    std::string types;
    for (const Typed& a : args)
        types += typeLetter(a.type);
    std::string sql = fn("plant_call") + "(" + std::to_string(id) + ", '" + types + "'";
    for (const Typed& a : args)
        sql += ", " + a.sql;
    return {sql + ")", type};
}

std::string Translator::packageCall(int id, const std::vector<sql::ExprPtr>& arguments, const Scope& scope)
{
    for (const sql::ExprPtr& a : arguments)
        if (readsRow(*a, scope))
            throw oraError(3001, "unimplemented feature: a stored function called with a value of the row",
                           a->position);
    std::shared_ptr<BackendStatement> argumentRow;
    if (!arguments.empty()) {
        Translator inner(catalogue_, registry_, dialect_);
        Scope none;
        std::string sql;
        std::vector<OutputColumn> columns;
        for (size_t i = 0; i < arguments.size(); ++i) {
            const Typed value = inner.expr(*arguments[i], none);
            sql += (i ? ", " : "SELECT ") + value.sql;
            columns.push_back({"ARG" + std::to_string(i + 1), value.type});
        }
        argumentRow = std::make_shared<BackendStatement>(inner.statement(sql, columns));
    }
    // Named so that no statement can spell it, one per call.
    const std::string name = "\x02" "CALL" + std::to_string(packageCalls_.size() + 1);
    packageCalls_.push_back({id, name, argumentRow});
    return name;
}

// A scalar subquery runs once per row. A key lookup in a select list is joined
// to the rows instead, once per call however often the list names it, so that
// the server may find all the keys in one pass rather than one search a row.
Typed Translator::sameQueryCall(int id, const std::vector<sql::ExprPtr>& arguments, Scope& scope)
{
    const FunctionEntry& function = registry_.function(id);
    std::vector<Typed> args;
    std::string call = std::to_string(id);
    for (const sql::ExprPtr& a : arguments) {
        args.push_back(expr(*a, scope));
        call += "\x1f" + args.back().sql;
    }
    KeyLookups* lookups = function.sameQueryRows == SameQueryRows::AtMostOne ? keyLookups_ : nullptr;
    if (lookups) {
        auto known = lookups->valueByCall.find(call);
        if (known != lookups->valueByCall.end())
            return known->second;
    }
    const auto* query = std::get_if<sql::Query>(&parsedSameQueries_.emplace_back(sql::parse(function.sameQuery)));
    if (!query)
        throw oraError(900, "invalid SQL statement");
    const Setting<const std::vector<Typed>*> calledWith(calledArguments_, &args);
    TranslatedQuery sub = subquery(*query, &scope);
    if (sub.columns.size() != 1)
        throw oraError(913, "too many values");
    if (!lookups)
        return {"(" + sub.sql + ")", sub.columns[0].type};
    const std::string name = quoteIdentifier("k" + std::to_string(++viewCounter_));
    lookups->joins += " LEFT JOIN LATERAL (" + sub.sql + ") AS " + name + " (value) ON true";
    const Typed value{name + ".value", sub.columns[0].type};
    lookups->valueByCall.emplace(call, value);
    return value;
}

bool Translator::readsRow(const Expr& e, const Scope& scope) const
{
    if (e.query)
        return true;
    if (e.kind == ExprKind::Name) {
        static const std::set<std::string> pseudocolumns = {"ROWNUM", "LEVEL", "CONNECT_BY_ISLEAF",
                                                                   "CONNECT_BY_ISCYCLE"};
        if (e.name.size() == 1 && pseudocolumns.count(e.name[0]))
            return true;
        for (const Scope* s = &scope; s; s = s->parent)
            if (resolveColumn(e.name, *s, e.position))
                return true;
    }
    return std::any_of(e.args.begin(), e.args.end(),
                       [&](const sql::ExprPtr& a) { return a && readsRow(*a, scope); });
}

void Translator::arity(const Expr& e, size_t low, size_t high)
{
    if (e.args.size() < low || e.args.size() > high)
        throw oraError(909, "invalid number of arguments", e.position);
}

std::string Translator::argumentList(const std::vector<Typed>& args, size_t from)
{
    std::string out;
    for (size_t i = from; i < args.size(); ++i)
        out += (i > from ? ", " : "") + args[i].sql;
    return out;
}

Typed Translator::call(const Expr& e, Scope& scope)
{
    if (e.name.size() > 1) {
        std::optional<int> id = registry_.functionId(joinName(e.name));
        if (!id)
            throw oraError(904, writtenName(e.name) + ": invalid identifier", e.position);
        return extensionCall(*id, e.args, scope);
    }
    const std::string& f = e.name[0];
    if (f == "LISTAGG")
        return listAggregate(e, scope);
    if (e.over)
        return analytic(e, scope);
    if (e.withinGroup)
        throw oraError(904, writtenName(e.name) + ": invalid identifier", e.position);
    if (std::optional<Typed> total = aggregate(e, scope))
        return *total;
    if (e.star || e.distinct)
        throw oraError(936, "missing expression", e.position);
    if (isInterval(e))
        return intervalValue(e, scope);
    const size_t parametersBefore = parameters_.size();
    std::vector<Typed> args;
    for (const sql::ExprPtr& a : e.args)
        args.push_back(expr(*a, scope));
    if (f == "DECODE")
        return decode(e, args);
    // NVL and COALESCE of NULLs alone are a NULL of no type, which the server would read as a text.
    if ((f == "NVL" || f == "COALESCE") && !e.args.empty() &&
        std::all_of(e.args.begin(), e.args.end(), [](const sql::ExprPtr& a) { return a->kind == ExprKind::Null; })) {
        arity(e, f == "NVL" ? 2 : 1, f == "NVL" ? 2 : 255);
        return {"NULL", SqlType::Unknown};
    }
    if (f == "NVL") {
        arity(e, 2, 2);
        const SqlType type = args[0].type != SqlType::Unknown ? args[0].type : args[1].type;
        const std::string value = settled(args[0], type).sql;
        const std::string fallback = settled(storedAs(args[1], type, e.position), type).sql;
        // Unlike COALESCE, NVL evaluates its second argument, so that a failing
        // one fails (NVL(1, 1/0) is ORA-01476): where it could fail, it is read first.
        const auto cannotFail = [](const Expr& nvl) {
            const ExprKind second = nvl.args[1]->kind;
            return second == ExprKind::Number || second == ExprKind::String || second == ExprKind::Null ||
                   second == ExprKind::Parameter || second == ExprKind::Name;
        };
        // NVL(NVL(a, b), c) is one coalesce(a, b, c): the file's SQL parser takes
        // only a few dozen calls within each other.
        const Expr& first = *e.args[0];
        const bool nested = first.kind == ExprKind::Call && first.name == sql::Name{"NVL"} && !first.over &&
                            first.args.size() == 2 && cannotFail(first) && value == args[0].sql;
        const std::string nvl = nested ? value.substr(0, value.size() - 1) + ", " + fallback + ")"
                                       : "coalesce(" + value + ", " + fallback + ")";
        if (cannotFail(e))
            return {nvl, type};
        return {"CASE WHEN (" + fallback + ") IS NULL THEN " + value + " ELSE " + nvl + " END", type};
    }
    if (f == "NVL2") {
        arity(e, 3, 3);
        const SqlType type = args[1].type != SqlType::Unknown ? args[1].type : args[2].type;
        return {"CASE WHEN " + operand(settled(args[0]), comparisonLevel + 1) + " IS NOT NULL THEN " +
                    settled(args[1], type).sql + " ELSE " + settled(storedAs(args[2], type, e.position), type).sql +
                    " END",
                type};
    }
    if (f == "COALESCE" || f == "GREATEST" || f == "LEAST") {
        arity(e, f == "COALESCE" ? 1 : 2, 255);
        SqlType type = SqlType::Unknown;
        for (const Typed& a : args)
            if (type == SqlType::Unknown)
                type = a.type;
        for (Typed& a : args)
            a = settled(storedAs(a, type, e.position), type);
        if (args.size() == 1)
            return args[0];
        const std::string list = argumentList(args);
        return {f == "COALESCE" ? "coalesce(" + list + ")" : f == "GREATEST" ? dialect_.greatest(list) : dialect_.least(list),
                type};
    }
    if (f == "SYS_CONNECT_BY_PATH")
        return carriedColumn(e, scope);
    if (f == "NULLIF") {
        arity(e, 2, 2);
        if (e.args[0]->kind == ExprKind::Null)
            throw oraError(932, "inconsistent datatypes: expected - got CHAR", e.position);
        Typed compared = args[1];
        if (args[0].type != SqlType::Unknown && compared.type != SqlType::Unknown && args[0].type != compared.type &&
            !(isTextLike(args[0].type) && isTextLike(compared.type)))
            throw oraError(932, "inconsistent datatypes", e.position);
        Typed subject = args[0];
        comparable(subject, compared, e.position);
        return {"CASE WHEN " + operand(subject, comparisonLevel + 1) + " = " + operand(compared, comparisonLevel + 1) +
                    " THEN NULL ELSE " + args[0].sql + " END",
                args[0].type};
    }
    if (f == "TRIM") {
        // TRIM(text[, set]) with the side the parser read from LEADING, TRAILING or BOTH.
        for (Typed& a : args)
            a = toText(a);
        if (args.size() == 1)
            args.push_back({"' '", SqlType::Text});
        args.push_back({quoteString(e.text), SqlType::Text});
        return {fn("ora_trim") + "(" + argumentList(args) + ")", SqlType::Text};
    }
    if (f == "TO_CHAR") {
        arity(e, 1, 2);
        if (args[0].type == SqlType::Date)
            return {fn("ora_to_char_date") + "(" + argumentList(args) + ")", SqlType::Text};
        if (isTextLike(args[0].type) && args.size() == 1)
            return {args[0].sql, SqlType::Text};
        if (isTextLike(args[0].type))  // a text with a format is a number's (ORA-01722 if it is none)
            args[0] = toNumber(args[0], e.position);
        return {fn("ora_to_char_number") + "(" + argumentList(args) + ")", SqlType::Text};
    }
    if (f == "CONCAT") {  // as ||: numbers and dates as their text
        arity(e, 2, 2);
        return {fn("ora_concat") + "(" + toText(args[0]).sql + ", " + toText(args[1]).sql + ")", SqlType::Text};
    }
    if (f == "POWER") {  // ORA-01426 past NUMBER's range
        arity(e, 2, 2);
        // Numbers as the back-end's decimals: its power of two integers would be a binary float.
        return {fn("ora_number") + "(" + fn("ora_power") + "(" + dialect_.cast(toNumber(args[0], e.position).sql, SqlType::Number) + ", " +
                    dialect_.cast(toNumber(args[1], e.position).sql, SqlType::Number) + "))",
                SqlType::Number};
    }
    if (f == "TRUNC" || f == "ROUND") {
        arity(e, 1, 2);
        // A unit in text makes it a date's, a NULL's too.
        const bool date = args[0].type == SqlType::Date ||
                          (args[0].type == SqlType::Unknown && args.size() > 1 && isTextLike(args[1].type));
        if (date)
            args[0] = {dialect_.cast(args[0].sql, SqlType::Date), SqlType::Date};
        else
            args[0] = toNumber(args[0], e.position);
        return {fn(std::string(f == "TRUNC" ? "ora_trunc_" : "ora_round_") + (date ? "date" : "number")) + "(" +
                    argumentList(args) + ")",
                date ? SqlType::Date : SqlType::Number};
    }
    if (const SupportFunction* function = oracleFunction(f)) {
        arity(e, static_cast<size_t>(function->fewestArguments), static_cast<size_t>(function->mostArguments));
        if (function->textFirst)
            args[0] = toText(args[0]);
        // A text where a date is read is one in the session's date format, as TO_DATE reads it.
        const size_t dates = f == "MONTHS_BETWEEN" ? 2 : f == "ADD_MONTHS" || f == "LAST_DAY" || f == "NEXT_DAY" ? 1 : 0;
        for (size_t i = 0; i < dates; ++i)
            if (isTextLike(args[i].type))
                args[i] = {fn("ora_to_date") + "(" + args[i].sql + ")", SqlType::Date};
            else if (args[i].type == SqlType::Unknown)
                args[i] = {dialect_.cast(args[i].sql, SqlType::Date), SqlType::Date};
        return {fn(function->sqliteName) + "(" + argumentList(args) + ")", function->result};
    }
    if (std::optional<int> id = registry_.functionId("KELMO." + f)) {
        parameters_.resize(parametersBefore);  // the call binds its arguments itself
        return extensionCall(*id, e.args, scope);
    }
    throw oraError(904, writtenName(e.name) + ": invalid identifier", e.position);
}

Typed Translator::decode(const Expr& e, std::vector<Typed>& args)
{
    if (args.size() < 3)
        throw oraError(938, "not enough arguments for function", e.position);
    // Values are compared as the first search value's type; a NULL or a bind
    // there compares as text.
    const SqlType searchType = args[1].type;
    Typed subject = settled(args[0]);
    if (searchType == SqlType::Number)
        subject = toNumber(args[0], e.position);
    else if (isTextLike(searchType))
        subject = toText(subject);
    SqlType resultType = args[2].type;
    for (size_t i = 4; i < args.size() && resultType == SqlType::Unknown; i += 2)
        resultType = args[i].type;
    if (resultType == SqlType::Unknown && args.size() % 2 == 0)
        resultType = args.back().type;
    std::string out = "CASE";
    size_t i = 1;
    for (; i + 1 < args.size(); i += 2) {
        Typed search = settled(args[i]);
        if (searchType == SqlType::Number)
            search = toNumber(search, e.position);
        else if (isTextLike(searchType))
            search = toText(search);
        const std::string x = operand(subject, comparisonLevel + 1);
        const std::string y = operand(search, comparisonLevel + 1);
        std::string match;
        if (search.sql == "NULL")
            match = x + " IS NULL";
        else if (e.args[i]->kind == ExprKind::Number || e.args[i]->kind == ExprKind::String)
            match = x + " = " + y;
        else
            match = x + " = " + y + " OR " + x + " IS NULL AND " + y + " IS NULL";
        out += " WHEN " + match + " THEN " + settled(storedAs(args[i + 1], resultType, e.position), resultType).sql;
    }
    if (i < args.size())
        out += " ELSE " + settled(storedAs(args[i], resultType, e.position), resultType).sql;
    return {out + " END", resultType};
}

}  // namespace engine::translation
