// Database and Session: connections, the translation cache, statement pools,
// transactions, cursors and the bridge to the stored packages.
#include "platform/engine/engine.h"

#include "platform/engine/catalogue.h"
#include "platform/engine/ddl.h"
#include "platform/engine/functions/oracle_functions.h"
#include "platform/engine/registry.h"
#include "platform/engine/sqlite_values.h"
#include "platform/engine/translator.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

namespace engine {

namespace {

constexpr size_t translationCacheLimit = 4096;
constexpr size_t statementPoolLimit = 256;  // distinct SQL texts kept prepared per session

double localNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Days from 1899-12-30 to the local calendar date, plus the time of day.
    const std::tm epoch{0, 0, 0, 30, 11, -1, 0, 0, 0, 0, nullptr};
    std::tm day = local;
    day.tm_hour = 12;
    day.tm_min = day.tm_sec = 0;
    std::tm base = epoch;
    base.tm_hour = 12;
    const double days = std::round(std::difftime(timegm(&day), timegm(&base)) / 86400.0);
    return days + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

// The statement as its errors show it: whatever follows IDENTIFIED BY is a
// password and is masked, even in a statement that fails before it is understood.
std::string statementForErrors(const std::string& sql)
{
    const std::string upper = upperAscii(sql);
    const auto isNamePart = [&](size_t i) {
        const unsigned char c = static_cast<unsigned char>(upper[i]);
        return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
    };
    for (size_t at = upper.find("IDENTIFIED"); at != std::string::npos; at = upper.find("IDENTIFIED", at + 1)) {
        size_t i = at + 10;
        if ((at > 0 && isNamePart(at - 1)) || i >= upper.size() || !std::isspace(static_cast<unsigned char>(upper[i])))
            continue;
        while (i < upper.size() && std::isspace(static_cast<unsigned char>(upper[i])))
            ++i;
        if (upper.compare(i, 2, "BY") != 0 || (i + 2 < upper.size() && isNamePart(i + 2)))
            continue;
        return sql.substr(0, i + 2) + " ********";
    }
    return sql;
}

// Oracle's answer to a lock not had within the busy timeout, naming what the
// statement wanted to change.
data::DatabaseError lockTimeout(const std::string& object)
{
    return oraError(54, "resource busy and acquire with NOWAIT specified or timeout expired" +
                            (object.empty() ? std::string() : " (" + object + ")"));
}

class QueryCursor;

}  // namespace

// What a session may use of the plant schemas: an owner session (and the login
// and role checks) everything; a login the schemas granted to the role it
// enabled, and never the private tables.
struct Rights {
    bool everything = true;
    std::string role;                      // enabled by SET ROLE; empty when none
    std::set<std::string> grantedSchemas;  // to that role

    // Sessions with the same key see the same objects.
    std::string key() const { return everything ? "*" : "role " + role; }
};

class DatabaseState {
public:
    std::string path;
    int lockTimeoutMs = 0;
    Registry registry;
    LoginCheck loginCheck;
    RoleCheck roleCheck;
    Clock clock = localNow;

    std::set<std::string> privateTables;  // SQLite names, "KELMO.USUARIO_BANCO"

    std::mutex mutex;  // guards the catalogue, its visible parts and the translation cache
    Catalogue catalogue;
    std::map<std::string, Catalogue> visibleParts;  // by Rights::key()
    std::map<std::string, std::shared_ptr<const Translation>> translations;  // by rights key and text
    int catalogueGeneration = 0;  // counts reloads, so that sessions see when to renew their temporary tables

    // Hidden objects do not exist for the session: statements on them, their
    // columns included, fail as on a missing object (ORA-00942, never ORA-00904).
    bool sees(const Rights& rights, const std::string& qualified) const
    {
        if (rights.everything)
            return true;
        if (privateTables.count(qualified))
            return false;
        const size_t dot = qualified.find('.');
        if (dot == std::string::npos)
            return true;  // the engine's own tables, reached only through its functions
        const std::string schema = qualified.substr(0, dot);
        const auto& schemas = plantSchemas();
        return std::find(schemas.begin(), schemas.end(), schema) == schemas.end() ||
               rights.grantedSchemas.count(schema);
    }

