// The session: the process's open connections, each reached through an opaque
// connection handle. One session serves the whole process
// (Session::defaultSession()), shared by the host and the label library; tests may
// create more to check that a handle of one is refused by another.
//
//   auto& session = data::Session::defaultSession();
//   data::DatabaseHandle h = session.openConnection("ORACLE", {"SERVER NAME=/tmp/plant.db"});
//   data::Connection& c = session.connection(h);
//   session.closeConnection(h);
//
// GUI thread only.
#pragma once

#include "platform/data/driver.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>

namespace data {

// Pointer-sized and opaque; the zero value is no handle. Values are never
// reused, so a closed handle stays invalid.
enum class DatabaseHandle : std::uintptr_t {};

class DATAACCESS_EXPORT Session {
public:
    Session();
    ~Session();  // closes every connection still open
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session& defaultSession();

    // Connects through the named driver with "NAME=value" parameter lines.
    DatabaseHandle openConnection(const QString& driverName, const QStringList& parameters);

    // These throw DatabaseError "Invalid database handle" for a value that is no
    // open handle, and "Database handle owned by a different session" for a handle
    // of another session.
    Connection& connection(DatabaseHandle handle) const;
    void checkHandle(DatabaseHandle handle) const;
    // Closes the connection; databases bound to it are closed first.
    void closeConnection(DatabaseHandle handle);

    bool isOpen(DatabaseHandle handle) const noexcept;

private:
    std::map<DatabaseHandle, std::unique_ptr<Connection>> connections_;
};

}  // namespace data
