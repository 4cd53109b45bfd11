// The catalogue: Oracle tables, their typed columns and the sequences, kept in
// the database file itself so that the translator knows every column's type.
#pragma once

#include "platform/engine/ast.h"
#include "platform/engine/sql_type.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

struct CatalogueColumn {
    std::string name;
    SqlType type = SqlType::Unknown;
    int length = 0;          // text length limit in characters, 0 when none
    bool notNull = false;
    std::string defaultSql;  // Oracle text of the DEFAULT, empty when none
    int precision = 0;       // NUMBER(p,s): digits, 0 when unbounded
    int scale = 0;           // NUMBER(p,s): places after the point
    bool timestamp = false;  // a Date declared TIMESTAMP: EXTRACT reads its time
};

struct CatalogueTable {
    std::string name;  // "SCHEMA.TABLE", the SQLite table's name too
    std::vector<CatalogueColumn> columns;
    // A temporary table's file table stays empty: it is the pattern of the
    // session's own TEMP copy, which has the same name and so hides it.
    sql::Temporary temporary = sql::Temporary::No;
    const CatalogueColumn* find(const std::string& column) const;
};

// Schemas of the plant; a name without schema belongs to KELMO.
const std::vector<std::string>& plantSchemas();

// Turns a written name (table, index, sequence) into "SCHEMA.NAME"; a name of
// more than two parts is ORA-00903.
std::string qualifiedName(const sql::Name& name, int position = -1);

// New objects go only into the plant's schemas (ORA-01918 otherwise).
void requirePlantSchema(const std::string& qualified);

class Catalogue {
public:
    // Loads the catalogue; an empty file gets the catalogue's own tables, a
    // database of another program is refused (ORA-01122).
    void load(sqlite3* db);

    const CatalogueTable* table(const std::string& qualified) const;
    bool hasSequence(const std::string& qualified) const;
    bool hasIndex(const std::string& qualified) const;
    std::vector<const CatalogueTable*> temporaryTables() const;

    // The plant schemas granted to `role` (upper case): every table and
    // sequence in them, present and future.
    std::set<std::string> schemasGrantedTo(const std::string& role) const;

    // A copy holding only the objects whose qualified names `visible` accepts:
    // what one kind of session may know of. To it the others do not exist.
    Catalogue visiblePart(const std::function<bool(const std::string& qualified)>& visible) const;

    // For a back-end that reads its catalogue from its own storage.
    void clear();
    void addTableEntry(CatalogueTable table);
    void addSequenceEntry(const std::string& qualified);
    void addIndexEntry(const std::string& qualified);
    void addSchemaGrantEntry(const std::string& schema, const std::string& role);

    // Record DDL in the file; the caller runs them inside the DDL's transaction.
    static void addTable(sqlite3* db, const CatalogueTable& table);
    static void removeTable(sqlite3* db, const std::string& qualified);
    static void addSequence(sqlite3* db, const std::string& qualified, double start, double increment);
    static void removeSequence(sqlite3* db, const std::string& qualified);
    static void addSchemaGrant(sqlite3* db, const std::string& schema, const std::string& role);

private:
    std::map<std::string, CatalogueTable> tables_;
    std::map<std::string, bool> sequences_;
    std::map<std::string, bool> indexes_;
    std::map<std::string, std::set<std::string>> schemaGrants_;  // role → schemas
};

// A column's Oracle type as the catalogue stores it ("NUMBER(12,3)", "DATE",
// "VARCHAR2"), and back.
std::string storedTypeName(const CatalogueColumn& column);
void readStoredType(const std::string& name, CatalogueColumn& column);

// Runs SQL that the engine wrote itself; a failure is the Oracle error for it.
void runInternal(sqlite3* db, const std::string& sql);

}  // namespace engine
