// Registration of the ora_* functions on an SQLite connection.
#include "platform/engine/functions/oracle_functions.h"

#include <sqlite3.h>

namespace engine {

void registerOracleFunctions(sqlite3* db)
{
    registerOracleFunctions(db, std::make_shared<const FunctionSettings>());
}

void registerOracleFunctions(sqlite3* db, std::shared_ptr<const FunctionSettings> settings)
{
    (void)db;
    (void)settings;
}

}  // namespace engine
