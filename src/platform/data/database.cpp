// Databases: names, parameter lists, own and adopted connections.
#include "platform/data/database.h"

#include "platform/data/parameter_list.h"
#include "platform/data/query.h"

#include <algorithm>
#include <exception>

namespace data {
namespace {

// Every live database, named or not, so that a closing connection can reach the
// databases bound to it.
std::vector<Database*>& liveDatabases()
{
    static auto* databases = new std::vector<Database*>;  // outlives every static at exit
    return *databases;
}

}  // namespace

Database::Database(QObject* parent) : QObject(parent)
{
    liveDatabases().push_back(this);
}

Database::~Database()
{
    dropDatasets();
    if (ownsConnection_ && Session::defaultSession().isOpen(handle_)) {
        const DatabaseHandle handle = std::exchange(handle_, DatabaseHandle{});
        Session::defaultSession().closeConnection(handle);
    }
    std::erase(liveDatabases(), this);
}

void Database::checkNotConnected() const
{
    if (isConnected())
        throw DatabaseError("Cannot perform this operation on an open database");
}

void Database::setDatabaseName(const QString& name)
{
    checkNotConnected();
    const Database* other = find(name);
    if (other && other != this)
        throw DatabaseError("Duplicate database name '" + name.toStdString() + "'");
    databaseName_ = name;
}

void Database::setDriverName(const QString& name)
{
    checkNotConnected();
    driverName_ = name;
}

void Database::setParameters(const QStringList& lines)
{
    checkNotConnected();
    parameters_ = lines;
}

QString Database::parameterValue(const QString& name) const
{
    return data::parameterValue(parameters_, name).value_or(QString());
}

void Database::open()
{
    connection();
}

Connection& Database::connection()
{
    Session& session = Session::defaultSession();
    if (!isConnected()) {
        if (driverName_.isEmpty())
            throw DatabaseError("Database '" + databaseName_.toStdString() + "' has no driver name");
        handle_ = session.openConnection(driverName_, parameters_);
        ownsConnection_ = true;
        // The connection stays open when the event fails: the failure belongs to
        // the statement that needed it.
        if (afterConnect_)
            afterConnect_(*this);
    }
    return session.connection(handle_);
}

void Database::bindHandle(DatabaseHandle handle)
{
    checkNotConnected();
    Session::defaultSession().checkHandle(handle);
    handle_ = handle;
    ownsConnection_ = false;
}

void Database::close()
{
    // The connection goes even when an after-close event of a dataset throws.
    std::exception_ptr failure;
    try {
        closeDatasets();
    } catch (...) {
        failure = std::current_exception();
    }
    if (isConnected()) {
        const DatabaseHandle handle = std::exchange(handle_, DatabaseHandle{});
        if (std::exchange(ownsConnection_, false))
            Session::defaultSession().closeConnection(handle);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void Database::closeDatasets()
{
    // Every dataset is closed even when an after-close event throws; the first
    // failure is reported afterwards.
    std::exception_ptr failure;
    for (Query* query : std::vector<Query*>(datasets_)) {
        try {
            query->close();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void Database::dropDatasets()
{
    for (Query* query : std::vector<Query*>(datasets_)) {
        query->closeSilently();
        emit query->closed();
    }
}

Database* Database::find(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    for (Database* database : liveDatabases())
        if (database->databaseName_.compare(name, Qt::CaseInsensitive) == 0)
            return database;
    return nullptr;
}

Database& Database::byName(const QString& name)
{
    if (name.isEmpty())
        throw DatabaseError("No database name given");
    if (Database* database = find(name))
        return *database;
    throw DatabaseError("Database '" + name.toStdString() + "' not found");
}

void Database::attach(Query* query)
{
    datasets_.push_back(query);
}

void Database::detach(Query* query)
{
    std::erase(datasets_, query);
}

void Database::connectionClosing(DatabaseHandle handle)
{
    for (Database* database : liveDatabases()) {
        if (database->handle_ == handle) {
            database->dropDatasets();
            database->handle_ = DatabaseHandle{};
            database->ownsConnection_ = false;
        }
    }
}

}  // namespace data