    // The part of the catalogue a session sees; the mutex is held.
    const Catalogue& visibleCatalogue(const Rights& rights)
    {
        if (rights.everything)
            return catalogue;
        auto [it, added] = visibleParts.try_emplace(rights.key());
        if (added)
            it->second = catalogue.visiblePart([&](const std::string& name) { return sees(rights, name); });
        return it->second;
    }

    std::shared_ptr<const Translation> translation(const std::string& sql, const Rights& rights)
    {
        const std::string key = rights.key() + '\n' + sql;
        {
            std::lock_guard lock(mutex);
            auto it = translations.find(key);
            if (it != translations.end())
                return it->second;
        }
        auto tree = std::make_shared<const sql::Statement>(sql::parse(sql));
        std::lock_guard lock(mutex);
        auto result = std::make_shared<const Translation>(translate(tree, visibleCatalogue(rights), registry, sqliteDialect()));
        // DDL runs from its tree against the catalogue of the moment, and SET ROLE
        // holds a password: neither is cached.
        if (result->kind != Translation::Kind::Ddl && result->kind != Translation::Kind::SetRole) {
            if (translations.size() >= translationCacheLimit)
                translations.clear();
            translations.emplace(key, result);
        }
        return result;
    }

    void reloadCatalogue(sqlite3* db)
    {
        std::lock_guard lock(mutex);
        loadCatalogue(db);
        ++catalogueGeneration;
        visibleParts.clear();
        translations.clear();
    }

    void loadCatalogue(sqlite3* db)
    {
        catalogue.load(db);
        catalogueVersion = schemaVersion(db);
    }

    // Another connection to the file changed its tables since the catalogue was read.
    bool catalogueOutdated(sqlite3* db)
    {
        const int version = schemaVersion(db);
        std::lock_guard lock(mutex);
        return version != catalogueVersion;
    }

private:
    int catalogueVersion = 0;

    static int schemaVersion(sqlite3* db)
    {
        sqlite3_stmt* s = nullptr;
        int version = -1;
        if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            version = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return version;
    }
};

struct Session::Impl {
    std::shared_ptr<Database> database;
    DatabaseState& shared;
    Session* owner = nullptr;  // the public object, handed to stored routines
    sqlite3* db = nullptr;
    std::string user;
    std::map<std::string, std::string> state;
    std::map<std::string, double> lastSequenceValues;
    std::map<std::string, std::vector<sqlite3_stmt*>> idleStatements;
    std::set<QueryCursor*> openCursors;  // results not read to their end
    int storedCallDepth = 0;             // > 0 while a stored function runs inside a statement
    std::shared_ptr<FunctionSettings> functionSettings = std::make_shared<FunctionSettings>();
    bool autoCommit = true;
    int temporaryTablesGeneration = -1;      // the catalogue generation the TEMP copies follow
    std::vector<std::string> rowsGoAtCommit;  // temporary tables ON COMMIT DELETE ROWS
    Rights rights;
    std::int64_t rowsAffected = 0;
    double statementNow = 0;

    Impl(std::shared_ptr<Database> owner, DatabaseState& state) : database(std::move(owner)), shared(state) {}

    ~Impl()
    {
        detachOpenCursors();
        finalizeIdle();
        sqlite3_close_v2(db);
    }

    void detachOpenCursors();

    void run(const std::string& sql) { runInternal(db, sql); }

    void commit()
    {
        for (const std::string& table : rowsGoAtCommit)
            if (shared.sees(rights, table))  // a table out of sight holds no row of this session
                run("DELETE FROM temp." + quoteIdentifier(table));
        run("COMMIT");
    }

