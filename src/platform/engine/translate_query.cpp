// Query blocks: WITH, compound queries, FROM items, select lists, ORDER BY.
#include "platform/engine/translator_internal.h"

#include <algorithm>
#include <cstdlib>

namespace engine::translation {

TranslatedQuery Translator::query(const sql::Query& q, const Scope* parent)
{
    const Setting<KeyLookups*> noLookups(keyLookups_, nullptr);
    const size_t outerCommonTables = commonTables_.size();
    const std::string with = commonTables(q.with);
    TranslatedQuery result = compoundQuery(q, parent);
    commonTables_.resize(outerCommonTables);
    result.sql = with + result.sql;
    return result;
}

TranslatedQuery Translator::subquery(const sql::Query& q, const Scope* parent)
{
    constexpr int inlineDepth = 4;  // deeper ones are lifted where they can be
    const size_t scopesRead = outerScopesRead_.size();
    const size_t commonTablesRead = commonTableDepthsRead_.size();
    ++subqueryDepth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{subqueryDepth_};
    TranslatedQuery result = query(q, parent);
    const auto readsAround = [&] {
        for (size_t i = scopesRead; i < outerScopesRead_.size(); ++i)
            for (const Scope* s = parent; s; s = s->parent)
                if (s == outerScopesRead_[i])
                    return true;
        // A WITH query of an enclosing subquery is not seen from the statement's WITH.
        return std::any_of(commonTableDepthsRead_.begin() + static_cast<std::ptrdiff_t>(commonTablesRead),
                           commonTableDepthsRead_.end(),
                           [&](int depth) { return depth > 0 && depth < subqueryDepth_; });
    };
    if (!liftingAllowed_ || subqueryDepth_ <= inlineDepth || readsAround())
        return result;
    const std::string name = quoteIdentifier("q" + std::to_string(++viewCounter_));
    liftedQueries_.push_back(name + " AS (" + result.sql + ")");
    result.sql = "SELECT * FROM " + name;
    return result;
}

std::string Translator::withLiftedQueries(const std::string& sql) const
{
    if (liftedQueries_.empty())
        return sql;
    std::string with;
    for (const std::string& q : liftedQueries_)
        with += (with.empty() ? "WITH " : ", ") + q;
    return with + " " + sql;
}

std::string Translator::commonTables(const std::vector<sql::CommonTable>& tables)
{
    std::string sql;
    for (const sql::CommonTable& table : tables) {
        for (size_t i = commonTables_.size() - (&table - tables.data()); i < commonTables_.size(); ++i)
            if (commonTables_[i].name == table.name)
                throw oraError(32034, "unsupported use of WITH clause: " + table.name + " named twice",
                               table.position);
        TranslatedQuery body = query(*table.query, nullptr);
        CommonTableView view{table.name, "w" + std::to_string(++viewCounter_), body.columns, subqueryDepth_};
        if (!table.columns.empty()) {
            if (table.columns.size() != body.columns.size())
                throw oraError(32039, "number of WITH clause column names does not match number of elements"
                                      " in select list", table.position);
            for (size_t i = 0; i < table.columns.size(); ++i)
                view.columns[i].name = table.columns[i];
        }
        std::string names;
        for (size_t i = 0; i < view.columns.size(); ++i) {
            for (size_t j = 0; j < i; ++j)
                if (view.columns[j].name == view.columns[i].name)
                    throw oraError(957, "duplicate column name", table.position);
            names += (i ? ", " : "") + quoteIdentifier(view.columns[i].name);
        }
        const std::string definition = quoteIdentifier(view.sqlName) + " (" + names + ") AS (" + body.sql + ")";
        // The statement's own WITH queries join those lifted out of its subqueries,
        // in the order they were made: each reads only those before it.
        if (liftingAllowed_ && subqueryDepth_ == 0)
            liftedQueries_.push_back(definition);
        else
            sql += (sql.empty() ? "WITH " : ", ") + definition;
        commonTables_.push_back(std::move(view));
    }
    return sql.empty() ? sql : sql + " ";
}

const Translator::CommonTableView* Translator::commonTable(const Name& name) const
{
    if (name.size() != 1)
        return nullptr;
    for (auto it = commonTables_.rbegin(); it != commonTables_.rend(); ++it)
        if (it->name == name[0])
            return &*it;
    return nullptr;
}

TranslatedQuery Translator::compoundQuery(const sql::Query& q, const Scope* parent)
{
    std::vector<std::string> parts;
    std::vector<OutputColumn> columns;
    std::string limitClause;  // " LIMIT n" from the ROWNUM terms of a single block
    for (size_t i = 0; i < q.blocks.size(); ++i) {
        const bool single = q.blocks.size() == 1;
        std::vector<OutputColumn> blockColumns;
        std::optional<std::string> blockLimit;
        parts.push_back(block(q.blocks[i], parent, blockColumns, single ? &q : nullptr, blockLimit));
        const std::string hierarchyOrder = std::exchange(hierarchyOrder_, {});
        if (q.orderSiblings && (!single || hierarchyOrder.empty()))
            throw oraError(30929, "ORDER SIBLINGS BY clause not allowed here", q.blocks[i].position);
        if (single && (q.orderBy.empty() || q.orderSiblings) && !hierarchyOrder.empty())
            parts.back() += " ORDER BY " + hierarchyOrder;
        if (blockLimit)
            limitClause = " LIMIT " + *blockLimit;
        if (i == 0) {
            columns = blockColumns;
            continue;
        }
        if (blockColumns.size() != columns.size())
            throw oraError(1789, "query block has incorrect number of result columns", q.blocks[i].position);
        for (size_t c = 0; c < columns.size(); ++c) {
            const SqlType a = columns[c].type, b = blockColumns[c].type;
            if (a == SqlType::Unknown)
                columns[c].type = b;
            else if (b != SqlType::Unknown && a != b && !(isTextLike(a) && isTextLike(b)))
                throw oraError(1790, "expression must have same datatype as corresponding expression",
                               q.blocks[i].position);
        }
    }
    if (columns.size() > 1000)
        throw oraError(1792, "maximum number of columns in a table or view is 1000", q.blocks[0].position);
    // A single block's ORDER BY sees that block's tables (kept by block()).
    Scope* blockScope = orderScope_;
    TranslatedQuery result;
    result.columns = columns;
    result.sql = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) {
        // SQLite takes 500 terms in one compound SELECT, Oracle any number.
        // Set operators bind left to right: the terms so far become a subquery.
        if (i % 400 == 0)
            result.sql = "SELECT * FROM (" + result.sql + ") AS plant_terms" + std::to_string(i / 400);
        result.sql += " " + q.setOperators[i - 1] + " " + parts[i];
    }
    if (!q.orderBy.empty() && !q.orderSiblings) {
        const WindowsAllowed windows(*this, true);
        std::vector<std::string> keys;
        std::vector<std::pair<size_t, std::string>> outputs;
        bool allOutputs = true;
        for (const sql::OrderItem& item : q.orderBy) {
            const std::string direction = orderDirection(item);
            std::optional<size_t> position = outputPosition(*item.expr, columns);
            if (position)
                outputs.emplace_back(*position, direction);
            else
                allOutputs = false;
            if (q.blocks.size() > 1) {
                if (!position)
                    throw oraError(1785, "ORDER BY item must be the number of a SELECT-list expression",
                                   item.expr->position);
                keys.push_back(std::to_string(*position + 1) + direction);
            } else if (position && (item.expr->kind == ExprKind::Number || isAliasReference(*item.expr, q))) {
                keys.push_back(std::to_string(*position + 1) + direction);
            } else if (!isLiteral(*item.expr)) {  // a constant orders nothing: bare, a back-end reads a position
                keys.push_back(expr(*item.expr, *blockScope).sql + direction);
            }
        }
        if (allOutputs)
            result.orderByOutputs = outputs;
        for (size_t i = 0; i < keys.size(); ++i)
            result.sql += (i ? ", " : " ORDER BY ") + keys[i];
    }
    result.sql += limitClause;
    return result;
}

