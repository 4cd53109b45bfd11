// Runs a parsed PL/SQL block on a session: the procedural part here, each SQL
// statement and each expression on the session's back-end with the variables
// bound, so a block answers the same on the file and on the server.
#pragma once

#include "platform/engine/plsql_tree.h"
#include "platform/engine/session_impl.h"

#include <functional>

namespace engine::plsql {

// Ends the session's transaction for the block's COMMIT (true) or ROLLBACK.
using EndTransaction = std::function<void(bool commit)>;

// Runs the block inside the caller's statement guard: an exception it leaves
// unhandled is thrown as its ORA- error with the line it came from (ORA-06512),
// and undoes what the block did since its start or its last COMMIT.
// Returns the rows its SQL statements wrote.
std::int64_t run(Session::Impl& session, const Program& program, const Parameters& parameters,
                 const EndTransaction& endTransaction);

}  // namespace engine::plsql