    // Each temporary table of the catalogue gets the session's own TEMP copy,
    // made from the file table's own SQL and indexes. Being of the same name,
    // the copy hides the file table from every statement of this connection.
    void copyTemporaryTables()
    {
        std::vector<std::string> tables;
        std::vector<std::string> deleteRows;
        int generation = 0;
        {
            std::lock_guard lock(shared.mutex);
            generation = shared.catalogueGeneration;
            if (generation == temporaryTablesGeneration)
                return;
            for (const CatalogueTable* table : shared.catalogue.temporaryTables()) {
                tables.push_back(table->name);
                if (table->temporary == sql::Temporary::DeleteRows)
                    deleteRows.push_back(table->name);
            }
        }
        if (tables.empty()) {
            temporaryTablesGeneration = generation;
            rowsGoAtCommit.clear();
            return;
        }
        // Copies are made for every session, whatever it may use; the statements
        // prepared before may point at the file table.
        privilegedCheck([&] {
            for (const std::string& table : tables)
                for (const std::string& definition : fileDefinitions(table))
                    run(definition);
            return true;
        });
        finalizeIdle();
        rowsGoAtCommit = std::move(deleteRows);
        temporaryTablesGeneration = generation;
    }

    // CREATE statements for a TEMP copy of a file table: the table first.
    std::vector<std::string> fileDefinitions(const std::string& table)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT type, sql FROM main.sqlite_schema WHERE tbl_name = ? AND sql IS NOT NULL"
                               " ORDER BY type = 'index'",
                               -1, &raw, nullptr) != SQLITE_OK)
            throw sqliteError(db);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
        sqlite3_bind_text(raw, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        std::vector<std::string> definitions;
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
            // SQLite keeps "CREATE TABLE name ..." and "CREATE [UNIQUE] INDEX name ...".
            const std::string keyword = type == "table" ? "TABLE " : "INDEX ";
            const size_t name = sql.find(keyword) + keyword.size();
            sql.insert(name, type == "table" ? "IF NOT EXISTS " : "IF NOT EXISTS temp.");
            if (type == "table")
                sql.insert(sql.find("TABLE "), "TEMP ");
            definitions.push_back(std::move(sql));
        }
        if (rc != SQLITE_DONE)
            throw sqliteError(db);
        return definitions;
    }

    bool inTransaction() const { return sqlite3_get_autocommit(db) == 0; }

    // Takes the file's write lock at once, waiting up to the busy timeout for
    // other writers: a lock taken later, after reads, could not wait safely.
    void beginWrite(const std::string& object)
    {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
            return;
        const int code = sqlite3_extended_errcode(db) & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw lockTimeout(object);
        throw sqliteError(db);
    }

    // Undoes the open transaction after a failure. SQLite may have rolled back
    // on its own (a full disk): then there is nothing to undo, and the failure
    // that is being reported stays the one the caller sees.
    void rollbackAfterFailure()
    {
        if (inTransaction())
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // A half-read result holds a read transaction, and with it an old view of
    // the file: reading the rest into memory ends it before the next statement,
    // which then sees what others committed and may take the write lock.
    void readAheadOpenCursors();

    void enableRole(const std::string& role)
    {
        std::set<std::string> schemas;
        {
            std::lock_guard lock(shared.mutex);
            schemas = shared.catalogue.schemasGrantedTo(role);
        }
        rights.role = role;
        rights.grantedSchemas = std::move(schemas);
        finalizeIdle();  // prepared under the rights of before
    }

    sqlite3_stmt* acquire(const std::string& sql)
    {
        auto& idle = idleStatements[sql];
        if (!idle.empty()) {
            sqlite3_stmt* s = idle.back();
            idle.pop_back();
            return s;
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            data::DatabaseError error = sqliteError(db);
            throw data::DatabaseError(error.what(), error.code(), sql);
        }
        return s;
    }

    // Runs `check` with the right to touch private tables. What it prepared
    // stays out of the pool, so that no later statement reuses its rights.
    template <typename Check>
    bool privilegedCheck(Check check)
    {
        const bool was = rights.everything;
        rights.everything = true;
        struct Restore {
            Impl& session;
            bool was;
            ~Restore()
            {
                session.rights.everything = was;
                if (!was)
                    session.finalizeIdle();
            }
        } restore{*this, was};
        return check();
    }

    void release(sqlite3_stmt* s)
    {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (idleStatements.size() >= statementPoolLimit && !idleStatements.count(sqlite3_sql(s)))
            finalizeIdle();
        idleStatements[sqlite3_sql(s)].push_back(s);
    }

    void finalizeIdle()
    {
        for (auto& [sql, statements] : idleStatements)
            for (sqlite3_stmt* s : statements)
                sqlite3_finalize(s);
        idleStatements.clear();
    }

    void bind(sqlite3_stmt* s, const BackendStatement& statement, const Parameters& parameters)
    {
        for (size_t i = 0; i < statement.parameters.size(); ++i) {
            const std::string& name = statement.parameters[i];
            const int index = static_cast<int>(i + 1);
            if (name == sysdateParameter) {
                sqlite3_bind_double(s, index, statementNow);
                continue;
            }
            if (name == userParameter) {
                sqlite3_bind_text(s, index, user.c_str(), -1, SQLITE_TRANSIENT);
                continue;
            }
            const Value* value = nullptr;
            for (const auto& [parameterName, parameterValue] : parameters)
                if (upperAscii(parameterName) == name) {
                    value = &parameterValue;
                    break;
                }
            if (!value)
                throw oraError(1008, "not all variables bound");
            bindValue(s, index, *value);
        }
    }

    // Runs a statement without result to its end.
    void runWrite(const BackendStatement& statement, const Parameters& parameters)
    {
        sqlite3_stmt* s = acquire(statement.sql);
        StatementReturn giveBack{*this, s};
        bind(s, statement, parameters);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw sqliteError(db, statement.sql.compare(0, 6, "DELETE") == 0);
        rowsAffected = sqlite3_changes64(db);
    }

    // Evaluates the single row of a SELECT (a call's arguments).
    std::vector<Value> runRow(const BackendStatement& statement, const Parameters& parameters)
    {
        sqlite3_stmt* s = acquire(statement.sql);
        StatementReturn giveBack{*this, s};
        bind(s, statement, parameters);
        std::vector<Value> row;
        if (sqlite3_step(s) != SQLITE_ROW)
            throw sqliteError(db);
        for (size_t i = 0; i < statement.columns.size(); ++i)
            row.push_back(columnValue(s, static_cast<int>(i), statement.columns[i].type));
        return row;
    }

    struct StatementReturn {
        Impl& session;
        sqlite3_stmt* statement;
        ~StatementReturn() { session.release(statement); }
    };
};