std::string Translator::orderDirection(const sql::OrderItem& item)
{
    return std::string(item.descending ? " DESC" : " ASC") +
           (item.nullsFirst.value_or(item.descending) ? " NULLS FIRST" : " NULLS LAST");
}

const CatalogueTable& Translator::table(const Name& name, int position) const
{
    const CatalogueTable* t = catalogue_.table(qualifiedName(name, position));
    if (!t)
        throw oraError(942, "table or view does not exist", position);
    return *t;
}

// A constant written out: a text, date, interval or NULL, or a signed number
// (a bare number in ORDER BY is a select-list position).
bool Translator::isLiteral(const Expr& e)
{
    return e.kind == ExprKind::String || e.kind == ExprKind::Null || e.kind == ExprKind::Datetime ||
           e.kind == ExprKind::Interval ||
           (e.kind == ExprKind::Unary && e.text != "NOT" && e.text != "PRIOR" && e.text != "CONNECT_BY_ROOT" &&
            (e.args[0]->kind == ExprKind::Number || isLiteral(*e.args[0])));
}

bool Translator::isAliasReference(const Expr& e, const sql::Query& q)
{
    if (e.kind != ExprKind::Name || e.name.size() != 1)
        return false;
    for (const sql::SelectItem& item : q.blocks[0].items)
        if (item.alias && *item.alias == e.name[0])
            return true;
    return false;
}

