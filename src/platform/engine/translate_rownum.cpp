// ROWNUM: the bounds its terms set and the numbered rows it reads.
#include "platform/engine/translator_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine::translation {

std::string Translator::orderClause(const Source& view, const std::vector<std::pair<size_t, std::string>>& keys)
{
    std::string order;
    for (const auto& [position, direction] : keys)
        order += (order.empty() ? "ORDER BY " : ", ") + view.columnSql(view.columns[position].name) + direction;
    return order;
}

std::string Translator::numberedRows(Scope& scope, const std::string& name, const std::string& fromSql,
                                     const std::string& where, const std::string& numbering,
                                     const std::vector<std::string>& hierarchyColumns)
{
    std::string columns;
    for (const std::string& c : hierarchyColumns)
        columns += quoteIdentifier(scope.sources[0].sqlAlias) + "." + c + " AS " + c + ", ";
    if (!hierarchyColumns.empty())
        scope.levelSql = quoteIdentifier(name) + ".plant_level";
    columns += readThrough(scope, name);
    return "(SELECT " + columns + ", " + numbering + " AS plant_rownum FROM " + fromSql +
           (where.empty() ? "" : " WHERE " + where) + ") AS " + quoteIdentifier(name);
}

std::string Translator::readThrough(Scope& scope, const std::string& name)
{
    std::string columns;
    for (size_t i = 0; i < scope.sources.size(); ++i) {
        Source& s = scope.sources[i];
        const std::string prefix = std::to_string(i) + ".";
        for (const OutputColumn& c : s.columns)
            columns += (columns.empty() ? "" : ", ") + s.columnSql(c.name) + " AS " + quoteIdentifier(prefix + c.name);
        if (s.isTable)
            columns += ", " + s.rowidSql() + " AS " + quoteIdentifier(prefix + "ROWID");
        s.sqlAlias = name;
        s.columnPrefix = prefix;
    }
    return columns;
}

bool Translator::mentionsRownum(const Expr& e)
{
    return isRownum(e) ||
           std::any_of(e.args.begin(), e.args.end(), [](const sql::ExprPtr& a) { return a && mentionsRownum(*a); });
}

std::optional<Translator::RownumBound> Translator::rownumBound(const Expr& e, Scope& scope)
{
    if (e.kind == ExprKind::Between && !e.negated && isRownum(*e.args[0]) && isRowConstant(*e.args[1], scope) &&
        isRowConstant(*e.args[2], scope)) {
        std::optional<RownumBound> from = comparisonBound(">=", *e.args[1], scope);
        std::optional<RownumBound> to = comparisonBound("<=", *e.args[2], scope);
        return leastBound({*from, *to});
    }
    if (e.kind != ExprKind::Binary || e.args.size() != 2)
        return std::nullopt;
    std::string op = e.text;
    const Expr* value = e.args[1].get();
    if (!isRownum(*e.args[0])) {
        if (!isRownum(*e.args[1]))
            return std::nullopt;
        value = e.args[0].get();
        op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
    }
    if (!isRowConstant(*value, scope))
        return std::nullopt;
    return comparisonBound(op, *value, scope);
}

bool Translator::isRowConstant(const Expr& e, const Scope& scope)
{
    References refs;
    collectReferences(e, scope, refs, false);
    return refs.plain.empty() && refs.marked.empty() && !refs.subquery && !mentionsRownum(e);
}

std::optional<Translator::RownumBound> Translator::comparisonBound(const std::string& op, const Expr& value, Scope& scope)
{
    if (value.kind == ExprKind::Number) {
        const double n = std::strtod(value.text.c_str(), nullptr);
        auto count = [](double v) { return static_cast<std::int64_t>(std::clamp(v, 0.0, double(allRows))); };
        std::optional<std::int64_t> c;
        if (op == "<=")
            c = count(std::floor(n));
        else if (op == "<")
            c = count(std::ceil(n) - 1);
        else if (op == "=")
            c = n == 1 ? 1 : 0;
        else if (op == ">")
            c = n < 1 ? allRows : 0;
        else if (op == ">=")
            c = n <= 1 ? allRows : 0;
        else if (op == "<>" || op == "!=")
            c = n >= 1 && n == std::floor(n) ? count(n - 1) : allRows;
        if (!c)
            return std::nullopt;
        return RownumBound{std::to_string(*c), c};
    }
    const std::string v =
        dialect_.machineNumber(operand(toNumber(expr(value, scope), value.position), comparisonLevel + 1));
    const std::string all = std::to_string(allRows);
    if (op == "<=")
        return RownumBound{"floor(" + v + ")", {}};
    if (op == "<")
        return RownumBound{"ceil(" + v + ") - 1", {}};
    if (op == "=")
        return RownumBound{"CASE WHEN " + v + " = 1 THEN 1 ELSE 0 END", {}};
    if (op == ">")
        return RownumBound{"CASE WHEN " + v + " < 1 THEN " + all + " ELSE 0 END", {}};
    if (op == ">=")
        return RownumBound{"CASE WHEN " + v + " <= 1 THEN " + all + " ELSE 0 END", {}};
    if (op == "<>" || op == "!=")
        return RownumBound{"CASE WHEN " + v + " >= 1 AND " + v + " = floor(" + v + ") THEN " + v + " - 1 WHEN " +
                               v + " IS NOT NULL THEN " + all + " ELSE 0 END",
                           {}};
    return std::nullopt;
}

Translator::RownumBound Translator::leastBound(const std::vector<RownumBound>& bounds) const
{
    if (std::all_of(bounds.begin(), bounds.end(), [](const RownumBound& b) { return b.constant.has_value(); })) {
        std::int64_t c = allRows;
        for (const RownumBound& b : bounds)
            c = std::min(c, *b.constant);
        return RownumBound{std::to_string(c), c};
    }
    if (bounds.size() == 1)
        return bounds[0];
    std::string sql;
    for (const RownumBound& b : bounds)
        sql += (sql.empty() ? "" : ", ") + b.sql;
    return RownumBound{dialect_.least(sql), {}};
}

std::string Translator::limitSql(const std::vector<RownumBound>& bounds) const
{
    const RownumBound least = leastBound(bounds);
    if (least.constant)
        return std::to_string(*least.constant);
    return dialect_.greatest("0, " + dialect_.least("coalesce(" + least.sql + ", 0), " + std::to_string(allRows)));
}

}  // namespace engine::translation