namespace {

// Makes one statement all or nothing; outside a transaction it is the transaction.
class StatementGuard {
public:
    StatementGuard(Session::Impl& session, bool autoCommit, const std::string& object) : session_(session)
    {
        if (!session.inTransaction()) {
            session.beginWrite(object);
            ownsTransaction_ = autoCommit;
        }
        session.run("SAVEPOINT plant_statement");
    }
    ~StatementGuard()
    {
        if (done_)
            return;
        if (ownsTransaction_) {
            session_.rollbackAfterFailure();
            return;
        }
        try {
            session_.run("ROLLBACK TO plant_statement");
            session_.run("RELEASE plant_statement");
        } catch (const data::DatabaseError&) {
            // The connection rolled back on its own (SQLite does so on some I/O errors).
        }
    }
    void commit()
    {
        session_.run("RELEASE plant_statement");
        if (ownsTransaction_)
            session_.commit();
        done_ = true;
    }

private:
    Session::Impl& session_;
    bool ownsTransaction_ = false;  // auto-commit: the statement is the transaction
    bool done_ = false;
};

class QueryCursor : public data::Cursor {
public:
    QueryCursor(Session::Impl& session, sqlite3_stmt* statement, const std::vector<OutputColumn>& columns)
        : session_(&session), statement_(statement)
    {
        session_->openCursors.insert(this);
        for (const OutputColumn& c : columns) {
            // A column of no known type (NULL, a bind variable) reports and reads as text.
            const SqlType type = c.type == SqlType::Unknown ? SqlType::Text : c.type;
            columns_.push_back(data::Column{c.name, columnType(type)});
            types_.push_back(type);
        }
    }
    ~QueryCursor() override { finish(); }

