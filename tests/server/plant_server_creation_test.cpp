// A plant made on a PostgreSQL server: its schema, the login kelmo$admin and
// the role KELMO_USER are the server's, a terminal works as on a file, the
// role's password guards the plant from a login's own connection too and never
// reaches the server, and one plant never breaks another's login.
#include "plant_test_support.h"

#include "server/plant_server.h"
#include "support/postgres_cluster.h"

#include "platform/engine/postgres/connection.h"
#include "platform/engine/postgres/role_proof.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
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
// would open one, rather than through the engine. Steps in <> stand for the
// role's protocol: <challenge> asks for a challenge; <right> and <wrong> answer
// the last one with the proof of the right password or of another; <replay>
// sends the last proof again.
struct DirectCase {
    const char* name;
    std::vector<std::string> statements;  // the last one must fail
    int code;                             // with this ORA error
};

void PrintTo(const DirectCase& c, std::ostream* out) { *out << c.name; }

const char* const kSetRole = "SET ROLE \"KELMO_USER\"";

class RoleProtocol {
public:
    explicit RoleProtocol(engine::postgres::Connection& connection) : connection_(connection) {}

    // The statement a step stands for, run; or the statement itself.
    void run(const std::string& step)
    {
        if (step == "<challenge>") {
            const auto row = connection_.execute("SELECT salt, iterations, challenge FROM "
                                                 "\"PLANT_ENGINE\".role_challenge('KELMO_USER')");
            salt_ = row.text(0, 0);
            iterations_ = std::stoi(std::string(row.text(0, 1)));
            challenge_ = row.text(0, 2);
        } else if (step == "<right>" || step == "<wrong>" || step == "<replay>") {
            if (step != "<replay>")
                proof_ = engine::postgres::roleProof(step == "<right>" ? rolePassword() : "WRONGPASSWORD1", salt_,
                                                     iterations_, challenge_);
            connection_.execute("SELECT \"PLANT_ENGINE\".enable_role($1)", {proof_});
        } else {
            connection_.run(step);
        }
    }

private:
    engine::postgres::Connection& connection_;
    std::string salt_, challenge_, proof_;
    int iterations_ = 0;
};

