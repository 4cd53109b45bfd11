// The plant server's back-end: the plant in a PostgreSQL database.
#pragma once

#include "platform/engine/backend.h"
#include "platform/engine/engine.h"

#include <memory>
#include <string>

namespace engine {

struct Login;

// A session's connection to the server at `address`: the owner's (the
// address's own user) without a login. The server checks the login's password
// (ORA-01017). An owner connection first makes the engine's own schema and
// the plant schemas where they are missing.
std::unique_ptr<Backend> connectPostgres(Session::Impl& session, const std::string& address, const Login* login,
                                         int lockTimeoutMs);

}  // namespace engine
