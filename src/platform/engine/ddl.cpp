// DDL execution: Oracle's checks for CREATE TABLE / INDEX / SEQUENCE and DROP,
// and the embedded file's tables.
#include "platform/engine/ddl.h"

#include "platform/engine/engine.h"
#include "platform/engine/translator.h"

#include <algorithm>

namespace engine {
namespace {

constexpr size_t kMaxColumns = 1000;  // Oracle's limit for a table or view

SqlType sqlType(sql::BaseType type)
{
    switch (type) {
    case sql::BaseType::Number: return SqlType::Number;
    case sql::BaseType::Date: return SqlType::Date;
    default: return SqlType::Text;
    }
}

void requireColumns(const CatalogueTable& table, const std::vector<std::string>& columns)
{
    for (const std::string& c : columns)
        if (!table.find(c))
            throw oraError(904, "\"" + c + "\": invalid identifier");
}

TableDefinition checkedTable(const Catalogue& catalogue, const sql::CreateTable& s)
{
    TableDefinition definition;
    CatalogueTable& table = definition.table;
    table.name = qualifiedName(s.table);
    table.temporary = s.temporary;
    requirePlantSchema(table.name);
    if (s.columns.size() > kMaxColumns)
        throw oraError(1792, "maximum number of columns in a table or view is 1000");
    if (catalogue.table(table.name))
        throw oraError(955, "name is already used by an existing object");
    for (const sql::ColumnDefinition& c : s.columns) {
        if (table.find(c.name))
            throw oraError(957, "duplicate column name");
        if (!c.defaultSql.empty())  // a DEFAULT must translate now, not at the first insert
            translate(std::make_shared<const sql::Statement>(sql::parse("SELECT " + c.defaultSql + " FROM DUAL")),
                      catalogue, Registry(), sqliteDialect());
        table.columns.push_back(CatalogueColumn{c.name, sqlType(c.type), c.length, c.notNull, c.defaultSql,
                                                c.precision, c.scale, upperAscii(c.typeText).starts_with("TIMESTAMP")});
        definition.declaredTypes.push_back(c.typeText);
    }
    requireColumns(table, s.primaryKey);
    definition.primaryKey = s.primaryKey;
    for (const auto& unique : s.uniqueKeys)
        requireColumns(table, unique);
    definition.uniqueKeys = s.uniqueKeys;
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
        definition.foreignKeys.push_back(ResolvedForeignKey{fk.columns, parentName, fk.parentColumns});
    }
    return definition;
}

void createIndex(DdlTarget& target, const Catalogue& catalogue, const sql::CreateIndex& s)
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
    target.createIndex(indexName, tableName, s.columns, s.unique);
}

void drop(DdlTarget& target, const Catalogue& catalogue, const sql::Drop& s)
{
    const std::string name = qualifiedName(s.name);
    switch (s.object) {
    case sql::Drop::Object::Table:
        if (!catalogue.table(name))
            throw oraError(942, "table or view does not exist");
        target.dropTable(name);
        break;
    case sql::Drop::Object::Index:
        if (!catalogue.hasIndex(name))
            throw oraError(1418, "specified index does not exist");
        target.dropIndex(name);
        break;
    case sql::Drop::Object::Sequence:
        if (!catalogue.hasSequence(name))
            throw oraError(2289, "sequence does not exist");
        target.dropSequence(name);
        break;
    }
}

std::string columnList(const std::vector<std::string>& columns)
{
    std::string out;
    for (const std::string& c : columns)
        out += (out.empty() ? "" : ", ") + quoteIdentifier(c);
    return out;
}

const char* affinity(SqlType type)
{
    switch (type) {
    case SqlType::Number: return "NUMERIC";
    case SqlType::Date: return "REAL";
    default: return "TEXT";
    }
}

// One SQLite table per Oracle table, named "SCHEMA.TABLE"; sequences are rows.
class SqliteDdl final : public DdlTarget {
public:
    explicit SqliteDdl(sqlite3* db) : db_(db) {}