const DirectCase kDirectCases[] = {
    {"SetRoleWithoutPassword", {kSetRole}, 1031},
    {"ReadPlantTable", {"SELECT count(*) FROM \"KELMO\".\"MENSAGEM_ERRO\""}, 942},
    {"WritePlantTable", {"DELETE FROM \"KELMO\".\"MENSAGEM_ERRO\""}, 942},
    {"GrantTheRoleToItself", {"GRANT \"KELMO_USER\" TO \"kelmo$admin\""}, 1031},
    {"GrantTheRoleToAGate", {"GRANT \"KELMO_USER\" TO plant_gate_0"}, 1031},
    {"ReadRoleKeys", {"SELECT * FROM \"PLANT_ROLES\".role_keys"}, 942},
    {"ReadChallenges", {"SELECT * FROM \"PLANT_ROLES\".role_challenges"}, 942},
    {"ListItselfAsGranted", {"INSERT INTO \"PLANT_ROLES\".role_grants VALUES ('KELMO_USER', 'kelmo$admin')"}, 942},
    {"ChallengeForAnUnknownRole", {"SELECT * FROM \"PLANT_ENGINE\".role_challenge('KELMO_BOSS')"}, 1924},
    {"ProofOfAnotherPassword", {"BEGIN", "<challenge>", "<wrong>", kSetRole}, 1031},
    {"ProofWithoutAChallenge", {"BEGIN", "SELECT \"PLANT_ENGINE\".enable_role(repeat('ab', 32))", kSetRole}, 1031},
    // What a server's log shows of another session's: its proof answers no other challenge.
    {"ProofReplayedForANewChallenge", {"<challenge>", "<right>", "<challenge>", "BEGIN", "<replay>", kSetRole}, 1031},
    {"ProofReplayedWithoutAChallenge", {"<challenge>", "<right>", "BEGIN", "<replay>", kSetRole}, 1031},
    // The membership goes at the commit that made it.
    {"SetRoleInALaterTransaction", {"<challenge>", "<right>", kSetRole}, 1031},
    {"SetRoleAfterTakingBackAtOnce", {"BEGIN", "SET CONSTRAINTS ALL IMMEDIATE", "<challenge>", "<right>", kSetRole},
     1031},
    {"SetRoleAfterCommittingTheRole",
     {"BEGIN", "<challenge>", "<right>", kSetRole, "COMMIT", "RESET ROLE", kSetRole},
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
    // Enables the role on `connection` as a terminal does, leaving the transaction open.
    static void enableRole(engine::postgres::Connection& connection)
    {
        RoleProtocol protocol(connection);
        for (const char* step : {"BEGIN", "<challenge>", "<right>", kSetRole})
            protocol.run(step);
    }
    static std::string* address_;
};
std::string* LoginOnItsOwn::address_ = nullptr;

TEST_P(LoginOnItsOwn, GetsNoPlantTableWithoutTheRolePassword)
{
    const DirectCase& c = GetParam();
    auto connection = login();
    RoleProtocol protocol(*connection);
    for (size_t i = 0; i + 1 < c.statements.size(); ++i)
        protocol.run(c.statements[i]);
    try {
        protocol.run(c.statements.back());
        ADD_FAILURE() << "ran: " << c.statements.back();
    } catch (const data::DatabaseError& e) {
        EXPECT_EQ(e.code(), c.code) << e.what();
        EXPECT_EQ(std::string(e.what()).find(rolePassword()), std::string::npos) << e.what();
    }
    auto superuser = engine::postgres::Connection::open(*address_, PostgresCluster::superuser(),
                                                        postgresCluster().superuserPassword());
    EXPECT_EQ(superuser->execute("SELECT count(*) FROM pg_auth_members WHERE roleid = '\"KELMO_USER\"'::regrole"
                                 " AND member <> 'plant_role_guard'::regrole")
                  .text(0, 0),
              "0");
}

INSTANTIATE_TEST_SUITE_P(Server, LoginOnItsOwn, ::testing::ValuesIn(kDirectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginOnItsOwn, KeepsTheRoleItEnabledWithThePasswordForItsSessionOnly)
{
    auto connection = login();
    enableRole(*connection);
    connection->run("COMMIT");
    EXPECT_NE(connection->execute("SELECT count(*) FROM \"KELMO\".\"MENSAGEM_ERRO\"").text(0, 0), "0");
    EXPECT_EQ(connection->execute("SELECT current_user").text(0, 0), "KELMO_USER");
    try {
        login()->run(kSetRole);
        ADD_FAILURE() << "a second session of the login set the role";
    } catch (const data::DatabaseError& e) {
        EXPECT_EQ(e.code(), 1031) << e.what();
    }
}

// Terminals reconnecting together after a restart each pay for their own check
// only: while other sessions of the login are enabling the role, a terminal
// whose writes may hardly wait enables it without waiting for them.
TEST_F(LoginOnItsOwn, EnablesTheRoleWhileOtherSessionsAreEnablingIt)
{
    std::vector<std::unique_ptr<engine::postgres::Connection>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(login());
        enableRole(*others.back());  // each holds its gate until its commit
    }
    auto session = server::openPlantDatabase(*address_, 1)->connect(server::kAdminUser, adminPassword());
    auto enabling = std::async(std::launch::async, [&] {
        session->execute(std::string("set role kelmo_user identified by ") + rolePassword());
    });
    ASSERT_EQ(enabling.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "waited for the others";
    EXPECT_NO_THROW(enabling.get());
    for (auto& other : others)
        other->run("COMMIT");
    EXPECT_GT(std::get<double>(query(*session, "select count(*) n from kelmo.mensagem_erro").at(0, "N")), 0);
}

// The operator's text for a lost connection says what the terminal does: its
// next scan connects again by itself, with the role it had.
TEST_F(LoginOnItsOwn, ALostConnectionIsToldToReconnectOnTheNextScan)
{
    auto session = librarySession(*server::openPlantDatabase(*address_));
    query(*session, "select 1 x from dual");
    const std::string database = address_->substr(address_->rfind('/') + 1);
    engine::postgres::Connection::open(*address_, PostgresCluster::superuser(), postgresCluster().superuserPassword())
        ->execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 AND usename = $2",
                  {database, std::string("kelmo$admin")});
    int lost = 0;
    try {
        query(*session, "select 1 x from dual");
    } catch (const data::DatabaseError& e) {
        lost = e.code();
    }
    EXPECT_EQ(lost, 3113);
    const Result text = query(*session, "select mensagem from kelmo.mensagem_erro where codigo_erro = 'ORA-03113'");
    ASSERT_EQ(text.rows.size(), 1u);
    EXPECT_NE(std::get<std::string>(text.at(0, "MENSAGEM")).find("A próxima leitura conecta de novo sozinha"),
              std::string::npos);
}

// Logins are the server's, and another plant's terminals log in with them.
TEST(PlantOnServer, ASecondPlantLeavesTheServersLoginAlone)
{
    const std::string first = postgresCluster().createOwnedDatabase();
    server::createPlantDatabase(first, {adminPassword(), rolePassword()}, kHashIterations);
    const std::string second = postgresCluster().createOwnedDatabase();
    try {
        server::createPlantDatabase(second, {"Another-admin-pw1", "SECONDROLE"}, kHashIterations);
        ADD_FAILURE() << "made a plant with another password for the server's login";
    } catch (const data::DatabaseError& e) {
        EXPECT_EQ(e.code(), 1920) << e.what();
        EXPECT_NE(std::string(e.what()).find("kelmo$admin"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("Another-admin-pw1"), std::string::npos) << e.what();
    }
    // Refused before anything was made: the same database takes the right password.
    server::createPlantDatabase(second, {adminPassword(), "SECONDROLE"}, kHashIterations);
    const auto enableError = [](const std::string& plant, const std::string& rolePassword) {
        auto session = server::openPlantDatabase(plant)->connect(server::kAdminUser, adminPassword());
        try {
            session->execute("set role kelmo_user identified by " + rolePassword);
        } catch (const data::DatabaseError& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(enableError(first, rolePassword()), 0);
    EXPECT_EQ(enableError(second, "SECONDROLE"), 0);
    EXPECT_EQ(enableError(first, "SECONDROLE"), 1979);  // each plant keeps its own role password
}

// Each statement of a create commits on its own on a server: one cut short
// leaves some of the plant, whichever part it reached.
TEST(PlantOnServer, AHalfMadePlantIsKnownByAnyOfItsObjects)
{
    // The login exists, as another plant's.
    server::createPlantDatabase(postgresCluster().createOwnedDatabase(), {adminPassword(), rolePassword()},
                                kHashIterations);
    for (const char* made : {"create table kelmo_pcp.lote_entrada (id_lote_entrada number(15) primary key)",
                             "create sequence kelmo_pcp.seq_lote_entrada",
                             "create table kelmo.mensagem_erro (codigo_erro varchar2(20))"}) {
        const std::string address = postgresCluster().createOwnedDatabase();
        engine::Database::open(address)->connectAsOwner()->execute(made);
        try {
            server::createPlantDatabase(address, {adminPassword(), rolePassword()}, kHashIterations);
            ADD_FAILURE() << "made a plant over " << made;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("half-made plant"), std::string::npos) << made << ": " << e.what();
        }
        auto terminal = server::openPlantDatabase(address)->connect(server::kAdminUser, adminPassword());
        try {
            terminal->execute(std::string("set role kelmo_user identified by ") + rolePassword());
            ADD_FAILURE() << "enabled the role of a half-made plant";
        } catch (const data::DatabaseError& e) {
            EXPECT_EQ(e.code(), 1122) << e.what();
            EXPECT_NE(std::string(e.what()).find("half-made plant"), std::string::npos) << e.what();
        }
    }
}

// With every statement logged, as while diagnosing a server, neither password
// reaches the log: create and a terminal's login send proofs, never a password.
TEST(PlantOnServer, PasswordsNeverReachTheServersLog)
{
    const auto superuser = engine::postgres::Connection::open(postgresCluster().address("postgres"),
                                                              PostgresCluster::superuser(),
                                                              postgresCluster().superuserPassword());
    const std::string rolePasswordHere = "LOGGEDROLE" + std::to_string(std::random_device()() % 100000);
    superuser->run("ALTER SYSTEM SET log_statement = 'all'");
    superuser->run("ALTER SYSTEM SET log_min_duration_statement = 0");
    superuser->run("SELECT pg_reload_conf()");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server reads its settings again
    const std::string plant = postgresCluster().createOwnedDatabase();
    try {
        server::createPlantDatabase(plant, {adminPassword(), rolePasswordHere}, kHashIterations);
        auto terminal = server::openPlantDatabase(plant)->connect(server::kAdminUser, adminPassword());
        terminal->execute("set role kelmo_user identified by " + rolePasswordHere);
        query(*terminal, "select count(*) n from kelmo.mensagem_erro");
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    superuser->run("ALTER SYSTEM RESET log_statement");
    superuser->run("ALTER SYSTEM RESET log_min_duration_statement");
    superuser->run("SELECT pg_reload_conf()");
    std::ifstream file(postgresCluster().logFile());
    std::ostringstream log;
    log << file.rdbuf();
    EXPECT_NE(log.str().find("role_challenge"), std::string::npos) << "nothing was logged";
    EXPECT_EQ(log.str().find(rolePasswordHere), std::string::npos);
    EXPECT_EQ(log.str().find(adminPassword()), std::string::npos);
}

}  // namespace
