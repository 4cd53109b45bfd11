// Sessions, connection handles and the driver registry.
#include "platform/data/driver_registry.h"
#include "platform/data/session.h"
#include "test_database.h"

#include <gtest/gtest.h>

namespace data::test {
namespace {

TEST(SessionTest, HandleRunsStatementsUntilClosed)
{
    TestDatabaseFile file(3);
    Session& session = Session::defaultSession();
    const DatabaseHandle handle = session.openConnection("sqlite", file.parameters());
    ASSERT_NE(handle, DatabaseHandle{});
    EXPECT_TRUE(session.isOpen(handle));
    session.connection(handle).execute("delete from carton where id = 1", {});
    EXPECT_EQ(session.connection(handle).rowsAffected(), 1);

    session.closeConnection(handle);
    EXPECT_FALSE(session.isOpen(handle));
    EXPECT_ERROR(session.connection(handle), "Invalid database handle");
    EXPECT_EQ(file.count("carton"), 2);
}

TEST(SessionTest, RefusesValuesThatAreNoHandle)
{
    Session& session = Session::defaultSession();
    for (std::uintptr_t value : {std::uintptr_t(0), std::uintptr_t(1), std::uintptr_t(0xdeadbeef)})
        EXPECT_ERROR(session.connection(DatabaseHandle{value}), "Invalid database handle");
}

TEST(SessionTest, RefusesHandleOfAnotherSession)
{
    TestDatabaseFile file;
    Session other;
    const DatabaseHandle foreign = other.openConnection("SQLITE", file.parameters());
    EXPECT_ERROR(Session::defaultSession().connection(foreign), "Database handle owned by a different session");
    EXPECT_ERROR(Session::defaultSession().closeConnection(foreign), "Database handle owned by a different session");
    EXPECT_TRUE(other.isOpen(foreign));
}

TEST(SessionTest, ClosingSessionClosesItsConnections)
{
    TestDatabaseFile file;
    DatabaseHandle handle{};
    {
        Session other;
        handle = other.openConnection("SQLITE", file.parameters());
    }
    EXPECT_ERROR(Session::defaultSession().connection(handle), "Invalid database handle");
}

struct ConnectFailure {
    const char* name;
    const char* driver;
    QStringList parameters;
    const char* error;
};

class ConnectFailureTest : public testing::TestWithParam<ConnectFailure> {};

TEST_P(ConnectFailureTest, NamesWhatWasWrong)
{
    const ConnectFailure& c = GetParam();
    EXPECT_ERROR(Session::defaultSession().openConnection(c.driver, c.parameters), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectFailureTest,
    testing::Values(ConnectFailure{"UnknownDriver", "NODRIVER", {}, "Unknown database driver 'NODRIVER'"},
                    ConnectFailure{"NoFileGiven", "SQLITE", {"USER NAME=x"}, "no database file given"},
                    ConnectFailure{"EmptyPath", "SQLITE", {"PATH="}, "no database file given"},
                    ConnectFailure{"MissingFile", "SQLITE", {"SERVER NAME=/nonexistent/plant.db"},
                                   "Cannot open database file '/nonexistent/plant.db'"}),
    [](const auto& info) { return std::string(info.param.name); });

class NamedDriver : public Driver {
public:
    std::string name() const override { return "SQLITE"; }
    std::unique_ptr<Connection> connect(const ConnectionParameters&) override { return nullptr; }
};

TEST(DriverRegistryTest, RefusesSecondDriverOfSameName)
{
    EXPECT_ERROR(registerDriver(std::make_unique<NamedDriver>()), "'SQLITE' is already registered");
    EXPECT_EQ(findDriver("Sqlite").name(), "SQLITE");
}

}  // namespace
}  // namespace data::test