    const std::vector<Column>& columns() const override { return columns_; }

    bool fetch(std::vector<Value>& row) override
    {
        if (!readAhead_.empty()) {
            row = std::move(readAhead_.front());
            readAhead_.pop_front();
            return true;
        }
        if (readAheadError_) {
            const data::DatabaseError error = *readAheadError_;
            readAheadError_.reset();
            throw error;
        }
        return statement_ && step(row);
    }

    // Reads the rest of the result into memory and gives the statement back; a
    // failure on the way is thrown where the reader reaches it.
    void readAhead()
    {
        try {
            std::vector<Value> row;
            while (statement_ && step(row))
                readAhead_.push_back(std::move(row));
        } catch (const data::DatabaseError& error) {
            readAheadError_ = error;
        }
    }

    // Reads the whole result into memory now, throwing its failure.
    void readAll()
    {
        readAhead();
        if (readAheadError_) {
            const data::DatabaseError error = *readAheadError_;
            readAheadError_.reset();
            throw error;
        }
    }

private:
    bool step(std::vector<Value>& row)
    {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_DONE) {
            finish();
            return false;
        }
        if (rc != SQLITE_ROW) {
            data::DatabaseError error = sqliteError(session_->db);
            finish();
            throw error;
        }
        row.clear();
        for (size_t i = 0; i < types_.size(); ++i)
            row.push_back(columnValue(statement_, static_cast<int>(i), types_[i]));
        return true;
    }

    void finish()
    {
        if (!session_)
            return;
        if (statement_)
            session_->release(statement_);
        statement_ = nullptr;
        session_->openCursors.erase(this);
    }

public:
    void detach()
    {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        session_->openCursors.erase(this);
        session_ = nullptr;
    }

private:
    Session::Impl* session_;
    sqlite3_stmt* statement_;
    std::vector<Column> columns_;
    std::vector<SqlType> types_;
    std::deque<std::vector<Value>> readAhead_;
    std::optional<data::DatabaseError> readAheadError_;
};

std::unique_ptr<QueryCursor> openQuery(Session::Impl& session, const BackendStatement& query,
                                       const Parameters& parameters)
{
    sqlite3_stmt* statement = session.acquire(query.sql);
    try {
        session.bind(statement, query, parameters);
    } catch (...) {
        session.release(statement);
        throw;
    }
    return std::make_unique<QueryCursor>(session, statement, query.columns);
}

class EmptyCursor : public data::Cursor {
public:
    const std::vector<Column>& columns() const override { return columns_; }
    bool fetch(std::vector<Value>&) override { return false; }

private:
    std::vector<Column> columns_;
};

// plant_call(id, argument types, arguments...): a stored function of the registry.
void callExtension(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* session = static_cast<Session::Impl*>(sqlite3_user_data(context));
    try {
        const int id = sqlite3_value_int(argv[0]);
        const auto* types = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        std::vector<Value> arguments;
        for (int i = 2; i < argc; ++i)
            arguments.push_back(argumentValue(argv[i], types ? types[i - 2] : 'T'));
        ++session->storedCallDepth;
        struct Depth {
            int& depth;
            ~Depth() { --depth; }
        } depth{session->storedCallDepth};
        const Value result = session->shared.registry.function(id).function(*session->owner, arguments);
        resultValue(context, result);
    } catch (const std::exception& e) {
        const std::string message = oraCodeOf(e.what()) ? std::string(e.what())
                                                        : "ORA-06510: PL/SQL: unhandled exception: " + std::string(e.what());
        sqlite3_result_error(context, message.c_str(), -1);
    }
}

