// The embedded back-end: statement pools, cursors, the session's TEMP copies
// of temporary tables, the file's write lock, and the engine's functions
// (stored routines, sequences, rights) registered on each connection.
#include "platform/engine/sqlite_backend.h"

#include "platform/engine/ddl.h"
#include "platform/engine/functions/oracle_functions.h"
#include "platform/engine/functions/stored_number.h"
#include "platform/engine/session_impl.h"
#include "platform/engine/sqlite_values.h"

#include <sqlite3.h>

#include <deque>
#include <filesystem>
#include <optional>

namespace engine {
namespace {

constexpr size_t statementPoolLimit = 256;  // distinct SQL texts kept prepared per session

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

[[noreturn]] void serverOnly()
{
    throw oraError(3001, "unimplemented feature: a plant file keeps its logins and roles in its own tables");
}

class QueryCursor;

class SqliteBackend final : public Backend {
public:
    SqliteBackend(Session::Impl& session, sqlite3* db) : session_(session), db_(db)
    {
        functionSettings_->now = [this] { return session_.statementNow; };
    }
    ~SqliteBackend() override;

    const Dialect& dialect() const override { return sqliteDialect(); }

    void beforeStatement() override
    {
        readAheadOpenCursors();
        copyTemporaryTables();
        functionSettings_->dateFormat = session_.dateFormat();
    }

    bool inTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }

    // Takes the file's write lock at once, waiting up to the busy timeout for
    // other writers: a lock taken later, after reads, could not wait safely.
    void beginWrite(const std::string& object) override
    {
        // The savepoint lets a rollback undo everything while keeping the lock.
        if (exec("BEGIN IMMEDIATE; SAVEPOINT plant_transaction"))
            return;
        const int code = sqlite3_extended_errcode(db_) & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw lockNotHadInTime(object);
        throw sqliteError(db_);
    }

    void run(const std::string& sql) override { runInternal(db_, sql); }

    void commit() override
    {
        for (const std::string& table : rowsGoAtCommit_)
            if (session_.shared.sees(session_.rights, table))  // a table out of sight holds no row of this session
                run("DELETE FROM temp." + quoteIdentifier(table));
        run("COMMIT");
        sequencesTaken_.clear();
    }

    // Oracle never hands a sequence's number out twice, rolled back or not: the
    // sequences are put back as far as the transaction took them before the
    // write lock goes, so no other writer sees them set back. SQLite may have
    // rolled back on its own (a full disk): then the sequences are written in
    // a transaction of their own, and the failure being reported stays the
    // one the caller sees.
    void rollback() override
    {
        const bool keepsLock = !sequencesTaken_.empty() && inTransaction() && exec("ROLLBACK TO plant_transaction");
        if (!keepsLock && inTransaction())
            exec("ROLLBACK");
        if (!sequencesTaken_.empty() && (keepsLock || exec("BEGIN IMMEDIATE"))) {
            if (!keepSequencesTaken() || !exec("COMMIT"))
                exec("ROLLBACK");
        }
        sequencesTaken_.clear();
    }

    void rollbackTo(const std::string& savepoint) override
    {
        run("ROLLBACK TO " + savepoint);
        if (!keepSequencesTaken())
            throw sqliteError(db_);
    }

    std::unique_ptr<ResultCursor> query(const BackendStatement& statement, const std::vector<Value>& binds) override;

    std::int64_t write(const BackendStatement& statement, const std::vector<Value>& binds) override
    {
        sqlite3_stmt* s = prepared(statement.sql, binds);
        StatementReturn giveBack{*this, s};
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw sqliteError(db_, statement.sql.compare(0, 6, "DELETE") == 0);
        return sqlite3_changes64(db_);
    }

    std::vector<Value> row(const BackendStatement& statement, const std::vector<Value>& binds) override
    {
        sqlite3_stmt* s = prepared(statement.sql, binds);
        StatementReturn giveBack{*this, s};
        std::vector<Value> values;
        if (sqlite3_step(s) != SQLITE_ROW)
            throw sqliteError(db_);
        for (size_t i = 0; i < statement.columns.size(); ++i)
            values.push_back(columnValue(s, static_cast<int>(i), statement.columns[i].type));
        return values;
    }

    void executeDdl(const Catalogue& visible, const sql::Statement& ddl) override
    {
        engine::executeDdl(db_, visible, ddl);
    }

    void grantSchema(const std::string& schema, const std::string& role) override
    {
        Catalogue::addSchemaGrant(db_, schema, role);
    }

