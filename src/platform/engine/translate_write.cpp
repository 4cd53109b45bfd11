// INSERT, UPDATE and DELETE.
#include "platform/engine/translator_internal.h"

#include <algorithm>

namespace engine::translation {

Scope Translator::tableScope(const Name& table, const std::optional<std::string>& alias, int position, const Scope* parent)
{
    Scope scope;
    scope.parent = parent;
    scope.sources.push_back(tableSource(table, alias, position));
    return scope;
}

std::string Translator::writeCondition(const Expr& where, Scope& scope)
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
    return dialect_.rowidColumn() + " IN (SELECT " + table.rowidSql() + " FROM " + fromItem(table) +
           (rest.empty() ? "" : " WHERE " + rest) + " LIMIT " + limitSql(bounds) + ")";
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
    return t.statement(sql);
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
    return t.statement(sql);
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
    return t.statement(sql);
}

}  // namespace engine::translation
