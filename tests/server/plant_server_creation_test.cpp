// A plant made on a PostgreSQL server: its schema, the login kelmo$admin and
// the role KELMO_USER are the server's, and a terminal works as on a file.
#include "plant_test_support.h"

#include "server/plant_server.h"
#include "support/postgres_cluster.h"

#include <gtest/gtest.h>

using namespace test_plant;

namespace {

TEST(PlantOnServer, MadeOnceThenUsedByATerminalWithTheRole)
{
    // A database that does not exist yet: create makes it.
    const std::string address = postgresCluster().createOwnedDatabase() + "_new";
    server::createPlantDatabase(address, {adminPassword(), rolePassword()}, kHashIterations);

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

    try {
        server::createPlantDatabase(address, {adminPassword(), rolePassword()}, kHashIterations);
        ADD_FAILURE() << "made twice";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("already holds a plant"), std::string::npos) << e.what();
    }
}

}  // namespace
