// START WITH ... CONNECT BY as a recursive WITH, and what it carries down the walk.
#include "platform/engine/translator_internal.h"

#include <algorithm>
#include <set>

namespace engine::translation {

std::vector<std::string> Translator::hierarchy(const sql::QueryBlock& b, Scope& scope,
                                               const std::vector<sql::OrderItem>* siblingOrder)
{
    Source& source = scope.sources[0];  // the others, if any, are parts of it (joinBeforeHierarchy)
    const std::string n = std::to_string(++viewCounter_);
    const std::string rows = quoteIdentifier("plant_rows" + n);
    const std::string tree = quoteIdentifier("plant_tree" + n);
    const std::string row = quoteIdentifier(source.sqlAlias);
    const std::string parentAlias = quoteIdentifier("plant_parent");
    const std::string childAlias = quoteIdentifier("plant_child");

    Scope roots{scope.parent, scope.sources, "", "1"};
    Scope parents{scope.parent, scope.sources, "", parentAlias + ".plant_level"};
    for (Source& s : parents.sources)
        s.sqlAlias = "plant_parent";
    Scope children{scope.parent, scope.sources, "", parentAlias + ".plant_level + 1"};
    for (Source& s : children.sources)
        s.sqlAlias = "plant_child";

    // Without PRIOR (the row generator CONNECT BY LEVEL <= n) only the level ends the
    // walk, and rows come level by level: a path per row would cost the square of the depth.
    const bool readsPrior = mentionsPrior(*b.connectBy);
    auto step = [&](const std::string& rowNumber) { return dialect_.zeroPadded(rowNumber, 10) + " || '/'"; };
    const std::string rootKey = readsPrior ? "'/' || " + step(row + ".plant_row") : dialect_.zeroPadded("1", 10);
    const std::string childKey = readsPrior ? parentAlias + ".plant_key || " + step(childAlias + ".plant_row")
                                            : dialect_.zeroPadded(parentAlias + ".plant_level + 1", 10);
    std::string rootSql = "SELECT " + row + ".*, 1 AS plant_level, " + rootKey + " AS plant_key";
    std::string childSql = "SELECT " + childAlias + ".*, " + parentAlias + ".plant_level + 1, " + childKey;
    // Values carried down the walk: each row's path, its root's value, its parent's value.
    std::vector<const Expr*> carried;
    for (const sql::SelectItem& item : b.items)
        if (item.expr)
            collectCarried(*item.expr, carried);
    for (const Expr* e : carried) {
        const std::string column = "plant_carried" + std::to_string(carriedColumns_.size());
        const std::string fromParent = parentAlias + "." + column;
        Typed root, child;
        if (e->kind == ExprKind::Call) {
            arity(*e, 2, 2);
            const std::string separator = toText(expr(*e->args[1], roots)).sql;
            root = {fn("ora_concat") + "(" + separator + ", " + toText(expr(*e->args[0], roots)).sql + ")", SqlType::Text};
            child = {fn("ora_concat") + "(" + fromParent + ", " + fn("ora_concat") + "(" + separator + ", " +
                         toText(expr(*e->args[0], children)).sql + "))",
                     SqlType::Text};
        } else if (e->text == "CONNECT_BY_ROOT") {
            root = expr(*e->args[0], roots);
            child = {fromParent, root.type};
        } else {
            child = expr(*e->args[0], parents);
            root = {dialect_.cast("NULL", child.type), child.type};
        }
        rootSql += ", " + root.sql + " AS " + column;
        childSql += ", " + child.sql;
        carriedColumns_[e] = {column, root.type != SqlType::Unknown ? root.type : child.type};
    }
    auto mentioned = [&](const std::string& pseudocolumn) {
        return std::any_of(b.items.begin(), b.items.end(),
                           [&](const sql::SelectItem& item) {
                               return item.expr && mentionsName(*item.expr, pseudocolumn);
                           }) ||
               (b.where && mentionsName(*b.where, pseudocolumn));
    };
    const bool leaves = mentioned("CONNECT_BY_ISLEAF");
    const bool cycles = mentioned("CONNECT_BY_ISCYCLE");
    if (cycles && !b.noCycle)
        throw oraError(30930, "NOCYCLE keyword is required with CONNECT_BY_ISCYCLE pseudocolumn", b.position);
    rootSql += " FROM " + rows + " AS " + row;
    if (b.startWith)
        rootSql += " WHERE " + expr(*b.startWith, roots).sql;

    priorScope_ = &parents;
    std::string condition;
    try {
        condition = expr(*b.connectBy, children).sql;
    } catch (...) {
        priorScope_ = nullptr;
        throw;
    }
    priorScope_ = nullptr;
    // The child is already on the path that led to the row: a loop.
    const std::string onPath =
        dialect_.contains(parentAlias + ".plant_key", "'/' || " + step(childAlias + ".plant_row"));
    // CONNECT_BY_ISLEAF: whether the CONNECT BY finds no child of the row;
    // CONNECT_BY_ISCYCLE: whether one of the children it finds is on the row's path.
    auto childTest = [&](const std::string& childCondition, const char* found, const char* none, const char* column) {
        return ", CASE WHEN EXISTS (SELECT 1 FROM " + rows + " AS " + childAlias + " WHERE " + childCondition +
               ") THEN " + found + " ELSE " + none + " END AS " + column;
    };
    std::string flagsSql;
    if (leaves)
        flagsSql += childTest(condition, "0", "1", "plant_leaf");
    // A walk without PRIOR never meets a row twice.
    if (cycles)
        flagsSql += readsPrior ? childTest("(" + condition + ") AND " + onPath, "1", "0", "plant_cycle")
                               : ", 0 AS plant_cycle";
    if (readsPrior) {
        condition = "(" + condition + ") AND " +
                    (b.noCycle ? "NOT " + onPath
                               : dialect_.raiseWhen(onPath, "ORA-01436: CONNECT BY loop in user data"));
    } else {
        condition = "(" + condition + ") AND " +
                    dialect_.raiseWhen(parentAlias + ".plant_level >= " + std::to_string(deepestGeneratedLevel),
                                       "ORA-30009: Not enough memory for CONNECT BY operation");
    }
    childSql += " FROM " + tree + " AS " + parentAlias + " JOIN " + rows + " AS " + childAlias + " ON " + condition;

    // Rows numbered in the sibling order number each row's children in that order too.
    std::string numbering;
    if (siblingOrder)
        for (const sql::OrderItem& item : *siblingOrder)
            numbering += (numbering.empty() ? "ORDER BY " : ", ") + expr(*item.expr, roots).sql + orderDirection(item);
    source.fromSql = "(WITH RECURSIVE " + rows + " AS (SELECT *, row_number() OVER (" + numbering +
                     ") AS plant_row FROM " + source.fromSql + " AS " + row + "), " + tree + " AS (" + rootSql + " UNION ALL " + childSql +
                     ") SELECT " + parentAlias + ".*" + flagsSql + " FROM " + tree + " AS " + parentAlias + ")";
    scope.levelSql = row + ".plant_level";
    std::vector<std::string> added{"plant_level", "plant_key"};
    for (const Expr* e : carried)
        added.push_back(carriedColumns_[e].name);
    if (leaves)
        added.push_back("plant_leaf");
    if (cycles)
        added.push_back("plant_cycle");
    return added;
}

void Translator::joinBeforeHierarchy(const sql::QueryBlock& b, Scope& scope, std::vector<const Expr*>& conjuncts,
                                     bool ansiJoins)
{
    std::vector<const Expr*> joinTerms;
    std::vector<const Expr*> rest;
    for (const Expr* c : conjuncts) {
        References refs;
        collectReferences(*c, scope, refs, false);
        std::set<size_t> tables = refs.plain;
        tables.insert(refs.marked.begin(), refs.marked.end());
        const bool joins = (tables.size() > 1 || !refs.marked.empty()) && !refs.subquery && !mentionsRownum(*c) &&
                           !mentionsName(*c, "LEVEL") && !mentionsName(*c, "CONNECT_BY_ISLEAF") &&
                           !mentionsName(*c, "CONNECT_BY_ISCYCLE");
        (joins ? joinTerms : rest).push_back(c);
    }
    conjuncts = rest;
    const std::string from = ansiJoins ? ansiFrom(b, scope, joinTerms) : joinPlan(scope, joinTerms, b.position);
    std::string where;
    for (const Expr* c : joinTerms)
        where += (where.empty() ? "" : " AND ") + operand(expr(*c, scope), andLevel);
    const std::string name = "j" + std::to_string(++viewCounter_);
    const std::string columns = readThrough(scope, name);
    scope.sources[0].fromSql = "(SELECT " + columns + " FROM " + from + (where.empty() ? "" : " WHERE " + where) + ")";
}

void Translator::collectCarried(const Expr& e, std::vector<const Expr*>& carried)
{
    if ((e.kind == ExprKind::Call && e.name.size() == 1 && e.name[0] == "SYS_CONNECT_BY_PATH") ||
        (e.kind == ExprKind::Unary && (e.text == "CONNECT_BY_ROOT" || e.text == "PRIOR"))) {
        carried.push_back(&e);
        return;
    }
    for (const sql::ExprPtr& a : e.args)
        if (a)
            collectCarried(*a, carried);
}

bool Translator::mentionsName(const Expr& e, const std::string& name)
{
    if (e.kind == ExprKind::Name && e.name.size() == 1 && e.name[0] == name)
        return true;
    return std::any_of(e.args.begin(), e.args.end(),
                       [&](const sql::ExprPtr& a) { return a && mentionsName(*a, name); });
}

Typed Translator::carriedColumn(const Expr& e, const Scope& scope)
{
    const auto found = carriedColumns_.find(&e);
    if (found == carriedColumns_.end() || scope.levelSql.empty())
        throw oraError(1788, "CONNECT BY clause required in this query block", e.position);
    return {quoteIdentifier(scope.sources[0].sqlAlias) + "." + found->second.name, found->second.type};
}

bool Translator::mentionsPrior(const Expr& e)
{
    if (e.kind == ExprKind::Unary && e.text == "PRIOR")
        return true;
    return std::any_of(e.args.begin(), e.args.end(), [](const sql::ExprPtr& a) { return a && mentionsPrior(*a); });
}

}  // namespace engine::translation
