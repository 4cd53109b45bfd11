// Finding and loading driver plugins.
#include "platform/data/driver_plugins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Whether someone other than this process's user (or root) may change what is
// at `path`: it is writable by its group or by everyone, or owned by another
// user. A missing path is changed by no one.
bool othersMayChange(const QString& path)
{
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return (status.st_mode & (S_IWGRP | S_IWOTH)) || (status.st_uid != geteuid() && status.st_uid != 0);
}

// Code is loaded only from where no other user may have put it, as the dynamic
// loader's secure mode does.
void requireUnchangedByOthers(const QString& path, const char* what)
{
    if (othersMayChange(path))
        throw DatabaseError(std::string("The database driver plugin ") + what + " " + path.toStdString() +
                            " can be changed by other users than its owner: no plugin is loaded from it (let only "
                            "its owner write it, chmod go-w)");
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
        requireUnchangedByOthers(folder, "folder");
        const QString file = QDir(folder).filePath(fileName);
        if (QFileInfo(file).isFile()) {
            requireUnchangedByOthers(file, "file");
            return load(file, name);
        }
    }
    return nullptr;
}

}  // namespace data
