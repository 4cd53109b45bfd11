// The ORACLE driver: connection parameters, logins, and per-connection state.
#include "plant_test_support.h"

#include "server/plant_driver.h"
#include "server/plant_server.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace plant_test;
using namespace test_plant;

namespace {

class PlantDriverTest : public ::testing::Test {
protected:
    // One plant file is shared by all tests of the suite and deleted after the last; each test
    // still gets a new driver_.
    static void SetUpTestSuite() { plant_ = new PlantFile; }
    static void TearDownTestSuite() { delete plant_; }

    data::ConnectionParameters login(const std::string& password = adminPassword()) const
    {
        // Upper-case keys with the admin user; the password defaults to the admin one and is
        // replaced only by the refusal test.
        return {{"SERVER NAME", plant_->path()}, {"USER NAME", server::kAdminUser}, {"PASSWORD", password}};
    }
    static std::int64_t company(data::Connection& connection)
    {
        auto cursor = connection.execute("select KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual", {});
        std::vector<data::Value> row;
        EXPECT_TRUE(cursor->fetch(row));
        // A null company means none was set and gives -1; otherwise the shown text goes through
        // stod, e.g. 4 gives 4.
        return std::holds_alternative<std::monostate>(row.at(0)) ? -1 : static_cast<std::int64_t>(std::stod(show(row[0])));
    }
    static PlantFile* plant_;
    std::unique_ptr<data::Driver> driver_ = server::makePlantDriver();
};
PlantFile* PlantDriverTest::plant_ = nullptr;

TEST_F(PlantDriverTest, IsNamedOracle)
{
    EXPECT_EQ(driver_->name(), "ORACLE");
}

TEST_F(PlantDriverTest, ConnectsWithTheDataLayersParameterList)
{
    // Keys differ in case and include entries login() never sends, so the driver is expected to
    // match names regardless of case and to tolerate the rest.
    data::ConnectionParameters parameters = {{"NET PROTOCOL", "TNS"},       {"server name", plant_->path()},
                                             {"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"}, {"User Name", "kelmo$admin"},
                                             {"PASSWORD", adminPassword()},  {"DEFAULT COMPANY", "1"}};
    auto connection = driver_->connect(parameters);
    // Bound as the double 4.0 and read back as the integer 4 through company().
    connection->execute("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;", {{"empresa", 4.0}});
    EXPECT_EQ(company(*connection), 4);
}

TEST_F(PlantDriverTest, EachConnectionHasItsOwnCompany)
{
    auto first = driver_->connect(login());
    auto second = driver_->connect(login());
    first->execute("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;", {{"empresa", 2.0}});
    EXPECT_EQ(company(*first), 2);
    // Setting the company on one connection leaves the other's unset.
    EXPECT_EQ(company(*second), -1);
}

TEST_F(PlantDriverTest, ConnectionOutlivesItsDriver)
{
    auto connection = driver_->connect(login());
    // The driver is destroyed before the connection is used.
    driver_.reset();
    EXPECT_EQ(company(*connection), -1);
}

TEST_F(PlantDriverTest, WrongPasswordIsRefused)
{
    try {
        driver_->connect(login("guess"));
        FAIL() << "connected";
    } catch (const data::DatabaseError& error) {
        // The test expects exactly this code for a refused login, not just any DatabaseError.
        EXPECT_EQ(error.code(), 1017);
    }
}

TEST_F(PlantDriverTest, RoleErrorsCarryNoPassword)
{
    auto connection = driver_->connect(login());
    try {
        connection->execute("SET ROLE KELMO_USER IDENTIFIED BY NOTTHEPASSWORD7", {});
        FAIL() << "role enabled";
    } catch (const data::DatabaseError& error) {
        EXPECT_EQ(error.code(), 1979);
        // The password from the statement must show up neither in the message nor in the statement
        // kept by the error.
        EXPECT_EQ(std::string(error.what()).find("NOTTHEPASSWORD7"), std::string::npos) << error.what();
        EXPECT_EQ(error.statement().find("NOTTHEPASSWORD7"), std::string::npos) << error.statement();
    }
}

TEST_F(PlantDriverTest, MissingServerNameIsAnOracleError)
{
    try {
        driver_->connect({{"USER NAME", "kelmo$admin"}, {"PASSWORD", adminPassword()}});
        FAIL() << "connected";
    } catch (const data::DatabaseError& error) {
        EXPECT_EQ(error.code(), 12154);
    }
}

TEST_F(PlantDriverTest, MissingFileIsAnErrorAndIsNotCreated)
{
    std::string missing = plant_->path() + ".missing";
    EXPECT_THROW(driver_->connect({{"SERVER NAME", missing}, {"USER NAME", "kelmo$admin"}, {"PASSWORD", "x"}}),
                 data::DatabaseError);
    // connect() must not create a file at a path that does not exist.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
