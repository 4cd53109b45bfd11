// The plant server's connection on a real server: Oracle's errors for what the
// server refuses, logins, lost connections, locks and COPY.
#include "platform/engine/postgres/connection.h"
#include "support/postgres_cluster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace engine::postgres {
namespace {

using test_plant::postgresCluster;
using test_plant::PostgresCluster;

std::unique_ptr<Connection> superuserOn(const std::string& address)
{
    return Connection::open(address, PostgresCluster::superuser(), postgresCluster().superuserPassword());
}

enum class Way { Run, Prepared };

data::DatabaseError failureOf(Connection& connection, const std::string& sql, Way way = Way::Run)
{
    try {
        if (way == Way::Run)
            connection.run(sql);
        else
            connection.executePrepared(sql);
    } catch (const data::DatabaseError& e) {
        return e;
    }
    ADD_FAILURE() << "succeeded: " << sql;
    return data::DatabaseError("");
}

class PostgresConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        address_ = postgresCluster().createDatabase();
        connection_ = superuserOn(address_);
        connection_->run(R"(CREATE SCHEMA "KELMO";
            CREATE TABLE "KELMO"."ETIQUETA" ("COD" numeric(5,0) CONSTRAINT "PK_ETIQUETA" PRIMARY KEY,
                "NOME" varchar(4) NOT NULL, "PESO" numeric(3,1) CONSTRAINT "CK_PESO" CHECK ("PESO" >= 0));
            CREATE TABLE "KELMO"."CAIXA" ("COD" numeric(5,0) CONSTRAINT "FK_CAIXA" REFERENCES "KELMO"."ETIQUETA");
            INSERT INTO "KELMO"."ETIQUETA" VALUES (1, 'A', 1), (2, 'B', 2);
            INSERT INTO "KELMO"."CAIXA" VALUES (1);)");
    }

    std::string address_;
    std::unique_ptr<Connection> connection_;
};

TEST_F(PostgresConnectionTest, RefusedStatementsGiveOraclesErrors)
{
    const struct {
        const char* sql;
        int code;
        const char* named;  // part of the message
    } cases[] = {
        {R"(INSERT INTO "KELMO"."ETIQUETA" VALUES (1, 'C', 0))", 1, "unique constraint (KELMO.PK_ETIQUETA) violated"},
        {R"(INSERT INTO "KELMO"."ETIQUETA" VALUES (3, NULL, 0))", 1400, R"(("KELMO"."ETIQUETA"."NOME"))"},
        {R"(INSERT INTO "KELMO"."CAIXA" VALUES (9))", 2291, "(KELMO.FK_CAIXA) violated - parent key not found"},
        {R"(DELETE FROM "KELMO"."ETIQUETA" WHERE "COD" = 1)", 2292, "child record found"},
        {R"(UPDATE "KELMO"."ETIQUETA" SET "PESO" = -1)", 2290, "(KELMO.CK_PESO)"},
        {R"(SELECT * FROM "KELMO"."NADA")", 942, "table or view does not exist"},
        {R"(SELECT "NADA" FROM "KELMO"."ETIQUETA")", 904, R"("NADA": invalid identifier)"},
        {R"(UPDATE "KELMO"."ETIQUETA" SET "COD" = 123456 WHERE "COD" = 2)", 1438, "precision"},
        {R"(UPDATE "KELMO"."ETIQUETA" SET "NOME" = 'LONGO' WHERE "COD" = 2)", 12899, "value too large for column"},
        {"SELECT 1 / 0", 1476, "divisor is equal to zero"},
        {"SELECT 'x1'::numeric", 1722, "invalid number"},
        {R"(SELECT (SELECT "COD" FROM "KELMO"."ETIQUETA"))", 1427, "more than one row"},
        {R"(CREATE TABLE "KELMO"."CAIXA" ("X" int))", 955, "already used"},
        {"DO $$ BEGIN RAISE EXCEPTION 'ORA-20001: rótulo sem pallet'; END $$", 20001,
         "ORA-20001: rótulo sem pallet"},
        {"SELEC 1", 600, "[42601]"},
    };
    for (const Way way : {Way::Run, Way::Prepared})
        for (const auto& c : cases) {
            const data::DatabaseError error = failureOf(*connection_, c.sql, way);
            EXPECT_EQ(error.code(), c.code) << c.sql << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << c.sql << ": " << error.what();
        }
    // Each failure left the rows as they were.
    const Result rows = connection_->execute(R"(SELECT "COD", "NOME", "PESO" FROM "KELMO"."ETIQUETA" ORDER BY 1)");
    ASSERT_EQ(rows.rows(), 2);
    EXPECT_EQ(rows.text(1, 1), "B");
    EXPECT_EQ(rows.text(1, 2), "2.0");
}

