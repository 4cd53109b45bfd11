// Sessions and their connection handles.
#include "platform/data/session.h"

#include "platform/data/database.h"
#include "platform/data/driver_registry.h"
#include "platform/data/parameter_list.h"

namespace data {
namespace {

// Every handle ever given out, with the session that owns it while it is open;
// lets a session tell a foreign handle from a value that is no handle at all.
std::map<DatabaseHandle, const Session*>& handleOwners()
{
    static auto* owners = new std::map<DatabaseHandle, const Session*>;  // outlives every static at exit
    return *owners;
}

DatabaseHandle newHandle()
{
    // Far from small integers and from zero, so that a stray number is not taken
    // for a handle.
    static std::uintptr_t next = 0x5e5510000;
    return DatabaseHandle{next += 16};
}

}  // namespace

Session::Session() = default;

Session::~Session()
{
    while (!connections_.empty())
        closeConnection(connections_.begin()->first);
}

Session& Session::defaultSession()
{
    static Session session;
    return session;
}

DatabaseHandle Session::openConnection(const QString& driverName, const QStringList& parameters)
{
    auto connection = findDriver(driverName).connect(toConnectionParameters(parameters));
    if (!connection)
        throw DatabaseError("Database driver '" + driverName.toStdString() + "' gave no connection");
    const DatabaseHandle handle = newHandle();
    connections_.emplace(handle, std::move(connection));
    handleOwners().emplace(handle, this);
    return handle;
}

void Session::checkHandle(DatabaseHandle handle) const
{
    const auto owner = handleOwners().find(handle);
    if (owner == handleOwners().end())
        throw DatabaseError("Invalid database handle");
    if (owner->second != this)
        throw DatabaseError("Database handle owned by a different session");
}

Connection& Session::connection(DatabaseHandle handle) const
{
    checkHandle(handle);
    return *connections_.at(handle);
}

void Session::closeConnection(DatabaseHandle handle)
{
    checkHandle(handle);
    Database::connectionClosing(handle);
    handleOwners().erase(handle);
    connections_.erase(handle);
}

bool Session::isOpen(DatabaseHandle handle) const noexcept
{
    return connections_.count(handle) != 0;
}

}  // namespace data
