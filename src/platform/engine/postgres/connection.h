// A connection to a plant server (PostgreSQL through libpq): statements with
// text parameters, COPY, and every failure as the Oracle error a terminal
// would have seen from the plant's Oracle server.
#pragma once

#include "platform/data/driver.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace engine::postgres {

// A value as libpq sends and receives it; nullopt is NULL.
using Text = std::optional<std::string>;

// True for "postgresql://..." and "postgres://..." (a plant server rather than a file).
bool isServerAddress(std::string_view text);

// The server as errors and logs name it: "host:port/database", never the user
// or a password. Throws ORA-12154 for an address libpq cannot read.
std::string serverName(const std::string& address);

// Fails as opening would when nothing answers at `address` (ORA-12541, or
// ORA-12154 for an address libpq cannot read), without logging in.
void requireServer(const std::string& address);

// Appends `text` as COPY's text format writes a value (backslash escapes).
void appendCopyText(std::string& out, std::string_view text);

// One finished statement's rows, all in memory.
class Result {
public:
    int rows() const;
    int columns() const;
    std::string columnName(int column) const;
    unsigned columnType(int column) const;  // the type's oid
    bool isNull(int row, int column) const;
    std::string_view text(int row, int column) const;
    Text value(int row, int column) const;
    std::int64_t rowsAffected() const;  // INSERT, UPDATE, DELETE, COPY

private:
    friend class Connection;
    struct Free {
        void operator()(pg_result* result) const;
    };
    explicit Result(pg_result* result) : result_(result) {}
    std::unique_ptr<pg_result, Free> result_;
};

class Connection {
public:
    // Opens the server at `address`; `user`, `password` and `database`, when
    // given, replace what the address holds. Unreachable server: ORA-12541 naming it; unknown
    // database: ORA-12514; refused login: ORA-01017; a login the server's
    // access rules keep out from this computer: ORA-12537 naming from where.
    static std::unique_ptr<Connection> open(const std::string& address, const std::string& user = {},
                                            const std::string& password = {}, const std::string& database = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One statement, parameters as $1, $2, ...: of the types' oids in `types`
    // where given (0 or none: of server-inferred types).
    Result execute(const std::string& sql, const std::vector<Text>& parameters = {},
                   const std::vector<unsigned>& types = {});
    // The same for a statement a session runs again and again: prepared once per
    // connection, so the server parses and plans it once rather than at every run.
    Result executePrepared(const std::string& sql, const std::vector<Text>& parameters = {});
    // Drops the prepared statements (after DDL, whose tables their plans may no longer fit).
    void forgetPrepared();
    // Statements without parameters or result, ';'-separated.
    void run(const std::string& sql);

    // A query's rows as the server makes them, one at a time, so that the first
    // come before the last is made. While they are not all read, any other
    // statement on the connection first reads the rest into memory. Inside a
    // transaction, the query's failure leaves the transaction going on.
    class Rows {
    public:
        // Fails here as execute() does when the server refuses the query before its first row.
        Rows(Connection& connection, const std::string& sql, const std::vector<Text>& parameters);
        ~Rows();  // rows not yet made: the server stops the query
        Rows(const Rows&) = delete;
        Rows& operator=(const Rows&) = delete;
        // The next row, as a result of one row; nullopt after the last. The
        // query's failure after its first row comes here, where its row would have.
        std::optional<Result> next();
        // Reads every row now, throwing the query's failure here.
        void readAll();

    private:
        friend class Connection;
        void start(const std::string& sql, const std::vector<Text>& parameters);
        std::optional<Result> receive();
        void readRest();
        void end();
        Connection* connection_;  // null once the query ended or the connection closed
        bool inTransaction_;  // whether a transaction was open when the query started
        std::deque<Result> readAhead_;
        std::optional<data::DatabaseError> failure_;  // met while reading ahead
    };

    // True once the server went away; every later call fails with ORA-03114.
    bool lost() const;
    bool inTransaction() const;  // a transaction is open (or failed and not yet ended)
    int serverProcess() const;
    // What the server stores of `role`'s password (SCRAM), made here so that
    // the password itself never travels.
    std::string passwordVerifier(const std::string& password, const std::string& role);  // the server process of this connection (Oracle's session id)
    const std::string& server() const { return server_; }

    // Sends rows to `COPY ... FROM STDIN` in text format, buffered.
    class Copy {
    public:
        Copy(Connection& connection, const std::string& copyStatement);
        ~Copy();  // unfinished: the server drops what was sent
        Copy(const Copy&) = delete;
        Copy& operator=(const Copy&) = delete;
        void row(const std::vector<Text>& values);
        // Rows already in COPY's text format, each ended by a line break.
        void text(std::string_view rows);
        std::int64_t finish();  // the rows the server took

    private:
        void flush();
        Connection& connection_;
        std::string buffer_;
        bool open_ = true;
    };

private:
    Connection(pg_conn* connection, std::string server);
    [[noreturn]] void fail(pg_result* result);
    void requireConnected() const;
    pg_result* check(pg_result* result);
    void readOpenRows();
    Result runPrepared(const std::string& name, const std::vector<Text>& parameters);
    const std::string& preparedName(const std::string& sql, size_t parameterCount);
    bool forgetStalePlan(const std::string& sql, const data::DatabaseError& failure);
    pg_conn* connection_;
    Rows* openRows_ = nullptr;  // a query whose rows are not all read
    std::string server_;
    std::unordered_map<std::string, std::string> prepared_;  // statement text -> its name on the server
    std::uint64_t preparedCount_ = 0;                        // names are never reused
};

// The Oracle error for what the server reported: SQLSTATE, its message and,
// where the server gives them, the object's schema, table, column and constraint.
struct ServerError {
    std::string sqlState;
    std::string message;
    std::string schema;
    std::string table;
    std::string column;
    std::string constraint;
};
data::DatabaseError oracleError(const ServerError& error);

}  // namespace engine::postgres
