// The translator: resolves names against the catalogue, infers each expression's
// Oracle type and writes SQLite SQL that keeps Oracle's semantics.
//
// What SQLite would get wrong and how it is kept right:
// - '' is NULL: the parser already made it a NULL literal; bound empty texts are
//   bound as NULL by the session.
// - || goes through ora_concat (NULL as empty, numbers as TO_CHAR), always in
//   parentheses because SQLite's || binds tighter than * and /.
// - A text compared with a number is converted to a number (ora_to_number), a text
//   compared with a date to a date; indexed columns stay bare wherever the other
//   side is the one converted.
// - NULLs sort last ascending and first descending: explicit NULLS LAST/FIRST.
// - DECODE matches NULL with NULL; division is never integer division and a
//   zero divisor is ORA-01476 (plant_divisor).
// - (+) predicates become LEFT JOINs ordered by their dependencies.
// - ROWNUM is row_number() over the order of the block's single ordered inline
//   view, or over the order rows are produced.
#include "platform/engine/translator.h"

#include "platform/engine/engine.h"
#include "platform/engine/functions/intervals.h"
#include "platform/engine/functions/oracle_functions.h"
#include "platform/engine/functions/oracle_values.h"
#include "platform/engine/sqlite_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

namespace engine {

namespace {

using sql::Expr;
using sql::ExprKind;
using sql::Name;

// How tightly SQLite binds the top operator of a printed expression. Operands
// get parentheses only where needed: SQLite's parser stack is shallow.
enum Precedence { orLevel = 1, andLevel, notLevel, comparisonLevel, additiveLevel = 6, multiplicativeLevel, unaryLevel, atomic };

struct Typed {
    std::string sql;
    SqlType type = SqlType::Unknown;
    int precedence = atomic;
    bool timestamp = false;  // a Date written as TIMESTAMP: EXTRACT may read its time
    bool bind = false;  // a bind variable, whose type shows only when it is run
};

// The operand's text, in parentheses when it binds less tightly than `minimum`.
std::string operand(const Typed& t, int minimum)
{
    return t.precedence < minimum ? "(" + t.sql + ")" : t.sql;
}

std::string joinName(const Name& name)
{
    std::string out;
    for (const std::string& part : name)
        out += (out.empty() ? "" : ".") + part;
    return out;
}

std::string writtenName(const Name& name)
{
    std::string out;
    for (const std::string& part : name)
        out += (out.empty() ? "\"" : ".\"") + part + "\"";
    return out;
}

// The Oracle name of an unaliased select item: its text upper-cased without blanks.
std::string expressionName(const std::string& source)
{
    std::string out;
    bool quoted = false;
    for (char c : source) {
        if (c == '\'' || c == '"')
            quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
            continue;
        out += (!quoted && c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out.substr(0, 30);
}

// A failure of the function library at translation, placed at the expression.
template <typename Work>
auto atPosition(int position, Work work)
{
    try {
        return work();
    } catch (const OracleError& error) {
        throw data::DatabaseError(error.what(), oraCodeOf(error.what()), {}, position);
    }
}

std::string numberLiteral(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

Interval intervalLiteral(const Expr& e)
{
    const int precision = e.args.empty() ? 2 : std::atoi(e.args[0]->text.c_str());
    return atPosition(e.position, [&] {
        return parseInterval(e.text, e.name[0], e.name.size() > 1 ? e.name[1] : "", precision);
    });
}

struct Source {
    std::string alias;      // the alias written, empty for an unaliased table
    std::string qualified;  // "SCHEMA.TABLE" for tables
    std::string shortName;  // TABLE for tables
    std::string sqlAlias;   // how the SQL names it
    std::string fromSql;    // the FROM item without alias
    std::vector<OutputColumn> columns;
    bool isTable = false;
    // Set when the block reads the source through its numbered rows: the
    // numbering subquery names each column "prefix" + column.
    std::string columnPrefix;

    bool answersTo(const std::string& qualifier) const
    {
        return alias.empty() ? shortName == qualifier : alias == qualifier;
    }

    std::string columnSql(const std::string& column) const
    {
        return quoteIdentifier(sqlAlias) + "." + quoteIdentifier(columnPrefix + column);
    }

    std::string rowidSql() const
    {
        return columnPrefix.empty() ? quoteIdentifier(sqlAlias) + ".rowid" : columnSql("ROWID");
    }
};

struct Scope {
    const Scope* parent = nullptr;
    std::vector<Source> sources;
    std::string rownumSql;  // empty: ROWNUM not available in this block
    std::string levelSql;   // empty: LEVEL not available (no CONNECT BY)
};

struct TranslatedQuery {
    std::string sql;
    std::vector<OutputColumn> columns;
    // The query's ORDER BY as output positions (0-based), when every key is one.
    std::optional<std::vector<std::pair<size_t, std::string>>> orderByOutputs;
};

class Translator {
public:
    Translator(const Catalogue& catalogue, const Registry& registry, const Dialect& dialect)
        : catalogue_(catalogue), registry_(registry), dialect_(dialect)
    {
    }

    const std::vector<std::string>& parameters() const { return parameters_; }
    std::string advancedSequence() const
    {
        return advancedSequences_.empty() ? std::string() : *advancedSequences_.begin();
    }

    TranslatedQuery query(const sql::Query& q, const Scope* parent)
    {
        const size_t outerCommonTables = commonTables_.size();
        const std::string with = commonTables(q.with);
        TranslatedQuery result = compoundQuery(q, parent);
        commonTables_.resize(outerCommonTables);
        result.sql = with + result.sql;
        return result;
    }

    // A WITH query as the statement's FROM items see it.
    struct CommonTableView {
        std::string name;
        std::string sqlName;
        std::vector<OutputColumn> columns;
    };

    // Translates each WITH query, seeing the ones before it, and makes it
    // readable by name; gives the SQL prefix.
    std::string commonTables(const std::vector<sql::CommonTable>& tables)
    {
        std::string sql;
        for (const sql::CommonTable& table : tables) {
            for (size_t i = commonTables_.size() - (&table - tables.data()); i < commonTables_.size(); ++i)
                if (commonTables_[i].name == table.name)
                    throw oraError(32034, "unsupported use of WITH clause: " + table.name + " named twice",
                                   table.position);
            TranslatedQuery body = query(*table.query, nullptr);
            CommonTableView view{table.name, "w" + std::to_string(++viewCounter_), body.columns};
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
            sql += std::string(sql.empty() ? "WITH " : ", ") + quoteIdentifier(view.sqlName) + " (" + names +
                   ") AS (" + body.sql + ")";
            commonTables_.push_back(std::move(view));
        }
        return sql.empty() ? sql : sql + " ";
    }

    const CommonTableView* commonTable(const Name& name) const
    {
        if (name.size() != 1)
            return nullptr;
        for (auto it = commonTables_.rbegin(); it != commonTables_.rend(); ++it)
            if (it->name == name[0])
                return &*it;
        return nullptr;
    }

    TranslatedQuery compoundQuery(const sql::Query& q, const Scope* parent)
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
                result.sql = "SELECT * FROM (" + result.sql + ")";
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
                } else {
                    keys.push_back(expr(*item.expr, *blockScope).sql + direction);
                }
            }
            if (allOutputs)
                result.orderByOutputs = outputs;
            result.sql += " ORDER BY ";
            for (size_t i = 0; i < keys.size(); ++i)
                result.sql += (i ? ", " : "") + keys[i];
        }
        result.sql += limitClause;
        return result;
    }

    // Oracle sorts NULLs as the largest value: last ascending, first descending.
    static std::string orderDirection(const sql::OrderItem& item)
    {
        return std::string(item.descending ? " DESC" : " ASC") +
               (item.nullsFirst.value_or(item.descending) ? " NULLS FIRST" : " NULLS LAST");
    }

    std::string parameter(const std::string& name)
    {
        auto it = std::find(parameters_.begin(), parameters_.end(), name);
        if (it == parameters_.end()) {
            parameters_.push_back(name);
            return dialect_.parameter(parameters_.size());
        }
        return dialect_.parameter(static_cast<size_t>(it - parameters_.begin()) + 1);
    }

