// The driver list of the process.
#include "platform/data/driver_registry.h"

#include "platform/data/driver_plugins.h"

#include <vector>

namespace data {
namespace {

std::vector<std::unique_ptr<Driver>>& drivers()
{
    static std::vector<std::unique_ptr<Driver>> list;
    return list;
}

Driver* lookUp(const QString& name)
{
    for (auto& driver : drivers())
        if (QString::fromStdString(driver->name()).compare(name, Qt::CaseInsensitive) == 0)
            return driver.get();
    return nullptr;
}

}  // namespace

void registerDriver(std::unique_ptr<Driver> driver)
{
    const QString name = QString::fromStdString(driver->name());
    if (lookUp(name))
        throw DatabaseError("Database driver '" + name.toStdString() + "' is already registered");
    drivers().push_back(std::move(driver));
}

Driver& findDriver(const QString& name)
{
    if (Driver* driver = lookUp(name))
        return *driver;
    if (std::unique_ptr<Driver> plugin = loadDriverPlugin(name)) {
        drivers().push_back(std::move(plugin));
        return *drivers().back();
    }
    throw DatabaseError("Unknown database driver '" + name.toStdString() + "' (no plugin in " +
                        driverPluginFolders().join(u':').toStdString() + ")");
}

}  // namespace data
