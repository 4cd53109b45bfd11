// Catalogue storage in the plant_columns and plant_sequences tables.
#include "platform/engine/catalogue.h"

#include "platform/engine/dialect.h"
#include "platform/engine/engine.h"
#include "platform/engine/functions/stored_number.h"
#include "platform/engine/sqlite_values.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace engine {
namespace {

struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementCloser>;

StatementPtr prepareInternal(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw sqliteError(db);
    return StatementPtr(stmt);
}

void step(sqlite3* db, sqlite3_stmt* stmt)
{
    if (sqlite3_step(stmt) != SQLITE_DONE)
        throw sqliteError(db);
}

// Steps to the next row; false at the end, an Oracle error when the file fails.
bool nextRow(sqlite3* db, sqlite3_stmt* stmt)
{
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw sqliteError(db);
    return rc == SQLITE_ROW;
}

std::string text(sqlite3_stmt* stmt, int column)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return p ? std::string(p) : std::string();
}

// How a plant file keeps its values, in the file's user_version. Files made
// before it was stamped read 0 and keep the values as format 1 does: NUMBERs
// as SQLite's integers and reals. Format 2 keeps them in Oracle's bytes.
constexpr int kPlantFileFormat = 2;
constexpr int kFirstDecimalFormat = 2;

int fileFormat(sqlite3* db)
{
    auto version = prepareInternal(db, "PRAGMA user_version");
    nextRow(db, version.get());
    return sqlite3_column_int(version.get(), 0);
}

std::string fileName(sqlite3* db)
{
    return sqlite3_db_filename(db, "main");
}

// A file a later program changed to a format this one cannot read is left alone.
void requireReadableFormat(sqlite3* db)
{
    const int format = fileFormat(db);
    if (format > kPlantFileFormat)
        throw oraError(201, "plant file format " + std::to_string(format) + " incompatible with this program's format " +
                                std::to_string(kPlantFileFormat) + " (" + fileName(db) + ")");
}

