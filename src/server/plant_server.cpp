// Opening and creating plant databases.
#include "server/plant_server.h"

#include "platform/engine/engine.h"
#include "server/packages/packages.h"
#include "server/security/credentials.h"

#include "platform/engine/catalogue.h"
#include "platform/engine/dialect.h"
#include "platform/engine/postgres/connection.h"
#include "platform/engine/sqlite_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace server {
namespace {

void installServer(engine::Database& database)
{
    registerPkgKelmo(database);
    registerPkgErro(database);
    registerPkgInconsistenciaContabil(database);
    registerPkgLoteAbate(database);
    installCredentialChecks(database);
}

void fillNewDatabase(engine::Database& database, const PlantPasswords& passwords, int hashIterations)
{
    auto owner = database.connectAsOwner();
    // The server's login may be another plant's: a password not its own is
    // refused before anything is made.
    if (database.onServer()) owner->createLogin(kAdminUser, passwords.admin);
    owner->setAutoCommit(false);  // one transaction: one write to disk instead of one per statement
    owner->runScript(plantSchemaScript());
    owner->runScript(standardErrorTextsScript());
    addLogin(*owner, kAdminUser, passwords.admin, hashIterations);
    setRolePassword(*owner, kUserRole, passwords.role, hashIterations);
    for (const std::string& schema : engine::plantSchemas())
        owner->grantSchema(schema, kUserRole);
    // The last row create writes: a file without it is a half-made plant.
    grantRole(*owner, kUserRole, kAdminUser);
    owner->execute("COMMIT");
}

void removeDatabaseFiles(const std::string& path)
{
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(path + suffix, ignored);
}

// False for a plant whose making was cut short (killed, disk full) before the
// login's role was granted.
bool finished(engine::Database& database)
{
    auto owner = database.connectAsOwner();
    try {
        std::vector<data::Value> row;
        return owner->execute("select 1 from kelmo.papel_usuario where rownum = 1")->fetch(row);
    } catch (const data::DatabaseError& error) {
        if (error.code() != 942) throw;
        return false;
    }
}

std::string halfMadeProblem(const std::string& path)
{
    return path + " is a half-made plant database (its creation did not finish); remove it and create it again";
}

// Moves the finished file to `path` unless something is there by now.
void publish(const std::string& made, const std::string& path)
{
    if (link(made.c_str(), path.c_str()) != 0) {
        const std::error_code error(errno, std::generic_category());
        if (error == std::errc::file_exists)
            throw std::runtime_error(path + " already exists; only a new file becomes a plant database");
        throw std::runtime_error(path + ": " + error.message());
    }
    std::filesystem::remove(made);
}

// The database on the server, made when missing; the address's user must be
// allowed to make databases then. Text compares by code point there, as Oracle
// compares VARCHAR2; character classes (UPPER of accented letters) stay the
// server's. A plant is small enough to stay in the server's memory, so its
// lookups are planned for pages read from memory rather than from a spinning
// disk: an index then wins over reading a small table whole for every row.
std::shared_ptr<engine::Database> openServerDatabase(const std::string& address)
{
    auto database = engine::Database::open(address);
    try {
        database->connectAsOwner();
    } catch (const data::DatabaseError& error) {
        if (error.code() != 12514) throw;
        const std::string server = engine::postgres::serverName(address);
        const std::string name = engine::quoteIdentifier(server.substr(server.rfind('/') + 1));
        auto maker = engine::postgres::Connection::open(address, {}, {}, "postgres");
        maker->run("CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER libc LC_COLLATE 'C'");
        maker->run("ALTER DATABASE " + name + " SET random_page_cost = 1.1");
    }
    return database;
}

// Any table, index, sequence or view in the plant's schemas: each statement
// of a create commits on its own there, and one cut short leaves any of them.
bool holdsPlantObjects(const std::string& address)
{
    std::string schemas;
    for (const std::string& schema : engine::plantSchemas())
        schemas += (schemas.empty() ? "" : ",") + schema;
    return engine::postgres::Connection::open(address)
               ->execute("SELECT FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                         " WHERE n.nspname = ANY (string_to_array($1, ',')) LIMIT 1",
                         {schemas})
               .rows() > 0;
}

// A plant on a PostgreSQL server: the schemas and the engine's support
// functions come with the owner's first session; the logins and the role are
// the server's own.
void createServerPlant(const std::string& address, const PlantPasswords& passwords, int hashIterations)
{
    auto database = openServerDatabase(address);
    if (holdsPlantObjects(address)) {
        const std::string server = engine::postgres::serverName(address);
        throw std::runtime_error(finished(*database)
                                     ? server + " already holds a plant; only an empty database becomes one"
                                     : server + " holds a half-made plant (its creation did not finish); drop the"
                                                " database and create it again");
    }
    installServer(*database);
    fillNewDatabase(*database, passwords, hashIterations);
}

}  // namespace

std::shared_ptr<engine::Database> openPlantDatabase(const std::string& path, int lockTimeoutMs)
{
    auto database = engine::Database::open(path, {.create = false, .lockTimeoutMs = lockTimeoutMs});
    // A terminal is no owner of the plant server: its first login finds a half-made plant.
    if (!database->onServer() && !finished(*database))
        throw engine::oraError(1122, "database file failed verification check: " + halfMadeProblem(path));
    installServer(*database);
    return database;
}

void createPlantDatabase(const std::string& path, const PlantPasswords& passwords, int hashIterations)
{
    if (passwords.admin.empty()) throw std::invalid_argument("the password of " + std::string(kAdminUser) + " is empty");
    if (!isPlainIdentifier(passwords.role))
        throw std::invalid_argument(std::string("the password of the role ") + kUserRole +
                                    " must be a plain identifier: a letter, then letters, digits, _, $ or #,"
                                    " at most 30 characters");
    if (engine::postgres::isServerAddress(path)) {
        createServerPlant(path, passwords, hashIterations);
        return;
    }
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        bool halfMade = false;
        try {
            halfMade = !finished(*engine::Database::open(path));
        } catch (const data::DatabaseError&) {
            // Not a plant at all: it exists, which is the answer.
        }
        throw std::runtime_error(halfMade ? halfMadeProblem(path)
                                          : path + " already exists; only a new file becomes a plant database");
    }
    if (error) throw std::runtime_error(path + ": " + error.message());
    // Made beside its place and moved there whole: an interrupted create leaves
    // no plant behind, only this file. Only the owner may read a plant file
    // (password hashes and the plant's data); the engine's journal files take
    // the file's permissions.
    const std::string made = path + ".creating-" + std::to_string(getpid());
    removeDatabaseFiles(made);
    const int file = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) throw std::system_error(errno, std::generic_category(), made);
    ::close(file);
    try {
        {
            auto database = engine::Database::open(made, {.create = true});
            installServer(*database);
            fillNewDatabase(*database, passwords, hashIterations);
        }
        // Closing it may have left part of it in its log (a full disk fails that without a word).
        engine::completeSqliteFile(made);
        publish(made, path);
    } catch (...) {
        removeDatabaseFiles(made);
        throw;
    }
}

}  // namespace server
