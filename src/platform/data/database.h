// Database: one named connection of the process, in the manner of a BDE TDatabase.
// Queries find their database by `databaseName`, without regard to case, so a
// screen never holds a reference to it.
//
//   data::Database db;                        // usually a member of a data module
//   db.setObjectName("Database1");
//   db.setDatabaseName("Data_Base");
//   db.setDriverName("ORACLE");
//   db.setParameters({"SERVER NAME=/var/lib/plant.db", "DEFAULT COMPANY=1"});
//   db.setAfterConnect([](data::Database& d) { ... run set-up statements ... });
//   // the first query on "data_base" connects and runs the after-connect event
//
// Two ways to hold a connection:
// - its own: opened on first need from the driver and the parameter list; the
//   after-connect event runs on it; close() closes it.
// - adopted: bindHandle() with a handle of the same session (the host's); no
//   connect event and none of the database's own set-up; close() only releases it
//   and the owner's connection stays open.
//
// Event handlers are plain callbacks: whatever they throw reaches the statement
// that caused the event. An after-connect failure fails that statement but the new
// connection stays open.
//
// GUI thread only. Errors are DatabaseError.
#pragma once

#include "platform/data/driver.h"
#include "platform/data/session.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

namespace data {

class Query;

class DATAACCESS_EXPORT Database : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(Database&)>;

    explicit Database(QObject* parent = nullptr);
    ~Database() override;  // closes

    // The name queries use. Unique among live databases (a duplicate is refused);
    // it cannot change while a connection is held.
    QString databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);

    QString driverName() const { return driverName_; }
    void setDriverName(const QString& name);

    // "NAME=value" lines. Replacing them while a handle is held throws
    // "Cannot perform this operation on an open database" and changes nothing.
    const QStringList& parameters() const { return parameters_; }
    void setParameters(const QStringList& lines);
    // The first line's value for `name` (any letter case); empty when none.
    QString parameterValue(const QString& name) const;

    void setAfterConnect(Event handler) { afterConnect_ = std::move(handler); }

    bool isConnected() const { return handle_ != DatabaseHandle{}; }
    // The held handle, or the zero handle.
    DatabaseHandle handle() const { return handle_; }
    // Connects with its own parameters unless a connection is already held.
    void open();
    // Closes every attached dataset, then closes its own connection or releases an
    // adopted one.
    void close();
    // Adopts a handle of the default session. Refused while a connection is held,
    // for a foreign handle ("Database handle owned by a different session") and
    // for a value that is no handle ("Invalid database handle").
    void bindHandle(DatabaseHandle handle);

    // Used by queries: the connection, connecting on first need.
    Connection& connection();
    // Closes every attached dataset; the connection stays.
    void closeDatasets();

    // The live database of that name (any letter case), or nullptr.
    static Database* find(const QString& name);
    // As find(), but an unknown name throws DatabaseError naming it.
    static Database& byName(const QString& name);

private:
    friend class Query;
    friend class Session;
    void attach(Query* query);
    void detach(Query* query);
    void checkNotConnected() const;
    // Closes the datasets without their events (destruction, a lost connection).
    void dropDatasets();
    // The session is closing `handle`: drop it without touching the connection.
    static void connectionClosing(DatabaseHandle handle);

    QString databaseName_;
    QString driverName_;
    QStringList parameters_;
    Event afterConnect_;
    DatabaseHandle handle_{};
    bool ownsConnection_ = false;
    std::vector<Query*> datasets_;
};

}  // namespace data
