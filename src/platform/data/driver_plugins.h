// Database drivers built as plugins, so that a host that registers no driver
// still reaches one: the driver NAME is looked for as libplantdriver_name.so (the
// name in lower case) in each absolute folder of $LABELLOOKUP_DRIVER_PATH
// (separated by ':'; relative ones are ignored), then beside the data access
// layer's own library.
//
// A plugin defines plantdriver_create(), which makes a new driver of that name.
// A loaded plugin stays loaded for the life of the process: its driver does.
#pragma once

#include "platform/data/driver.h"

#include <QString>
#include <QStringList>

#include <memory>

extern "C" DATAACCESS_EXPORT data::Driver* plantdriver_create();

namespace data {

// The folders searched, in order.
QStringList driverPluginFolders();

// The driver of the plugin for `name`; null when no folder holds one (or the
// name could not be a file name). A plugin that cannot be loaded, or makes no
// driver of that name, throws DatabaseError naming its file; so does a folder
// searched, or the plugin file, that another user may change (writable by its
// group or everyone, or owned by another user than this one or root).
std::unique_ptr<Driver> loadDriverPlugin(const QString& name);

}  // namespace data