    void loadCatalogue(Catalogue& catalogue) override { catalogue.load(db_); }

    std::int64_t catalogueVersion() override
    {
        sqlite3_stmt* s = nullptr;
        std::int64_t version = -1;
        if (sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            version = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return version;
    }

    bool checksRoles() const override { return false; }
    void setRole(const std::string&, const std::string&) override {}
    void disableRoles() override {}

    void createLogin(const std::string&, const std::string&) override { serverOnly(); }
    void setRolePassword(const std::string&, const std::string&, int) override { serverOnly(); }
    void grantRole(const std::string&, const std::string&) override { serverOnly(); }

    void rightsChanged() override { finalizeIdle(); }

    // Prepared statements, reused by their text; the rights they were prepared
    // under are those of the session now.
    sqlite3_stmt* acquire(const std::string& sql)
    {
        // Looked up without adding an entry: the pool's size counts texts kept prepared.
        if (const auto idle = idleStatements_.find(sql); idle != idleStatements_.end() && !idle->second.empty()) {
            sqlite3_stmt* s = idle->second.back();
            idle->second.pop_back();
            return s;
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            data::DatabaseError error = sqliteError(db_);
            throw data::DatabaseError(error.what(), error.code(), sql);
        }
        return s;
    }

    void release(sqlite3_stmt* s)
    {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (idleStatements_.size() >= statementPoolLimit && !idleStatements_.count(sqlite3_sql(s)))
            finalizeIdle();
        idleStatements_[sqlite3_sql(s)].push_back(s);
    }

    void forgetCursor(QueryCursor* cursor) { openCursors_.erase(cursor); }
    void rememberCursor(QueryCursor* cursor) { openCursors_.insert(cursor); }

    Session::Impl& session() { return session_; }
    sqlite3* db() { return db_; }
    std::map<std::string, double>& lastSequenceValues() { return lastSequenceValues_; }
    // NEXTVAL moved `sequence` on to `nextValue` in the open transaction.
    void sequenceTaken(const std::string& sequence, double nextValue) { sequencesTaken_[sequence] = nextValue; }
    std::shared_ptr<const FunctionSettings> functionSettings() const { return functionSettings_; }

private:
    struct StatementReturn {
        SqliteBackend& backend;
        sqlite3_stmt* statement;
        ~StatementReturn() { backend.release(statement); }
    };

    sqlite3_stmt* prepared(const std::string& sql, const std::vector<Value>& binds)
    {
        sqlite3_stmt* s = acquire(sql);
        for (size_t i = 0; i < binds.size(); ++i)
            bindValue(s, static_cast<int>(i + 1), binds[i]);
        return s;
    }

    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Moves each sequence the transaction took numbers from at least as far as
    // it took it; another writer may have moved it further since.
    bool keepSequencesTaken()
    {
        if (sequencesTaken_.empty())
            return true;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_,
                               "UPDATE plant_sequences SET next_value = CASE WHEN increment > 0"
                               " THEN max(next_value, ?2) ELSE min(next_value, ?2) END WHERE name = ?1",
                               -1, &raw, nullptr) != SQLITE_OK)
            return false;
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
        for (const auto& [sequence, nextValue] : sequencesTaken_) {
            sqlite3_bind_text(raw, 1, sequence.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(raw, 2, nextValue);
            if (sqlite3_step(raw) != SQLITE_DONE)
                return false;
            sqlite3_reset(raw);
        }
        return true;
    }

    void finalizeIdle()
    {
        for (auto& [sql, statements] : idleStatements_)
            for (sqlite3_stmt* s : statements)
                sqlite3_finalize(s);
        idleStatements_.clear();
    }

    // A half-read result holds a read transaction, and with it an old view of
    // the file: reading the rest into memory ends it before the next statement,
    // which then sees what others committed and may take the write lock.
    void readAheadOpenCursors();

    // Each temporary table of the catalogue gets the session's own TEMP copy,
    // made from the file table's own SQL and indexes. Being of the same name,
    // the copy hides the file table from every statement of this connection.
    void copyTemporaryTables()
    {
        std::vector<std::string> tables;
        std::vector<std::string> deleteRows;
        int generation = 0;
        {
            std::lock_guard lock(session_.shared.mutex);
            generation = session_.shared.catalogueGeneration;
            if (generation == temporaryTablesGeneration_)
                return;
            for (const CatalogueTable* table : session_.shared.catalogue.temporaryTables()) {
                tables.push_back(table->name);
                if (table->temporary == sql::Temporary::DeleteRows)
                    deleteRows.push_back(table->name);
            }
        }
        if (tables.empty()) {
            temporaryTablesGeneration_ = generation;
            rowsGoAtCommit_.clear();
            return;
        }
        // Copies are made for every session, whatever it may use; the statements
        // prepared before may point at the file table.
        session_.privilegedCheck([&] {
            for (const std::string& table : tables)
                for (const std::string& definition : fileDefinitions(table))
                    run(definition);
            return true;
        });
        finalizeIdle();
        rowsGoAtCommit_ = std::move(deleteRows);
        temporaryTablesGeneration_ = generation;
    }