void nextValue(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* session = static_cast<Session::Impl*>(sqlite3_user_data(context));
    const std::string name = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(session->db,
                       "UPDATE plant_sequences SET next_value = next_value + increment WHERE name = ?"
                       " RETURNING next_value - increment",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const double value = sqlite3_column_double(s, 0);
        session->lastSequenceValues[name] = value;
        sqlite3_result_double(context, value);
    } else if (rc == SQLITE_DONE) {
        sqlite3_result_error(context, "ORA-02289: sequence does not exist", -1);
    } else {
        sqlite3_result_error(context, sqliteError(session->db).what(), -1);
    }
    sqlite3_finalize(s);
}

// plant_divisor(x): x itself, or ORA-01476 when it is zero (SQLite would give NULL).
void divisor(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) == 0)
        sqlite3_result_error(context, "ORA-01476: divisor is equal to zero", -1);
    else
        sqlite3_result_value(context, argv[0]);
}

void currentValue(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* session = static_cast<Session::Impl*>(sqlite3_user_data(context));
    auto it = session->lastSequenceValues.find(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    if (it == session->lastSequenceValues.end())
        sqlite3_result_error(context, "ORA-08002: sequence CURRVAL is not yet defined in this session", -1);
    else
        sqlite3_result_double(context, it->second);
}

// Objects hidden from the session stay out of reach of every statement it
// prepares, its stored functions' statements included.
int authorize(void* data, int action, const char* first, const char* second, const char*, const char*)
{
    const auto* session = static_cast<const Session::Impl*>(data);
    if (session->rights.everything)
        return SQLITE_OK;
    const char* table = nullptr;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_DROP_TABLE:
        table = first;
        break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_ALTER_TABLE:
        table = second;
        break;
    default:
        return SQLITE_OK;
    }
    return table && !session->shared.sees(session->rights, upperAscii(table)) ? SQLITE_DENY : SQLITE_OK;
}

sqlite3* openFile(const std::string& path, bool create, int lockTimeoutMs)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw oraError(1157, "cannot identify/lock data file " + path);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, lockTimeoutMs);
    // Reading the schema is what tells a database from any other file.
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        data::DatabaseError error = sqliteError(db);
        sqlite3_close_v2(db);
        throw data::DatabaseError(std::string(error.what()) + " (" + path + ")", error.code());
    }
    return db;
}

}  // namespace

// A result may outlive its connection; it then reads as ended.
void Session::Impl::detachOpenCursors()
{
    const std::set<QueryCursor*> cursors = openCursors;
    for (QueryCursor* cursor : cursors)
        cursor->detach();
}

void Session::Impl::readAheadOpenCursors()
{
    // A stored function runs inside a step of the statement that called it.
    if (storedCallDepth > 0)
        return;
    const std::set<QueryCursor*> cursors = openCursors;
    for (QueryCursor* cursor : cursors)
        cursor->readAhead();
}

// ---- Database ----

Database::Database(std::unique_ptr<DatabaseState> state) : state_(std::move(state)) {}
Database::~Database() = default;

