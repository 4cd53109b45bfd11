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

std::unique_ptr<Backend> connectSqlite(Session::Impl& session, const std::string& path, int lockTimeoutMs);

}  // namespace engine
