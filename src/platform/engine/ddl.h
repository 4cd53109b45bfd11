// Oracle DDL: checks a CREATE or DROP against the catalogue, then has the
// back-end make or remove the object and record it in its catalogue.
#pragma once

#include "platform/engine/ast.h"
#include "platform/engine/catalogue.h"

#include <string>
#include <vector>

struct sqlite3;

namespace engine {

// A checked foreign key: the parent's qualified name and columns.
struct ResolvedForeignKey {
    std::vector<std::string> columns;
    std::string parent;
    std::vector<std::string> parentColumns;  // empty: the parent's primary key
};

// A checked CREATE TABLE: every name resolved, every rule of Oracle met.
struct TableDefinition {
    CatalogueTable table;
    std::vector<std::string> declaredTypes;  // per column, as written ("CHAR(3)")
    std::vector<std::string> primaryKey;
    std::vector<std::vector<std::string>> uniqueKeys;
    std::vector<ResolvedForeignKey> foreignKeys;
};

// Where checked DDL lands; each back-end makes the objects its own way and
// records them in its catalogue, within the caller's transaction.
class DdlTarget {
public:
    virtual ~DdlTarget() = default;
    virtual void createTable(const TableDefinition& definition) = 0;
    virtual void createIndex(const std::string& index, const std::string& table,
                             const std::vector<std::string>& columns, bool unique) = 0;
    virtual void createSequence(const std::string& sequence, double start, double increment) = 0;
    virtual void dropTable(const std::string& table) = 0;
    virtual void dropIndex(const std::string& index) = 0;
    virtual void dropSequence(const std::string& sequence) = 0;
};

// Runs CREATE/DROP of tables, indexes and sequences. The caller wraps it in a
// transaction and reloads the catalogue afterwards.
void executeDdl(DdlTarget& target, const Catalogue& catalogue, const sql::Statement& statement);

// For a session that does not own the plant: the plant's structure is its
// owner's, and a role's rights to its data never give CREATE, DROP or an index
// (Oracle: only the owner, or ANY privileges, change another's schema). The
// names are checked as for the owner, against what the session sees (ORA-00942
// for what it cannot see); what passes is refused with ORA-01031.
void refuseDdlOfAnotherOwner(const Catalogue& visible, const sql::Statement& statement);

// The embedded file's target.
void executeDdl(sqlite3* db, const Catalogue& catalogue, const sql::Statement& statement);

}  // namespace engine
