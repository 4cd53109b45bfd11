// libpq underneath Connection: opening with the plant's login, statements,
// COPY and the errors of a server that refused or went away.
#include "platform/engine/postgres/connection.h"

#include "platform/engine/engine.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace engine::postgres {

namespace {

constexpr size_t copyChunk = 1 << 16;
// Past this many prepared statements (ad hoc ones: plantdb sql, the search
// dialogs) a connection starts its set afresh, so a long session does not fill
// the server's memory with plans.
constexpr size_t preparedLimit = 200;

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string field(const PGresult* result, int code)
{
    const char* value = PQresultErrorField(result, code);
    return value ? value : "";
}

// Why a connection could not be made, told from libpq's message (it carries no
// SQLSTATE then): the server named, the password never.
data::DatabaseError connectError(const std::string& message, const std::string& server)
{
    if (contains(message, "password authentication failed") || contains(message, "no password supplied") ||
        (contains(message, "role \"") && contains(message, "does not exist")))
        return oraError(1017, "invalid username/password; logon denied");
    if (contains(message, "database \"") && contains(message, "does not exist"))
        return oraError(12514, "TNS:listener does not currently know of service requested in connect descriptor (" +
                                   server + ")");
    if (contains(message, "too many clients") || contains(message, "connection slots"))
        return oraError(18, "maximum number of sessions exceeded (" + server + ")");
    // The server answered, and its access rules (pg_hba.conf) keep this login
    // out from where it came: neither the address nor the password is wrong.
    if (contains(message, "pg_hba.conf")) {
        const size_t host = message.find("host \"");
        const std::string from =
            host == std::string::npos ? "this computer" : message.substr(host + 6, message.find('"', host + 6) - host - 6);
        return oraError(12537, "TNS:connection closed: the plant server " + server +
                                   " refused the login from " + from +
                                   " by its access rules (pg_hba.conf); its administrator must allow it");
    }
    if (contains(message, "starting up") || contains(message, "shutting down"))
        return oraError(1033, "ORACLE initialization or shutdown in progress (" + server + ")");
    return oraError(12541, "TNS:no listener: cannot reach the plant server " + server + " (" + firstLine(message) + ")");
}

// COPY's text format: \N for NULL.
void appendCopyField(std::string& out, const Text& value)
{
    if (value)
        appendCopyText(out, *value);
    else
        out += "\\N";
}

}  // namespace

void appendCopyText(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

bool isServerAddress(std::string_view text)
{
    return text.substr(0, 13) == "postgresql://" || text.substr(0, 11) == "postgres://";
}

namespace {

// The address's settings by keyword (host, port, dbname, options...), those it gives.
std::unordered_map<std::string, std::string> addressSettings(const std::string& address)
{
    char* ignored = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.c_str(), &ignored);
    PQfreemem(ignored);  // its text may quote the password
    if (!options || !isServerAddress(address)) {
        PQconninfoFree(options);
        throw oraError(12154, "TNS:could not resolve the connect identifier specified: not a plant server address");
    }
    std::unordered_map<std::string, std::string> settings;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val && *o->val)
            settings.emplace(o->keyword, o->val);
    PQconninfoFree(options);
    return settings;
}

std::string settingOr(const std::unordered_map<std::string, std::string>& settings, const std::string& keyword,
                      const std::string& otherwise)
{
    const auto found = settings.find(keyword);
    return found == settings.end() ? otherwise : found->second;
}

}  // namespace

std::string serverName(const std::string& address)
{
    const auto settings = addressSettings(address);
    return settingOr(settings, "host", "localhost") + ":" + settingOr(settings, "port", "5432") + "/" +
           settingOr(settings, "dbname", "");
}

void requireServer(const std::string& address)
{
    const std::string server = serverName(address);
    if (PQping(address.c_str()) == PQPING_NO_RESPONSE)
        throw oraError(12541, "TNS:no listener: cannot reach the plant server " + server);
}

// ---- Result ----

void Result::Free::operator()(pg_result* result) const { PQclear(result); }
int Result::rows() const { return PQntuples(result_.get()); }
int Result::columns() const { return PQnfields(result_.get()); }
std::string Result::columnName(int column) const { return PQfname(result_.get(), column); }
unsigned Result::columnType(int column) const { return PQftype(result_.get(), column); }
bool Result::isNull(int row, int column) const { return PQgetisnull(result_.get(), row, column); }

