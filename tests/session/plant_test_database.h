// Test fixture: a real plant database file in a temporary folder, made with the
// server's schema (or a plant on the test server when the tests run there), and
// the ORACLE driver the library's database connects through.
//
//   spine_test::PlantTestDatabase plant;
//   plant.run("insert into kelmo_fis.empresa values (2, 'Frigorífico')");
//   data::Database db; db.setDriverName("ORACLE"); db.setParameters(plant.loginParameters());
#pragma once

#include "platform/data/driver_registry.h"
#include "platform/engine/engine.h"
#include "platform/format/date_time.h"
#include "server/plant_driver.h"
#include "server/plant_server.h"
#include "support/plant_database.h"
#include "support/postgres_cluster.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace spine_test {

inline constexpr const char* adminPassword = "Admin1pw";
inline constexpr const char* rolePassword = "ROLEPASS7";

// The ORACLE driver of this process's engine, not the plugin's, so that the
// tests' own engine calls and the library's connection share one engine.
inline void ensurePlantDriver()
{
    try {
        data::registerDriver(server::makePlantDriver());
    } catch (const data::DatabaseError&) {
        // registered already
    }
}

// The server's clock as the tests set it: a day count, or the machine's time
// while unset.
inline std::optional<double>& serverClock()
{
    static std::optional<double> clock;
    return clock;
}

// The real plant engine behind the data layer's contract, with the server clock
// above; registered as "PLANT_TEST". Connections keep their database alive and
// have the role KELMO_USER enabled, as the host's connection has.
class FrozenClockPlantDriver : public data::Driver {
public:
    std::string name() const override { return "PLANT_TEST"; }

    std::unique_ptr<data::Connection> connect(const data::ConnectionParameters& parameters) override
    {
        auto value = [&](const char* name) {
            for (const auto& [key, text] : parameters)
                if (QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return text;
            return std::string();
        };
        auto database = server::openPlantDatabase(value("SERVER NAME"));
        database->setClock([] { return serverClock() ? *serverClock() : format::now(); });
        auto session = database->connect(value("USER NAME"), value("PASSWORD"));
        // As a plant host prepares its connection: the plant's tables need the role.
        session->execute(std::string("SET ROLE ") + server::kUserRole + " IDENTIFIED BY " + rolePassword);
        return std::make_unique<Connection>(database, std::move(session));
    }

private:
    class Connection : public data::Connection {
    public:
        Connection(std::shared_ptr<engine::Database> database, std::unique_ptr<engine::Session> session)
            : database_(std::move(database)), session_(std::move(session))
        {}
        std::unique_ptr<data::Cursor> execute(const std::string& sql, const data::Parameters& parameters) override
        {
            return session_->execute(sql, parameters);
        }
        std::int64_t rowsAffected() const override { return session_->rowsAffected(); }

    private:
        std::shared_ptr<engine::Database> database_;
        std::unique_ptr<engine::Session> session_;
    };
};

inline void ensureTestDriver()
{
    try {
        data::findDriver(QStringLiteral("PLANT_TEST"));
    } catch (const data::DatabaseError&) {
        data::registerDriver(std::make_unique<FrozenClockPlantDriver>());
    }
}

// Logins hash with few iterations: the tests connect often.
inline void createTemplateDatabase(const std::string& path)
{
    server::createPlantDatabase(path, {adminPassword, rolePassword}, 1000);
}

class PlantTestDatabase {
public:
    PlantTestDatabase()
    {
        if (!dir_.isValid())
            throw std::runtime_error("no temporary folder");
        if (test_plant::testsOnServer()) {
            path_ = QString::fromStdString(test_plant::newServerPlant({}, {adminPassword, rolePassword}));
        } else {
            path_ = dir_.filePath(QStringLiteral("plant.db"));
            if (!QFile::copy(templateFile(), path_))
                throw std::runtime_error("cannot copy the template plant database");
        }
        database_ = server::openPlantDatabase(path_.toStdString());
        owner_ = database_->connectAsOwner();
        ensurePlantDriver();
        ensureTestDriver();
    }

    // The file's path or the server plant's address.
    const QString& path() const { return path_; }
    // The test's own folder, also on the server.
    QString folder() const { return dir_.path(); }

    // For a database on the driver "PLANT_TEST" (or "ORACLE", without the test clock).
    QStringList loginParameters() const
    {
        return {QStringLiteral("SERVER NAME=") + path_, QStringLiteral("USER NAME=") + server::kAdminUser,
                QStringLiteral("PASSWORD=") + adminPassword};
    }

    // Runs statements as the file's owner (fixtures), committed at once.
    void run(const std::string& script) { owner_->runScript(script); }
    std::shared_ptr<engine::Database> engineDatabase() const { return database_; }

private:
    // Making the schema takes seconds: it is made once per build
    // (make_template_database) and copied for each test.
    static QString templateFile() { return QStringLiteral(SPINE_TEMPLATE_DATABASE); }

    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<engine::Database> database_;
    std::unique_ptr<engine::Session> owner_;
};

}  // namespace spine_test
