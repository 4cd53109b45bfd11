// Aggregates and analytic functions, LISTAGG among them.
#include "platform/engine/translator_internal.h"

#include <algorithm>

namespace engine::translation {

bool Translator::isAggregateCall(const Expr& e)
{
    static const std::set<std::string> aggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX", "LISTAGG"};
    return e.kind == ExprKind::Call && !e.over && e.name.size() == 1 && aggregates.count(e.name[0]) != 0;
}

bool Translator::contains(const Expr& e, bool (*isCall)(const Expr&))
{
    return isCall(e) ||
           std::any_of(e.args.begin(), e.args.end(), [&](const sql::ExprPtr& a) { return a && contains(*a, isCall); });
}

bool Translator::hasAggregate(const sql::QueryBlock& b)
{
    return std::any_of(b.items.begin(), b.items.end(),
                       [](const sql::SelectItem& item) { return item.expr && contains(*item.expr, isAggregateCall); });
}

void Translator::checkGrouping(const sql::QueryBlock& b, const Scope& scope) const
{
    const bool grouped = !b.groupBy.empty() || hasAggregate(b) || (b.having && contains(*b.having, isAggregateCall));
    if (!grouped)
        return;
    for (const sql::SelectItem& item : b.items) {
        if (item.star)
            throw oraError(b.groupBy.empty() ? 937 : 979,
                           b.groupBy.empty() ? "not a single-group group function" : "not a GROUP BY expression",
                           b.position);
        checkGrouped(*item.expr, b, scope);
    }
    if (b.having)
        checkGrouped(*b.having, b, scope);
}

void Translator::checkGrouped(const Expr& e, const sql::QueryBlock& b, const Scope& scope) const
{
    if (isAggregateCall(e) ||
        std::any_of(b.groupBy.begin(), b.groupBy.end(), [&](const sql::ExprPtr& g) { return sameExpression(e, *g, scope); }))
        return;
    if (e.kind == ExprKind::Name && localSource(e.name, scope)) {
        if (b.groupBy.empty())
            throw oraError(937, "not a single-group group function", e.position);
        throw oraError(979, "not a GROUP BY expression", e.position);
    }
    for (const sql::ExprPtr& a : e.args)
        if (a)
            checkGrouped(*a, b, scope);
    if (e.over) {
        for (const sql::ExprPtr& p : e.over->partitionBy)
            checkGrouped(*p, b, scope);
        for (const sql::OrderItem& o : e.over->orderBy)
            checkGrouped(*o.expr, b, scope);
    }
}

// The same expression as written, a column named with or without its table.
bool Translator::sameExpression(const Expr& a, const Expr& b, const Scope& scope) const
{
    if (a.kind != b.kind || a.text != b.text || a.args.size() != b.args.size() || a.distinct != b.distinct ||
        a.star != b.star || a.negated != b.negated || a.query || b.query || a.over || b.over)
        return false;
    if (a.kind == ExprKind::Name && a.name != b.name) {
        const std::optional<size_t> source = localSource(a.name, scope);
        if (!source || source != localSource(b.name, scope) || a.name.back() != b.name.back())
            return false;
    } else if (a.name != b.name) {
        return false;
    }
    for (size_t i = 0; i < a.args.size(); ++i)
        if (!a.args[i] != !b.args[i] || (a.args[i] && !sameExpression(*a.args[i], *b.args[i], scope)))
            return false;
    return true;
}

bool Translator::hasAnalytic(const sql::QueryBlock& b)
{
    return std::any_of(b.items.begin(), b.items.end(),
                       [](const sql::SelectItem& item) { return item.expr && contains(*item.expr, isAnalyticCall); });
}

std::optional<Typed> Translator::aggregate(const Expr& e, Scope& scope)
{
    const WindowsAllowed noWindows(*this, false);  // not inside an aggregate's argument
    const std::string& f = e.name[0];
    if (f == "COUNT") {
        if (e.star)
            return Typed{dialect_.madeNumber("count(*)"), SqlType::Number};
        arity(e, 1, 1);
        return Typed{dialect_.madeNumber(std::string("count(") + (e.distinct ? "DISTINCT " : "") +
                                         expr(*e.args[0], scope).sql + ")"),
                     SqlType::Number};
    }
    if (f == "SUM" || f == "AVG" || f == "MIN" || f == "MAX") {
        arity(e, 1, 1);
        Typed arg = expr(*e.args[0], scope);
        if (f == "SUM" || f == "AVG")
            arg = toNumber(arg, e.position);
        return Typed{(f == "SUM" ? (fn("ora_sum") + "(") : f == "AVG" ? fn("ora_avg") + "(" : f == "MIN" ? "min(" : "max(") +
                         (e.distinct ? "DISTINCT " : "") + arg.sql + ")",
                     arg.type};
    }
    return std::nullopt;
}

Typed Translator::analytic(const Expr& e, Scope& scope)
{
    if (!windowsAllowed_)
        throw oraError(30483, "window functions are not allowed here", e.position);
    const std::string& f = e.name[0];
    const sql::Window& w = *e.over;
    static const std::set<std::string> ordered = {"ROW_NUMBER", "RANK", "DENSE_RANK", "PERCENT_RANK",
                                                  "CUME_DIST", "NTILE", "LAG", "LEAD"};
    if (ordered.count(f) && w.orderBy.empty())
        throw oraError(30485, "missing ORDER BY expression of the OVER clause", e.position);
    if (e.distinct && !w.orderBy.empty())
        throw oraError(30487, "ORDER BY not allowed here: DISTINCT in an analytic function", e.position);
    std::vector<Typed> args;
    {
        const WindowsAllowed noWindows(*this, false);  // nor inside another analytic function
        for (const sql::ExprPtr& a : e.args)
            args.push_back(expr(*a, scope));
    }
    Typed function;
    bool counted = false;  // SQLite's own count, rank or row number, made a NUMBER after its window
    if (f == "ROW_NUMBER" || f == "RANK" || f == "DENSE_RANK" || f == "PERCENT_RANK" || f == "CUME_DIST") {
        arity(e, 0, 0);
        function = {lowerAscii(f) + "()", SqlType::Number};
        counted = true;
    } else if (f == "NTILE") {
        arity(e, 1, 1);
        function = {"ntile(" + dialect_.machineNumber(toNumber(args[0], e.position).sql) + ")", SqlType::Number};
        counted = true;
    } else if (f == "LAG" || f == "LEAD") {
        arity(e, 1, 3);
        if (args.size() > 1)
            args[1] = {dialect_.machineNumber(toNumber(args[1], e.position).sql), SqlType::Number};
        if (args.size() > 2)
            args[2] = storedAs(args[2], args[0].type, e.position);
        function = {lowerAscii(f) + "(" + argumentList(args) + ")", args[0].type};
    } else if (f == "FIRST_VALUE" || f == "LAST_VALUE") {
        arity(e, 1, 1);
        function = {lowerAscii(f) + "(" + args[0].sql + ")", args[0].type};
    } else if (e.distinct) {
        arity(e, 1, 1);
        function = distinctWindowAggregate(f, args[0], e.position);
    } else if (f == "COUNT") {
        const size_t arguments = e.star ? 0 : 1;
        arity(e, arguments, arguments);
        function = {"count(" + (e.star ? std::string("*") : args[0].sql) + ")", SqlType::Number};
        counted = true;
    } else if (std::optional<Typed> total = aggregate(e, scope)) {
        function = *total;
    } else {
        throw oraError(904, writtenName(e.name) + ": invalid identifier", e.position);
    }
    const std::string sql = function.sql + overClause(w, scope);
    return {counted ? dialect_.madeNumber(sql) : sql, function.type};
}

Typed Translator::distinctWindowAggregate(const std::string& f, Typed arg, int position)
{
    if (f == "COUNT")
        return {fn("ora_count_distinct") + "(" + arg.sql + ")", SqlType::Number};
    if (f == "MIN" || f == "MAX")  // the least and greatest of the distinct values are the same
        return {lowerAscii(f) + "(" + arg.sql + ")", arg.type};
    if (f == "SUM" || f == "AVG")
        return {fn(f == "SUM" ? "ora_sum_distinct" : "ora_avg_distinct") + "(" + toNumber(arg, position).sql + ")",
                SqlType::Number};
    throw oraError(30482, "DISTINCT option not allowed for this function", position);
}

std::string Translator::partitionClause(const sql::Window& w, Scope& scope)
{
    std::string partition;
    for (const sql::ExprPtr& p : w.partitionBy)
        partition += (partition.empty() ? "PARTITION BY " : ", ") + expr(*p, scope).sql;
    return partition;
}

std::string Translator::overClause(const sql::Window& w, Scope& scope)
{
    std::string window = partitionClause(w, scope);
    for (size_t i = 0; i < w.orderBy.size(); ++i)
        window += std::string(i ? ", " : window.empty() ? "ORDER BY " : " ORDER BY ") +
                  expr(*w.orderBy[i].expr, scope).sql + orderDirection(w.orderBy[i]);
    if (!w.frame.empty())
        window += " " + w.frame;
    return " OVER (" + window + ")";
}

std::string Translator::lowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

Typed Translator::listAggregate(const Expr& e, Scope& scope)
{
    if (!e.withinGroup)
        throw oraError(2000, "missing WITHIN keyword", e.position);
    if (e.over && !windowsAllowed_)
        throw oraError(30483, "window functions are not allowed here", e.position);
    if (e.over && !e.over->orderBy.empty())
        throw oraError(30487, "ORDER BY not allowed here", e.position);
    if (e.star)
        throw oraError(936, "missing expression", e.position);
    arity(e, 1, 2);
    const WindowsAllowed noWindows(*this, false);
    const std::string value = toText(expr(*e.args[0], scope)).sql;
    const std::string separator = e.args.size() > 1 ? toText(expr(*e.args[1], scope)).sql : "NULL";
    std::vector<std::pair<std::string, std::string>> keys;
    for (const sql::OrderItem& item : e.withinGroup->orderBy)
        keys.emplace_back(expr(*item.expr, scope).sql, std::string(item.descending ? "D" : "A") +
                                                           (item.nullsFirst.value_or(item.descending) ? "F" : "L"));
    const std::optional<std::string> partition =
        e.over ? std::optional<std::string>(partitionClause(*e.over, scope)) : std::nullopt;
    return {dialect_.listAggregate(e.distinct, value, separator, keys, partition), SqlType::Text};
}

}  // namespace engine::translation