    // CREATE statements for a TEMP copy of a file table: the table first.
    std::vector<std::string> fileDefinitions(const std::string& table)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_,
                               "SELECT type, sql FROM main.sqlite_schema WHERE tbl_name = ? AND sql IS NOT NULL"
                               " ORDER BY type = 'index'",
                               -1, &raw, nullptr) != SQLITE_OK)
            throw sqliteError(db_);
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
            throw sqliteError(db_);
        return definitions;
    }

    Session::Impl& session_;
    sqlite3* db_;
    std::map<std::string, std::vector<sqlite3_stmt*>> idleStatements_;
    std::set<QueryCursor*> openCursors_;  // results not read to their end
    std::map<std::string, double> lastSequenceValues_;
    std::map<std::string, double> sequencesTaken_;  // in the open transaction: sequence → its next value
    std::shared_ptr<FunctionSettings> functionSettings_ = std::make_shared<FunctionSettings>();
    int temporaryTablesGeneration_ = -1;       // the catalogue generation the TEMP copies follow
    std::vector<std::string> rowsGoAtCommit_;  // temporary tables ON COMMIT DELETE ROWS
};

class QueryCursor : public ResultCursor {
public:
    QueryCursor(SqliteBackend& backend, sqlite3_stmt* statement, const std::vector<OutputColumn>& columns)
        : backend_(&backend), statement_(statement)
    {
        backend_->rememberCursor(this);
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

    void readAll() override
    {
        readAhead();
        if (readAheadError_) {
            const data::DatabaseError error = *readAheadError_;
            readAheadError_.reset();
            throw error;
        }
    }

    // A result may outlive its connection; it then reads as ended.
    void detach()
    {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        backend_->forgetCursor(this);
        backend_ = nullptr;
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
            data::DatabaseError error = sqliteError(backend_->db());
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
        if (!backend_)
            return;
        if (statement_)
            backend_->release(statement_);
        statement_ = nullptr;
        backend_->forgetCursor(this);
    }

    SqliteBackend* backend_;
    sqlite3_stmt* statement_;
    std::vector<Column> columns_;
    std::vector<SqlType> types_;
    std::deque<std::vector<Value>> readAhead_;
    std::optional<data::DatabaseError> readAheadError_;
};

SqliteBackend::~SqliteBackend()
{
    const std::set<QueryCursor*> cursors = openCursors_;
    for (QueryCursor* cursor : cursors)
        cursor->detach();
    finalizeIdle();
    sqlite3_close_v2(db_);
}

void SqliteBackend::readAheadOpenCursors()
{
    // A stored function runs inside a step of the statement that called it.
    if (session_.storedCallDepth > 0)
        return;
    const std::set<QueryCursor*> cursors = openCursors_;
    for (QueryCursor* cursor : cursors)
        cursor->readAhead();
}

std::unique_ptr<ResultCursor> SqliteBackend::query(const BackendStatement& statement, const std::vector<Value>& binds)
{
    sqlite3_stmt* s = acquire(statement.sql);
    for (size_t i = 0; i < binds.size(); ++i)
        bindValue(s, static_cast<int>(i + 1), binds[i]);
    return std::make_unique<QueryCursor>(*this, s, statement.columns);
}

SqliteBackend& backendOf(sqlite3_context* context) { return *static_cast<SqliteBackend*>(sqlite3_user_data(context)); }

// plant_call(id, argument types, arguments...): a stored function of the registry.
void callExtension(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    Session::Impl& session = backendOf(context).session();
    try {
        const int id = sqlite3_value_int(argv[0]);
        const auto* types = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        std::vector<Value> arguments;
        for (int i = 2; i < argc; ++i)
            arguments.push_back(argumentValue(argv[i], types ? types[i - 2] : 'T'));
        ++session.storedCallDepth;
        struct Depth {
            int& depth;
            ~Depth() { --depth; }
        } depth{session.storedCallDepth};
        const Value result = session.shared.registry.function(id).function(*session.owner, arguments);
        resultValue(context, result);
    } catch (const std::exception& e) {
        const std::string message = oraCodeOf(e.what()) ? std::string(e.what())
                                                        : "ORA-06510: PL/SQL: unhandled exception: " + std::string(e.what());
        sqlite3_result_error(context, message.c_str(), -1);
    }
}

void nextValue(sqlite3_context* context, int, sqlite3_value** argv)
{
    SqliteBackend& backend = backendOf(context);
    const std::string name = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(backend.db(),
                       "UPDATE plant_sequences SET next_value = next_value + increment WHERE name = ?"
                       " RETURNING next_value - increment, next_value",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const double value = sqlite3_column_double(s, 0);
        backend.lastSequenceValues()[name] = value;
        backend.sequenceTaken(name, sqlite3_column_double(s, 1));
        resultNumber(context, Decimal::fromDouble(value));
    } else if (rc == SQLITE_DONE) {
        sqlite3_result_error(context, "ORA-02289: sequence does not exist", -1);
    } else {
        sqlite3_result_error(context, sqliteError(backend.db()).what(), -1);
    }
    sqlite3_finalize(s);
}

void currentValue(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto& values = backendOf(context).lastSequenceValues();
    auto it = values.find(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    if (it == values.end())
        sqlite3_result_error(context, "ORA-08002: sequence CURRVAL is not yet defined in this session", -1);
    else
        resultNumber(context, Decimal::fromDouble(it->second));
}

// Objects hidden from the session stay out of reach of every statement it
// prepares, its stored functions' statements included.
int authorize(void* data, int action, const char* first, const char* second, const char*, const char*)
{
    const Session::Impl& session = static_cast<SqliteBackend*>(data)->session();
    if (session.rights.everything)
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
    return table && !session.shared.sees(session.rights, upperAscii(table)) ? SQLITE_DENY : SQLITE_OK;
}

}  // namespace

void prepareSqliteFile(const std::string& path, const OpenOptions& options)
{
    // SQLite takes an empty file for an empty database and would write into it:
    // only a caller that is creating a plant may hand one over.
    std::error_code ignored;
    if (!options.create && std::filesystem::is_regular_file(path, ignored) &&
        std::filesystem::file_size(path, ignored) == 0)
        throw oraError(1122, "database file failed verification check: not a plant database (" + path + ")");
    sqlite3* db = openFile(path, options.create, options.lockTimeoutMs);
    try {
        Catalogue().load(db);  // makes the catalogue's tables in a new file
        // Readers never block writers. The mode stays with the file; while
        // another program holds the file in the old mode it stays as it is.
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
}

void completeSqliteFile(const std::string& path)
{
    sqlite3* db = openFile(path, false, OpenOptions{}.lockTimeoutMs);
    const auto failure = [&](data::DatabaseError error) {
        sqlite3_close_v2(db);
        throw data::DatabaseError(std::string(error.what()) + " (" + path + ")", error.code());
    };
    // Leaving the log copies every page it holds into the file, or fails.
    const auto single = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string value;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return value;
    };
    if (single("PRAGMA journal_mode = DELETE") != "delete")
        failure(sqliteError(db));
    if (const std::string check = single("PRAGMA integrity_check"); check != "ok")
        failure(check.empty() ? sqliteError(db)
                              : oraError(1578, "ORACLE data block corrupted: the database file is damaged"));
    if (sqlite3_close(db) != SQLITE_OK)
        failure(sqliteError(db));
    std::error_code ignored;
    if (std::filesystem::exists(path + "-wal", ignored) || std::filesystem::exists(path + "-journal", ignored))
        throw oraError(1653, "unable to extend table: the database file " + path + " could not take its log");
}

std::unique_ptr<Backend> connectSqlite(Session::Impl& session, const std::string& path, int lockTimeoutMs)
{
    sqlite3* db = openFile(path, false, lockTimeoutMs);
    auto backend = std::make_unique<SqliteBackend>(session, db);
    runInternal(db, "PRAGMA foreign_keys = ON; PRAGMA case_sensitive_like = ON;");
    registerOracleFunctions(db, backend->functionSettings());
    SqliteBackend* raw = backend.get();
    sqlite3_create_function_v2(db, "plant_call", -1, SQLITE_UTF8, raw, callExtension, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "plant_nextval", 1, SQLITE_UTF8, raw, nextValue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "plant_currval", 1, SQLITE_UTF8, raw, currentValue, nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db, authorize, raw);
    return backend;
}

}  // namespace engine
