// A plant made on a PostgreSQL server: its schema, the login kelmo$admin and
// the role KELMO_USER are the server's, a terminal works as on a file, and the
// role's password guards the plant from a login's own connection too.
#include "plant_test_support.h"

#include "server/plant_server.h"
#include "support/postgres_cluster.h"

#include "platform/engine/postgres/connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace test_plant;

namespace {

TEST(PlantOnServer, MadeOnceThenUsedByATerminalWithTheRole)
{
    // A database that does not exist yet: create makes it.
    const std::string address = postgresCluster().createOwnedDatabase() + "_new";
    server::createPlantDatabase(address, {adminPassword(), rolePassword()}, kHashIterations);

    const auto superuser = engine::postgres::Connection::open(postgresCluster().address("postgres"),
                                                              PostgresCluster::superuser(),
                                                              postgresCluster().superuserPassword());
    EXPECT_EQ(superuser->execute("SELECT datcollate FROM pg_database WHERE datname = $1",
                                 {address.substr(address.rfind('/') + 1)})
                  .text(0, 0),
              "C");

    auto database = server::openPlantDatabase(address);
    EXPECT_THROW(database->connect(server::kAdminUser, "wrong"), data::DatabaseError);
    auto session = database->connect(server::kAdminUser, adminPassword());
    try {
        session->execute("select count(*) from kelmo.mensagem_erro");
        ADD_FAILURE() << "a plant table without the role";
    } catch (const data::DatabaseError& e) {
        EXPECT_EQ(e.code(), 942) << e.what();
    }
    session->execute(std::string("set role kelmo_user identified by ") + rolePassword());
    const Result texts = query(*session, "select count(*) n from kelmo.mensagem_erro");
    EXPECT_GT(std::get<double>(texts.at(0, "N")), 0);
    // Planned for a plant held in memory.
    EXPECT_EQ(engine::postgres::Connection::open(address, server::kAdminUser, adminPassword())
                  ->execute("SHOW random_page_cost")
                  .text(0, 0),
              "1.1");

    try {
        server::createPlantDatabase(address, {adminPassword(), rolePassword()}, kHashIterations);
        ADD_FAILURE() << "made twice";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("already holds a plant"), std::string::npos) << e.what();
    }
}

