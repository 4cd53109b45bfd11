// Database and Session: the translation cache, the statement flow (all or
// nothing, DDL, roles, stored routines) on whichever back-end keeps the plant.
#include "platform/engine/engine.h"

#include "platform/engine/ddl.h"
#include "platform/engine/functions/oracle_values.h"
#include "platform/engine/postgres/connection.h"
#include "platform/engine/merge.h"
#include "platform/engine/plsql_runner.h"
#include "platform/engine/postgres/postgres_backend.h"
#include "platform/engine/session_impl.h"
#include "platform/engine/sqlite_backend.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <ctime>
#include <utility>

namespace engine {

namespace {

constexpr size_t translationCacheLimit = 4096;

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

}  // namespace

// ---- DatabaseState ----

bool DatabaseState::sees(const Rights& rights, const std::string& qualified) const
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
    return std::find(schemas.begin(), schemas.end(), schema) == schemas.end() || rights.grantedSchemas.count(schema);
}

const Catalogue& DatabaseState::visibleCatalogue(const Rights& rights)
{
    if (rights.everything)
        return catalogue;
    auto [it, added] = visibleParts.try_emplace(rights.key());
    if (added)
        it->second = catalogue.visiblePart([&](const std::string& name) { return sees(rights, name); });
    return it->second;
}

std::shared_ptr<const Translation> DatabaseState::translation(const std::string& sql, const Rights& rights)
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
    auto result = std::make_shared<const Translation>(translate(tree, visibleCatalogue(rights), registry, *dialect));
    // DDL runs from its tree against the catalogue of the moment, and SET ROLE
    // holds a password: neither is cached.
    if (result->kind != Translation::Kind::Ddl && result->kind != Translation::Kind::SetRole) {
        if (translations.size() >= translationCacheLimit)
            translations.clear();
        translations.emplace(key, result);
    }
    return result;
}

void DatabaseState::reloadCatalogue(Backend& backend)
{
    std::lock_guard lock(mutex);
    loadCatalogue(backend);
    ++catalogueGeneration;
    visibleParts.clear();
    translations.clear();
}

void DatabaseState::loadCatalogue(Backend& backend)
{
    backend.loadCatalogue(catalogue);
    catalogueVersion_ = backend.catalogueVersion();
}

bool DatabaseState::catalogueOutdated(Backend& backend)
{
    const std::int64_t version = backend.catalogueVersion();
    std::lock_guard lock(mutex);
    return version != catalogueVersion_;
}

// ---- Session::Impl ----

Session::Impl::~Impl() = default;

void Session::Impl::enableRole(const std::string& role)
{
    std::set<std::string> schemas;
    {
        std::lock_guard lock(shared.mutex);
        schemas = shared.catalogue.schemasGrantedTo(role);
    }
    rights.role = role;
    rights.grantedSchemas = std::move(schemas);
    backend->rightsChanged();  // prepared under the rights of before
}

std::string Session::Impl::dateFormat() const
{
    const auto format = state.find("NLS_DATE_FORMAT");
    return format == state.end() || format->second.empty() ? std::string(kDefaultDateFormat) : format->second;
}

std::vector<Value> Session::Impl::binds(const BackendStatement& statement, const Parameters& parameters)
{
    if (!statement.packageCalls.empty())
        return boundValues(statement, withPackageResults(statement, parameters));
    return boundValues(statement, parameters);
}

// The stored functions the back-end cannot call run first, here; their
// results become the statement's bind variables.
Parameters Session::Impl::withPackageResults(const BackendStatement& statement, const Parameters& parameters)
{
    Parameters extended = parameters;
    for (const PackageCall& call : statement.packageCalls) {
        const std::vector<Value> arguments =
            call.arguments ? backend->row(*call.arguments, binds(*call.arguments, parameters)) : std::vector<Value>();
        ++storedCallDepth;
        struct Depth {
            int& depth;
            ~Depth() { --depth; }
        } depth{storedCallDepth};
        extended.emplace_back(call.parameter, shared.registry.function(call.function).function(*owner, arguments));
    }
    return extended;
}

