// The plant database engine: Oracle-dialect SQL and PL/SQL blocks run on an
// SQLite database file. Plain C++ (no Qt); every failure is a data::DatabaseError
// whose code is the Oracle error number (942 for ORA-00942) and whose text starts
// with "ORA-nnnnn: ".
//
// Threads: a Database may be shared; a Session and its cursors belong to one
// thread at a time.
#pragma once

#include "platform/data/driver.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using data::Column;
using data::ColumnType;
using data::DatabaseError;
using data::DateTimeValue;
using data::Parameters;
using data::Value;

class Session;
class DatabaseState;
struct Login;

// Local date and time as a day count from 1899-12-30 (the value SYSDATE gives).
using Clock = std::function<double()>;

// A stored procedure of a package, called from `BEGIN pkg.proc(:x); END;`.
// Arguments arrive as evaluated (dates as DateTimeValue, numbers as double).
// Throw DatabaseError to fail the call; the whole block is then undone.
using Procedure = std::function<void(Session&, const std::vector<Value>& arguments)>;

// A stored function, usable wherever an expression is (`select pkg.f(:1) x from
// dual`, also without parentheses when it takes no argument). It may run SQL on
// the session it receives.
using Function = std::function<Value(Session&, const std::vector<Value>& arguments)>;

// Checks a login when a session connects; false refuses it with ORA-01017.
// It runs on the new session, so it may query the database.
using LoginCheck = std::function<bool(Session&, std::string_view user, std::string_view password)>;

// Checks `SET ROLE role IDENTIFIED BY password`; false refuses it with ORA-01979.
// The password has been checked to be a plain identifier; the role name is upper-cased.
using RoleCheck = std::function<bool(Session&, std::string_view role, std::string_view password)>;

struct OpenOptions {
    bool create = false;        // create the file when it does not exist, or fill an empty one
    int lockTimeoutMs = 5000;   // a write waits this long for another's lock, then fails with ORA-00054
};

// How many rows a function's same query (see Database::registerFunction) may give.
enum class SameQueryRows { Any, AtMostOne };

// One plant database (a file or a server) plus what every session on it shares: the stored
// packages, the login and role checks and the clock.
class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens (or creates) the file, or the plant server at a "postgresql://"
    // address. A missing file without `create`, a file that is not a database,
    // a damaged one or a server that does not answer is an ORA- error.
    static std::shared_ptr<Database> open(const std::string& location, OpenOptions options = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Names are schema-qualified ("KELMO.PKG_KELMO.SET_EMPRESA") and match in any
    // letter case. Register before connecting sessions.
    void registerProcedure(const std::string& qualifiedName, Procedure procedure);
    // `sameQuery`, when given: an Oracle scalar query over the arguments :1..:n
    // giving the function's value, run in the call's place by a back-end whose
    // statements cannot call the function, so that it may take the row's values.
    // `AtMostOne` says it looks its row up by a key: the back-end may then join it
    // to the rows and look each key up once, not once per row.
    void registerFunction(const std::string& qualifiedName, ColumnType resultType, Function function,
                          const std::string& sameQuery = {}, SameQueryRows sameQueryRows = SameQueryRows::Any);

    // Tables ("KELMO.USUARIO_BANCO") that only owner sessions and the login and
    // role checks may read or write; to any other statement they do not exist
    // (ORA-00942), whatever role is enabled. Set before connecting sessions.
    void setPrivateTables(const std::vector<std::string>& qualifiedNames);

    void setLoginCheck(LoginCheck check);
    void setRoleCheck(RoleCheck check);
    void setClock(Clock clock);  // defaults to the machine's local time

    // A session of a user; runs the login check, and without one installed refuses
    // every login (ORA-01017). It sees the plant schemas' objects only once it
    // has enabled a role they are granted to (see Session::grantSchema).
    std::unique_ptr<Session> connect(const std::string& user, const std::string& password);
    // A session for the owner of the file (tools that create or migrate it); no login.
    std::unique_ptr<Session> connectAsOwner();

    const std::string& path() const;  // the file's path or the server's address
    // A plant server: its logins and role passwords are the server's own.
    bool onServer() const;

private:
    explicit Database(std::unique_ptr<DatabaseState> state);
    std::unique_ptr<Session> openSession(const std::string& user, const Login* login);
    std::unique_ptr<DatabaseState> state_;
    friend class Session;
};