// A database whose text sorts for a language (here ICU's English) is refused
// where it is opened, by create and by a terminal alike.
TEST(PlantOnServer, RefusesADatabaseThatSortsTextForALanguage)
{
    const std::string address = postgresCluster().createOwnedDatabase();
    const std::string english = address + "_english";
    engine::postgres::Connection::open(postgresCluster().address("postgres"), PostgresCluster::superuser(),
                                       postgresCluster().superuserPassword())
        ->run("CREATE DATABASE " + english.substr(english.rfind('/') + 1) +
              " TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'en-US'");
    server::createPlantDatabase(address, {adminPassword(), rolePassword()}, kHashIterations);
    const std::function<void()> uses[] = {
        [&] { server::createPlantDatabase(english, {adminPassword(), rolePassword()}, kHashIterations); },
        [&] { server::openPlantDatabase(english)->connect(server::kAdminUser, adminPassword()); },
    };
    for (const auto& use : uses) {
        try {
            use();
            ADD_FAILURE() << "used a database sorted for English";
        } catch (const data::DatabaseError& e) {
            EXPECT_EQ(e.code(), 12705) << e.what();
            EXPECT_NE(std::string(e.what()).find("ICU en-US"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find(postgresCluster().superuserPassword()), std::string::npos);
        }
    }
}

// What a login reaches on its own, through a connection of its own as psql
// would open one, rather than through the engine.
struct DirectCase {
    const char* name;
    std::vector<std::string> statements;  // the last one must fail
    int code;                             // with this ORA error
};

void PrintTo(const DirectCase& c, std::ostream* out) { *out << c.name; }

const std::string kRightRole = std::string("SELECT \"PLANT_ENGINE\".enable_role('KELMO_USER', '") + rolePassword() + "')";

const DirectCase kDirectCases[] = {
    {"SetRoleWithoutPassword", {"SET ROLE \"KELMO_USER\""}, 1031},
    {"ReadPlantTable", {"SELECT count(*) FROM \"KELMO\".\"MENSAGEM_ERRO\""}, 942},
    {"WritePlantTable", {"DELETE FROM \"KELMO\".\"MENSAGEM_ERRO\""}, 942},
    {"GrantTheRoleToItself", {"GRANT \"KELMO_USER\" TO \"kelmo$admin\""}, 1031},
    {"ReadRoleHashes", {"SELECT * FROM \"PLANT_ROLES\".role_passwords"}, 942},
    {"ListItselfAsGranted", {"INSERT INTO \"PLANT_ROLES\".role_grants VALUES ('KELMO_USER', 'kelmo$admin')"}, 942},
    {"EnableWithWrongPassword", {"SELECT \"PLANT_ENGINE\".enable_role('KELMO_USER', 'WRONGPASSWORD1')"}, 1979},
    {"EnableWithEmptyPassword", {"SELECT \"PLANT_ENGINE\".enable_role('KELMO_USER', '')"}, 1979},
    {"EnableUnknownRole", {"SELECT \"PLANT_ENGINE\".enable_role('KELMO_BOSS', 'ANYTHING')"}, 1924},
    // The membership goes at the commit that made it.
    {"SetRoleInALaterTransaction", {kRightRole, "SET ROLE \"KELMO_USER\""}, 1031},
    {"SetRoleAfterTakingBackAtOnce",
     {"BEGIN", "SET CONSTRAINTS ALL IMMEDIATE", kRightRole, "SET ROLE \"KELMO_USER\""},
     1031},
    {"SetRoleAfterCommittingTheRole",
     {"BEGIN", kRightRole, "SET ROLE \"KELMO_USER\"", "COMMIT", "RESET ROLE", "SET ROLE \"KELMO_USER\""},
     1031},
};

class LoginOnItsOwn : public ::testing::TestWithParam<DirectCase> {
protected:
    static void SetUpTestSuite()
    {
        const std::string owned = postgresCluster().createOwnedDatabase();
        server::createPlantDatabase(owned, {adminPassword(), rolePassword()}, kHashIterations);
        address_ = new std::string(postgresCluster().address(owned.substr(owned.rfind('/') + 1)));
    }
    static void TearDownTestSuite() { delete address_; }
    static std::unique_ptr<engine::postgres::Connection> login()
    {
        return engine::postgres::Connection::open(*address_, server::kAdminUser, adminPassword());
    }
    static std::string* address_;
};
std::string* LoginOnItsOwn::address_ = nullptr;

TEST_P(LoginOnItsOwn, GetsNoPlantTableWithoutTheRolePassword)
{
    const DirectCase& c = GetParam();
    auto connection = login();
    for (size_t i = 0; i + 1 < c.statements.size(); ++i)
        connection->run(c.statements[i]);
    try {
        connection->run(c.statements.back());
        ADD_FAILURE() << "ran: " << c.statements.back();
    } catch (const data::DatabaseError& e) {
        EXPECT_EQ(e.code(), c.code) << e.what();
        EXPECT_EQ(std::string(e.what()).find(rolePassword()), std::string::npos) << e.what();
    }
    auto superuser = engine::postgres::Connection::open(*address_, PostgresCluster::superuser(),
                                                        postgresCluster().superuserPassword());
    EXPECT_EQ(superuser->execute("SELECT count(*) FROM pg_auth_members WHERE member = 'kelmo$admin'::regrole").text(0, 0),
              "0");
}

INSTANTIATE_TEST_SUITE_P(Server, LoginOnItsOwn, ::testing::ValuesIn(kDirectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginOnItsOwn, KeepsTheRoleItEnabledWithThePasswordForItsSessionOnly)
{
    auto connection = login();
    connection->run("BEGIN; " + kRightRole + "; SET ROLE \"KELMO_USER\"; COMMIT");
    EXPECT_NE(connection->execute("SELECT count(*) FROM \"KELMO\".\"MENSAGEM_ERRO\"").text(0, 0), "0");
    EXPECT_EQ(connection->execute("SELECT current_user").text(0, 0), "KELMO_USER");
    try {
        login()->run("SET ROLE \"KELMO_USER\"");
        ADD_FAILURE() << "a second session of the login set the role";
    } catch (const data::DatabaseError& e) {
        EXPECT_EQ(e.code(), 1031) << e.what();
    }
}

// Terminals starting together enable the role one after another: a terminal
// whose writes may hardly wait still gets the role once the other is done.
TEST_F(LoginOnItsOwn, EnablesTheRoleWhileAnotherSessionIsEnablingIt)
{
    auto other = login();
    other->run("BEGIN; " + kRightRole);
    auto session = server::openPlantDatabase(*address_, 1)->connect(server::kAdminUser, adminPassword());
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->run("COMMIT");
    });
    try {
        session->execute(std::string("set role kelmo_user identified by ") + rolePassword());
    } catch (const data::DatabaseError& e) {
        ADD_FAILURE() << e.what();
    }
    committer.join();
    EXPECT_GT(std::get<double>(query(*session, "select count(*) n from kelmo.mensagem_erro").at(0, "N")), 0);
}

}  // namespace
