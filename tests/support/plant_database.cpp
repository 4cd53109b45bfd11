// Plant database files for the tests: templates built once per seed and copied.
#include "plant_database.h"

#include "platform/data/driver_registry.h"
#include "platform/data/query.h"
#include "server/plant_driver.h"
#include "server/plant_server.h"
#include "support/postgres_cluster.h"

#include <QFile>
#include <QRandomGenerator>

#include <map>
#include <tuple>
#include <stdexcept>

namespace test_plant {
namespace {

// Letters and digits after a letter: valid as a role password (an identifier)
// and as a login password alike.
std::string madeUpPassword(char first)
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string password(1, first);
    for (int i = 0; i < 20; ++i) password += alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)];
    return password;
}

std::string readSeed(const QString& seedFile)
{
    QFile file(seedFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the seed " + seedFile.toStdString());
    return file.readAll().toStdString();
}

void runSeed(engine::Session& owner, const QString& seedFile);

void buildTemplate(const std::string& path, const QString& seedFile)
{
    server::createPlantDatabase(path, {adminPassword(), rolePassword()}, kHashIterations);
    try {
        runSeed(*server::openPlantDatabase(path)->connectAsOwner(), seedFile);
    } catch (...) {
        QFile::remove(QString::fromStdString(path));
        throw;
    }
}

const QString& templateFile(const QString& seedFile)
{
    static QTemporaryDir folder;
    static std::map<QString, QString> templates;
    auto found = templates.find(seedFile);
    if (found != templates.end()) return found->second;
    if (!folder.isValid()) throw std::runtime_error("no temporary folder");
    const QString path = folder.filePath(QStringLiteral("template%1.db").arg(templates.size()));
    buildTemplate(path.toStdString(), seedFile);
    return templates.emplace(seedFile, path).first->second;
}

void runSeed(engine::Session& owner, const QString& seedFile)
{
    if (seedFile.isEmpty()) return;
    // One statement at a time, so that a failure names the row that failed.
    for (const std::string& statement : engine::splitScript(readSeed(seedFile))) {
        try {
            owner.execute(statement);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(e.what()) + " in: " + statement);
        }
    }
}

}  // namespace

std::string newServerPlant(const QString& seedFile, const server::PlantPasswords& passwords)
{
    static std::map<std::tuple<QString, std::string, std::string>, std::string> templates;
    PostgresCluster& cluster = postgresCluster();
    const auto key = std::make_tuple(seedFile, passwords.admin, passwords.role);
    auto found = templates.find(key);
    if (found == templates.end()) {
        const std::string address = cluster.createOwnedDatabase();
        server::createPlantDatabase(address, passwords, kHashIterations);
        runSeed(*server::openPlantDatabase(address)->connectAsOwner(), seedFile);
        found = templates.emplace(key, address).first;
    }
    return cluster.copyDatabase(found->second);
}

const char* adminPassword()
{
    static const std::string password = madeUpPassword('a');
    return password.c_str();
}

const char* rolePassword()
{
    static const std::string password = madeUpPassword('R');
    return password.c_str();
}

void createPlantFile(const QString& path, const QString& seedFile)
{
    if (!QFile::copy(templateFile(seedFile), path))
        throw std::runtime_error("cannot copy the template plant to " + path.toStdString());
}

PlantFile::PlantFile(const QString& seedFile)
{
    if (testsOnServer()) {
        path_ = newServerPlant(seedFile, {adminPassword(), rolePassword()});
        return;
    }
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    const QString path = dir_.filePath(QStringLiteral("plant.db"));
    createPlantFile(path, seedFile);
    path_ = path.toStdString();
}

void ensurePlantDriver()
{
    try {
        data::registerDriver(server::makePlantDriver());
    } catch (const data::DatabaseError&) {
        // registered already
    }
}

void createHalfMadePlantFile(const std::string& path)
{
    auto owner = engine::Database::open(path, {.create = true})->connectAsOwner();
    const std::vector<std::string> statements = engine::splitScript(server::plantSchemaScript());
    for (std::size_t i = 0; i < statements.size() / 2; ++i) owner->execute(statements[i]);
}

QStringList loginParameters(const QString& path)
{
    return {QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=") + QString::fromLatin1(server::kAdminUser),
            QStringLiteral("PASSWORD=") + QString::fromLatin1(adminPassword())};
}

std::unique_ptr<data::Database> openDataBase(const QString& path)
{
    ensurePlantDriver();
    auto database = std::make_unique<data::Database>();
    database->setDatabaseName(QStringLiteral("Data_Base"));
    database->setDriverName(QStringLiteral("ORACLE"));
    database->setParameters(loginParameters(path));
    // As the host does: a login sees the plant's tables once the role is enabled.
    database->setAfterConnect([](data::Database& connected) {
        connected.connection().execute(std::string("SET ROLE ") + server::kUserRole + " IDENTIFIED BY " + rolePassword(),
                                       {});
    });
    return database;
}

void runOnDataBase(const QString& statement)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().add(statement);
    query.execSql();
}

std::unique_ptr<engine::Session> librarySession(engine::Database& database, double company)
{
    auto session = database.connect(server::kAdminUser, adminPassword());
    session->execute(std::string("SET ROLE ") + server::kUserRole + " IDENTIFIED BY " + rolePassword());
    session->execute("BEGIN KELMO.SET_NLS_PARAMETERS; END;");
    session->execute("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;", {{"empresa", company}});
    return session;
}

int Result::column(const std::string& name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) return static_cast<int>(i);
    throw std::out_of_range("no column " + name);
}

Result query(engine::Session& session, const std::string& sql, const data::Parameters& parameters)
{
    auto cursor = session.execute(sql, parameters);
    Result result{cursor->columns(), {}};
    std::vector<data::Value> row;
    while (cursor->fetch(row)) result.rows.push_back(row);
    return result;
}

}  // namespace test_plant