std::string_view Result::text(int row, int column) const
{
    return {PQgetvalue(result_.get(), row, column),
            static_cast<size_t>(PQgetlength(result_.get(), row, column))};
}

Text Result::value(int row, int column) const
{
    return isNull(row, column) ? Text() : Text(std::string(text(row, column)));
}

std::int64_t Result::rowsAffected() const
{
    const char* count = PQcmdTuples(result_.get());
    return *count ? std::strtoll(count, nullptr, 10) : 0;
}

// ---- Connection ----

Connection::Connection(pg_conn* connection, std::string server)
    : connection_(connection), server_(std::move(server))
{}

Connection::~Connection()
{
    if (openRows_)
        openRows_->connection_ = nullptr;  // the rows read so far stay readable
    PQfinish(connection_);
}

std::unique_ptr<Connection> Connection::open(const std::string& address, const std::string& user,
                                             const std::string& password, const std::string& database)
{
    std::string server = serverName(address);
    // A prepared statement gets its plan for any parameters at its first run and
    // keeps it, rather than being planned for its parameters at each of its
    // first five runs: planning the lookups' larger statements costs the server
    // ten times what running them does.
    const std::string options =
        settingOr(addressSettings(address), "options", "") + " -c plan_cache_mode=force_generic_plan";
    // Later keywords override what the address says.
    std::vector<const char*> keys{"dbname", "connect_timeout", "application_name", "client_encoding", "options"};
    std::vector<const char*> values{address.c_str(), "10", "labellookup", "UTF8", options.c_str()};
    if (!user.empty()) {
        keys.push_back("user");
        values.push_back(user.c_str());
    }
    if (!password.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    if (!database.empty()) {
        keys.push_back("dbname");
        values.push_back(database.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* connection = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = connection ? PQerrorMessage(connection) : "out of memory";
        PQfinish(connection);
        throw connectError(message, server);
    }
    PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
    return std::unique_ptr<Connection>(new Connection(connection, std::move(server)));
}

bool Connection::lost() const { return PQstatus(connection_) != CONNECTION_OK; }
std::string Connection::passwordVerifier(const std::string& password, const std::string& role)
{
    requireConnected();
    char* verifier = PQencryptPasswordConn(connection_, password.c_str(), role.c_str(), "scram-sha-256");
    if (!verifier)
        throw oraError(600, "internal error code, arguments: [password], [" + firstLine(PQerrorMessage(connection_)) +
                                "]");
    std::string text = verifier;
    PQfreemem(verifier);
    return text;
}

// A query still sending rows leaves the transaction as it found it.
bool Connection::inTransaction() const
{
    return openRows_ ? openRows_->inTransaction_ : PQtransactionStatus(connection_) != PQTRANS_IDLE;
}
int Connection::serverProcess() const { return PQbackendPID(connection_); }

void Connection::requireConnected() const
{
    if (lost())
        throw oraError(3114, "not connected to ORACLE (" + server_ + ")");
}

void Connection::fail(pg_result* result)
{
    Result owned(result);
    if (!result || lost() || field(result, PG_DIAG_SQLSTATE).empty())
        throw oraError(3113, "end-of-file on communication channel (" + server_ + ": " +
                                 firstLine(PQerrorMessage(connection_)) + ")");
    throw oracleError(ServerError{field(result, PG_DIAG_SQLSTATE), field(result, PG_DIAG_MESSAGE_PRIMARY),
                                  field(result, PG_DIAG_SCHEMA_NAME), field(result, PG_DIAG_TABLE_NAME),
                                  field(result, PG_DIAG_COLUMN_NAME), field(result, PG_DIAG_CONSTRAINT_NAME)});
}

pg_result* Connection::check(pg_result* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN &&
        status != PGRES_EMPTY_QUERY)
        fail(result);
    return result;
}

void Connection::readOpenRows()
{
    if (openRows_)
        openRows_->readRest();
}

namespace {

std::vector<const char*> parameterValues(const std::vector<Text>& parameters)
{
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const Text& p : parameters)
        values.push_back(p ? p->c_str() : nullptr);
    return values;
}

}  // namespace

