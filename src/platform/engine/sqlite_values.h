// Conversions between SQLite's values and the engine's: binding, reading
// result columns by their Oracle type (a NUMBER from Oracle's bytes), and
// SQLite failures as Oracle errors.
#pragma once

#include "platform/engine/catalogue.h"
#include "platform/engine/engine.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace engine {

// Binds as Oracle stores: an empty text is NULL; a number is bound as SQLite's
// own integer or real, which a text column compares as Oracle's TO_CHAR would
// write it; where the statement uses it as a NUMBER the translator converts it
// (ora_to_number), as it does text.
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
