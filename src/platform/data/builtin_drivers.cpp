// The one place where built-in drivers are registered.
#include "platform/data/builtin_drivers.h"

#include "platform/data/driver_registry.h"
#include "platform/data/drivers/sqlite_driver.h"

namespace data {

void registerBuiltinDrivers()
{
    registerDriver(makeSqliteDriver());
}

}  // namespace data