Result Connection::execute(const std::string& sql, const std::vector<Text>& parameters,
                           const std::vector<unsigned>& types)
{
    readOpenRows();
    requireConnected();
    const std::vector<const char*> values = parameterValues(parameters);
    std::vector<Oid> oids(types.begin(), types.end());
    oids.resize(values.size(), 0);
    return Result(check(PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()), oids.data(),
                                     values.data(), nullptr, nullptr, 0)));
}

Result Connection::executePrepared(const std::string& sql, const std::vector<Text>& parameters)
{
    readOpenRows();
    requireConnected();
    try {
        return runPrepared(preparedName(sql, parameters.size()), parameters);
    } catch (const data::DatabaseError& e) {
        if (!forgetStalePlan(sql, e))
            throw;
        return runPrepared(preparedName(sql, parameters.size()), parameters);
    }
}

// Another session made a table of the statement again with other column types:
// the server refuses the old statement's plan. Outside a transaction it is
// prepared anew at once; inside, at its next run (the transaction failed already).
bool Connection::forgetStalePlan(const std::string& sql, const data::DatabaseError& failure)
{
    if (lost() || std::string(failure.what()).find("cached plan must not change result type") == std::string::npos)
        return false;
    prepared_.erase(sql);
    return !inTransaction();
}

const std::string& Connection::preparedName(const std::string& sql, size_t parameterCount)
{
    if (const auto found = prepared_.find(sql); found != prepared_.end())
        return found->second;
    if (prepared_.size() >= preparedLimit)
        forgetPrepared();
    std::string name = "plant_" + std::to_string(++preparedCount_);
    Result(check(PQprepare(connection_, name.c_str(), sql.c_str(), static_cast<int>(parameterCount), nullptr)));
    return prepared_.emplace(sql, std::move(name)).first->second;
}

Result Connection::runPrepared(const std::string& name, const std::vector<Text>& parameters)
{
    const std::vector<const char*> values = parameterValues(parameters);
    return Result(check(PQexecPrepared(connection_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                       nullptr, nullptr, 0)));
}

void Connection::forgetPrepared()
{
    if (prepared_.empty())
        return;
    run("DEALLOCATE ALL");
    prepared_.clear();
}

void Connection::run(const std::string& sql)
{
    readOpenRows();
    requireConnected();
    Result(check(PQexec(connection_, sql.c_str())));
}

// ---- Rows ----

Connection::Rows::Rows(Connection& connection, const std::string& sql, const std::vector<Text>& parameters)
    : connection_(&connection)
{
    connection.readOpenRows();
    connection.requireConnected();
    inTransaction_ = connection.inTransaction();
    if (inTransaction_)
        connection.run("SAVEPOINT plant_rows");
    try {
        start(sql, parameters);
    } catch (const data::DatabaseError& e) {
        if (!connection.forgetStalePlan(sql, e))
            throw;
        connection_ = &connection;
        start(sql, parameters);
    }
}

void Connection::Rows::start(const std::string& sql, const std::vector<Text>& parameters)
{
    Connection& connection = *connection_;
    const std::string* name = nullptr;
    try {
        name = &connection.preparedName(sql, parameters.size());
    } catch (const data::DatabaseError&) {
        // Refused before it ran: inside a transaction, as any failing query, it ends
        // the server's transaction but not Oracle's.
        end();
        if (inTransaction_ && !connection.lost())
            connection.run("ROLLBACK TO plant_rows; RELEASE plant_rows");
        throw;
    }
    const std::vector<const char*> values = parameterValues(parameters);
    if (!PQsendQueryPrepared(connection.connection_, name->c_str(), static_cast<int>(values.size()), values.data(),
                             nullptr, nullptr, 0))
        connection.fail(nullptr);
    PQsetSingleRowMode(connection.connection_);
    connection.openRows_ = this;
    if (std::optional<Result> first = receive())
        readAhead_.push_back(std::move(*first));
}