// One connection with its own transaction and session state. Implements the
// data access layer's Connection directly.
class Session : public data::Connection {
public:
    ~Session() override;

    // Runs one statement: a query, DML, DDL, COMMIT/ROLLBACK, SET ROLE or an
    // anonymous block. Parameters bind by name (":x", ":1"), without regard to
    // case. Each statement is all or nothing. Without auto-commit, writes stay in
    // the session's transaction until COMMIT or ROLLBACK.
    std::unique_ptr<data::Cursor> execute(const std::string& sql, const Parameters& parameters = {}) override;
    std::int64_t rowsAffected() const override;

    // Grants every table and sequence of a plant schema, present and future, to
    // a role: sessions of logins that enabled the role (SET ROLE) may use them;
    // to logins without it they do not exist. Owner sessions only (ORA-01031);
    // within the session's transaction.
    void grantSchema(const std::string& schema, const std::string& role);

    // The plant server's own logins and password-protected roles (owner
    // sessions only, ORA-01031). A login belongs to the whole server, and other
    // plants' terminals use it: one that exists keeps its password, which must
    // be `password` (ORA-01920 otherwise). A role's password is the plant's
    // own; `iterations` rounds of PBKDF2 are the cost of each of its checks. A
    // login is a member of the roles granted to it but has their rights only
    // after SET ROLE. On a plant file they are ORA-03001: its plant keeps logins
    // and roles in tables.
    void createLogin(const std::string& user, const std::string& password);
    void setRolePassword(const std::string& role, const std::string& password, int iterations);
    void grantRole(const std::string& role, const std::string& user);

    // Runs a script: statements ended by ';', PL/SQL blocks ended by a line holding
    // only '/'. Stops at the first failing statement (its error is thrown).
    void runScript(const std::string& script);

    // DBMS_OUTPUT: while enabled, the lines blocks write are kept until taken
    // (SQL*Plus's SET SERVEROUTPUT ON); a block may enable it too.
    void enableServerOutput(bool on);
    std::vector<std::string> takeServerOutput();

    // Stops the block this session is running, from any thread: it fails with
    // ORA-01013 at its next statement, whatever handlers it has.
    void cancel();
    // A block running longer fails with ORA-00040; zero (the default) for no limit.
    void setCallTimeLimit(std::chrono::milliseconds limit);

    // On by default: every statement outside an explicit transaction commits.
    void setAutoCommit(bool on);
    bool autoCommit() const;

    // Per-session values (current company, enabled role, NLS settings). Keys are
    // chosen by the stored packages; an unset key reads as empty. SET ROLE sets
    // "ROLE"; date conversions without a format read "NLS_DATE_FORMAT".
    std::string state(const std::string& key) const;
    void setState(const std::string& key, std::string value);

    const std::string& user() const;
    Database& database() const;

    struct Impl;  // the engine's own, opaque to callers

private:
    friend class Database;
    explicit Session(std::unique_ptr<Impl> impl);
    std::unique_ptr<data::Cursor> executeOnce(const std::string& sql, const Parameters& parameters);
    std::unique_ptr<Impl> impl_;
};

// The error Oracle would give: "ORA-nnnnn: text" with the number as code;
// `position` is an offset in the statement. For stored routines and drivers
// that answer as the engine does.
DatabaseError oraError(int code, const std::string& text, int position = -1);

// ORA-00054 for a lock not had in time, naming what the statement wanted to
// change when that is known.
DatabaseError lockNotHadInTime(const std::string& object = {});

// The code at the start of a message such as "ORA-01722: invalid number", or 0.
int oraCodeOf(const std::string& message);

// A plant as messages and logs name it: the file's path, or the server's
// "host:port/database" without the login of its address.
std::string shownLocation(const std::string& location);

// Splits a script into statements as runScript does (exposed for tools that
// run statements one by one and report each).
std::vector<std::string> splitScript(const std::string& script);

}  // namespace engine
