#include "small_disk.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

namespace plant_test {
namespace {

std::string diskFolder;
std::uintmax_t diskBytes = 0;
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs smallVfs;
std::map<const sqlite3_file*, bool> onTheDisk;
// Each of SQLite's own method tables, and the copy that checks for room before a write.
std::map<const sqlite3_io_methods*, std::unique_ptr<sqlite3_io_methods>> checkedMethods;
std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> realMethods;

std::uintmax_t bytesUsed()
{
    std::uintmax_t used = 0;
    for (const auto& entry : std::filesystem::directory_iterator(diskFolder))
        if (entry.is_regular_file())
            used += entry.file_size();
    return used;
}

int checkedWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    const sqlite3_io_methods* real = realMethods.at(file->pMethods);
    sqlite3_int64 size = 0;
    if (onTheDisk[file] && real->xFileSize(file, &size) == SQLITE_OK && offset + amount > size &&
        bytesUsed() + static_cast<std::uintmax_t>(offset + amount - size) > diskBytes)
        return SQLITE_FULL;
    return real->xWrite(file, data, amount, offset);
}

int openChecked(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = realVfs->xOpen(realVfs, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods)
        return rc;
    onTheDisk[file] = name && std::string(name).rfind(diskFolder, 0) == 0;
    auto& checked = checkedMethods[file->pMethods];
    if (!checked) {
        checked = std::make_unique<sqlite3_io_methods>(*file->pMethods);
        checked->xWrite = checkedWrite;
        realMethods[checked.get()] = file->pMethods;
    }
    file->pMethods = checked.get();
    return rc;
}

}  // namespace

SmallDisk::SmallDisk(const std::string& folder, std::uintmax_t bytes)
{
    if (realVfs)
        throw std::logic_error("one small disk at a time");
    diskFolder = folder;
    diskBytes = bytes;
    realVfs = sqlite3_vfs_find(nullptr);
    smallVfs = *realVfs;
    smallVfs.zName = "plant_small_disk";
    smallVfs.xOpen = openChecked;
    sqlite3_vfs_register(&smallVfs, 1);
}

SmallDisk::~SmallDisk()
{
    sqlite3_vfs_unregister(&smallVfs);
    sqlite3_vfs_register(realVfs, 1);
    realVfs = nullptr;
}

}  // namespace plant_test