Connection::Rows::~Rows()
{
    if (!connection_)
        return;
    // Stopped rather than read to its end, which may be far or never.
    if (PGcancel* cancel = PQgetCancel(connection_->connection_)) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }
    while (PGresult* result = PQgetResult(connection_->connection_))
        PQclear(result);
    Connection& connection = *connection_;
    end();
    try {
        if (inTransaction_ && !connection.lost())
            connection.run("ROLLBACK TO plant_rows; RELEASE plant_rows");
    } catch (const data::DatabaseError&) {
        // the server went away: the next statement finds out
    }
}

std::optional<Result> Connection::Rows::next()
{
    if (!readAhead_.empty()) {
        Result row = std::move(readAhead_.front());
        readAhead_.pop_front();
        return row;
    }
    if (failure_) {
        const data::DatabaseError failure = std::move(*failure_);
        failure_.reset();
        throw failure;
    }
    return receive();
}

void Connection::Rows::readAll()
{
    readRest();
    if (failure_) {
        const data::DatabaseError failure = std::move(*failure_);
        failure_.reset();
        throw failure;
    }
}

void Connection::Rows::readRest()
{
    try {
        while (std::optional<Result> row = receive())
            readAhead_.push_back(std::move(*row));
    } catch (const data::DatabaseError& e) {
        failure_ = e;
    }
}

// The server's next row; at the end, what it says after the last (a failure is thrown).
std::optional<Result> Connection::Rows::receive()
{
    if (!connection_)
        return std::nullopt;
    PGresult* result = PQgetResult(connection_->connection_);
    if (result && PQresultStatus(result) == PGRES_SINGLE_TUPLE)
        return Result(result);
    Result last(result);
    while (PGresult* after = PQgetResult(connection_->connection_))
        PQclear(after);
    Connection& connection = *connection_;
    end();
    std::optional<data::DatabaseError> failure;
    try {
        Result(connection.check(last.result_.release()));
    } catch (const data::DatabaseError& e) {
        failure = e;
    }
    // A failing query ends the server's transaction, Oracle's goes on.
    if (inTransaction_ && !connection.lost())
        connection.run(failure ? "ROLLBACK TO plant_rows; RELEASE plant_rows" : "RELEASE plant_rows");
    if (failure)
        throw *failure;
    return std::nullopt;
}

void Connection::Rows::end()
{
    connection_->openRows_ = nullptr;
    connection_ = nullptr;
}

// ---- Copy ----

Connection::Copy::Copy(Connection& connection, const std::string& copyStatement) : connection_(connection)
{
    connection_.readOpenRows();
    connection_.requireConnected();
    Result started(connection_.check(PQexec(connection_.connection_, copyStatement.c_str())));
    if (PQresultStatus(started.result_.get()) != PGRES_COPY_IN)
        throw oraError(600, "internal error code, arguments: [not a COPY FROM STDIN statement]");
}

Connection::Copy::~Copy()
{
    if (!open_)
        return;
    PQputCopyEnd(connection_.connection_, "abandoned");
    while (PGresult* result = PQgetResult(connection_.connection_))
        PQclear(result);
}

void Connection::Copy::row(const std::vector<Text>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            buffer_ += '\t';
        appendCopyField(buffer_, values[i]);
    }
    buffer_ += '\n';
    if (buffer_.size() >= copyChunk)
        flush();
}

void Connection::Copy::text(std::string_view rows)
{
    flush();
    for (size_t at = 0; at < rows.size(); at += copyChunk) {
        const std::string_view part = rows.substr(at, copyChunk);
        if (PQputCopyData(connection_.connection_, part.data(), static_cast<int>(part.size())) != 1)
            connection_.fail(nullptr);
    }
}

void Connection::Copy::flush()
{
    if (!buffer_.empty() &&
        PQputCopyData(connection_.connection_, buffer_.data(), static_cast<int>(buffer_.size())) != 1)
        connection_.fail(nullptr);
    buffer_.clear();
}

std::int64_t Connection::Copy::finish()
{
    flush();
    open_ = false;
    if (PQputCopyEnd(connection_.connection_, nullptr) != 1)
        connection_.fail(nullptr);
    PGresult* last = PQgetResult(connection_.connection_);
    while (PGresult* more = PQgetResult(connection_.connection_))
        PQclear(more);
    return Result(connection_.check(last)).rowsAffected();
}

}  // namespace engine::postgres
