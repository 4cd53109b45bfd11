// DDL execution: CREATE TABLE / INDEX / SEQUENCE and DROP.
#include "platform/engine/ddl.h"

#include "platform/engine/engine.h"
#include "platform/engine/translator.h"

#include <algorithm>

namespace engine {
namespace {

constexpr size_t kMaxColumns = 1000;  // Oracle's limit for a table or view

const char* affinity(sql::BaseType type)
{
    switch (type) {
    case sql::BaseType::Number: return "NUMERIC";
    case sql::BaseType::Date: return "REAL";
    default: return "TEXT";
    }
}

SqlType sqlType(sql::BaseType type)
{
    switch (type) {
    case sql::BaseType::Number: return SqlType::Number;
    case sql::BaseType::Date: return SqlType::Date;
    default: return SqlType::Text;
    }
}

std::string columnList(const std::vector<std::string>& columns)
{
    std::string out;
    for (const std::string& c : columns)
        out += (out.empty() ? "" : ", ") + quoteIdentifier(c);
    return out;
}

void requireColumns(const CatalogueTable& table, const std::vector<std::string>& columns)
{
    for (const std::string& c : columns)
        if (!table.find(c))
            throw oraError(904, "\"" + c + "\": invalid identifier");
}

void createTable(sqlite3* db, const Catalogue& catalogue, const sql::CreateTable& s)
{
    CatalogueTable table;
    table.name = qualifiedName(s.table);
    table.temporary = s.temporary;
    requirePlantSchema(table.name);
    if (s.columns.size() > kMaxColumns)
        throw oraError(1792, "maximum number of columns in a table or view is 1000");
    if (catalogue.table(table.name))
        throw oraError(955, "name is already used by an existing object");
    std::string sql = "CREATE TABLE " + quoteIdentifier(table.name) + " (";
    for (const sql::ColumnDefinition& c : s.columns) {
        if (table.find(c.name))
            throw oraError(957, "duplicate column name");
        if (!c.defaultSql.empty())  // a DEFAULT must translate now, not at the first insert
            translate(std::make_shared<const sql::Statement>(sql::parse("SELECT " + c.defaultSql + " FROM DUAL")),
                      catalogue, Registry(), sqliteDialect());
        table.columns.push_back(CatalogueColumn{c.name, sqlType(c.type), c.length, c.notNull, c.defaultSql,
                                                c.precision, c.scale, upperAscii(c.typeText).starts_with("TIMESTAMP")});
        sql += (table.columns.size() > 1 ? ", " : "") + quoteIdentifier(c.name) + " " + affinity(c.type);
        if (c.notNull)
            sql += " NOT NULL";
        // The constraint's name carries the Oracle error the session reports.
        if (c.length > 0)
            sql += " CONSTRAINT " + quoteIdentifier("ORA-12899 " + table.name + "." + c.name) + " CHECK (length(" +
                   quoteIdentifier(c.name) + ") <= " + std::to_string(c.length) + ")";
    }
    requireColumns(table, s.primaryKey);
    if (!s.primaryKey.empty())
        sql += ", PRIMARY KEY (" + columnList(s.primaryKey) + ")";
    for (const auto& unique : s.uniqueKeys) {
        requireColumns(table, unique);
        sql += ", UNIQUE (" + columnList(unique) + ")";
    }
    for (const sql::ForeignKey& fk : s.foreignKeys) {
        requireColumns(table, fk.columns);
        const std::string parentName = qualifiedName(fk.parent);
        const CatalogueTable* parent = parentName == table.name ? &table : catalogue.table(parentName);
        if (!parent)
            throw oraError(942, "table or view does not exist");
        // A session's own rows cannot be tied to rows of others.
        if (table.temporary != sql::Temporary::No || parent->temporary != sql::Temporary::No)
            throw oraError(14455, "attempt to create referential integrity constraint on temporary table");
        requireColumns(*parent, fk.parentColumns);
        if (!fk.parentColumns.empty() && fk.parentColumns.size() != fk.columns.size())
            throw oraError(2256, "number of referencing columns must match referenced columns");
        sql += ", FOREIGN KEY (" + columnList(fk.columns) + ") REFERENCES " + quoteIdentifier(parentName);
        if (!fk.parentColumns.empty())
            sql += " (" + columnList(fk.parentColumns) + ")";
    }
    runInternal(db, sql + ")");
    Catalogue::addTable(db, table);
}

void createIndex(sqlite3* db, const Catalogue& catalogue, const sql::CreateIndex& s)
{
    const std::string tableName = qualifiedName(s.table);
    const CatalogueTable* table = catalogue.table(tableName);
    if (!table)
        throw oraError(942, "table or view does not exist");
    requireColumns(*table, s.columns);
    // An index lives in its table's schema unless named otherwise.
    const std::string indexName =
        s.index.size() == 1 ? tableName.substr(0, tableName.find('.')) + "." + s.index[0] : qualifiedName(s.index);
    requirePlantSchema(indexName);
    if (catalogue.hasIndex(indexName))
        throw oraError(955, "name is already used by an existing object");
    // In "main": the session's TEMP copy of a temporary table would otherwise take it.
    runInternal(db, std::string(s.unique ? "CREATE UNIQUE INDEX main." : "CREATE INDEX main.") +
                        quoteIdentifier(indexName) +
                        " ON " + quoteIdentifier(tableName) + " (" + columnList(s.columns) + ")");
}

void drop(sqlite3* db, const Catalogue& catalogue, const sql::Drop& s)
{
    const std::string name = qualifiedName(s.name);
    switch (s.object) {
    case sql::Drop::Object::Table:
        if (!catalogue.table(name))
            throw oraError(942, "table or view does not exist");
        runInternal(db, "DROP TABLE main." + quoteIdentifier(name) + "; DROP TABLE IF EXISTS temp." +
                            quoteIdentifier(name));
        Catalogue::removeTable(db, name);
        break;
    case sql::Drop::Object::Index:
        if (!catalogue.hasIndex(name))
            throw oraError(1418, "specified index does not exist");
        runInternal(db, "DROP INDEX main." + quoteIdentifier(name) + "; DROP INDEX IF EXISTS temp." +
                            quoteIdentifier(name));
        break;
    case sql::Drop::Object::Sequence:
        if (!catalogue.hasSequence(name))
            throw oraError(2289, "sequence does not exist");
        Catalogue::removeSequence(db, name);
        break;
    }
}

}  // namespace

void executeDdl(sqlite3* db, const Catalogue& catalogue, const sql::Statement& statement)
{
    if (const auto* s = std::get_if<sql::CreateTable>(&statement)) {
        createTable(db, catalogue, *s);
    } else if (const auto* s = std::get_if<sql::CreateIndex>(&statement)) {
        createIndex(db, catalogue, *s);
    } else if (const auto* s = std::get_if<sql::CreateSequence>(&statement)) {
        const std::string name = qualifiedName(s->sequence);
        requirePlantSchema(name);
        if (catalogue.hasSequence(name))
            throw oraError(955, "name is already used by an existing object");
        Catalogue::addSequence(db, name, s->start, s->increment);
    } else if (const auto* s = std::get_if<sql::Drop>(&statement)) {
        drop(db, catalogue, *s);
    } else {
        throw oraError(900, "invalid SQL statement");
    }
}

}  // namespace engine
