// Oracle DDL: changes the SQLite schema and records the Oracle types in the catalogue.
#pragma once

#include "platform/engine/ast.h"
#include "platform/engine/catalogue.h"

struct sqlite3;

namespace engine {

// Runs CREATE/DROP of tables, indexes and sequences. The caller wraps it in a
// transaction and reloads the catalogue afterwards.
void executeDdl(sqlite3* db, const Catalogue& catalogue, const sql::Statement& statement);

}  // namespace engine
