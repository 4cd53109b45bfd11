// The process-wide list of database drivers, looked up by name without regard
// to case. The built-in drivers are registered on first use (builtin_drivers.cpp).
#pragma once

#include "platform/data/driver.h"

#include <QString>

#include <memory>

namespace data {

// Adds a driver; a second driver of the same name is refused with DatabaseError.
DATAACCESS_EXPORT void registerDriver(std::unique_ptr<Driver> driver);

// The driver of that name; an unknown name throws DatabaseError naming it.
DATAACCESS_EXPORT Driver& findDriver(const QString& name);

}  // namespace data
