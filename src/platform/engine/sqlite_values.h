// Conversions between SQLite's values and the engine's: binding, reading
// result columns by their Oracle type, and SQLite failures as Oracle errors.
#pragma once

#include "platform/engine/catalogue.h"
#include "platform/engine/engine.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace engine {

// Binds as Oracle stores: an empty text is NULL; a whole number is bound as an
// integer so that it compares with text columns as Oracle's TO_CHAR would write it.
void bindValue(sqlite3_stmt* statement, int index, const Value& value);

Value columnValue(sqlite3_stmt* statement, int column, SqlType type);
ColumnType columnType(SqlType type);

// A stored function's argument; `type` is the letter the translator passed
// (N number, D date, T text).
Value argumentValue(sqlite3_value* value, char type);
void resultValue(sqlite3_context* context, const Value& value);
char typeLetter(SqlType type);

// The connection's last failure as an Oracle error. `deleting` tells a child
// row blocking a delete (ORA-02292) from a missing parent (ORA-02291).
data::DatabaseError sqliteError(sqlite3* db, bool deleting = false);

}  // namespace engine
