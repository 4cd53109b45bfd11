// NUMBER values in SQLite: a stored or computed NUMBER is a BLOB of Oracle's
// bytes (Decimal::encode), so that SQLite's own comparisons, indexes, sorting,
// DISTINCT, MIN and MAX order them as numbers. SQLite's own integers and reals
// (COUNT, ROW_NUMBER, a date difference) and text are read as NUMBERs too.
#pragma once

#include "platform/engine/functions/decimal.h"

struct sqlite3_context;
struct sqlite3_value;

namespace engine {

// The value as a NUMBER: ORA-01722 for text or bytes that are not one; NULL reads as zero.
Decimal numberValue(sqlite3_value* value);
void resultNumber(sqlite3_context* context, const Decimal& value);

}  // namespace engine