std::optional<size_t> Translator::outputPosition(const Expr& e, const std::vector<OutputColumn>& columns)
{
    if (e.kind == ExprKind::Number) {
        const double n = std::strtod(e.text.c_str(), nullptr);
        if (n < 1 || n > static_cast<double>(columns.size()) || n != static_cast<double>(static_cast<size_t>(n)))
            throw oraError(1785, "ORDER BY item must be the number of a SELECT-list expression", e.position);
        return static_cast<size_t>(n) - 1;
    }
    if (e.kind != ExprKind::Name)
        return std::nullopt;
    std::optional<size_t> found;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name == e.name.back()) {
            if (found)
                return std::nullopt;
            found = i;
        }
    }
    return found;
}

Source Translator::tableSource(const Name& name, const std::optional<std::string>& alias, int position)
{
    Source s;
    const bool dual = (name.size() == 1 && name[0] == "DUAL") || (name.size() == 2 && name[1] == "DUAL" &&
                                                                     (name[0] == "SYS" || name[0] == "KELMO"));
    s.alias = alias.value_or("");
    s.isTable = !dual;
    if (dual) {
        s.shortName = "DUAL";
        s.qualified = "SYS.DUAL";
        s.fromSql = "(SELECT 'X' AS \"DUMMY\")";
        s.columns.push_back({"DUMMY", SqlType::Text});
    } else {
        const CatalogueTable& t = table(name, position);
        s.qualified = t.name;
        s.shortName = name.back();
        s.fromSql = dialect_.table(t.name);
        s.rowidColumn = dialect_.rowidColumn();
        for (const CatalogueColumn& c : t.columns)
            s.columns.push_back({c.name, c.type, c.timestamp});
    }
    s.sqlAlias = alias ? *alias : s.shortName;
    return s;
}