void storedNumber(sqlite3_context* context, int, sqlite3_value** values)
{
    try {
        if (sqlite3_value_type(values[0]) == SQLITE_NULL)
            return sqlite3_result_null(context);
        resultNumber(context, numberValue(values[0]));
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// Rewrites every NUMBER of an older file in Oracle's bytes, in one transaction:
// a file is converted whole or not at all.
void convertNumbers(sqlite3* db)
{
    if (sqlite3_db_readonly(db, "main") == 1)
        throw oraError(201, "plant file format " + std::to_string(fileFormat(db)) + " is older than this program's format " +
                                std::to_string(kPlantFileFormat) + ": open it once with write access to convert it (" +
                                fileName(db) + ")");
    runInternal(db, "BEGIN IMMEDIATE");
    try {
        if (fileFormat(db) < kFirstDecimalFormat) {  // else another program converted it meanwhile
            sqlite3_create_function_v2(db, "plant_stored_number", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       storedNumber, nullptr, nullptr, nullptr);
            std::map<std::string, std::string> assignments;  // by table
            auto columns = prepareInternal(
                db, "SELECT table_name, column_name FROM plant_columns WHERE data_type LIKE 'NUMBER%'");
            while (nextRow(db, columns.get())) {
                const std::string column = quoteIdentifier(text(columns.get(), 1));
                std::string& assignment = assignments[text(columns.get(), 0)];
                assignment += (assignment.empty() ? "" : ", ") + column + " = plant_stored_number(" + column + ")";
            }
            columns.reset();
            for (const auto& [table, assignment] : assignments)
                runInternal(db, "UPDATE main." + quoteIdentifier(table) + " SET " + assignment);
            runInternal(db, "PRAGMA user_version = " + std::to_string(kPlantFileFormat));
        }
        runInternal(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

// NUMBER keeps its precision and scale: "NUMBER(12,3)".
std::string storedTypeName(const CatalogueColumn& column)
{
    switch (column.type) {
    case SqlType::Number:
        return column.precision == 0 ? "NUMBER"
                                     : "NUMBER(" + std::to_string(column.precision) + "," +
                                           std::to_string(column.scale) + ")";
    case SqlType::Date: return column.timestamp ? "TIMESTAMP" : "DATE";
    default: return "VARCHAR2";
    }
}

void readStoredType(const std::string& name, CatalogueColumn& column)
{
    column.timestamp = name == "TIMESTAMP";
    column.type = name.rfind("NUMBER", 0) == 0            ? SqlType::Number
                  : name == "DATE" || column.timestamp ? SqlType::Date
                                                       : SqlType::Text;
    if (std::sscanf(name.c_str(), "NUMBER(%d,%d)", &column.precision, &column.scale) != 2)
        column.precision = column.scale = 0;
}

const CatalogueColumn* CatalogueTable::find(const std::string& column) const
{
    for (const CatalogueColumn& c : columns)
        if (c.name == column)
            return &c;
    return nullptr;
}

const std::vector<std::string>& plantSchemas()
{
    static const std::vector<std::string> schemas{"KELMO",     "KELMO_PCP", "KELMO_MAT", "KELMO_PEC",
                                                  "KELMO_VEN", "KELMO_FIN", "KELMO_FIS", "KELMO_NFE"};
    return schemas;
}

std::string qualifiedName(const sql::Name& name, int position)
{
    if (name.size() == 1)
        return "KELMO." + name[0];
    if (name.size() != 2)
        throw oraError(903, "invalid table name", position);
    return name[0] + "." + name[1];
}

void requirePlantSchema(const std::string& qualified)
{
    const std::string schema = qualified.substr(0, qualified.find('.'));
    const auto& schemas = plantSchemas();
    if (std::find(schemas.begin(), schemas.end(), schema) == schemas.end())
        throw oraError(1918, "user '" + schema + "' does not exist");
}

void runInternal(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        throw sqliteError(db);
    }
}

void Catalogue::load(sqlite3* db)
{
    auto existing = prepareInternal(
        db, "SELECT count(*), count(CASE WHEN name = 'plant_columns' THEN 1 END) FROM sqlite_schema");
    nextRow(db, existing.get());
    const bool empty = sqlite3_column_int(existing.get(), 0) == 0;
    const bool plant = sqlite3_column_int(existing.get(), 1) == 1;
    existing.reset();
    // Another program's database is left untouched.
    if (!empty && !plant)
        throw oraError(1122, "database file failed verification check: not a plant database");
    requireReadableFormat(db);
    if (empty)
        runInternal(db, "PRAGMA user_version = " + std::to_string(kPlantFileFormat));
    else if (fileFormat(db) < kFirstDecimalFormat)
        convertNumbers(db);
    runInternal(db,
                "CREATE TABLE IF NOT EXISTS plant_columns (table_name TEXT NOT NULL, column_name TEXT NOT NULL,"
                " position INTEGER NOT NULL, data_type TEXT NOT NULL, length INTEGER NOT NULL,"
                " not_null INTEGER NOT NULL, default_sql TEXT NOT NULL, PRIMARY KEY (table_name, column_name));"
                "CREATE TABLE IF NOT EXISTS plant_sequences (name TEXT PRIMARY KEY, next_value REAL NOT NULL,"
                " increment REAL NOT NULL);"
                "CREATE TABLE IF NOT EXISTS plant_schema_grants (schema_name TEXT NOT NULL, role_name TEXT NOT NULL,"
                " PRIMARY KEY (schema_name, role_name));"
                // Files made before temporary tables lack it; all their tables are permanent.
                "CREATE TABLE IF NOT EXISTS plant_temporary_tables (table_name TEXT PRIMARY KEY,"
                " delete_rows_at_commit INTEGER NOT NULL);");
    clear();
    auto columns = prepareInternal(
        db, "SELECT table_name, column_name, data_type, length, not_null, default_sql FROM plant_columns"
            " ORDER BY table_name, position");
    while (nextRow(db, columns.get())) {
        CatalogueTable& table = tables_[text(columns.get(), 0)];
        table.name = text(columns.get(), 0);
        CatalogueColumn column{text(columns.get(), 1), SqlType::Unknown, sqlite3_column_int(columns.get(), 3),
                               sqlite3_column_int(columns.get(), 4) != 0, text(columns.get(), 5)};
        readStoredType(text(columns.get(), 2), column);
        table.columns.push_back(std::move(column));
    }
    auto temporary = prepareInternal(db, "SELECT table_name, delete_rows_at_commit FROM plant_temporary_tables");
    while (nextRow(db, temporary.get())) {
        auto it = tables_.find(text(temporary.get(), 0));
        if (it != tables_.end())
            it->second.temporary =
                sqlite3_column_int(temporary.get(), 1) ? sql::Temporary::DeleteRows : sql::Temporary::PreserveRows;
    }
    auto sequences = prepareInternal(db, "SELECT name FROM plant_sequences");
    while (nextRow(db, sequences.get()))
        sequences_[text(sequences.get(), 0)] = true;
    auto indexes = prepareInternal(db, "SELECT name FROM sqlite_schema WHERE type = 'index'");
    while (nextRow(db, indexes.get()))
        indexes_[text(indexes.get(), 0)] = true;
    auto grants = prepareInternal(db, "SELECT role_name, schema_name FROM plant_schema_grants");
    while (nextRow(db, grants.get()))
        schemaGrants_[text(grants.get(), 0)].insert(text(grants.get(), 1));
}

void Catalogue::clear()
{
    tables_.clear();
    sequences_.clear();
    indexes_.clear();
    schemaGrants_.clear();
}

void Catalogue::addTableEntry(CatalogueTable table)
{
    const std::string name = table.name;
    tables_[name] = std::move(table);
}

void Catalogue::addSequenceEntry(const std::string& qualified) { sequences_[qualified] = true; }
void Catalogue::addIndexEntry(const std::string& qualified) { indexes_[qualified] = true; }

void Catalogue::addSchemaGrantEntry(const std::string& schema, const std::string& role)
{
    schemaGrants_[role].insert(schema);
}

std::set<std::string> Catalogue::schemasGrantedTo(const std::string& role) const
{
    auto it = schemaGrants_.find(role);
    return it == schemaGrants_.end() ? std::set<std::string>() : it->second;
}

Catalogue Catalogue::visiblePart(const std::function<bool(const std::string& qualified)>& visible) const
{
    Catalogue part;
    part.schemaGrants_ = schemaGrants_;
    for (const auto& [name, table] : tables_)
        if (visible(name))
            part.tables_.emplace(name, table);
    for (const auto& [name, present] : sequences_)
        if (visible(name))
            part.sequences_.emplace(name, present);
    for (const auto& [name, present] : indexes_)
        if (visible(name))
            part.indexes_.emplace(name, present);
    return part;
}

const CatalogueTable* Catalogue::table(const std::string& qualified) const
{
    auto it = tables_.find(qualified);
    return it == tables_.end() ? nullptr : &it->second;
}

std::vector<const CatalogueTable*> Catalogue::temporaryTables() const
{
    std::vector<const CatalogueTable*> found;
    for (const auto& [name, table] : tables_)
        if (table.temporary != sql::Temporary::No)
            found.push_back(&table);
    return found;
}

bool Catalogue::hasSequence(const std::string& qualified) const { return sequences_.count(qualified) != 0; }
bool Catalogue::hasIndex(const std::string& qualified) const { return indexes_.count(qualified) != 0; }

void Catalogue::addTable(sqlite3* db, const CatalogueTable& table)
{
    auto insert = prepareInternal(db, "INSERT INTO plant_columns VALUES (?, ?, ?, ?, ?, ?, ?)");
    int position = 0;
    for (const CatalogueColumn& c : table.columns) {
        sqlite3_reset(insert.get());
        sqlite3_bind_text(insert.get(), 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 2, c.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert.get(), 3, ++position);
        sqlite3_bind_text(insert.get(), 4, storedTypeName(c).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert.get(), 5, c.length);
        sqlite3_bind_int(insert.get(), 6, c.notNull ? 1 : 0);
        sqlite3_bind_text(insert.get(), 7, c.defaultSql.c_str(), -1, SQLITE_TRANSIENT);
        step(db, insert.get());
    }
    if (table.temporary == sql::Temporary::No)
        return;
    auto temporary = prepareInternal(db, "INSERT INTO plant_temporary_tables VALUES (?, ?)");
    sqlite3_bind_text(temporary.get(), 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(temporary.get(), 2, table.temporary == sql::Temporary::DeleteRows ? 1 : 0);
    step(db, temporary.get());
}

void Catalogue::removeTable(sqlite3* db, const std::string& qualified)
{
    for (const char* sql : {"DELETE FROM plant_columns WHERE table_name = ?",
                            "DELETE FROM plant_temporary_tables WHERE table_name = ?"}) {
        auto remove = prepareInternal(db, sql);
        sqlite3_bind_text(remove.get(), 1, qualified.c_str(), -1, SQLITE_TRANSIENT);
        step(db, remove.get());
    }
}

void Catalogue::addSequence(sqlite3* db, const std::string& qualified, double start, double increment)
{
    auto insert = prepareInternal(db, "INSERT INTO plant_sequences VALUES (?, ?, ?)");
    sqlite3_bind_text(insert.get(), 1, qualified.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert.get(), 2, start);
    sqlite3_bind_double(insert.get(), 3, increment);
    step(db, insert.get());
}

void Catalogue::addSchemaGrant(sqlite3* db, const std::string& schema, const std::string& role)
{
    auto insert = prepareInternal(db, "INSERT OR IGNORE INTO plant_schema_grants VALUES (?, ?)");
    sqlite3_bind_text(insert.get(), 1, schema.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 2, role.c_str(), -1, SQLITE_TRANSIENT);
    step(db, insert.get());
}

void Catalogue::removeSequence(sqlite3* db, const std::string& qualified)
{
    auto remove = prepareInternal(db, "DELETE FROM plant_sequences WHERE name = ?");
    sqlite3_bind_text(remove.get(), 1, qualified.c_str(), -1, SQLITE_TRANSIENT);
    step(db, remove.get());
}

}  // namespace engine