std::vector<Value> Session::Impl::boundValues(const BackendStatement& statement, const Parameters& parameters) const
{
    std::vector<Value> values;
    values.reserve(statement.parameters.size());
    for (const std::string& name : statement.parameters) {
        if (name == sysdateParameter) {
            values.emplace_back(DateTimeValue{statementNow});
            continue;
        }
        if (name == userParameter) {
            values.emplace_back(user);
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
        values.push_back(*value);
    }
    return values;
}

namespace {

// Makes one statement all or nothing; outside a transaction it is the transaction.
class StatementGuard {
public:
    StatementGuard(Session::Impl& session, const std::string& object) : backend_(*session.backend), object_(object)
    {
        if (!backend_.inTransaction()) {
            backend_.beginWrite(object);
            ownsTransaction_ = session.autoCommit;
        }
        // A statement that is the whole transaction is undone by its rollback.
        if (!ownsTransaction_)
            backend_.run("SAVEPOINT plant_statement");
    }
    ~StatementGuard()
    {
        if (done_)
            return;
        if (ownsTransaction_) {
            backend_.rollback();
            return;
        }
        try {
            backend_.rollbackTo("plant_statement");
            backend_.run("RELEASE plant_statement");
        } catch (const data::DatabaseError&) {
            // The connection rolled back on its own (SQLite does so on some I/O errors).
        }
    }
    void commit()
    {
        if (ownsTransaction_)
            backend_.commit();
        else
            backend_.run("RELEASE plant_statement");
        done_ = true;
    }
    // A block's COMMIT or ROLLBACK ends the whole transaction; what the
    // statement does after it is guarded as a transaction of its own.
    void endTransaction(bool commit)
    {
        if (commit)
            backend_.commit();
        else
            backend_.rollback();
        backend_.beginWrite(object_);
        if (!ownsTransaction_)
            backend_.run("SAVEPOINT plant_statement");
    }

private:
    Backend& backend_;
    std::string object_;
    bool ownsTransaction_ = false;  // auto-commit: the statement is the transaction
    bool done_ = false;
};

class EmptyCursor : public data::Cursor {
public:
    const std::vector<Column>& columns() const override { return columns_; }
    bool fetch(std::vector<Value>&) override { return false; }

private:
    std::vector<Column> columns_;
};

}  // namespace

// ---- Database ----

Database::Database(std::unique_ptr<DatabaseState> state) : state_(std::move(state)) {}
Database::~Database() = default;

std::shared_ptr<Database> Database::open(const std::string& location, OpenOptions options)
{
    auto state = std::make_unique<DatabaseState>();
    state->location = location;
    state->clock = localNow;
    if (postgres::isServerAddress(location)) {
        postgres::requireServer(location);
        state->dialect = &postgresDialect();
        state->connectBackend = [location, timeout = options.lockTimeoutMs](Session::Impl& session,
                                                                            const Login* login) {
            return connectPostgres(session, location, login, timeout);
        };
    } else {
        prepareSqliteFile(location, options);
        state->dialect = &sqliteDialect();
        state->connectBackend = [location, timeout = options.lockTimeoutMs](Session::Impl& session, const Login*) {
            return connectSqlite(session, location, timeout);
        };
    }
    return std::shared_ptr<Database>(new Database(std::move(state)));
}

void Database::registerProcedure(const std::string& qualifiedName, Procedure procedure)
{
    std::lock_guard lock(state_->mutex);
    state_->registry.addProcedure(qualifiedName, std::move(procedure));
    state_->translations.clear();
}

void Database::registerFunction(const std::string& qualifiedName, ColumnType resultType, Function function,
                                const std::string& sameQuery, SameQueryRows sameQueryRows)
{
    std::lock_guard lock(state_->mutex);
    state_->registry.addFunction(qualifiedName, resultType, std::move(function), sameQuery, sameQueryRows);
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
const std::string& Database::path() const { return state_->location; }
std::string shownLocation(const std::string& location)
{
    return postgres::isServerAddress(location) ? postgres::serverName(location) : location;
}

bool Database::onServer() const { return postgres::isServerAddress(state_->location); }

std::unique_ptr<Session> Database::openSession(const std::string& user, const Login* login)
{
    auto impl = std::make_unique<Session::Impl>(shared_from_this(), *state_);
    Session::Impl* raw = impl.get();
    std::unique_ptr<Session> session(new Session(std::move(impl)));
    raw->owner = session.get();
    raw->user = user;
    raw->backend = state_->connectBackend(*raw, login);
    if (state_->catalogueOutdated(*raw->backend))
        state_->reloadCatalogue(*raw->backend);
    return session;
}

std::unique_ptr<Session> Database::connectAsOwner() { return openSession("KELMO", nullptr); }

std::unique_ptr<Session> Database::connect(const std::string& user, const std::string& password)
{
    const Login login{user, password};
    std::unique_ptr<Session> session = openSession(upperAscii(user), &login);
    Session::Impl& impl = *session->impl_;
    impl.rights.everything = false;
    if (impl.backend->checksRoles())
        return session;  // the server checked the login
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

void Session::enableServerOutput(bool on)
{
    impl_->output = ServerOutput{};
    impl_->output.enabled = on;
}

std::vector<std::string> Session::takeServerOutput() { return std::exchange(impl_->output.lines, {}); }
void Session::cancel() { impl_->cancelRequested = true; }
void Session::setCallTimeLimit(std::chrono::milliseconds limit) { impl_->callTimeLimit = limit; }

std::unique_ptr<data::Cursor> Session::execute(const std::string& sql, const Parameters& parameters)
{
    try {
        return executeOnce(sql, parameters);
    } catch (const DatabaseError& error) {
        if ((error.code() != 942 && error.code() != 904) || !impl_->shared.catalogueOutdated(*impl_->backend))
            throw;
        impl_->shared.reloadCatalogue(*impl_->backend);
        impl_->backend->rightsChanged();
        return executeOnce(sql, parameters);
    }
}

std::unique_ptr<data::Cursor> Session::executeOnce(const std::string& sql, const Parameters& parameters)
{
    Impl& s = *impl_;
    Backend& backend = *s.backend;
    std::string object;  // what the statement changes, named when a lock was not had in time
    try {
        backend.beforeStatement();
        if (plsql::startsBlock(sql)) {
            std::shared_ptr<const plsql::Program> program = plsql::parseBlock(sql);
            object = program->changedObject;
            s.statementNow = s.shared.clock();
            StatementGuard guard(s, object);
            const std::int64_t written =
                plsql::run(s, *program, parameters, [&](bool commit) { guard.endTransaction(commit); });
            guard.commit();
            s.rowsAffected = written;
            return std::make_unique<EmptyCursor>();
        }
        if (startsMerge(sql)) {
            const MergeStatement merge = parseMerge(sql);
            object = merge.targetTable;
            s.statementNow = s.shared.clock();
            StatementGuard guard(s, object);
            const std::int64_t merged = runMerge(s, merge, parameters);
            guard.commit();
            s.rowsAffected = merged;
            return std::make_unique<EmptyCursor>();
        }
        std::shared_ptr<const Translation> t = s.shared.translation(sql, s.rights);
        object = t->object;
        s.statementNow = s.shared.clock();
        s.rowsAffected = 0;
        switch (t->kind) {
        case Translation::Kind::Query: {
            if (t->object.empty())
                return backend.query(t->statement, s.binds(t->statement, parameters));
            // NEXTVAL changes its sequence: the query is a write, taking the lock
            // first and running whole before the statement ends.
            StatementGuard guard(s, t->object);
            std::unique_ptr<ResultCursor> cursor = backend.query(t->statement, s.binds(t->statement, parameters));
            cursor->readAll();
            guard.commit();
            return cursor;
        }
        case Translation::Kind::Write: {
            StatementGuard guard(s, t->object);
            s.rowsAffected = backend.write(t->statement, s.binds(t->statement, parameters));
            guard.commit();
            break;
        }
        case Translation::Kind::Ddl: {
            // Oracle commits before and after DDL.
            if (backend.inTransaction())
                backend.commit();
            if (!s.rights.everything) {  // the plant's structure is its owner's alone
                std::lock_guard lock(s.shared.mutex);
                refuseDdlOfAnotherOwner(s.shared.visibleCatalogue(s.rights), *t->tree);
            }
            backend.beginWrite(t->object);
            try {
                {
                    std::lock_guard lock(s.shared.mutex);
                    backend.executeDdl(s.shared.visibleCatalogue(s.rights), *t->tree);
                }
                backend.run("COMMIT");
            } catch (...) {
                backend.rollback();
                throw;
            }
            s.shared.reloadCatalogue(backend);
            break;
        }
        case Translation::Kind::SetRole: {
            const auto& role = std::get<sql::SetRole>(*t->tree);
            if (role.kind != sql::SetRole::Kind::Role) {
                backend.disableRoles();
                s.state.erase("ROLE");
                s.enableRole("");
                break;
            }
            if (backend.checksRoles())
                backend.setRole(role.role, role.password);
            else if (!s.shared.roleCheck ||
                     !s.privilegedCheck([&] { return s.shared.roleCheck(*this, role.role, role.password); }))
                throw oraError(1979, "missing or invalid password for role '" + role.role + "'");
            s.state["ROLE"] = role.role;
            s.enableRole(role.role);
            break;
        }
        case Translation::Kind::Commit:
            if (backend.inTransaction())
                backend.commit();
            break;
        case Translation::Kind::Rollback:
            if (backend.inTransaction())
                backend.rollback();
            break;
        }
        return std::make_unique<EmptyCursor>();
    } catch (const data::DatabaseError& e) {
        const std::string shown = statementForErrors(sql);
        // A routine's own statement has named its object already.
        const std::string text = !object.empty() && e.what() == std::string(lockNotHadInTime().what())
                                     ? lockNotHadInTime(object).what()
                                     : e.what();
        if (text != e.what() || shown != sql || (e.statement().empty() && !sql.empty()))
            throw data::DatabaseError(text, e.code(), shown, e.position());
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
    s.backend->grantSchema(upperSchema, upperAscii(role));
    s.shared.reloadCatalogue(*s.backend);
}

void Session::createLogin(const std::string& user, const std::string& password)
{
    if (!impl_->rights.everything)
        throw oraError(1031, "insufficient privileges");
    impl_->backend->createLogin(user, password);
}

void Session::setRolePassword(const std::string& role, const std::string& password, int iterations)
{
    if (!impl_->rights.everything)
        throw oraError(1031, "insufficient privileges");
    impl_->backend->setRolePassword(upperAscii(role), password, iterations);
}

void Session::grantRole(const std::string& role, const std::string& user)
{
    if (!impl_->rights.everything)
        throw oraError(1031, "insufficient privileges");
    impl_->backend->grantRole(upperAscii(role), user);
}

void Session::runScript(const std::string& script)
{
    for (const std::string& statement : splitScript(script))
        execute(statement);
}

}  // namespace engine
