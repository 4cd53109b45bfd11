// Binds a parsed statement to the catalogue and writes it in a back-end's
// dialect with Oracle's semantics (see the notes in translator.cpp).
#pragma once

#include "platform/engine/ast.h"
#include "platform/engine/catalogue.h"
#include "platform/engine/dialect.h"
#include "platform/engine/registry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct OutputColumn {
    std::string name;  // as Oracle reports it
    SqlType type = SqlType::Unknown;
    bool timestamp = false;  // a Date declared TIMESTAMP: EXTRACT may read its time
};

// Bind variables the engine supplies itself, named so no statement can spell them.
inline const std::string sysdateParameter = "\x01SYSDATE";
inline const std::string userParameter = "\x01USER";

struct PackageCall;

// One back-end statement: its text, which bind variable each marker takes, its result.
struct BackendStatement {
    std::string sql;
    std::vector<std::string> parameters;  // the first marker (?1, $1) is parameters[0]
    std::vector<OutputColumn> columns;    // empty for writes
    std::string advancedSequence;         // one sequence whose NEXTVAL it calls; empty when none
    // Stored package functions the back-end cannot call itself, in the order
    // the session evaluates them before running the statement.
    std::vector<PackageCall> packageCalls;
};

// A stored package function whose arguments do not depend on the row: the
// session reads `arguments` (one row, null for none), calls the function with
// them and binds its result as the statement's `parameter`.
struct PackageCall {
    int function = -1;  // the registry id
    std::string parameter;
    std::shared_ptr<const BackendStatement> arguments;
};

struct Translation {
    enum class Kind { Query, Write, Ddl, SetRole, Commit, Rollback } kind = Kind::Query;
    BackendStatement statement;       // Query, Write
    std::shared_ptr<const sql::Statement> tree;  // Ddl, SetRole: run from the tree
    // What a write, DDL or NEXTVAL query changes ("KELMO.T"), named when its lock cannot be had.
    std::string object;
};

// Throws the Oracle error for a statement it cannot bind (ORA-00942, ORA-00904, ...).
Translation translate(std::shared_ptr<const sql::Statement> statement, const Catalogue& catalogue,
                      const Registry& registry, const Dialect& dialect);

}  // namespace engine