    Typed expr(const Expr& e, Scope& scope)
    {
        switch (e.kind) {
        case ExprKind::Null:
            return {"NULL", SqlType::Unknown};
        case ExprKind::Number:
            if (!(std::fabs(std::strtod(e.text.c_str(), nullptr)) < 1e126))
                throw oraError(1426, "numeric overflow", e.position);
            return {e.text, SqlType::Number};
        case ExprKind::String:
            return {quoteString(e.text), SqlType::Text};
        case ExprKind::Parameter: {
            Typed bound{parameter(e.text), SqlType::Unknown};
            bound.bind = true;
            return bound;
        }
        case ExprKind::Name:
            return name(e, scope);
        case ExprKind::Unary:
            return unary(e, scope);
        case ExprKind::Binary:
            return binary(e, scope);
        case ExprKind::Call:
            return call(e, scope);
        case ExprKind::Case:
            return caseExpression(e, scope);
        case ExprKind::IsNull:
            return {operand(expr(*e.args[0], scope), comparisonLevel + 1) + (e.negated ? " IS NOT NULL" : " IS NULL"),
                    SqlType::Number, comparisonLevel};
        case ExprKind::Like: {
            std::string out = operand(toText(expr(*e.args[0], scope)), comparisonLevel + 1) +
                              (e.negated ? " NOT LIKE " : " LIKE ") +
                              operand(toText(expr(*e.args[1], scope)), comparisonLevel + 1);
            if (e.args.size() > 2)
                out += " ESCAPE " + operand(toText(expr(*e.args[2], scope)), comparisonLevel + 1);
            return {out, SqlType::Number, comparisonLevel};
        }
        case ExprKind::Between: {
            Typed value = expr(*e.args[0], scope);
            Typed low = expr(*e.args[1], scope);
            Typed high = expr(*e.args[2], scope);
            Typed v1 = value, v2 = value;
            comparable(v1, low, e.position);
            comparable(v2, high, e.position);
            return {operand(v1, comparisonLevel + 1) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") +
                        operand(low, comparisonLevel + 1) + " AND " + operand(high, comparisonLevel + 1),
                    SqlType::Number, comparisonLevel};
        }
        case ExprKind::InList: {
            Typed value = expr(*e.args[0], scope);
            std::string items;
            std::string valueSql = operand(value, comparisonLevel + 1);
            for (size_t i = 1; i < e.args.size(); ++i) {
                Typed v = value;
                Typed item = expr(*e.args[i], scope);
                comparable(v, item, e.args[i]->position);
                valueSql = operand(v, comparisonLevel + 1);
                items += (i > 1 ? ", " : "") + item.sql;
            }
            return {valueSql + (e.negated ? " NOT IN (" : " IN (") + items + ")", SqlType::Number, comparisonLevel};
        }
        case ExprKind::InQuery: {
            Typed value = expr(*e.args[0], scope);
            TranslatedQuery sub = query(*e.query, &scope);
            if (sub.columns.size() != 1)
                throw oraError(913, "too many values", e.position);
            Typed probe{"", sub.columns[0].type};
            comparable(value, probe, e.position);
            return {operand(value, comparisonLevel + 1) + (e.negated ? " NOT IN (" : " IN (") + sub.sql + ")",
                    SqlType::Number, comparisonLevel};
        }
        case ExprKind::Exists:
            return {"EXISTS (" + query(*e.query, &scope).sql + ")", SqlType::Number};
        case ExprKind::Subquery: {
            TranslatedQuery sub = query(*e.query, &scope);
            if (sub.columns.size() != 1)
                throw oraError(913, "too many values", e.position);
            return {"(" + sub.sql + ")", sub.columns[0].type};
        }
        case ExprKind::Cast:
            return cast(e, scope);
        case ExprKind::Extract:
            return extract(e, scope);
        case ExprKind::Datetime:
            return datetimeLiteral(e);
        case ExprKind::Interval:
            return {quoteString(intervalLiteral(e).text), SqlType::Text};
        }
        throw oraError(900, "invalid SQL statement", e.position);
    }

    // Converts a value to the type of the column it is stored in.
    Typed storedAs(Typed value, SqlType columnType, int position)
    {
        switch (columnType) {
        case SqlType::Number:
            return toNumber(value, position);
        case SqlType::Date:
            return value.type == SqlType::Text ? Typed{fn("ora_to_date") + "(" + value.sql + ")", SqlType::Date} : value;
        case SqlType::Text:
            return toText(value);
        default:
            return value;
        }
    }

    // Converts a value to what its column keeps: a NUMBER(p,s) rounds to its
    // scale and refuses what its precision cannot hold (ORA-01438).
    Typed storedIn(Typed value, const CatalogueColumn& column, int position)
    {
        value = storedAs(value, column.type, position);
        if (column.type != SqlType::Number)
            return value;
        if (column.precision == 0)
            return {fn("ora_number") + "(" + value.sql + ")", SqlType::Number};
        return {fn("ora_cast_number") + "(" + value.sql + ", " + std::to_string(column.precision) + ", " +
                    std::to_string(column.scale) + ")",
                SqlType::Number};
    }

    Scope tableScope(const Name& table, const std::optional<std::string>& alias, int position, const Scope* parent)
    {
        Scope scope;
        scope.parent = parent;
        scope.sources.push_back(tableSource(table, alias, position));
        return scope;
    }

    // The WHERE of an UPDATE or DELETE on the scope's one table. ROWNUM limits
    // pick that many of the rows the other terms match.
    std::string writeCondition(const Expr& where, Scope& scope)
    {
        std::vector<const Expr*> conjuncts;
        splitConjuncts(where, conjuncts);
        std::vector<RownumBound> bounds;
        std::string rest;
        for (const Expr* c : conjuncts) {
            std::optional<RownumBound> bound = mentionsRownum(*c) ? rownumBound(*c, scope) : std::nullopt;
            if (bound)
                bounds.push_back(*bound);
            else  // ROWNUM in any other term is ORA-00976: the scope numbers no rows
                rest += (rest.empty() ? "" : " AND ") + operand(expr(*c, scope), andLevel);
        }
        if (bounds.empty())
            return rest;
        const Source& table = scope.sources[0];
        return "rowid IN (SELECT " + table.rowidSql() + " FROM " + fromItem(table) +
               (rest.empty() ? "" : " WHERE " + rest) + " LIMIT " + limitSql(bounds) + ")";
    }

    std::string tableSql(const std::string& qualifiedName) const { return dialect_.table(qualifiedName); }

    const CatalogueTable& table(const Name& name, int position) const
    {
        const CatalogueTable* t = catalogue_.table(qualifiedName(name, position));
        if (!t)
            throw oraError(942, "table or view does not exist", position);
        return *t;
    }

private:
    const Catalogue& catalogue_;
    const Registry& registry_;
    const Dialect& dialect_;
    std::vector<std::string> parameters_;
    std::set<std::string> advancedSequences_;  // those whose NEXTVAL the statement already calls
    int viewCounter_ = 0;
    std::vector<CommonTableView> commonTables_;  // those the query being translated sees, innermost last
    Scope* orderScope_ = nullptr;
    bool windowsAllowed_ = false;
    std::string hierarchyOrder_;  // the ORDER BY of the block just translated, if it is a hierarchy
    const Scope* priorScope_ = nullptr;  // what PRIOR reads while a CONNECT BY condition is translated
    // SYS_CONNECT_BY_PATH, CONNECT_BY_ROOT and PRIOR of a hierarchy's select list: the columns carrying them.
    struct CarriedColumn {
        std::string name;
        SqlType type = SqlType::Unknown;
    };
    std::map<const Expr*, CarriedColumn> carriedColumns_;

    static bool isTextLike(SqlType t) { return t == SqlType::Text || t == SqlType::Rowid; }

    static bool isAliasReference(const Expr& e, const sql::Query& q)
    {
        if (e.kind != ExprKind::Name || e.name.size() != 1)
            return false;
        for (const sql::SelectItem& item : q.blocks[0].items)
            if (item.alias && *item.alias == e.name[0])
                return true;
        return false;
    }

    static std::optional<size_t> outputPosition(const Expr& e, const std::vector<OutputColumn>& columns)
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

