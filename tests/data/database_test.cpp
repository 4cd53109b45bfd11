// Databases: lookup by name, parameter lists, own and adopted connections.
#include "platform/data/query.h"
#include "test_database.h"

#include <memory>

namespace data::test {
namespace {

using DatabaseTest = DataTest;

// The lower-case default name checks that lookup ignores case; the fixture's carton table holds 5
// rows.
int cartonCount(const QString& databaseName = "data_base")
{
    Query q;
    q.setDatabaseName(databaseName);
    q.sql().add("select count(*) from carton");
    q.open();
    return int(q.field(0).asInteger());
}

TEST_F(DatabaseTest, QueriesFindItByNameInAnyCase)
{
    // An unknown name fails the query with an error that names it.
    EXPECT_EQ(Database::find("DATA_BASE"), &database_);
    EXPECT_EQ(cartonCount("dAtA_bAsE"), 5);
    EXPECT_ERROR(cartonCount("Other_Base"), "Database 'Other_Base' not found");
}

TEST_F(DatabaseTest, RefusesDuplicateName)
{
    Database second;
    // The duplicate check ignores case, and a refused name leaves the lookup pointing at the first
    // database.
    EXPECT_ERROR(second.setDatabaseName("DATA_BASE"), "Duplicate database name 'DATA_BASE'");
    EXPECT_EQ(Database::find("data_base"), &database_);
}

TEST_F(DatabaseTest, ParameterLookupIgnoresCaseAndTakesFirstMatch)
{
    // Lookup ignores case and stops at the first match, so "first" wins over "second". An empty
    // value, a missing name and an entry without '=' all read as "".
    database_.setParameters({"PATH=" + file_.path(), "user name=first", "USER NAME=second", "EMPTY=", "BARE"});
    EXPECT_EQ(database_.parameterValue("User Name"), "first");
    EXPECT_EQ(database_.parameterValue("empty"), "");
    EXPECT_EQ(database_.parameterValue("MISSING"), "");
    EXPECT_EQ(database_.parameterValue("bare"), "");
}

TEST_F(DatabaseTest, ConnectsOnFirstNeedAndRunsAfterConnectOnce)
{
    std::vector<int> seen;
    database_.setAfterConnect([&](Database& d) {
        EXPECT_EQ(&d, &database_);
        // The set-up query runs on the very connection being prepared, without starting another
        // connect.
        Query setUp;  // the event may use the database it prepares
        setUp.setDatabaseName("Data_Base");
        setUp.sql().add("delete from carton where id = 5");
        setUp.execSql();
        seen.push_back(1);
    });
    EXPECT_FALSE(database_.isConnected());
    // A count of 4 rather than 5 shows that the deletion ran before the count that caused the
    // connect; the repeated count and `seen` show that it ran only once.
    EXPECT_EQ(cartonCount(), 4);  // the set-up ran before the statement that needed it
    EXPECT_EQ(cartonCount(), 4);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(database_.isConnected());
}

TEST_F(DatabaseTest, AfterConnectFailureFailsTheStatementButKeepsConnection)
{
    database_.setAfterConnect([](Database&) { throw DatabaseError("ORA-01979: missing or invalid password for role"); });
    // The error reaches the statement that caused the connect, yet the connection stays open. The
    // next statement runs without the callback firing again, so it counts all 5 rows.
    EXPECT_ERROR(cartonCount(), "ORA-01979");
    EXPECT_TRUE(database_.isConnected());
    EXPECT_EQ(cartonCount(), 5);
}

TEST_F(DatabaseTest, ParametersCannotChangeWhileHandleHeld)
{
    database_.open();
    const QStringList before = database_.parameters();
    // While a connection is held, the change is refused and the list stays as it was; after close,
    // the new list is taken in full.
    EXPECT_ERROR(database_.setParameters({"PATH=/elsewhere"}), "Cannot perform this operation on an open database");
    EXPECT_EQ(database_.parameters(), before);
    database_.close();
    database_.setParameters({"LANGUAGE=3"});
    EXPECT_EQ(database_.parameters(), QStringList{"LANGUAGE=3"});
}

TEST_F(DatabaseTest, ClosingOwnConnectionClosesItInTheSession)
{
    database_.open();
    const DatabaseHandle own = database_.handle();
    database_.close();
    EXPECT_FALSE(database_.isConnected());
    EXPECT_FALSE(Session::defaultSession().isOpen(own));
}

TEST_F(DatabaseTest, ClosingClosesEveryAttachedDataset)
{
    Query a, b;
    for (Query* q : {&a, &b}) {
        q->setDatabaseName("Data_Base");
        q->sql().add("select * from carton");
        q->open();
    }
    int afterClose = 0;
    a.setAfterClose([&](Query&) { ++afterClose; });
    database_.closeDatasets();
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
    // Only `a` has a hook, and it fires once.
    EXPECT_EQ(afterClose, 1);
    EXPECT_TRUE(database_.isConnected());  // closing the datasets leaves the connection
}

// The host's side: a connection the host opened in the default session.
class AdoptedHandleTest : public DataTest {
protected:
    // The host's connection is opened in the default session before each test; the destructor
    // closes it only if the test has not already done so.
    AdoptedHandleTest() { host_ = Session::defaultSession().openConnection("SQLITE", file_.parameters()); }
    ~AdoptedHandleTest() override
    {
        if (Session::defaultSession().isOpen(host_))
            Session::defaultSession().closeConnection(host_);
    }
    DatabaseHandle host_{};
};

TEST_F(AdoptedHandleTest, BindingRunsNoSetUpAndReleaseLeavesHostOpen)
{
    bool connectEvent = false;
    database_.setAfterConnect([&](Database&) { connectEvent = true; });
    database_.bindHandle(host_);
    EXPECT_EQ(cartonCount(), 5);
    // An adopted connection is used as it is, with no after-connect set-up.
    EXPECT_FALSE(connectEvent);

    Query open;
    open.setDatabaseName("Data_Base");
    open.sql().add("select * from carton");
    open.open();
    // Releasing an adopted handle closes the database's queries but leaves the host connection
    // open and working, as the delete below shows.
    database_.close();
    EXPECT_FALSE(open.isActive());
    EXPECT_FALSE(database_.isConnected());
    ASSERT_TRUE(Session::defaultSession().isOpen(host_));
    Session::defaultSession().connection(host_).execute("delete from carton", {});
    EXPECT_EQ(file_.count("carton"), 0);
}

TEST_F(AdoptedHandleTest, ParameterListChangesBetweenReleaseAndRebind)
{
    database_.bindHandle(host_);
    // A bound handle counts as open, so the parameter list can change only between release and
    // rebind; rebinding keeps the new list.
    EXPECT_ERROR(database_.setParameters({"LANGUAGE=3"}), "Cannot perform this operation on an open database");
    database_.close();
    database_.setParameters({"LANGUAGE=3", "USER NAME=kelmo"});
    database_.bindHandle(host_);
    EXPECT_EQ(database_.parameterValue("language"), "3");
    EXPECT_EQ(cartonCount(), 5);
}

TEST_F(AdoptedHandleTest, RefusedHandlesLeaveDatabaseUnbound)
{
    Session other;
    const DatabaseHandle foreign = other.openConnection("SQLITE", file_.parameters());
    // A handle from another session and an invalid handle are both refused and leave the database
    // unbound; binding a database that is already bound is refused too.
    EXPECT_ERROR(database_.bindHandle(foreign), "Database handle owned by a different session");
    EXPECT_FALSE(database_.isConnected());
    EXPECT_ERROR(database_.bindHandle(DatabaseHandle{42}), "Invalid database handle");
    EXPECT_FALSE(database_.isConnected());

    database_.bindHandle(host_);
    EXPECT_ERROR(database_.bindHandle(host_), "Cannot perform this operation on an open database");
}

TEST_F(AdoptedHandleTest, HostClosingItsConnectionClosesBoundQueries)
{
    database_.bindHandle(host_);
    Query q;
    q.setDatabaseName("Data_Base");
    q.sql().add("select * from carton");
    q.open();
    // Closing the host connection also unbinds the database and closes its queries.
    Session::defaultSession().closeConnection(host_);
    EXPECT_FALSE(q.isActive());
    EXPECT_FALSE(database_.isConnected());
}

TEST_F(DatabaseTest, DestroyingDatabaseClosesItsQueries)
{
    // A database of its own, named "Scratch" and reached as "scratch"; destroying it closes its
    // queries and its own connection.
    auto database = std::make_unique<Database>();
    database->setDatabaseName("Scratch");
    database->setDriverName("SQLITE");
    database->setParameters(file_.parameters());
    Query q;
    q.setDatabaseName("scratch");
    q.sql().add("select * from carton");
    q.open();
    const DatabaseHandle own = database->handle();
    database.reset();
    EXPECT_FALSE(q.isActive());
    EXPECT_FALSE(Session::defaultSession().isOpen(own));
}

}  // namespace
}  // namespace data::test