TEST_F(PostgresConnectionTest, ParametersTravelAsTextAndNull)
{
    connection_->execute(R"(INSERT INTO "KELMO"."ETIQUETA" VALUES ($1, $2, $3))", {"7", "ção", std::nullopt});
    const Result row =
        connection_->execute(R"(SELECT "NOME", "PESO", "COD" + 1 AS "NEXT" FROM "KELMO"."ETIQUETA" WHERE "COD" = $1)",
                             {"7"});
    ASSERT_EQ(row.rows(), 1);
    EXPECT_EQ(row.value(0, 0), Text("ção"));
    EXPECT_EQ(row.value(0, 1), Text());
    EXPECT_EQ(row.columnName(2), "NEXT");
    EXPECT_EQ(row.text(0, 2), "8");
    const Result updated = connection_->execute(R"(UPDATE "KELMO"."ETIQUETA" SET "PESO" = 0 WHERE "COD" < $1)", {"5"});
    EXPECT_EQ(updated.rowsAffected(), 2);
}

TEST_F(PostgresConnectionTest, PreparedStatementsAreKeptAndBounded)
{
    const std::string lookup = R"(SELECT "NOME" FROM "KELMO"."ETIQUETA" WHERE "COD" = $1)";
    const auto preparedOnServer = [&] {
        return std::stoi(std::string(connection_->execute("SELECT count(*) FROM pg_prepared_statements").text(0, 0)));
    };
    EXPECT_EQ(connection_->executePrepared(lookup, {"1"}).text(0, 0), "A");
    EXPECT_EQ(connection_->executePrepared(lookup, {"2"}).text(0, 0), "B");
    EXPECT_EQ(preparedOnServer(), 1);
    // A session running statement after statement of its own (ad hoc queries)
    // keeps a bounded number of them on the server.
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(connection_->executePrepared("SELECT " + std::to_string(i) + " + $1", {"1"}).text(0, 0),
                  std::to_string(i + 1));
    EXPECT_LE(preparedOnServer(), 250);
    EXPECT_EQ(connection_->executePrepared(lookup, {"1"}).text(0, 0), "A");
    connection_->forgetPrepared();
    EXPECT_EQ(preparedOnServer(), 0);
    EXPECT_EQ(connection_->executePrepared(lookup, {"2"}).text(0, 0), "B");
}

// Planned once for any parameters: never again for the values of a run.
TEST_F(PostgresConnectionTest, PreparedStatementIsPlannedOnce)
{
    const std::string lookup = R"(SELECT "NOME" FROM "KELMO"."ETIQUETA" WHERE "COD" = $1)";
    for (int run = 0; run < 8; ++run)
        EXPECT_EQ(connection_->executePrepared(lookup, {run % 2 ? "2" : "1"}).text(0, 0), run % 2 ? "B" : "A");
    const Result plans = connection_->execute("SELECT generic_plans, custom_plans FROM pg_prepared_statements");
    ASSERT_EQ(plans.rows(), 1);
    EXPECT_EQ(plans.text(0, 0), "8");
    EXPECT_EQ(plans.text(0, 1), "0");
}

TEST_F(PostgresConnectionTest, LoginsAndAddressesThatFail)
{
    connection_->run("CREATE ROLE operador LOGIN PASSWORD 'certa'");
    const std::string server = "127.0.0.1:" + std::to_string(postgresCluster().port());
    const struct {
        std::string address, user, password;
        int code;
        std::string named;
    } cases[] = {
        {address_, "operador", "errada", 1017, "invalid username/password"},
        {address_, "ninguem", "errada", 1017, "invalid username/password"},
        {postgresCluster().address("sem_banco"), "operador", "certa", 12514, server + "/sem_banco"},
        {"postgresql://127.0.0.1:1/plant", "operador", "certa", 12541, "127.0.0.1:1/plant"},
        {"postgresql://operador:certa@127.0.0.1:1/plant", "", "", 12541, "127.0.0.1:1/plant"},
        {"postgresql://[::1/plant", "operador", "certa", 12154, "not a plant server address"},
        {"/var/plant.db", "operador", "certa", 12154, "not a plant server address"},
    };
    for (const auto& c : cases) {
        try {
            Connection::open(c.address, c.user, c.password);
            ADD_FAILURE() << "connected: " << c.address;
        } catch (const data::DatabaseError& e) {
            EXPECT_EQ(e.code(), c.code) << c.address << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("certa"), std::string::npos) << "password shown: " << e.what();
        }
    }
    EXPECT_NO_THROW(Connection::open(address_, "operador", "certa"));
}

