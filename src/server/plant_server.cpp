// Opening and creating plant databases.
#include "server/plant_server.h"

#include "platform/engine/engine.h"
#include "server/packages/packages.h"
#include "server/security/credentials.h"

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
    owner->setAutoCommit(false);  // one transaction: one write to disk instead of one per statement
    owner->runScript(plantSchemaScript());
    owner->runScript(standardErrorTextsScript());
    setLoginPassword(*owner, kAdminUser, passwords.admin, hashIterations);
    setRolePassword(*owner, kUserRole, passwords.role, hashIterations);
    grantRole(*owner, kUserRole, kAdminUser);
    owner->execute("COMMIT");
}

void removeDatabaseFiles(const std::string& path)
{
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(path + suffix, ignored);
}

}  // namespace

std::shared_ptr<engine::Database> openPlantDatabase(const std::string& path)
{
    auto database = engine::Database::open(path);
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
    std::error_code error;
    if (std::filesystem::exists(path, error))
        throw std::runtime_error(path + " already exists; only a new file becomes a plant database");
    if (error) throw std::runtime_error(path + ": " + error.message());
    // Only the owner may read a plant file (password hashes and the plant's data);
    // the engine's journal files take the file's permissions.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) throw std::system_error(errno, std::generic_category(), path);
    ::close(file);
    try {
        auto database = engine::Database::open(path, {.create = true});
        installServer(*database);
        fillNewDatabase(*database, passwords, hashIterations);
    } catch (...) {
        removeDatabaseFiles(path);
        throw;
    }
}

}  // namespace server
