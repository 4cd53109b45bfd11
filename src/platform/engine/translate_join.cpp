// Joins: (+) predicates as LEFT JOINs in dependency order, and ANSI joins.
#include "platform/engine/translator_internal.h"

#include <algorithm>

namespace engine::translation {

void Translator::collectReferences(const Expr& e, const Scope& scope, References& refs, bool underOr)
{
    if (e.kind == ExprKind::Name) {
        std::optional<size_t> source = localSource(e.name, scope);
        if (e.outerJoin) {
            if (underOr)
                refs.markUnderOr = true;
            if (source)
                refs.marked.insert(*source);
            else
                refs.outerMark = true;
        } else if (source) {
            refs.plain.insert(*source);
        }
        return;
    }
    if (e.query)
        refs.subquery = true;
    const bool orHere = underOr || (e.kind == ExprKind::Binary && e.text == "OR") || e.kind == ExprKind::InList ||
                        e.kind == ExprKind::InQuery;
    for (const sql::ExprPtr& a : e.args)
        if (a)
            collectReferences(*a, scope, refs, orHere);
}

std::optional<size_t> Translator::localSource(const Name& name, const Scope& scope) const
{
    if (name.size() == 1) {
        for (size_t i = 0; i < scope.sources.size(); ++i)
            for (const OutputColumn& c : scope.sources[i].columns)
                if (c.name == name[0])
                    return i;
        return std::nullopt;
    }
    const std::string qualifier = joinName(Name(name.begin(), name.end() - 1));
    for (size_t i = 0; i < scope.sources.size(); ++i) {
        const Source& s = scope.sources[i];
        if ((name.size() == 2 && s.answersTo(qualifier)) || (s.alias.empty() && s.isTable && s.qualified == qualifier))
            return i;
    }
    return std::nullopt;
}

namespace {

// The inner tables in an order where each one meets an earlier one in a join
// term, where it can: a planner that takes a long FROM list in parts (the
// server's join_collapse_limit, eight tables) would otherwise join the tables
// of a part that meet only through a later one as a cartesian product.
std::vector<size_t> connectedOrder(const std::vector<size_t>& inner, const std::vector<std::set<size_t>>& joinTerms)
{
    std::vector<size_t> order;
    std::vector<size_t> left = inner;
    const auto meetsPlaced = [&](size_t table) {
        return std::any_of(joinTerms.begin(), joinTerms.end(), [&](const std::set<size_t>& term) {
            return term.count(table) && std::any_of(order.begin(), order.end(),
                                                    [&](size_t placed) { return term.count(placed) > 0; });
        });
    };
    while (!left.empty()) {
        auto next = std::find_if(left.begin(), left.end(), meetsPlaced);
        if (next == left.end())
            next = left.begin();
        order.push_back(*next);
        left.erase(next);
    }
    return order;
}

}  // namespace

std::string Translator::joinPlan(Scope& scope, std::vector<const Expr*>& conjuncts, int position)
{
    const size_t n = scope.sources.size();
    std::vector<std::vector<const Expr*>> onTerms(n);
    std::vector<std::set<size_t>> dependsOn(n);
    std::vector<const Expr*> where;
    std::vector<std::set<size_t>> joinTerms;
    for (const Expr* c : conjuncts) {
        References refs;
        collectReferences(*c, scope, refs, false);
        if (refs.marked.empty() && !refs.outerMark) {
            where.push_back(c);
            if (refs.plain.size() > 1)
                joinTerms.push_back(refs.plain);
            continue;
        }
        if (refs.markUnderOr)
            throw oraError(1719, "outer join operator (+) not allowed in operand of OR or IN", c->position);
        if (refs.outerMark)
            throw oraError(1705, "an outer join cannot be specified on a correlation column", c->position);
        if (refs.subquery)
            throw oraError(1799, "a column may not be outer-joined to a subquery", c->position);
        if (refs.marked.size() > 1)
            throw oraError(1468, "a predicate may reference only one outer-joined table", c->position);
        const size_t table = *refs.marked.begin();
        onTerms[table].push_back(c);
        for (size_t other : refs.plain)
            if (other != table)
                dependsOn[table].insert(other);
    }
    conjuncts = where;

    std::vector<bool> placed(n, false);
    std::vector<size_t> inner;
    for (size_t i = 0; i < n; ++i)
        if (onTerms[i].empty())
            inner.push_back(i);
    std::string sql;
    for (const size_t i : connectedOrder(inner, joinTerms)) {
        placed[i] = true;
        sql += (sql.empty() ? "" : dialect_.crossJoin()) + fromItem(scope.sources[i]);
    }
    if (sql.empty())
        throw oraError(1416, "two tables cannot be outer-joined to each other", position);
    for (size_t done = 0; done < n;) {
        done = static_cast<size_t>(std::count(placed.begin(), placed.end(), true));
        if (done == n)
            break;
        bool progress = false;
        for (size_t i = 0; i < n; ++i) {
            if (placed[i] || !std::all_of(dependsOn[i].begin(), dependsOn[i].end(),
                                          [&](size_t d) { return placed[d]; }))
                continue;
            std::string on;
            for (const Expr* term : onTerms[i])
                on += (on.empty() ? "" : " AND ") + operand(expr(*term, scope), andLevel);
            sql += " LEFT JOIN " + fromItem(scope.sources[i]) + " ON " + on;
            placed[i] = true;
            progress = true;
        }
        if (!progress)
            throw oraError(1416, "two tables cannot be outer-joined to each other", position);
    }
    return sql;
}

std::string Translator::ansiFrom(const sql::QueryBlock& b, Scope& scope, const std::vector<const Expr*>& conjuncts)
{
    for (const Expr* c : conjuncts) {
        References refs;
        collectReferences(*c, scope, refs, false);
        if (!refs.marked.empty() || refs.outerMark)
            throw oraError(25156, "old style outer join (+) cannot be used with ANSI joins", c->position);
    }
    using Join = sql::TableRef::Join;
    std::string sql;
    for (size_t i = 0; i < b.from.size(); ++i) {
        const sql::TableRef& ref = b.from[i];
        switch (ref.join) {
        case Join::Comma: sql += i ? ", " : ""; break;
        case Join::Inner: sql += " JOIN "; break;
        case Join::Left: sql += " LEFT JOIN "; break;
        case Join::Right: sql += " RIGHT JOIN "; break;
        case Join::Full: sql += " FULL JOIN "; break;
        case Join::Cross: sql += " CROSS JOIN "; break;
        }
        sql += fromItem(scope.sources[i]);
        if (ref.on) {
            References refs;
            collectReferences(*ref.on, scope, refs, false);
            if (!refs.marked.empty() || refs.outerMark)
                throw oraError(25156, "old style outer join (+) cannot be used with ANSI joins", ref.on->position);
            sql += " ON " + expr(*ref.on, scope).sql;
        }
    }
    return sql;
}

}  // namespace engine::translation