std::string Translator::block(const sql::QueryBlock& b, const Scope* parent, std::vector<OutputColumn>& columns,
                              const sql::Query* wholeQuery, std::optional<std::string>& limit)
{
    const WindowsAllowed noWindows(*this, false);
    Scope scope;
    scope.parent = parent;
    std::optional<std::vector<std::pair<size_t, std::string>>> viewOrder;
    size_t viewOrderSource = 0;
    for (const sql::TableRef& ref : b.from) {
        if (ref.query) {
            TranslatedQuery view = subquery(*ref.query, parent);
            Source s;
            s.alias = ref.alias.value_or("");
            s.sqlAlias = ref.alias ? *ref.alias : "v" + std::to_string(++viewCounter_);
            s.fromSql = "(" + view.sql + ")";
            s.columns = view.columns;
            scope.sources.push_back(std::move(s));
            if (!viewOrder && view.orderByOutputs) {
                viewOrder = view.orderByOutputs;
                viewOrderSource = scope.sources.size() - 1;
            }
        } else if (const CommonTableView* view = commonTable(ref.table)) {
            commonTableDepthsRead_.push_back(view->subqueryDepth);
            Source s;
            s.alias = ref.alias.value_or("");
            s.shortName = view->name;
            s.sqlAlias = ref.alias ? *ref.alias : view->name;
            s.fromSql = quoteIdentifier(view->sqlName);
            s.columns = view->columns;
            scope.sources.push_back(std::move(s));
        } else {
            scope.sources.push_back(tableSource(ref.table, ref.alias, ref.position));
        }
    }
    for (size_t i = 0; i < scope.sources.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (scope.sources[i].sqlAlias == scope.sources[j].sqlAlias && !scope.sources[i].alias.empty())
                throw oraError(918, "column ambiguously defined", b.from[i].position);
    // Rows are numbered in the order of the first ordered inline view (Oracle
    // reads it first), else in the order they are produced; a hierarchy's
    // depth first, as Oracle walks it.
    std::string numberingOrder = viewOrder ? orderClause(scope.sources[viewOrderSource], *viewOrder) : "";
    std::vector<const Expr*> conjuncts;
    if (b.where)
        splitConjuncts(*b.where, conjuncts);
    const bool ansiJoins = std::any_of(b.from.begin(), b.from.end(),
                                       [](const sql::TableRef& r) { return r.join != sql::TableRef::Join::Comma; });
    const bool joinedFirst = b.connectBy && scope.sources.size() > 1;
    if (joinedFirst)
        joinBeforeHierarchy(b, scope, conjuncts, ansiJoins);
    std::vector<std::string> hierarchyColumns;
    if (b.connectBy) {
        const bool siblingsOrdered = wholeQuery && wholeQuery->orderSiblings;
        hierarchyColumns = hierarchy(b, scope, siblingsOrdered ? &wholeQuery->orderBy : nullptr);
        numberingOrder = "ORDER BY " + quoteIdentifier(scope.sources[0].sqlAlias) + ".plant_key";
    }
    const std::string numbering = "row_number() OVER (" + numberingOrder + ")";
    // ROWNUM numbers rows before grouping: a window after GROUP BY would not.
    if (b.groupBy.empty())
        scope.rownumSql = numbering;

    // WHERE: ROWNUM terms, then (+) terms, then the rest.
    std::vector<const Expr*> remaining;
    std::vector<RownumBound> bounds;
    std::vector<const Expr*> rownumTerms;  // those no bound expresses
    for (const Expr* c : conjuncts) {
        if (!mentionsRownum(*c))
            remaining.push_back(c);
        else if (std::optional<RownumBound> bound = rownumBound(*c, scope))
            bounds.push_back(*bound);
        else
            rownumTerms.push_back(c);
    }
    std::string fromSql = joinedFirst ? fromItem(scope.sources[0])
                          : ansiJoins ? ansiFrom(b, scope, remaining)
                                      : joinPlan(scope, remaining, b.position);
    std::string where;
    for (const Expr* c : remaining)
        where += (where.empty() ? "" : " AND ") + operand(expr(*c, scope), andLevel);

    // A bare row limit is a LIMIT; where grouping, DISTINCT, sorting or a
    // compound query come after it, the rows are numbered in a subquery first.
    const bool numbered = !bounds.empty() || !rownumTerms.empty();
    // Rows leave the block in the order they were numbered in. Analytic functions
    // see only the rows ROWNUM let through, so they cannot run beside a LIMIT.
    const bool leaveAsNumbered = wholeQuery && wholeQuery->orderBy.empty() && b.groupBy.empty() && !b.distinct &&
                                 !b.having && !hasAggregate(b) && !hasAnalytic(b);
    std::string orderSql;  // keeps a top-N in the inline view's order
    if (numbered && rownumTerms.empty() && leaveAsNumbered) {
        limit = limitSql(bounds);
        orderSql = numberingOrder.empty() || b.connectBy ? "" : " " + numberingOrder;
    } else if (numbered) {
        const std::string name = "n" + std::to_string(++viewCounter_);
        fromSql = numberedRows(scope, name, fromSql, where, numbering, hierarchyColumns);
        const std::string rownum = quoteIdentifier(name) + ".plant_rownum";
        scope.rownumSql = b.groupBy.empty() ? rownum : "";
        where.clear();
        for (const RownumBound& bound : bounds)
            where += (where.empty() ? "" : " AND ") + rownum + " <= " + bound.sql;
        for (const Expr* c : rownumTerms) {
            Scope rowScope = scope;
            rowScope.rownumSql = rownum;
            where += (where.empty() ? "" : " AND ") + operand(expr(*c, rowScope), andLevel);
        }
        if (!numberingOrder.empty() && leaveAsNumbered)
            orderSql = " ORDER BY " + rownum;
    }

    // Only a plain select list takes key lookups as joins: GROUP BY, aggregates and
    // an ORDER BY would each need the lookup as the same expression they read.
    const bool commaJoined = ansiJoins && std::any_of(b.from.begin() + 1, b.from.end(), [](const sql::TableRef& r) {
        return r.join == sql::TableRef::Join::Comma;
    });
    const bool joinsLookups = !numbered && !b.connectBy && !commaJoined && b.groupBy.empty() && !b.having &&
                              !hasAggregate(b) && !hasAnalytic(b) && !(wholeQuery && !wholeQuery->orderBy.empty());
    checkGrouping(b, scope);
    KeyLookups lookups;
    const Setting<KeyLookups*> selectListLookups(keyLookups_, joinsLookups ? &lookups : nullptr);
    std::string selectSql;
    columns.clear();
    const WindowsAllowed windows(*this, true);
    for (const sql::SelectItem& item : b.items) {
        if (item.star) {
            expandStar(item, scope, selectSql, columns, b.position);
            continue;
        }
        const Typed value = settled(expr(*item.expr, scope));
        std::string outputName = item.alias ? *item.alias
                                 : item.expr->kind == ExprKind::Name ? item.expr->name.back()
                                                                     : expressionName(item.expr->source);
        selectSql += (selectSql.empty() ? "" : ", ") + value.sql + " AS " + quoteIdentifier(outputName);
        columns.push_back({outputName, value.type, value.timestamp});
    }

    windowsAllowed_ = false;
    fromSql += lookups.joins;
    std::string out = std::string("SELECT ") + (b.distinct ? "DISTINCT " : "") + selectSql + " FROM " + fromSql;
    if (!where.empty())
        out += " WHERE " + where;
    if (!b.groupBy.empty()) {
        out += " GROUP BY ";
        for (size_t i = 0; i < b.groupBy.size(); ++i) {
            // A literal groups every row as one; bare, the server would read it as a select-list position.
            const Typed key = expr(*b.groupBy[i], scope);
            out += (i ? ", " : "") + (isLiteral(*b.groupBy[i]) || b.groupBy[i]->kind == ExprKind::Number
                                          ? dialect_.cast(key.sql, key.type == SqlType::Unknown ? SqlType::Text : key.type)
                                          : key.sql);
        }
    }
    if (b.having)
        out += " HAVING " + expr(*b.having, scope).sql;
    out += orderSql;
    // Without an ORDER BY, a hierarchy comes out depth first, as Oracle walks it.
    // A row generator (no PRIOR) is made level by level, already in that order:
    // unsorted, its first rows come before the last is made.
    hierarchyOrder_ = b.connectBy && mentionsPrior(*b.connectBy) && b.groupBy.empty() && !b.distinct &&
                              !hasAggregate(b) && orderSql.empty()
                          ? quoteIdentifier(scope.sources[0].sqlAlias) + ".plant_key"
                          : "";
    if (wholeQuery) {
        // The ORDER BY of a single block sees its tables; keep the scope for it.
        orderScopes_.push_back(std::make_unique<Scope>(std::move(scope)));
        orderScope_ = orderScopes_.back().get();
    }
    return out;
}

void Translator::splitConjuncts(const Expr& e, std::vector<const Expr*>& out)
{
    if (e.kind == ExprKind::Binary && e.text == "AND") {
        splitConjuncts(*e.args[0], out);
        splitConjuncts(*e.args[1], out);
    } else {
        out.push_back(&e);
    }
}

void Translator::expandStar(const sql::SelectItem& item, Scope& scope, std::string& selectSql,
                            std::vector<OutputColumn>& columns, int position)
{
    bool matched = false;
    for (const Source& s : scope.sources) {
        if (!item.starQualifier.empty()) {
            const Name& q = item.starQualifier;
            const bool hit = q.size() == 1 ? s.answersTo(q[0])
                                           : (s.alias.empty() && s.isTable && joinName(q) == s.qualified);
            if (!hit)
                continue;
        }
        matched = true;
        for (const OutputColumn& c : s.columns) {
            selectSql += (selectSql.empty() ? "" : ", ") + s.columnSql(c.name) + " AS " + quoteIdentifier(c.name);
            columns.push_back(c);
        }
    }
    if (!matched)
        throw oraError(904, writtenName(item.starQualifier) + ": invalid identifier", position);
}

BackendStatement queryStatement(const sql::Query& q, const Catalogue& catalogue, const Registry& registry,
                                 const Dialect& dialect)
{
    Translator t(catalogue, registry, dialect);
    t.allowLifting();
    TranslatedQuery result = t.query(q, nullptr);
    return t.statement(t.withLiftedQueries(result.sql), result.columns);
}

}  // namespace engine::translation
