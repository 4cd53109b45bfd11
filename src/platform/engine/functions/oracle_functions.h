// Oracle's built-in scalar functions (SUBSTR, TO_CHAR, TRUNC, ...) as SQLite user
// functions named ora_*, the targets of the engine's translated statements.
#pragma once

#include "platform/engine/functions/oracle_values.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

// What the functions read from the session at every call. The engine owns it and
// may change it between statements (NLS_DATE_FORMAT, the statement's SYSDATE).
struct FunctionSettings {
    std::string dateFormat{kDefaultDateFormat};  // NLS_DATE_FORMAT
    // Today's local date and time as a day count; TO_DATE takes missing year and
    // month from it. Empty means the machine's local clock.
    std::function<double()> now;
};

// Registers every ora_* function on the connection with default settings. Throws
// OracleError when SQLite refuses one.
void registerOracleFunctions(sqlite3* db);
// The same, reading `settings` at each call; the connection keeps a reference.
void registerOracleFunctions(sqlite3* db, std::shared_ptr<const FunctionSettings> settings);

// LISTAGG's aggregate, ora_listagg (registered with the others).
void registerListAggregate(sqlite3* db);

}  // namespace engine
