// Finding and loading driver plugins.
#include "platform/data/driver_plugins.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <dlfcn.h>

namespace data {
namespace {

// Letters, digits and '_' only: a driver name never reaches a path unchecked.
bool isPluginName(const QString& name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isDigit() || c == u'_' || (c.unicode() < 128 && c.isLetter());
    });
}

QString ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&ownFolder), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

std::unique_ptr<Driver> load(const QString& file, const QString& name)
{
    const std::string path = file.toStdString();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw DatabaseError("Cannot load the database driver plugin " + path + ": " + dlerror());
    auto create = reinterpret_cast<decltype(&plantdriver_create)>(dlsym(handle, "plantdriver_create"));
    if (!create) {
        dlclose(handle);
        throw DatabaseError("The database driver plugin " + path + " has no plantdriver_create");
    }
    std::unique_ptr<Driver> driver(create());
    if (!driver || QString::fromStdString(driver->name()).compare(name, Qt::CaseInsensitive) != 0)
        throw DatabaseError("The database driver plugin " + path + " makes no driver '" + name.toStdString() + "'");
    return driver;
}

}  // namespace

QStringList driverPluginFolders()
{
    QStringList folders;
    // A relative folder would load code from wherever the host happens to run.
    for (const QString& folder : qEnvironmentVariable("LABELLOOKUP_DRIVER_PATH").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    if (const QString own = ownFolder(); !own.isEmpty())
        folders << own;
    return folders;
}

std::unique_ptr<Driver> loadDriverPlugin(const QString& name)
{
    if (!isPluginName(name))
        return nullptr;
    const QString fileName = QStringLiteral("libplantdriver_") + name.toLower() + QStringLiteral(".so");
    for (const QString& folder : driverPluginFolders()) {
        const QString file = QDir(folder).filePath(fileName);
        if (QFileInfo(file).isFile())
            return load(file, name);
    }
    return nullptr;
}

}  // namespace data