    void createTable(const TableDefinition& d) override
    {
        const CatalogueTable& table = d.table;
        std::string sql = "CREATE TABLE " + quoteIdentifier(table.name) + " (";
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const CatalogueColumn& c = table.columns[i];
            sql += (i ? ", " : "") + quoteIdentifier(c.name) + " " + affinity(c.type);
            if (c.notNull)
                sql += " NOT NULL";
            // The constraint's name carries the Oracle error the session reports.
            if (c.length > 0)
                sql += " CONSTRAINT " + quoteIdentifier("ORA-12899 " + table.name + "." + c.name) +
                       " CHECK (length(" + quoteIdentifier(c.name) + ") <= " + std::to_string(c.length) + ")";
            // A NUMBER is always Oracle's bytes: SQLite's own number here would never equal one.
            if (c.type == SqlType::Number)
                sql += " CONSTRAINT " + quoteIdentifier("plant_number " + table.name + "." + c.name) + " CHECK (typeof(" +
                       quoteIdentifier(c.name) + ") IN ('blob', 'null'))";
        }
        if (!d.primaryKey.empty())
            sql += ", PRIMARY KEY (" + columnList(d.primaryKey) + ")";
        for (const auto& unique : d.uniqueKeys)
            sql += ", UNIQUE (" + columnList(unique) + ")";
        for (const ResolvedForeignKey& fk : d.foreignKeys) {
            sql += ", FOREIGN KEY (" + columnList(fk.columns) + ") REFERENCES " + quoteIdentifier(fk.parent);
            if (!fk.parentColumns.empty())
                sql += " (" + columnList(fk.parentColumns) + ")";
        }
        runInternal(db_, sql + ")");
        Catalogue::addTable(db_, table);
    }

    void createIndex(const std::string& index, const std::string& table, const std::vector<std::string>& columns,
                     bool unique) override
    {
        // In "main": the session's TEMP copy of a temporary table would otherwise take it.
        runInternal(db_, std::string(unique ? "CREATE UNIQUE INDEX main." : "CREATE INDEX main.") +
                             quoteIdentifier(index) + " ON " + quoteIdentifier(table) + " (" + columnList(columns) +
                             ")");
    }

    void createSequence(const std::string& sequence, double start, double increment) override
    {
        Catalogue::addSequence(db_, sequence, start, increment);
    }

    void dropTable(const std::string& table) override
    {
        runInternal(db_, "DROP TABLE main." + quoteIdentifier(table) + "; DROP TABLE IF EXISTS temp." +
                             quoteIdentifier(table));
        Catalogue::removeTable(db_, table);
    }

    void dropIndex(const std::string& index) override
    {
        runInternal(db_, "DROP INDEX main." + quoteIdentifier(index) + "; DROP INDEX IF EXISTS temp." +
                             quoteIdentifier(index));
    }

    void dropSequence(const std::string& sequence) override { Catalogue::removeSequence(db_, sequence); }

private:
    sqlite3* db_;
};

// Changes nothing: whatever passed Oracle's checks is refused.
class NoRightToChange final : public DdlTarget {
public:
    void createTable(const TableDefinition&) override { refuse(); }
    void createIndex(const std::string&, const std::string&, const std::vector<std::string>&, bool) override
    {
        refuse();
    }
    void createSequence(const std::string&, double, double) override { refuse(); }
    void dropTable(const std::string&) override { refuse(); }
    void dropIndex(const std::string&) override { refuse(); }
    void dropSequence(const std::string&) override { refuse(); }

private:
    [[noreturn]] static void refuse() { throw oraError(1031, "insufficient privileges"); }
};

}  // namespace

void refuseDdlOfAnotherOwner(const Catalogue& visible, const sql::Statement& statement)
{
    NoRightToChange target;
    executeDdl(target, visible, statement);
}

void executeDdl(DdlTarget& target, const Catalogue& catalogue, const sql::Statement& statement)
{
    if (const auto* s = std::get_if<sql::CreateTable>(&statement)) {
        target.createTable(checkedTable(catalogue, *s));
    } else if (const auto* s = std::get_if<sql::CreateIndex>(&statement)) {
        createIndex(target, catalogue, *s);
    } else if (const auto* s = std::get_if<sql::CreateSequence>(&statement)) {
        const std::string name = qualifiedName(s->sequence);
        requirePlantSchema(name);
        if (catalogue.hasSequence(name))
            throw oraError(955, "name is already used by an existing object");
        target.createSequence(name, s->start, s->increment);
    } else if (const auto* s = std::get_if<sql::Drop>(&statement)) {
        drop(target, catalogue, *s);
    } else {
        throw oraError(900, "invalid SQL statement");
    }
}

void executeDdl(sqlite3* db, const Catalogue& catalogue, const sql::Statement& statement)
{
    SqliteDdl target(db);
    executeDdl(target, catalogue, statement);
}

}  // namespace engine
