// One session's connection to where the plant is kept: the embedded file or
// the plant server. A session's statement flow (translation, all-or-nothing
// statements, DDL, roles) is the same on both; what differs is behind this.
#pragma once

#include "platform/engine/catalogue.h"
#include "platform/engine/dialect.h"
#include "platform/engine/translator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A query's rows as the back-end reads them.
class ResultCursor : public data::Cursor {
public:
    // Reads the whole result now, throwing its failure here.
    virtual void readAll() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual const Dialect& dialect() const = 0;

    // Before each statement the session runs (not those its stored routines run).
    virtual void beforeStatement() = 0;

    virtual bool inTransaction() const = 0;
    // Starts a transaction that writes `object`, waiting for the lock as writers do.
    virtual void beginWrite(const std::string& object) = 0;
    // The engine's own transaction control (SAVEPOINT, RELEASE).
    virtual void run(const std::string& sql) = 0;
    virtual void commit() = 0;
    // Undoes the open transaction, if the back-end has not already. Like
    // rollbackTo, it leaves every sequence as far as the transaction took it.
    virtual void rollback() = 0;
    virtual void rollbackTo(const std::string& savepoint) = 0;

    // `binds` follow the statement's markers.
    virtual std::unique_ptr<ResultCursor> query(const BackendStatement& statement, const std::vector<Value>& binds) = 0;
    virtual std::int64_t write(const BackendStatement& statement, const std::vector<Value>& binds) = 0;
    // The one row of a SELECT (a call's arguments); values of no known type as they come.
    virtual std::vector<Value> row(const BackendStatement& statement, const std::vector<Value>& binds) = 0;

    // Creates or drops what a DDL tree says, inside the caller's transaction.
    virtual void executeDdl(const Catalogue& visible, const sql::Statement& ddl) = 0;
    virtual void grantSchema(const std::string& schema, const std::string& role) = 0;
    virtual void loadCatalogue(Catalogue& catalogue) = 0;
    // Changes whenever any connection changed the catalogue.
    virtual std::int64_t catalogueVersion() = 0;

    // The plant server checks logins and role passwords itself (SET ROLE runs
    // there); the file leaves them to the checks the database installed.
    virtual bool checksRoles() const = 0;
    // Enables `role` after checking its password: ORA-01979 when it does not match.
    virtual void setRole(const std::string& role, const std::string& password) = 0;
    // Leaves the session without any role (SET ROLE NONE).
    virtual void disableRoles() = 0;

    // The server's own logins and password-protected roles; ORA-03001 where
    // the plant keeps them in its tables instead (the file).
    virtual void createLogin(const std::string& user, const std::string& password) = 0;
    virtual void setRolePassword(const std::string& role, const std::string& password, int iterations) = 0;
    virtual void grantRole(const std::string& role, const std::string& user) = 0;

    // The session's rights changed: nothing prepared under the old ones is reused.
    virtual void rightsChanged() = 0;
};

}  // namespace engine
