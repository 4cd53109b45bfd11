// The embedded back-end: the plant in one SQLite file.
#pragma once

#include "platform/engine/backend.h"
#include "platform/engine/engine.h"

#include <memory>
#include <string>

namespace engine {

// Makes sure the file at `path` is a plant database (or, with options.create,
// becomes one) in WAL mode. A missing file without `create`, an empty one
// unless creating, another program's database or a damaged one: an ORA- error.
void prepareSqliteFile(const std::string& path, const OpenOptions& options);

// Makes the file at `path` whole on its own, for a file no one else has open:
// whatever its write-ahead log holds is written into it, the log goes, and
// the file is checked. ORA-01653 when the disk has no room for that.
void completeSqliteFile(const std::string& path);

std::unique_ptr<Backend> connectSqlite(Session::Impl& session, const std::string& path, int lockTimeoutMs);

}  // namespace engine
