// A small disk for the plant files of one folder: SQLite reads and writes them
// as ever, but a write that would make the folder's files take more than the
// disk holds fails as on a full disk. SQLite's default file access while it lives.
#pragma once

#include <cstdint>
#include <string>

namespace plant_test {

class SmallDisk {
public:
    SmallDisk(const std::string& folder, std::uintmax_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
};

}  // namespace plant_test
