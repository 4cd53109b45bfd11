// The one table of the engine's support functions: Oracle's scalar functions a
// statement may call by name, and the helpers the translator calls itself. The
// translator checks calls and prints them from it; the SQLite connection
// registers its ora_* functions from it; the PostgreSQL support script defines
// the same names.
#pragma once

#include "platform/engine/sql_type.h"

#include <span>
#include <string_view>

namespace engine {

struct SupportFunction {
    std::string_view oracleName;  // as a statement calls it ("SUBSTR"); empty for a helper
    // The function the SQLite back-end calls: an ora_* function of the library,
    // or one of SQLite's own ("abs").
    std::string_view sqliteName;
    // The function the PostgreSQL back-end calls: empty for the same name in the
    // engine's support schema, else a built-in of the server ("abs").
    std::string_view postgresName;
    SqlType result = SqlType::Unknown;
    int fewestArguments = 0;
    int mostArguments = 0;
    bool textFirst = false;  // the first argument is read as text
};

std::span<const SupportFunction> supportFunctions();
// The function a statement calls by that Oracle name; null when it is none of them.
const SupportFunction* oracleFunction(std::string_view oracleName);
// The function of that SQLite name; null when the table has none.
const SupportFunction* supportFunction(std::string_view sqliteName);

}  // namespace engine