    Source tableSource(const Name& name, const std::optional<std::string>& alias, int position)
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
            for (const CatalogueColumn& c : t.columns)
                s.columns.push_back({c.name, c.type});
        }
        s.sqlAlias = alias ? *alias : s.shortName;
        return s;
    }

    // ---- query blocks ----

    // Analytic functions belong in the select list and ORDER BY only; this marks
    // where they are, until the end of the enclosing part of the statement.
    struct WindowsAllowed {
        WindowsAllowed(Translator& t, bool allowed) : translator(t), saved(t.windowsAllowed_)
        {
            t.windowsAllowed_ = allowed;
        }
        ~WindowsAllowed() { translator.windowsAllowed_ = saved; }
        Translator& translator;
        bool saved;
    };

    std::string block(const sql::QueryBlock& b, const Scope* parent, std::vector<OutputColumn>& columns,
                      const sql::Query* wholeQuery, std::optional<std::string>& limit)
    {
        const WindowsAllowed noWindows(*this, false);
        Scope scope;
        scope.parent = parent;
        std::optional<std::vector<std::pair<size_t, std::string>>> viewOrder;
        size_t viewOrderSource = 0;
        for (const sql::TableRef& ref : b.from) {
            if (ref.query) {
                TranslatedQuery view = query(*ref.query, parent);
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
        std::vector<const Expr*> conjuncts;
        if (b.where)
            splitConjuncts(*b.where, conjuncts);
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
        const bool ansiJoins = std::any_of(b.from.begin(), b.from.end(),
                                           [](const sql::TableRef& r) { return r.join != sql::TableRef::Join::Comma; });
        std::string fromSql = ansiJoins ? ansiFrom(b, scope, remaining) : joinPlan(scope, remaining, b.position);
        std::string where;
        for (const Expr* c : remaining)
            where += (where.empty() ? "" : " AND ") + operand(expr(*c, scope), andLevel);

        // A bare row limit is a LIMIT; where grouping, DISTINCT, sorting or a
        // compound query come after it, the rows are numbered in a subquery first.
        const bool numbered = !bounds.empty() || !rownumTerms.empty();
        // Rows leave the block in the order they were numbered in.
        const bool leaveAsNumbered = wholeQuery && wholeQuery->orderBy.empty() && b.groupBy.empty() && !b.distinct &&
                                     !b.having && !hasAggregate(b);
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

        std::string selectSql;
        columns.clear();
        const WindowsAllowed windows(*this, true);
        for (const sql::SelectItem& item : b.items) {
            if (item.star) {
                expandStar(item, scope, selectSql, columns, b.position);
                continue;
            }
            Typed value = expr(*item.expr, scope);
            std::string outputName = item.alias ? *item.alias
                                     : item.expr->kind == ExprKind::Name ? item.expr->name.back()
                                                                         : expressionName(item.expr->source);
            selectSql += (selectSql.empty() ? "" : ", ") + value.sql + " AS " + quoteIdentifier(outputName);
            columns.push_back({outputName, value.type});
        }

        windowsAllowed_ = false;
        std::string out = std::string("SELECT ") + (b.distinct ? "DISTINCT " : "") + selectSql + " FROM " + fromSql;
        if (!where.empty())
            out += " WHERE " + where;
        if (!b.groupBy.empty()) {
            out += " GROUP BY ";
            for (size_t i = 0; i < b.groupBy.size(); ++i)
                out += (i ? ", " : "") + expr(*b.groupBy[i], scope).sql;
        }
        if (b.having)
            out += " HAVING " + expr(*b.having, scope).sql;
        out += orderSql;
        // Without an ORDER BY, a hierarchy comes out depth first, as Oracle walks it.
        hierarchyOrder_ = b.connectBy && b.groupBy.empty() && !b.distinct && orderSql.empty()
                              ? quoteIdentifier(scope.sources[0].sqlAlias) + ".plant_key"
                              : "";
        if (wholeQuery) {
            // The ORDER BY of a single block sees its tables; keep the scope for it.
            orderScopes_.push_back(std::make_unique<Scope>(std::move(scope)));
            orderScope_ = orderScopes_.back().get();
        }
        return out;
    }

    std::vector<std::unique_ptr<Scope>> orderScopes_;

    // ---- hierarchical queries ----

    // A CONNECT BY without PRIOR whose condition never fails stops here.
    static constexpr int deepestGeneratedLevel = 10'000'000;

    // START WITH ... CONNECT BY over the block's one source, as a recursive WITH:
    // each row numbered, the roots at level 1, then the children of each row
    // found. The key of a row is the path of row numbers down to it: sorting by
    // it walks the tree depth first, and a row already on its own path is a loop.
    // Gives the columns the hierarchy adds to its source's rows.
    std::vector<std::string> hierarchy(const sql::QueryBlock& b, Scope& scope,
                                       const std::vector<sql::OrderItem>* siblingOrder)
    {
        if (scope.sources.size() != 1)
            throw oraError(900, "invalid SQL statement: CONNECT BY over more than one table", b.position);
        Source& source = scope.sources[0];
        const std::string n = std::to_string(++viewCounter_);
        const std::string rows = quoteIdentifier("plant_rows" + n);
        const std::string tree = quoteIdentifier("plant_tree" + n);
        const std::string row = quoteIdentifier(source.sqlAlias);
        const std::string parentAlias = quoteIdentifier("plant_parent");
        const std::string childAlias = quoteIdentifier("plant_child");

        Scope roots{scope.parent, {source}, "", "1"};
        Scope parents{scope.parent, {source}, "", parentAlias + ".plant_level"};
        parents.sources[0].sqlAlias = "plant_parent";
        Scope children{scope.parent, {source}, "", parentAlias + ".plant_level + 1"};
        children.sources[0].sqlAlias = "plant_child";

        // Without PRIOR (the row generator CONNECT BY LEVEL <= n) only the level ends the
        // walk, and rows come level by level: a path per row would cost the square of the depth.
        const bool readsPrior = mentionsPrior(*b.connectBy);
        const std::string rootKey = readsPrior ? "'/' || printf('%010d/', " + row + ".plant_row)" : "printf('%010d', 1)";
        const std::string childKey = readsPrior
                                         ? parentAlias + ".plant_key || printf('%010d/', " + childAlias + ".plant_row)"
                                         : "printf('%010d', " + parentAlias + ".plant_level + 1)";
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
                root = {"NULL", child.type};
            }
            rootSql += ", " + root.sql + " AS " + column;
            childSql += ", " + child.sql;
            carriedColumns_[e] = {column, root.type != SqlType::Unknown ? root.type : child.type};
        }
        // CONNECT_BY_ISLEAF: whether the CONNECT BY finds no child of the row.
        const bool leaves = std::any_of(b.items.begin(), b.items.end(), [](const sql::SelectItem& item) {
            return item.expr && mentionsName(*item.expr, "CONNECT_BY_ISLEAF");
        }) || (b.where && mentionsName(*b.where, "CONNECT_BY_ISLEAF"));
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
        const std::string leafSql = leaves ? ", NOT EXISTS (SELECT 1 FROM " + rows + " AS " + childAlias + " WHERE " +
                                                 condition + ") AS plant_leaf"
                                           : "";
        if (readsPrior) {
            const std::string onPath = "instr(" + parentAlias + ".plant_key, '/' || printf('%010d/', " + childAlias +
                                       ".plant_row)) > 0";
            condition = "(" + condition + ") AND " +
                        (b.noCycle ? "NOT " + onPath
                                   : "CASE WHEN " + onPath +
                                         " THEN " + fn("ora_error") + "('ORA-01436: CONNECT BY loop in user data') ELSE 1 END");
        } else {
            condition = "(" + condition + ") AND CASE WHEN " + parentAlias + ".plant_level >= " +
                        std::to_string(deepestGeneratedLevel) +
                        " THEN " + fn("ora_error") + "('ORA-30009: Not enough memory for CONNECT BY operation') ELSE 1 END";
        }
        childSql += " FROM " + tree + " AS " + parentAlias + " JOIN " + rows + " AS " + childAlias + " ON " + condition;

        // Rows numbered in the sibling order number each row's children in that order too.
        std::string numbering;
        if (siblingOrder)
            for (const sql::OrderItem& item : *siblingOrder)
                numbering += (numbering.empty() ? "ORDER BY " : ", ") + expr(*item.expr, roots).sql + orderDirection(item);
        source.fromSql = "(WITH RECURSIVE " + rows + " AS (SELECT *, row_number() OVER (" + numbering +
                         ") AS plant_row FROM " + source.fromSql + " AS " + row + "), " + tree + " AS (" + rootSql + " UNION ALL " + childSql +
                         ") SELECT " + parentAlias + ".*" + leafSql + " FROM " + tree + " AS " + parentAlias + ")";
        scope.levelSql = row + ".plant_level";
        std::vector<std::string> added{"plant_level", "plant_key"};
        for (const Expr* e : carried)
            added.push_back(carriedColumns_[e].name);
        if (leaves)
            added.push_back("plant_leaf");
        return added;
    }

    static void collectCarried(const Expr& e, std::vector<const Expr*>& carried)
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

    static bool mentionsName(const Expr& e, const std::string& name)
    {
        if (e.kind == ExprKind::Name && e.name.size() == 1 && e.name[0] == name)
            return true;
        return std::any_of(e.args.begin(), e.args.end(),
                           [&](const sql::ExprPtr& a) { return a && mentionsName(*a, name); });
    }

    // A carried value of the hierarchy this block walks.
    Typed carriedColumn(const Expr& e, const Scope& scope)
    {
        const auto found = carriedColumns_.find(&e);
        if (found == carriedColumns_.end() || scope.levelSql.empty())
            throw oraError(1788, "CONNECT BY clause required in this query block", e.position);
        return {quoteIdentifier(scope.sources[0].sqlAlias) + "." + found->second.name, found->second.type};
    }

    static bool mentionsPrior(const Expr& e)
    {
        if (e.kind == ExprKind::Unary && e.text == "PRIOR")
            return true;
        return std::any_of(e.args.begin(), e.args.end(), [](const sql::ExprPtr& a) { return a && mentionsPrior(*a); });
    }

    static std::string orderClause(const Source& view, const std::vector<std::pair<size_t, std::string>>& keys)
    {
        std::string order;
        for (const auto& [position, direction] : keys)
            order += (order.empty() ? "ORDER BY " : ", ") + view.columnSql(view.columns[position].name) + direction;
        return order;
    }

    // The block's rows after WHERE, numbered, as one subquery `name`; the scope's
    // sources then read their columns from it, a hierarchy its own columns too.
    static std::string numberedRows(Scope& scope, const std::string& name, const std::string& fromSql,
                                    const std::string& where, const std::string& numbering,
                                    const std::vector<std::string>& hierarchyColumns)
    {
        std::string columns;
        for (const std::string& c : hierarchyColumns)
            columns += quoteIdentifier(scope.sources[0].sqlAlias) + "." + c + " AS " + c + ", ";
        if (!hierarchyColumns.empty())
            scope.levelSql = quoteIdentifier(name) + ".plant_level";
        for (size_t i = 0; i < scope.sources.size(); ++i) {
            Source& s = scope.sources[i];
            const std::string prefix = std::to_string(i) + ".";
            for (const OutputColumn& c : s.columns)
                columns += s.columnSql(c.name) + " AS " + quoteIdentifier(prefix + c.name) + ", ";
            if (s.isTable)
                columns += s.rowidSql() + " AS " + quoteIdentifier(prefix + "ROWID") + ", ";
            s.sqlAlias = name;
            s.columnPrefix = prefix;
        }
        return "(SELECT " + columns + numbering + " AS plant_rownum FROM " + fromSql +
               (where.empty() ? "" : " WHERE " + where) + ") AS " + quoteIdentifier(name);
    }

    static bool isAggregateCall(const Expr& e)
    {
        static const std::set<std::string> aggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX", "LISTAGG"};
        return e.kind == ExprKind::Call && !e.over && e.name.size() == 1 && aggregates.count(e.name[0]) != 0;
    }

    static bool containsAggregate(const Expr& e)
    {
        if (isAggregateCall(e))
            return true;
        return std::any_of(e.args.begin(), e.args.end(), [](const sql::ExprPtr& a) { return a && containsAggregate(*a); });
    }

    static bool hasAggregate(const sql::QueryBlock& b)
    {
        return std::any_of(b.items.begin(), b.items.end(),
                           [](const sql::SelectItem& item) { return item.expr && containsAggregate(*item.expr); });
    }

    static void splitConjuncts(const Expr& e, std::vector<const Expr*>& out)
    {
        if (e.kind == ExprKind::Binary && e.text == "AND") {
            splitConjuncts(*e.args[0], out);
            splitConjuncts(*e.args[1], out);
        } else {
            out.push_back(&e);
        }
    }

    static bool isRownum(const Expr& e) { return e.kind == ExprKind::Name && e.name.size() == 1 && e.name[0] == "ROWNUM"; }

    // ROWNUM of this block, not of a subquery.
    static bool mentionsRownum(const Expr& e)
    {
        return isRownum(e) ||
               std::any_of(e.args.begin(), e.args.end(), [](const sql::ExprPtr& a) { return a && mentionsRownum(*a); });
    }

    // How many rows a ROWNUM term lets through. Oracle gives a row the next
    // number only when it passes, so once a number fails every later row fails
    // too: ROWNUM > 1 and ROWNUM = 2 pass nothing.
    struct RownumBound {
        std::string sql;                     // the count, NULL when none pass
        std::optional<std::int64_t> constant;  // the count when known now
    };

    static constexpr std::int64_t allRows = 9'000'000'000'000'000'000;

    std::optional<RownumBound> rownumBound(const Expr& e, Scope& scope)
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

    // True when the expression reads no column of this block (literals, binds,
    // outer columns), so it is the same for every row.
    bool isRowConstant(const Expr& e, const Scope& scope)
    {
        References refs;
        collectReferences(e, scope, refs, false);
        return refs.plain.empty() && refs.marked.empty() && !refs.subquery && !mentionsRownum(e);
    }

    std::optional<RownumBound> comparisonBound(const std::string& op, const Expr& value, Scope& scope)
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
        const std::string v = operand(toNumber(expr(value, scope), value.position), comparisonLevel + 1);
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

    static RownumBound leastBound(const std::vector<RownumBound>& bounds)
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
            sql += (sql.empty() ? "min(" : ", ") + b.sql;
        return RownumBound{sql + ")", {}};
    }

    // The LIMIT expression: a whole count of at least 0 (SQLite reads a negative
    // LIMIT as none and refuses NULL).
    static std::string limitSql(const std::vector<RownumBound>& bounds)
    {
        const RownumBound least = leastBound(bounds);
        if (least.constant)
            return std::to_string(*least.constant);
        return "max(0, min(coalesce(" + least.sql + ", 0), " + std::to_string(allRows) + "))";
    }

    void expandStar(const sql::SelectItem& item, Scope& scope, std::string& selectSql,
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

    // ---- outer joins ----

    struct References {
        std::set<size_t> marked;
        std::set<size_t> plain;
        bool markUnderOr = false;
        bool subquery = false;
        bool outerMark = false;  // (+) on a column of an enclosing query
    };

    void collectReferences(const Expr& e, const Scope& scope, References& refs, bool underOr)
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

    // The source of this block that a column name refers to, if any.
    std::optional<size_t> localSource(const Name& name, const Scope& scope) const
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

    std::string joinPlan(Scope& scope, std::vector<const Expr*>& conjuncts, int position)
    {
        const size_t n = scope.sources.size();
        std::vector<std::vector<const Expr*>> onTerms(n);
        std::vector<std::set<size_t>> dependsOn(n);
        std::vector<const Expr*> where;
        for (const Expr* c : conjuncts) {
            References refs;
            collectReferences(*c, scope, refs, false);
            if (refs.marked.empty() && !refs.outerMark) {
                where.push_back(c);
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
        std::string sql;
        for (size_t i = 0; i < n; ++i) {
            if (!onTerms[i].empty())
                continue;
            placed[i] = true;
            sql += (sql.empty() ? "" : ", ") + fromItem(scope.sources[i]);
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

    // FROM with ANSI joins, kept in the order written; (+) may not be mixed in.
    std::string ansiFrom(const sql::QueryBlock& b, Scope& scope, const std::vector<const Expr*>& conjuncts)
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

    static std::string fromItem(const Source& s) { return s.fromSql + " AS " + quoteIdentifier(s.sqlAlias); }

    // A support function of the engine as this back-end calls it.
    std::string fn(std::string_view name) const { return dialect_.supportFunction(name); }

    // ---- names ----

    Typed name(const Expr& e, Scope& scope)
    {
        const Name& n = e.name;
        if (n.size() == 1 && !e.outerJoin) {
            if (n[0] == "SYSDATE")
                return {parameter(sysdateParameter), SqlType::Date};
            if (n[0] == "USER")
                return {parameter(userParameter), SqlType::Text};
            if (n[0] == "ROWNUM") {
                if (scope.rownumSql.empty())
                    throw oraError(976, "Specified pseudocolumn or operator not allowed here", e.position);
                return {scope.rownumSql, SqlType::Number};
            }
            if (n[0] == "LEVEL" || n[0] == "CONNECT_BY_ISLEAF") {
                if (scope.levelSql.empty())
                    throw oraError(1788, "CONNECT BY clause required in this query block", e.position);
                if (n[0] == "CONNECT_BY_ISLEAF")
                    return {quoteIdentifier(scope.sources[0].sqlAlias) + ".plant_leaf", SqlType::Number};
                return {scope.levelSql, SqlType::Number, additiveLevel};
            }
        }
        for (const Scope* s = &scope; s; s = s->parent) {
            if (std::optional<Typed> column = resolveColumn(n, *s, e.position))
                return *column;
        }
        if (n.size() >= 2 && (n.back() == "NEXTVAL" || n.back() == "CURRVAL")) {
            const std::string sequence = qualifiedName(Name(n.begin(), n.end() - 1), e.position);
            if (!catalogue_.hasSequence(sequence))
                throw oraError(2289, "sequence does not exist", e.position);
            // A row advances a sequence once, however often the statement names its NEXTVAL.
            const bool advances = n.back() == "NEXTVAL" && advancedSequences_.insert(sequence).second;
            return {advances ? dialect_.nextValue(sequence) : dialect_.currentValue(sequence),
                    SqlType::Number};
        }
        if (n.size() >= 2)
            if (std::optional<int> id = registry_.functionId(joinName(n)))
                return extensionCall(*id, {});
        throw oraError(904, writtenName(n) + ": invalid identifier", e.position);
    }

    std::optional<Typed> resolveColumn(const Name& n, const Scope& scope, int position) const
    {
        const std::string& column = n.back();
        std::optional<Typed> found;
        for (const Source& s : scope.sources) {
            if (n.size() == 2 && !s.answersTo(n[0]))
                continue;
            if (n.size() == 3 && !(s.alias.empty() && s.isTable && s.qualified == n[0] + "." + n[1]))
                continue;
            if (n.size() > 3)
                continue;
            std::optional<Typed> hit;
            if (column == "ROWID" && s.isTable)
                hit = Typed{s.rowidSql(), SqlType::Rowid};
            for (const OutputColumn& c : s.columns)
                if (c.name == column)
                    hit = Typed{s.columnSql(c.name), c.type};
            if (!hit)
                continue;
            if (found)
                throw oraError(918, "column ambiguously defined", position);
            found = hit;
        }
        return found;
    }

    Typed extensionCall(int id, const std::vector<Typed>& args)
    {
        std::string types;
        for (const Typed& a : args)
            types += typeLetter(a.type);
        std::string sql = fn("plant_call") + "(" + std::to_string(id) + ", '" + types + "'";
        for (const Typed& a : args)
            sql += ", " + a.sql;
        switch (registry_.function(id).type) {
        case ColumnType::Float:
        case ColumnType::Integer:
            return {sql + ")", SqlType::Number};
        case ColumnType::DateTime:
            return {sql + ")", SqlType::Date};
        default:
            return {sql + ")", SqlType::Text};
        }
    }

    // ---- operators ----

    Typed toNumber(Typed value, int position)
    {
        if (value.type == SqlType::Date)
            throw oraError(932, "inconsistent datatypes: expected NUMBER got DATE", position);
        // A bound value converts as the literal would: a text that is no number is ORA-01722.
        if (value.type != SqlType::Text && value.type != SqlType::Rowid && !value.bind)
            return value;
        return {fn("ora_to_number") + "(" + value.sql + ")", SqlType::Number};
    }

    Typed toText(Typed value) const
    {
        if (value.type == SqlType::Number)
            return {fn("ora_number_text") + "(" + value.sql + ")", SqlType::Text};
        if (value.type == SqlType::Date)
            return {fn("ora_to_char_date") + "(" + value.sql + ")", SqlType::Text};
        return value;
    }

    // Oracle converts a text compared with a number or a date to that type.
    void comparable(Typed& a, Typed& b, int position)
    {
        auto convert = [&](Typed& text, SqlType to) {
            if (to == SqlType::Number)
                text = toNumber(text, position);
            else
                text = {fn("ora_to_date") + "(" + text.sql + ")", SqlType::Date};
        };
        if (isTextLike(a.type) && (b.type == SqlType::Number || b.type == SqlType::Date))
            convert(a, b.type);
        else if (isTextLike(b.type) && (a.type == SqlType::Number || a.type == SqlType::Date))
            convert(b, a.type);
        else if (a.bind && b.type == SqlType::Number)
            a = toNumber(a, position);
        else if (b.bind && a.type == SqlType::Number)
            b = toNumber(b, position);
        else if ((a.type == SqlType::Date && b.type == SqlType::Number) ||
                 (a.type == SqlType::Number && b.type == SqlType::Date))
            throw oraError(932, "inconsistent datatypes", position);
    }

    Typed unary(const Expr& e, Scope& scope)
    {
        if (e.text == "PRIOR" && priorScope_) {
            Scope parents = *priorScope_;
            return expr(*e.args[0], parents);
        }
        if (e.text == "PRIOR" && !carriedColumns_.count(&e))
            throw oraError(976, "Specified pseudocolumn or operator not allowed here", e.position);
        if (e.text == "PRIOR" || e.text == "CONNECT_BY_ROOT")
            return carriedColumn(e, scope);
        Typed value = expr(*e.args[0], scope);
        if (e.text == "NOT")
            return {"NOT " + operand(value, notLevel), SqlType::Number, notLevel};
        value = toNumber(value, e.position);
        // A minus before a minus would read as a comment: anything but an atom goes in parentheses.
        if (e.text == "-")
            return {"-" + operand(value, atomic), SqlType::Number, unaryLevel};
        return value;
    }

    Typed binary(const Expr& e, Scope& scope)
    {
        const std::string& op = e.text;
        if (op == "AND" || op == "OR") {
            const int level = op == "AND" ? andLevel : orLevel;
            return {operand(expr(*e.args[0], scope), level) + " " + op + " " + operand(expr(*e.args[1], scope), level),
                    SqlType::Number, level};
        }
        if (op == "||")
            return concatenation(e, scope);
        if ((op == "+" || op == "-") &&
            (isInterval(*e.args[0]) || isInterval(*e.args[1])))
            return movedByInterval(e, scope);
        if (op == "+" || op == "-")
            return additiveChain(e, scope);
        Typed a = expr(*e.args[0], scope);
        Typed b = expr(*e.args[1], scope);
        if (op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=") {
            comparable(a, b, e.position);
            return {operand(a, comparisonLevel + 1) + " " + op + " " + operand(b, comparisonLevel + 1), SqlType::Number,
                    comparisonLevel};
        }
        return arithmetic(a, op, b, e.position);
    }

    // One arithmetic operation, its result as Oracle's decimal NUMBER or DATE
    // gives it: no binary noise, ORA-01426 past NUMBER's range, ORA-01841 past
    // the calendar's. Dates move by days; date minus date is a number of days.
    Typed arithmetic(Typed a, const std::string& op, Typed b, int position)
    {
        SqlType type = SqlType::Number;
        if (a.type == SqlType::Date || b.type == SqlType::Date) {
            if (op == "+" && !(a.type == SqlType::Date && b.type == SqlType::Date))
                type = SqlType::Date;
            else if (op == "-" && a.type == SqlType::Date)
                type = b.type == SqlType::Date ? SqlType::Number : SqlType::Date;
            else
                throw oraError(932, "inconsistent datatypes: expected NUMBER got DATE", position);
        }
        if (a.type != SqlType::Date)
            a = toNumber(a, position);
        if (b.type != SqlType::Date)
            b = toNumber(b, position);
        const int level = op == "+" || op == "-" ? additiveLevel : multiplicativeLevel;
        // Never integer division (7 / 2 is 3.5), and ORA-01476 for a zero divisor.
        const std::string sql = op == "/" ? operand(a, multiplicativeLevel) + " * 1.0 / plant_divisor(" + b.sql + ")"
                                          : operand(a, level) + " " + op + " " + operand(b, level + 1);
        return {(type == SqlType::Date ? fn("ora_date") + "(" : fn("ora_number") + "(") + sql + ")", type};
    }

    // a + b - c ...: decimal addition is associative, so a chain of numbers
    // becomes a balanced tree of additions, which keeps SQLite's parser stack
    // shallow; a chain with dates is worked left to right.
    Typed additiveChain(const Expr& e, Scope& scope)
    {
        std::vector<const Expr*> spine;  // the right operands, last first, then the first term
        const Expr* left = &e;
        for (; left->kind == ExprKind::Binary && (left->text == "+" || left->text == "-"); left = left->args[0].get())
            spine.push_back(left);
        std::vector<Typed> terms{expr(*left, scope)};
        std::vector<std::string> operators;
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
            terms.push_back(expr(*(*it)->args[1], scope));
            operators.push_back((*it)->text);
        }
        if (std::any_of(terms.begin(), terms.end(), [](const Typed& t) { return t.type == SqlType::Date; })) {
            Typed result = terms[0];
            for (size_t i = 1; i < terms.size(); ++i)
                result = arithmetic(result, operators[i - 1], terms[i], e.position);
            return result;
        }
        for (size_t i = 1; i < terms.size(); ++i)
            if (operators[i - 1] == "-")
                terms[i] = {"-" + operand(toNumber(terms[i], e.position), atomic), SqlType::Number, unaryLevel};
        std::function<Typed(size_t, size_t)> balanced = [&](size_t from, size_t to) -> Typed {
            if (to - from == 1)
                return terms[from];
            const size_t middle = from + (to - from) / 2;
            return arithmetic(balanced(from, middle), "+", balanced(middle, to), e.position);
        };
        return balanced(0, terms.size());
    }

    // a || b || c: Oracle's concatenation is associative, so a balanced tree of
    // ora_concat calls keeps long chains shallow.
    Typed concatenation(const Expr& e, Scope& scope)
    {
        std::vector<const Expr*> parts;
        std::function<void(const Expr&)> collect = [&](const Expr& x) {
            if (x.kind == ExprKind::Binary && x.text == "||") {
                collect(*x.args[0]);
                collect(*x.args[1]);
            } else {
                parts.push_back(&x);
            }
        };
        collect(e);
        std::vector<std::string> texts;
        for (const Expr* part : parts) {
            const Typed t = expr(*part, scope);
            texts.push_back(t.type == SqlType::Date ? toText(t).sql : t.sql);
        }
        std::function<std::string(size_t, size_t)> balanced = [&](size_t from, size_t to) -> std::string {
            if (to - from == 1)
                return texts[from];
            const size_t middle = from + (to - from) / 2;
            return fn("ora_concat") + "(" + balanced(from, middle) + ", " + balanced(middle, to) + ")";
        };
        return {balanced(0, texts.size()), SqlType::Text};
    }

    // date + INTERVAL, INTERVAL + date, date - INTERVAL.
    // An INTERVAL literal, or NUMTODSINTERVAL / NUMTOYMINTERVAL of an amount.
    static bool isInterval(const Expr& e)
    {
        return e.kind == ExprKind::Interval ||
               (e.kind == ExprKind::Call && e.name.size() == 1 &&
                (e.name[0] == "NUMTODSINTERVAL" || e.name[0] == "NUMTOYMINTERVAL"));
    }

    struct IntervalAmount {
        bool yearToMonth = false;
        Typed amount;  // months, or days
    };

    IntervalAmount intervalAmount(const Expr& e, Scope& scope)
    {
        if (e.kind == ExprKind::Interval) {
            const Interval interval = intervalLiteral(e);
            const double amount = interval.yearToMonth ? static_cast<double>(interval.months) : interval.days;
            return {interval.yearToMonth, {numberLiteral(amount), SqlType::Number, amount < 0 ? unaryLevel : atomic}};
        }
        arity(e, 2, 2);
        const bool yearToMonth = e.name[0] == "NUMTOYMINTERVAL";
        static const std::map<std::string, std::string> dayFactors = {
            {"DAY", "1"}, {"HOUR", "24"}, {"MINUTE", "1440"}, {"SECOND", "86400"}};
        static const std::map<std::string, std::string> monthFactors = {{"YEAR", "12"}, {"MONTH", "1"}};
        const auto& factors = yearToMonth ? monthFactors : dayFactors;
        std::string unit = e.args[1]->kind == ExprKind::String ? e.args[1]->text : "";
        for (char& c : unit)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto factor = factors.find(unit);
        if (factor == factors.end())
            throw oraError(1760, "illegal argument for function", e.args[1]->position);
        const Typed amount = toNumber(expr(*e.args[0], scope), e.position);
        return {yearToMonth, {yearToMonth ? operand(amount, multiplicativeLevel) + " * " + factor->second
                                          : operand(amount, multiplicativeLevel) + " * 1.0 / " + factor->second,
                              SqlType::Number, multiplicativeLevel}};
    }

    // date + interval, interval + date, date - interval.
    Typed movedByInterval(const Expr& e, Scope& scope)
    {
        const bool intervalFirst = isInterval(*e.args[0]);
        const Expr& intervalSide = *e.args[intervalFirst ? 0 : 1];
        const Expr& dateSide = *e.args[intervalFirst ? 1 : 0];
        Typed date = expr(dateSide, scope);
        if (isInterval(dateSide) || (intervalFirst && e.text == "-") ||
            !(date.type == SqlType::Date || date.type == SqlType::Unknown || isTextLike(date.type)))
            throw oraError(30081, "invalid data type for datetime/interval arithmetic", e.position);
        date = storedAs(date, SqlType::Date, e.position);
        const IntervalAmount interval = intervalAmount(intervalSide, scope);
        if (interval.yearToMonth)
            return {fn("ora_add_interval_months") + "(" + date.sql + ", " + (e.text == "-" ? "-" : "") +
                        operand(interval.amount, atomic) + ")",
                    SqlType::Date};
        return {operand(date, additiveLevel) + " " + e.text + " " + operand(interval.amount, additiveLevel + 1),
                SqlType::Date, additiveLevel};
    }

    static Typed datetimeLiteral(const Expr& e)
    {
        // DATE keeps whole seconds: a TIMESTAMP's fraction is dropped.
        const bool timestamp = e.name[0] == "TIMESTAMP";
        std::string text = e.text;
        if (const size_t point = text.find('.', text.rfind(':') == std::string::npos ? text.size() : text.rfind(':'));
            timestamp && point != std::string::npos)
            text.resize(point);
        const double days = atPosition(e.position, [&] {
            return parseDate(text, timestamp ? "YYYY-MM-DD HH24:MI:SS" : "YYYY-MM-DD", 0);
        });
        return {numberLiteral(days), SqlType::Date, days < 0 ? unaryLevel : atomic, timestamp};
    }

    Typed cast(const Expr& e, Scope& scope)
    {
        Typed value = expr(*e.args[0], scope);
        std::vector<int> sizes;
        for (size_t i = 1; i < e.args.size(); ++i)
            sizes.push_back(std::atoi(e.args[i]->text.c_str()));
        const std::string& type = e.text;
        static const std::set<std::string> numberTypes = {"NUMBER", "NUMERIC", "DECIMAL", "FLOAT",
                                                          "INTEGER", "INT", "SMALLINT"};
        static const std::set<std::string> textTypes = {"VARCHAR2", "VARCHAR", "NVARCHAR2", "CHAR", "NCHAR"};
        if (numberTypes.count(type)) {
            value = toNumber(value, e.position);
            if (type == "INTEGER" || type == "INT" || type == "SMALLINT")
                return {fn("ora_round_number") + "(" + value.sql + ", 0)", SqlType::Number};
            if (sizes.empty() || type == "FLOAT")
                return {value.sql, SqlType::Number, value.precedence};
            const int precision = sizes[0];
            const int scale = sizes.size() > 1 ? sizes[1] : 0;
            if (precision < 1 || precision > 38)
                throw oraError(1727, "numeric precision specifier is out of range (1 to 38)", e.position);
            if (scale < -84 || scale > 127)
                throw oraError(1728, "numeric scale specifier is out of range (-84 to 127)", e.position);
            return {fn("ora_cast_number") + "(" + value.sql + ", " + std::to_string(precision) + ", " + std::to_string(scale) + ")",
                    SqlType::Number};
        }
        if (textTypes.count(type)) {
            value = toText(value);
            const bool fixed = type == "CHAR" || type == "NCHAR";
            if (sizes.empty() && !fixed)
                throw oraError(906, "missing left parenthesis", e.position);
            const std::string length = std::to_string(sizes.empty() ? 1 : sizes[0]);
            const std::string fitted = fn("ora_cast_text") + "(" + value.sql + ", " + length + ")";
            return {fixed ? fn("ora_rpad") + "(" + fitted + ", " + length + ")" : fitted, SqlType::Text};
        }
        if (type == "DATE" || type == "TIMESTAMP") {
            if (value.type == SqlType::Number)
                throw oraError(932, "inconsistent datatypes: expected DATE got NUMBER", e.position);
            Typed date = storedAs(value, SqlType::Date, e.position);
            date.timestamp = type == "TIMESTAMP";
            return date;
        }
        throw oraError(902, "invalid datatype", e.position);
    }

    // EXTRACT of a datetime field: a DATE has YEAR, MONTH and DAY; HOUR, MINUTE
    // and SECOND need a TIMESTAMP (or a bind, whose type is not known here).
    Typed extract(const Expr& e, Scope& scope)
    {
        static const std::set<std::string> dateFields = {"YEAR", "MONTH", "DAY"};
        static const std::set<std::string> timeFields = {"HOUR", "MINUTE", "SECOND"};
        Typed date = expr(*e.args[0], scope);
        const bool hasTime = date.timestamp || date.type == SqlType::Unknown;
        if (!(dateFields.count(e.text) || (timeFields.count(e.text) && hasTime)) || date.type == SqlType::Number)
            throw oraError(30076, "invalid extract field for extract source", e.position);
        date = storedAs(date, SqlType::Date, e.position);
        return {fn("ora_extract") + "(" + quoteString(e.text) + ", " + date.sql + ")", SqlType::Number};
    }

    Typed caseExpression(const Expr& e, Scope& scope)
    {
        std::string out = "CASE";
        size_t i = 0;
        if (e.hasSubject)
            out += " " + expr(*e.args[i++], scope).sql;
        const size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        SqlType type = SqlType::Unknown;
        for (; i < pairsEnd; i += 2) {
            Typed result = expr(*e.args[i + 1], scope);
            if (type == SqlType::Unknown)
                type = result.type;
            out += " WHEN " + expr(*e.args[i], scope).sql + " THEN " + result.sql;
        }
        if (e.hasElse) {
            Typed result = expr(*e.args.back(), scope);
            if (type == SqlType::Unknown)
                type = result.type;
            out += " ELSE " + result.sql;
        }
        return {out + " END", type};
    }

    // ---- functions ----

    void arity(const Expr& e, size_t low, size_t high)
    {
        if (e.args.size() < low || e.args.size() > high)
            throw oraError(909, "invalid number of arguments", e.position);
    }

    std::string argumentList(const std::vector<Typed>& args, size_t from = 0)
    {
        std::string out;
        for (size_t i = from; i < args.size(); ++i)
            out += (i > from ? ", " : "") + args[i].sql;
        return out;
    }

    Typed call(const Expr& e, Scope& scope)
    {
        if (e.name.size() > 1) {
            std::optional<int> id = registry_.functionId(joinName(e.name));
            if (!id)
                throw oraError(904, writtenName(e.name) + ": invalid identifier", e.position);
            std::vector<Typed> args;
            for (const sql::ExprPtr& a : e.args)
                args.push_back(expr(*a, scope));
            return extensionCall(*id, args);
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
        std::vector<Typed> args;
        for (const sql::ExprPtr& a : e.args)
            args.push_back(expr(*a, scope));
        if (f == "DECODE")
            return decode(e, args);
        if (f == "NVL") {
            arity(e, 2, 2);
            const SqlType type = args[0].type != SqlType::Unknown ? args[0].type : args[1].type;
            return {"coalesce(" + args[0].sql + ", " + storedAs(args[1], type, e.position).sql + ")", type};
        }
        if (f == "NVL2") {
            arity(e, 3, 3);
            const SqlType type = args[1].type != SqlType::Unknown ? args[1].type : args[2].type;
            return {"CASE WHEN " + operand(args[0], comparisonLevel + 1) + " IS NOT NULL THEN " + args[1].sql +
                        " ELSE " + storedAs(args[2], type, e.position).sql + " END",
                    type};
        }
        if (f == "COALESCE" || f == "GREATEST" || f == "LEAST") {
            arity(e, f == "COALESCE" ? 1 : 2, 255);
            SqlType type = SqlType::Unknown;
            for (const Typed& a : args)
                if (type == SqlType::Unknown)
                    type = a.type;
            for (Typed& a : args)
                a = storedAs(a, type, e.position);
            const char* sqlName = f == "COALESCE" ? "coalesce(" : f == "GREATEST" ? "max(" : "min(";
            if (args.size() == 1)
                return args[0];
            return {sqlName + argumentList(args) + ")", type};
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
            if (isTextLike(args[0].type))
                return {args[0].sql, SqlType::Text};
            return {fn("ora_to_char_number") + "(" + argumentList(args) + ")", SqlType::Text};
        }
        if (f == "POWER") {  // ORA-01426 past NUMBER's range
            arity(e, 2, 2);
            return {fn("ora_number") + "(power(" + toNumber(args[0], e.position).sql + ", " + toNumber(args[1], e.position).sql +
                        "))",
                    SqlType::Number};
        }
        if (f == "TRUNC" || f == "ROUND") {
            arity(e, 1, 2);
            const bool date = args[0].type == SqlType::Date;
            if (!date)
                args[0] = toNumber(args[0], e.position);
            return {fn(std::string(f == "TRUNC" ? "ora_trunc_" : "ora_round_") + (date ? "date" : "number")) + "(" +
                        argumentList(args) + ")",
                    date ? SqlType::Date : SqlType::Number};
        }
        struct Simple {
            const char* name;
            const char* sqlName;
            SqlType result;
            bool textFirst;  // the first argument is read as text
            // SQLite's own functions only: the ora_* ones take theirs from the function library.
            size_t fewest = 0, most = 0;
        };
        static const Simple simple[] = {
            {"SUBSTR", "ora_substr", SqlType::Text, true},
            {"INSTR", "ora_instr", SqlType::Number, true},
            {"LENGTH", "ora_length", SqlType::Number, true},
            {"LENGTHB", "ora_lengthb", SqlType::Number, true},
            {"ASCII", "ora_ascii", SqlType::Number, true},
            {"CHR", "ora_chr", SqlType::Text, false},
            {"UPPER", "ora_upper", SqlType::Text, true},
            {"LOWER", "ora_lower", SqlType::Text, true},
            {"INITCAP", "ora_initcap", SqlType::Text, true},
            {"LPAD", "ora_lpad", SqlType::Text, true},
            {"RPAD", "ora_rpad", SqlType::Text, true},
            {"LTRIM", "ora_ltrim", SqlType::Text, true},
            {"RTRIM", "ora_rtrim", SqlType::Text, true},
            {"REPLACE", "ora_replace", SqlType::Text, true},
            {"TRANSLATE", "ora_translate", SqlType::Text, true},
            {"REGEXP_LIKE", "ora_regexp_like", SqlType::Number, true},
            {"REGEXP_COUNT", "ora_regexp_count", SqlType::Number, true},
            {"REGEXP_SUBSTR", "ora_regexp_substr", SqlType::Text, true},
            {"REGEXP_INSTR", "ora_regexp_instr", SqlType::Number, true},
            {"REGEXP_REPLACE", "ora_regexp_replace", SqlType::Text, true},
            {"TO_NUMBER", "ora_to_number", SqlType::Number, false},
            {"TO_DATE", "ora_to_date", SqlType::Date, true},
            {"MOD", "ora_mod", SqlType::Number, false},
            {"SIGN", "ora_sign", SqlType::Number, false},
            {"CONCAT", "ora_concat", SqlType::Text, false},
            {"ADD_MONTHS", "ora_add_months", SqlType::Date, false},
            {"MONTHS_BETWEEN", "ora_months_between", SqlType::Number, false},
            {"LAST_DAY", "ora_last_day", SqlType::Date, false},
            {"ABS", "abs", SqlType::Number, false, 1, 1},
            {"CEIL", "ceil", SqlType::Number, false, 1, 1},
            {"FLOOR", "floor", SqlType::Number, false, 1, 1},
            {"SQRT", "sqrt", SqlType::Number, false, 1, 1},
        };
        for (const Simple& s : simple) {
            if (f != s.name)
                continue;
            if (const std::optional<ArgumentRange> range = oracleFunctionArguments(s.sqlName))
                arity(e, static_cast<size_t>(range->fewest), static_cast<size_t>(range->most));
            else
                arity(e, s.fewest, s.most);
            if (s.textFirst)
                args[0] = toText(args[0]);
            return {fn(s.sqlName) + "(" + argumentList(args) + ")", s.result};
        }
        if (std::optional<int> id = registry_.functionId("KELMO." + f))
            return extensionCall(*id, args);
        throw oraError(904, writtenName(e.name) + ": invalid identifier", e.position);
    }

    std::optional<Typed> aggregate(const Expr& e, Scope& scope)
    {
        const WindowsAllowed noWindows(*this, false);  // not inside an aggregate's argument
        const std::string& f = e.name[0];
        if (f == "COUNT") {
            if (e.star)
                return Typed{"count(*)", SqlType::Number};
            arity(e, 1, 1);
            return Typed{std::string("count(") + (e.distinct ? "DISTINCT " : "") + expr(*e.args[0], scope).sql + ")",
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

    // f(...) OVER (PARTITION BY ... ORDER BY ... frame), on SQLite's window functions.
    Typed analytic(const Expr& e, Scope& scope)
    {
        if (!windowsAllowed_)
            throw oraError(30483, "window functions are not allowed here", e.position);
        const std::string& f = e.name[0];
        const sql::Window& w = *e.over;
        static const std::set<std::string> ordered = {"ROW_NUMBER", "RANK", "DENSE_RANK", "PERCENT_RANK",
                                                      "CUME_DIST", "NTILE", "LAG", "LEAD"};
        if (ordered.count(f) && w.orderBy.empty())
            throw oraError(30485, "missing ORDER BY expression of the OVER clause", e.position);
        if (e.distinct)
            throw oraError(30487, "ORDER BY not allowed here: DISTINCT in an analytic function", e.position);
        std::vector<Typed> args;
        {
            const WindowsAllowed noWindows(*this, false);  // nor inside another analytic function
            for (const sql::ExprPtr& a : e.args)
                args.push_back(expr(*a, scope));
        }
        Typed function;
        if (f == "ROW_NUMBER" || f == "RANK" || f == "DENSE_RANK" || f == "PERCENT_RANK" || f == "CUME_DIST") {
            arity(e, 0, 0);
            function = {lowerAscii(f) + "()", SqlType::Number};
        } else if (f == "NTILE") {
            arity(e, 1, 1);
            function = {"ntile(" + toNumber(args[0], e.position).sql + ")", SqlType::Number};
        } else if (f == "LAG" || f == "LEAD") {
            arity(e, 1, 3);
            if (args.size() > 1)
                args[1] = toNumber(args[1], e.position);
            if (args.size() > 2)
                args[2] = storedAs(args[2], args[0].type, e.position);
            function = {lowerAscii(f) + "(" + argumentList(args) + ")", args[0].type};
        } else if (f == "FIRST_VALUE" || f == "LAST_VALUE") {
            arity(e, 1, 1);
            function = {lowerAscii(f) + "(" + args[0].sql + ")", args[0].type};
        } else if (std::optional<Typed> total = aggregate(e, scope)) {
            function = *total;
        } else {
            throw oraError(904, writtenName(e.name) + ": invalid identifier", e.position);
        }
        return {function.sql + overClause(w, scope), function.type};
    }

    std::string overClause(const sql::Window& w, Scope& scope)
    {
        std::string window;
        for (const sql::ExprPtr& p : w.partitionBy)
            window += (window.empty() ? "PARTITION BY " : ", ") + expr(*p, scope).sql;
        for (size_t i = 0; i < w.orderBy.size(); ++i)
            window += std::string(i ? ", " : window.empty() ? "ORDER BY " : " ORDER BY ") +
                      expr(*w.orderBy[i].expr, scope).sql + orderDirection(w.orderBy[i]);
        if (!w.frame.empty())
            window += " " + w.frame;
        return " OVER (" + window + ")";
    }

    static std::string lowerAscii(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    // LISTAGG(value[, separator]) WITHIN GROUP (ORDER BY ...) through ora_listagg.
    Typed listAggregate(const Expr& e, Scope& scope)
    {
        if (!e.withinGroup)
            throw oraError(2000, "missing WITHIN keyword", e.position);
        if (e.over && !windowsAllowed_)
            throw oraError(30483, "window functions are not allowed here", e.position);
        if (e.over && !e.over->orderBy.empty())
            throw oraError(30487, "ORDER BY not allowed here", e.position);
        if (e.distinct || e.star)
            throw oraError(936, "missing expression", e.position);
        arity(e, 1, 2);
        const WindowsAllowed noWindows(*this, false);
        std::string sql = fn("ora_listagg") + "(" + toText(expr(*e.args[0], scope)).sql + ", " +
                          (e.args.size() > 1 ? toText(expr(*e.args[1], scope)).sql : "NULL");
        for (const sql::OrderItem& item : e.withinGroup->orderBy)
            sql += ", " + expr(*item.expr, scope).sql + ", '" + (item.descending ? "D" : "A") +
                   (item.nullsFirst.value_or(item.descending) ? "F" : "L") + "'";
        return {sql + ")" + (e.over ? overClause(*e.over, scope) : ""), SqlType::Text};
    }

    Typed decode(const Expr& e, std::vector<Typed>& args)
    {
        if (args.size() < 3)
            throw oraError(938, "not enough arguments for function", e.position);
        Typed subject = args[0];
        const SqlType searchType = args[1].type;
        if (searchType == SqlType::Number)
            subject = toNumber(subject, e.position);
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
            Typed search = args[i];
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
            out += " WHEN " + match + " THEN " + storedAs(args[i + 1], resultType, e.position).sql;
        }
        if (i < args.size())
            out += " ELSE " + storedAs(args[i], resultType, e.position).sql;
        return {out + " END", resultType};
    }
};

BackendStatement queryStatement(const sql::Query& q, const Catalogue& catalogue, const Registry& registry,
                                 const Dialect& dialect)
{
    Translator t(catalogue, registry, dialect);
    TranslatedQuery result = t.query(q, nullptr);
    return {result.sql, t.parameters(), result.columns, t.advancedSequence()};
}

BackendStatement insertStatement(const sql::Insert& s, const Catalogue& catalogue, const Registry& registry,
                                 const Dialect& dialect)
{
    Translator t(catalogue, registry, dialect);
    const CatalogueTable& table = t.table(s.table, 0);
    std::vector<std::string> columns = s.columns;
    if (columns.empty())
        for (const CatalogueColumn& c : table.columns)
            columns.push_back(c.name);
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!table.find(columns[i]))
            throw oraError(904, "\"" + columns[i] + "\": invalid identifier");
        for (size_t j = 0; j < i; ++j)
            if (columns[j] == columns[i])
                throw oraError(957, "duplicate column name");
    }
    Scope none;
    // The query's rows are named c1..cn in a WITH, so that each is converted to its column's type.
    std::string source;
    std::vector<std::string> values;
    if (s.query) {
        TranslatedQuery q = t.query(*s.query, nullptr);
        if (q.columns.size() != columns.size())
            throw oraError(q.columns.size() < columns.size() ? 947 : 913,
                           q.columns.size() < columns.size() ? "not enough values" : "too many values");
        std::string names;
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::string name = "c" + std::to_string(i + 1);
            names += (i ? ", " : "") + name;
            values.push_back(t.storedIn({name, q.columns[i].type}, *table.find(columns[i]), 0).sql);
        }
        source = "WITH plant_source (" + names + ") AS (" + q.sql + ") ";
    } else {
        if (s.values.size() != columns.size())
            throw oraError(s.values.size() < columns.size() ? 947 : 913,
                           s.values.size() < columns.size() ? "not enough values" : "too many values");
        for (size_t i = 0; i < columns.size(); ++i)
            values.push_back(t.storedIn(t.expr(*s.values[i], none), *table.find(columns[i]), s.values[i]->position).sql);
    }
    // Columns left out take their DEFAULT, evaluated as Oracle would (SYSDATE of this statement).
    for (const CatalogueColumn& c : table.columns) {
        if (c.defaultSql.empty() || std::find(columns.begin(), columns.end(), c.name) != columns.end())
            continue;
        sql::Statement parsed = sql::parse("SELECT " + c.defaultSql + " FROM DUAL");
        const sql::Expr& value = *std::get<sql::Query>(parsed).blocks[0].items[0].expr;
        columns.push_back(c.name);
        values.push_back(t.storedIn(t.expr(value, none), c, 0).sql);
    }
    std::string sql = source + "INSERT INTO " + t.tableSql(table.name) + " (";
    for (size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + quoteIdentifier(columns[i]);
    sql += s.query ? ") SELECT " : ") VALUES (";
    for (size_t i = 0; i < values.size(); ++i)
        sql += (i ? ", " : "") + values[i];
    sql += s.query ? " FROM plant_source" : ")";
    return {sql, t.parameters(), {}, t.advancedSequence()};
}

BackendStatement updateStatement(const sql::Update& s, const Catalogue& catalogue, const Registry& registry,
                                 const Dialect& dialect)
{
    Translator t(catalogue, registry, dialect);
    Scope scope = t.tableScope(s.table, s.alias, 0, nullptr);
    const CatalogueTable& table = t.table(s.table, 0);
    std::string sql = "UPDATE " + t.tableSql(table.name) + " AS " + quoteIdentifier(scope.sources[0].sqlAlias) + " SET ";
    for (size_t i = 0; i < s.assignments.size(); ++i) {
        const CatalogueColumn* column = table.find(s.assignments[i].column);
        if (!column)
            throw oraError(904, "\"" + s.assignments[i].column + "\": invalid identifier");
        const sql::Expr& value = *s.assignments[i].value;
        sql += (i ? ", " : "") + quoteIdentifier(column->name) + " = " +
               t.storedIn(t.expr(value, scope), *column, value.position).sql;
    }
    if (s.where)
        sql += " WHERE " + t.writeCondition(*s.where, scope);
    return {sql, t.parameters(), {}, t.advancedSequence()};
}

BackendStatement deleteStatement(const sql::Delete& s, const Catalogue& catalogue, const Registry& registry,
                                 const Dialect& dialect)
{
    Translator t(catalogue, registry, dialect);
    Scope scope = t.tableScope(s.table, s.alias, 0, nullptr);
    std::string sql = "DELETE FROM " + t.tableSql(t.table(s.table, 0).name) + " AS " +
                      quoteIdentifier(scope.sources[0].sqlAlias);
    if (s.where)
        sql += " WHERE " + t.writeCondition(*s.where, scope);
    return {sql, t.parameters(), {}, t.advancedSequence()};
}

BackendStatement callArguments(const sql::Call& call, const Catalogue& catalogue, const Registry& registry,
                                 const Dialect& dialect)
{
    Translator t(catalogue, registry, dialect);
    Scope none;
    std::string sql = "SELECT ";
    std::vector<OutputColumn> columns;
    for (size_t i = 0; i < call.arguments.size(); ++i) {
        Typed value = t.expr(*call.arguments[i], none);
        sql += (i ? ", " : "") + value.sql;
        columns.push_back({"ARG" + std::to_string(i + 1), value.type});
    }
    if (call.arguments.empty())
        sql += "NULL";
    return {sql, t.parameters(), columns, t.advancedSequence()};
}

void blockSteps(const sql::Block& block, const Catalogue& catalogue, const Registry& registry, const Dialect& dialect,
                std::vector<BlockStep>& steps)
{
    for (const sql::Statement& statement : block.statements) {
        BlockStep step;
        if (const auto* call = std::get_if<sql::Call>(&statement)) {
            std::optional<int> id = registry.procedureId(joinName(call->procedure));
            if (!id)
                throw oraError(6550, "PLS-00201: identifier '" + joinName(call->procedure) + "' must be declared");
            step.kind = BlockStep::Kind::Call;
            step.procedure = *id;
            step.statement = callArguments(*call, catalogue, registry, dialect);
        } else if (const auto* insert = std::get_if<sql::Insert>(&statement)) {
            step.statement = insertStatement(*insert, catalogue, registry, dialect);
        } else if (const auto* update = std::get_if<sql::Update>(&statement)) {
            step.statement = updateStatement(*update, catalogue, registry, dialect);
        } else if (const auto* remove = std::get_if<sql::Delete>(&statement)) {
            step.statement = deleteStatement(*remove, catalogue, registry, dialect);
        } else if (std::holds_alternative<sql::Commit>(statement)) {
            step.kind = BlockStep::Kind::Commit;
        } else if (std::holds_alternative<sql::Rollback>(statement)) {
            step.kind = BlockStep::Kind::Rollback;
        } else if (const auto* nested = std::get_if<std::unique_ptr<sql::Block>>(&statement)) {
            blockSteps(**nested, catalogue, registry, dialect, steps);
            continue;
        } else {
            throw oraError(6550, "PLS-00103: statement not allowed in a block");
        }
        steps.push_back(std::move(step));
    }
}

// The first object a statement writes or defines; empty for queries and calls.
std::string changedObject(const sql::Statement& statement)
{
    return std::visit(
        [](const auto& s) -> std::string {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, sql::Insert> || std::is_same_v<T, sql::Update> ||
                          std::is_same_v<T, sql::Delete> || std::is_same_v<T, sql::CreateTable> ||
                          std::is_same_v<T, sql::CreateIndex>)
                return qualifiedName(s.table);
            else if constexpr (std::is_same_v<T, sql::CreateSequence>)
                return qualifiedName(s.sequence);
            else if constexpr (std::is_same_v<T, sql::Drop>)
                return qualifiedName(s.name);
            else if constexpr (std::is_same_v<T, std::unique_ptr<sql::Block>>) {
                for (const sql::Statement& inner : s->statements)
                    if (std::string object = changedObject(inner); !object.empty())
                        return object;
                return {};
            } else
                return {};
        },
        statement);
}

}  // namespace

Translation translate(std::shared_ptr<const sql::Statement> statement, const Catalogue& catalogue,
                      const Registry& registry, const Dialect& dialect)
{
    Translation result;
    const sql::Statement& s = *statement;
    result.object = changedObject(s);
    if (const auto* q = std::get_if<sql::Query>(&s)) {
        result.kind = Translation::Kind::Query;
        result.statement = queryStatement(*q, catalogue, registry, dialect);
        result.object = result.statement.advancedSequence;
    } else if (const auto* insert = std::get_if<sql::Insert>(&s)) {
        result.kind = Translation::Kind::Write;
        result.statement = insertStatement(*insert, catalogue, registry, dialect);
    } else if (const auto* update = std::get_if<sql::Update>(&s)) {
        result.kind = Translation::Kind::Write;
        result.statement = updateStatement(*update, catalogue, registry, dialect);
    } else if (const auto* remove = std::get_if<sql::Delete>(&s)) {
        result.kind = Translation::Kind::Write;
        result.statement = deleteStatement(*remove, catalogue, registry, dialect);
    } else if (const auto* block = std::get_if<std::unique_ptr<sql::Block>>(&s)) {
        result.kind = Translation::Kind::Block;
        blockSteps(**block, catalogue, registry, dialect, result.steps);
    } else if (std::holds_alternative<sql::Call>(s)) {
        throw oraError(900, "invalid SQL statement");  // a procedure runs only inside a block
    } else if (std::holds_alternative<sql::Commit>(s)) {
        result.kind = Translation::Kind::Commit;
    } else if (std::holds_alternative<sql::Rollback>(s)) {
        result.kind = Translation::Kind::Rollback;
    } else if (std::holds_alternative<sql::SetRole>(s)) {
        result.kind = Translation::Kind::SetRole;
        result.tree = statement;
    } else {
        result.kind = Translation::Kind::Ddl;
        result.tree = statement;
    }
    return result;
}

}  // namespace engine
