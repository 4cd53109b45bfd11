// The process-wide list of database drivers, looked up by name without regard
// to case: those registered, and any other loaded from its plugin when first
// asked for (driver_plugins.h).
#pragma once

#include "platform/data/driver.h"

#include <QString>

#include <memory>

namespace data {

// Adds a driver; a second driver of the same name is refused with DatabaseError.
DATAACCESS_EXPORT void registerDriver(std::unique_ptr<Driver> driver);

// The driver of that name, registered or from its plugin; an unknown name throws
// DatabaseError naming it and the folders searched.
DATAACCESS_EXPORT Driver& findDriver(const QString& name);

}  // namespace data