std::shared_ptr<Database> Database::open(const std::string& path, OpenOptions options)
{
    auto state = std::make_unique<DatabaseState>();
    state->path = path;
    state->lockTimeoutMs = options.lockTimeoutMs;
    // SQLite takes an empty file for an empty database and would write into it:
    // only a caller that is creating a plant may hand one over.
    std::error_code ignored;
    if (!options.create && std::filesystem::is_regular_file(path, ignored) &&
        std::filesystem::file_size(path, ignored) == 0)
        throw oraError(1122, "database file failed verification check: not a plant database (" + path + ")");
    sqlite3* db = openFile(path, options.create, options.lockTimeoutMs);
    try {
        state->loadCatalogue(db);
        // Readers never block writers. The mode stays with the file; while
        // another program holds the file in the old mode it stays as it is.
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    return std::shared_ptr<Database>(new Database(std::move(state)));
}

void Database::registerProcedure(const std::string& qualifiedName, Procedure procedure)
{
    std::lock_guard lock(state_->mutex);
    state_->registry.addProcedure(qualifiedName, std::move(procedure));
    state_->translations.clear();
}

void Database::registerFunction(const std::string& qualifiedName, ColumnType resultType, Function function)
{
    std::lock_guard lock(state_->mutex);
    state_->registry.addFunction(qualifiedName, resultType, std::move(function));
    state_->translations.clear();
}

void Database::setPrivateTables(const std::vector<std::string>& qualifiedNames)
{
    state_->privateTables.clear();
    for (const std::string& name : qualifiedNames)
        state_->privateTables.insert(upperAscii(name));
}

void Database::setLoginCheck(LoginCheck check) { state_->loginCheck = std::move(check); }
void Database::setRoleCheck(RoleCheck check) { state_->roleCheck = std::move(check); }
void Database::setClock(Clock clock) { state_->clock = std::move(clock); }
const std::string& Database::path() const { return state_->path; }

std::unique_ptr<Session> Database::connectAsOwner()
{
    auto impl = std::make_unique<Session::Impl>(shared_from_this(), *state_);
    impl->db = openFile(state_->path, false, state_->lockTimeoutMs);
    impl->user = "KELMO";
    impl->run("PRAGMA foreign_keys = ON; PRAGMA case_sensitive_like = ON;");
    Session::Impl* raw = impl.get();
    raw->functionSettings->now = [raw] { return raw->statementNow; };
    registerOracleFunctions(raw->db, raw->functionSettings);
    std::unique_ptr<Session> session(new Session(std::move(impl)));
    raw->owner = session.get();
    sqlite3_create_function_v2(raw->db, "plant_call", -1, SQLITE_UTF8, raw, callExtension, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(raw->db, "plant_nextval", 1, SQLITE_UTF8, raw, nextValue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(raw->db, "plant_currval", 1, SQLITE_UTF8, raw, currentValue, nullptr, nullptr,
                               nullptr);
    sqlite3_set_authorizer(raw->db, authorize, raw);
    sqlite3_create_function_v2(raw->db, "plant_divisor", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, divisor,
                               nullptr, nullptr, nullptr);
    return session;
}

std::unique_ptr<Session> Database::connect(const std::string& user, const std::string& password)
{
    std::unique_ptr<Session> session = connectAsOwner();
    Session::Impl& impl = *session->impl_;
    impl.user = upperAscii(user);
    impl.rights.everything = false;
    if (!state_->loginCheck ||
        !impl.privilegedCheck([&] { return state_->loginCheck(*session, user, password); }))
        throw oraError(1017, "invalid username/password; logon denied");
    return session;
}

// ---- Session ----

Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Session::~Session() = default;

std::int64_t Session::rowsAffected() const { return impl_->rowsAffected; }
void Session::setAutoCommit(bool on) { impl_->autoCommit = on; }
bool Session::autoCommit() const { return impl_->autoCommit; }
const std::string& Session::user() const { return impl_->user; }
Database& Session::database() const { return *impl_->database; }

std::string Session::state(const std::string& key) const
{
    auto it = impl_->state.find(key);
    return it == impl_->state.end() ? std::string() : it->second;
}

void Session::setState(const std::string& key, std::string value) { impl_->state[key] = std::move(value); }

std::unique_ptr<data::Cursor> Session::execute(const std::string& sql, const Parameters& parameters)
{
    impl_->readAheadOpenCursors();
    try {
        return executeOnce(sql, parameters);
    } catch (const DatabaseError& error) {
        if ((error.code() != 942 && error.code() != 904) || !impl_->shared.catalogueOutdated(impl_->db))
            throw;
        impl_->shared.reloadCatalogue(impl_->db);
        impl_->finalizeIdle();
        return executeOnce(sql, parameters);
    }
}

std::unique_ptr<data::Cursor> Session::executeOnce(const std::string& sql, const Parameters& parameters)
{
    Impl& s = *impl_;
    try {
        s.copyTemporaryTables();
        std::shared_ptr<const Translation> t = s.shared.translation(sql, s.rights);
        s.statementNow = s.shared.clock();
        s.rowsAffected = 0;
        const std::string dateFormat = state("NLS_DATE_FORMAT");
        s.functionSettings->dateFormat = dateFormat.empty() ? std::string(kDefaultDateFormat) : dateFormat;
        switch (t->kind) {
        case Translation::Kind::Query: {
            if (t->object.empty())
                return openQuery(s, t->statement, parameters);
            // NEXTVAL changes its sequence: the query is a write, taking the lock
            // first and running whole before the statement ends.
            StatementGuard guard(s, s.autoCommit, t->object);
            std::unique_ptr<QueryCursor> cursor = openQuery(s, t->statement, parameters);
            cursor->readAll();
            guard.commit();
            return cursor;
        }
        case Translation::Kind::Write: {
            StatementGuard guard(s, s.autoCommit, t->object);
            s.runWrite(t->statement, parameters);
            guard.commit();
            break;
        }
        case Translation::Kind::Block: {
            StatementGuard guard(s, s.autoCommit, t->object);
            std::int64_t written = 0;
            for (const BlockStep& step : t->steps) {
                switch (step.kind) {
                case BlockStep::Kind::Write:
                    s.runWrite(step.statement, parameters);
                    written += s.rowsAffected;
                    break;
                case BlockStep::Kind::Call: {
                    const std::vector<Value> arguments = s.runRow(step.statement, parameters);
                    s.shared.registry.procedure(step.procedure)(*this, arguments);
                    break;
                }
                case BlockStep::Kind::Commit:
                case BlockStep::Kind::Rollback:
                    throw oraError(6550, "PLS-00103: transaction control is not allowed inside a block");
                }
            }
            guard.commit();
            s.rowsAffected = written;
            break;
        }
        case Translation::Kind::Ddl: {
            // Oracle commits before and after DDL.
            if (s.inTransaction())
                s.commit();
            // New objects go only into schemas granted to the session; what it
            // drops or indexes must be visible to it (ORA-00942 otherwise).
            const std::string schema = t->object.substr(0, t->object.find('.'));
            if (!std::holds_alternative<sql::Drop>(*t->tree) && !s.shared.sees(s.rights, schema + "."))
                throw oraError(1031, "insufficient privileges");
            s.beginWrite(t->object);
            try {
                {
                    std::lock_guard lock(s.shared.mutex);
                    executeDdl(s.db, s.shared.visibleCatalogue(s.rights), *t->tree);
                }
                s.run("COMMIT");
            } catch (...) {
                s.rollbackAfterFailure();
                throw;
            }
            s.shared.reloadCatalogue(s.db);
            break;
        }
        case Translation::Kind::SetRole: {
            const auto& role = std::get<sql::SetRole>(*t->tree);
            if (!s.shared.roleCheck ||
                !s.privilegedCheck([&] { return s.shared.roleCheck(*this, role.role, role.password); }))
                throw oraError(1979, "missing or invalid password for role '" + role.role + "'");
            s.state["ROLE"] = role.role;
            s.enableRole(role.role);
            break;
        }
        case Translation::Kind::Commit:
            if (s.inTransaction())
                s.commit();
            break;
        case Translation::Kind::Rollback:
            if (s.inTransaction())
                s.run("ROLLBACK");
            break;
        }
        return std::make_unique<EmptyCursor>();
    } catch (const data::DatabaseError& e) {
        const std::string shown = statementForErrors(sql);
        if (shown != sql || (e.statement().empty() && !sql.empty()))
            throw data::DatabaseError(e.what(), e.code(), shown, e.position());
        throw;
    }
}

void Session::grantSchema(const std::string& schema, const std::string& role)
{
    Impl& s = *impl_;
    if (!s.rights.everything)
        throw oraError(1031, "insufficient privileges");
    const std::string upperSchema = upperAscii(schema);
    requirePlantSchema(upperSchema + ".");
    Catalogue::addSchemaGrant(s.db, upperSchema, upperAscii(role));
    s.shared.reloadCatalogue(s.db);
}

void Session::runScript(const std::string& script)
{
    for (const std::string& statement : splitScript(script))
        execute(statement);
}

}  // namespace engine
