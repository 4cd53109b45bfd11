// PlantFixture: one seeded plant file per test binary, copied for each test.
#include "plant_fixture.h"

#include "platform/data/driver_registry.h"
#include "platform/data/query.h"
#include "platform/engine/engine.h"
#include "server/plant_driver.h"
#include "server/plant_server.h"

#include <QFile>

#include <fstream>
#include <stdexcept>
#include <sstream>

namespace {

constexpr const char* kAdminPassword = "fixture_admin";

std::string readFile(const char* path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The seeded template, made once: creating the schema is the slow part.
const QString& seededTemplate()
{
    static QTemporaryDir templateDir;
    static const QString path = [] {
        const QString file = templateDir.filePath(QStringLiteral("plant.db"));
        server::createPlantDatabase(file.toStdString(), {kAdminPassword, "fixture_role"}, 1000);
        auto database = server::openPlantDatabase(file.toStdString());
        auto owner = database->connectAsOwner();
        // One statement at a time, so that a failure names the row that failed.
        for (const std::string& statement : engine::splitScript(readFile(LABEL_FIXTURE_SQL))) {
            try {
                owner->execute(statement);
            } catch (const std::exception& e) {
                QFile::remove(file);
                throw std::runtime_error(std::string(e.what()) + " in: " + statement);
            }
        }
        return file;
    }();
    return path;
}

void registerPlantDriver()
{
    try {
        data::findDriver(QStringLiteral("ORACLE"));
    } catch (const data::DatabaseError&) {
        data::registerDriver(server::makePlantDriver());
    }
}

}  // namespace

void PlantFixture::SetUp()
{
    registerPlantDriver();
    ASSERT_TRUE(dir_.isValid());
    const QString file = dir_.filePath(QStringLiteral("plant.db"));
    ASSERT_TRUE(QFile::copy(seededTemplate(), file));
    database_ = std::make_unique<data::Database>();
    database_->setDatabaseName(QStringLiteral("Data_Base"));
    database_->setDriverName(QStringLiteral("ORACLE"));
    database_->setParameters({QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=kelmo$admin"),
                              QStringLiteral("PASSWORD=") + QString::fromLatin1(kAdminPassword)});
    run(QStringLiteral("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(1); END;"));
}

void PlantFixture::TearDown()
{
    database_.reset();
}

void PlantFixture::run(const QString& statement)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().add(statement);
    query.execSql();
}