// The server answers but its access rules keep the login out: neither the
// address nor the password is to blame, and the error says where it came from.
TEST_F(PostgresConnectionTest, ALoginTheAccessRulesRefuseIsToldSo)
{
    connection_->run("CREATE ROLE barrado LOGIN PASSWORD 'certa'");
    const std::string rules = std::string(connection_->execute("SHOW hba_file").text(0, 0));
    connection_->run("COPY (VALUES ('host all barrado 127.0.0.1/32 reject'), ('host all all 127.0.0.1/32 scram-sha-256'))"
                     " TO " + std::string("'") + rules + "'; SELECT pg_reload_conf()");
    std::optional<data::DatabaseError> refused;
    for (int attempt = 0; attempt < 50 && !refused; ++attempt) {
        try {
            Connection::open(address_, "barrado", "certa");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the rules are read again in a moment
        } catch (const data::DatabaseError& e) {
            refused = e;
        }
    }
    ASSERT_TRUE(refused) << "the access rules never refused the login";
    EXPECT_EQ(refused->code(), 12537) << refused->what();
    const std::string text = refused->what();
    for (const std::string& part : {std::string("refused the login from 127.0.0.1"), std::string("access rules"),
                                    "127.0.0.1:" + std::to_string(postgresCluster().port())})
        EXPECT_NE(text.find(part), std::string::npos) << text;
    EXPECT_EQ(text.find("certa"), std::string::npos) << text;
    EXPECT_NO_THROW(Connection::open(address_, PostgresCluster::superuser(), postgresCluster().superuserPassword()));
}

TEST_F(PostgresConnectionTest, TablesOutOfReachDoNotExist)
{
    connection_->run("CREATE ROLE leitor LOGIN PASSWORD 'certa'; GRANT USAGE ON SCHEMA \"KELMO\" TO leitor;"
                     "CREATE SCHEMA \"FECHADO\"; CREATE TABLE \"FECHADO\".\"T\" (x int)");
    auto login = Connection::open(address_, "leitor", "certa");
    for (const char* sql : {R"(SELECT * FROM "KELMO"."ETIQUETA")", R"(SELECT * FROM "FECHADO"."T")"})
        EXPECT_EQ(failureOf(*login, sql).code(), 942) << sql;
    EXPECT_EQ(failureOf(*login, "CREATE ROLE outro").code(), 1031);
}

TEST_F(PostgresConnectionTest, LockNotHadInTimeIsResourceBusy)
{
    connection_->run(R"(BEGIN; UPDATE "KELMO"."ETIQUETA" SET "PESO" = 5 WHERE "COD" = 2)");
    auto other = superuserOn(address_);
    other->run("SET lock_timeout = 100");
    const data::DatabaseError error = failureOf(*other, R"(UPDATE "KELMO"."ETIQUETA" SET "PESO" = 6 WHERE "COD" = 2)");
    EXPECT_EQ(error.code(), 54) << error.what();
    connection_->run("ROLLBACK");
    EXPECT_NO_THROW(other->run(R"(UPDATE "KELMO"."ETIQUETA" SET "PESO" = 6 WHERE "COD" = 2)"));
}

TEST_F(PostgresConnectionTest, LostConnectionNamesTheServerThenStaysLost)
{
    auto terminal = superuserOn(address_);
    connection_->execute("SELECT pg_terminate_backend($1)", {std::to_string(terminal->serverProcess())});
    const data::DatabaseError lost = failureOf(*terminal, "SELECT 1");
    EXPECT_EQ(lost.code(), 3113) << lost.what();
    EXPECT_NE(std::string(lost.what()).find(terminal->server()), std::string::npos) << lost.what();
    EXPECT_TRUE(terminal->lost());
    EXPECT_EQ(failureOf(*terminal, "SELECT 1").code(), 3114);
}

TEST_F(PostgresConnectionTest, CopyTakesEveryCharacterAndNull)
{
    connection_->run(R"(CREATE TABLE "KELMO"."TEXTO" ("N" int, "T" text))");
    const std::vector<std::vector<Text>> rows = {
        {"1", "tab\there"}, {"2", "line\nbreak\r"}, {"3", "back\\slash \\N"}, {"4", std::nullopt}, {"5", ""}};
    {
        Connection::Copy copy(*connection_, R"(COPY "KELMO"."TEXTO" FROM STDIN)");
        for (const auto& row : rows)
            copy.row(row);
        EXPECT_EQ(copy.finish(), 5);
    }
    const Result back = connection_->execute(R"(SELECT "T" FROM "KELMO"."TEXTO" ORDER BY "N")");
    ASSERT_EQ(back.rows(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(back.value(i, 0), rows[i][1]) << i;
}

TEST_F(PostgresConnectionTest, CopyOfABadRowWritesNothing)
{
    {
        Connection::Copy copy(*connection_, R"(COPY "KELMO"."ETIQUETA" FROM STDIN)");
        copy.row({"10", "OK", "1"});
        copy.row({"11", "LONGO", "1"});
        try {
            copy.finish();
            ADD_FAILURE() << "COPY took a value too long";
        } catch (const data::DatabaseError& e) {
            EXPECT_EQ(e.code(), 12899) << e.what();
        }
    }
    {
        Connection::Copy abandoned(*connection_, R"(COPY "KELMO"."ETIQUETA" FROM STDIN)");
        abandoned.row({"12", "OK", "1"});
    }
    EXPECT_EQ(connection_->execute(R"(SELECT count(*) FROM "KELMO"."ETIQUETA")").text(0, 0), "2");
}

}  // namespace
}  // namespace engine::postgres
