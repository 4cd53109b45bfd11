// The ORACLE driver: one engine::Database per file, shared by the connections
// of one driver; each connection is an engine session of its login.
#include "server/plant_driver.h"

#include "platform/engine/engine.h"
#include "server/plant_server.h"

#include <map>
#include <mutex>
#include <strings.h>

namespace server {
namespace {

std::string parameter(const data::ConnectionParameters& parameters, const char* name)
{
    for (const auto& [key, value] : parameters)
        if (strcasecmp(key.c_str(), name) == 0) return value;
    return {};
}

// Keeps the database alive as long as its session.
class PlantConnection : public data::Connection {
public:
    PlantConnection(std::shared_ptr<engine::Database> database, std::unique_ptr<engine::Session> session)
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

class PlantDriver : public data::Driver {
public:
    std::string name() const override { return "ORACLE"; }

    std::unique_ptr<data::Connection> connect(const data::ConnectionParameters& parameters) override
    {
        std::string path = parameter(parameters, "SERVER NAME");
        if (path.empty())
            throw engine::oraError(12154, "TNS:could not resolve the connect identifier specified");
        auto database = databaseAt(path);
        auto session = database->connect(parameter(parameters, "USER NAME"), parameter(parameters, "PASSWORD"));
        return std::make_unique<PlantConnection>(std::move(database), std::move(session));
    }

private:
    std::shared_ptr<engine::Database> databaseAt(const std::string& path)
    {
        std::lock_guard lock(mutex_);
        if (auto open = databases_[path].lock()) return open;
        auto database = openPlantDatabase(path);
        databases_[path] = database;
        return database;
    }

    std::mutex mutex_;
    std::map<std::string, std::weak_ptr<engine::Database>> databases_;
};

}  // namespace

std::unique_ptr<data::Driver> makePlantDriver()
{
    return std::make_unique<PlantDriver>();
}

}  // namespace server
