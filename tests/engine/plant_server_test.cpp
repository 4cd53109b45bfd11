// What only the plant server does: objects made as its own tables, logins and
// role passwords checked by the server, each session's own temporary rows,
// and a connection that comes back after it was lost.
#include "engine_test_support.h"

#include "platform/engine/postgres/connection.h"

namespace engine::test {
namespace {

using test_plant::postgresCluster;
using test_plant::PostgresCluster;

class PlantServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        address_ = postgresCluster().createOwnedDatabase();
        database_ = Database::open(address_);
        owner_ = database_->connectAsOwner();
        owner_->runScript(R"(
            create table kelmo.etiqueta (cod number(10) primary key, peso number(12,3), nome varchar2(10),
                                         tipo char(2), emitida date);
            create global temporary table kelmo.kelmo_session (chave varchar2(30), valor varchar2(30))
                on commit preserve rows;
        )");
        owner_->grantSchema("KELMO", "KELMO_USER");
        superuser_ = postgres::Connection::open(address_);
    }

    // A login of the server, member of KELMO_USER without its rights until SET
    // ROLE. Logins belong to the whole server: each test names its own.
    std::string addLogin(const std::string& password)
    {
        const std::string user =
            "OPERADOR_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        owner_->createLogin(user, password);
        owner_->setRolePassword("kelmo_user", "Papel1", 1000);
        owner_->grantRole("kelmo_user", user);
        return user;
    }

    std::string address_;
    std::shared_ptr<Database> database_;
    std::unique_ptr<Session> owner_;
    std::unique_ptr<postgres::Connection> superuser_;
};

TEST_F(PlantServer, TablesAreTheServersOwnWithOraclesTypes)
{
    const postgres::Result columns = superuser_->execute(
        "SELECT column_name, format_type(atttypid, atttypmod) FROM information_schema.columns c"
        " JOIN pg_attribute a ON a.attrelid = '\"KELMO\".\"ETIQUETA\"'::regclass AND a.attname = c.column_name"
        " WHERE table_schema = 'KELMO' AND table_name = 'ETIQUETA' ORDER BY ordinal_position");
    std::string shown;
    for (int i = 0; i < columns.rows(); ++i)
        shown += std::string(columns.text(i, 0)) + " " + std::string(columns.text(i, 1)) + "; ";
    EXPECT_EQ(shown, "COD numeric(10,0); PESO numeric(12,3); NOME character varying(10); TIPO character(2); "
                     "EMITIDA timestamp(0) without time zone; ");
}

TEST_F(PlantServer, LoginsAreCheckedByTheServer)
{
    const std::string operador = addLogin("Certa1");
    EXPECT_NO_THROW(database_->connect(operador, "Certa1"));
    EXPECT_NO_THROW(database_->connect("operador_loginsarecheckedbytheserver", "Certa1"));
    // The owner's login in the address never stands in for a missing user or password.
    for (const auto& [user, password] : {std::pair{operador, "Errada1"}, std::pair{std::string("ninguem"), "Certa1"},
                                         std::pair{operador, ""}, std::pair{std::string(), ""}}) {
        try {
            database_->connect(user, password);
            ADD_FAILURE() << "logged in: " << user;
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.code(), 1017) << e.what();
        }
    }
}

TEST_F(PlantServer, PlantTablesOnlyAfterTheRoleWithItsPassword)
{
    const std::string operador = addLogin("Certa1");
    auto login = database_->connect(operador, "Certa1");
    EXPECT_EQ(failureOf(*login, "select nome from kelmo.etiqueta").code(), 942);
    EXPECT_EQ(failureOf(*login, "set role kelmo_user identified by Errada1").code(), 1979);
    EXPECT_EQ(failureOf(*login, "select nome from kelmo.etiqueta").code(), 942);
    login->execute("set role kelmo_user identified by Papel1");
    EXPECT_EQ(show(rowsOf(*login, "select nome from kelmo.etiqueta")), "");
    // Being a member is not enough: the server itself refuses the tables without the role.
    auto direct = postgres::Connection::open(address_, "operador_planttablesonlyaftertherolewithitspassword", "Certa1");
    try {
        direct->execute("SELECT * FROM \"KELMO\".\"ETIQUETA\"");
        ADD_FAILURE() << "a member read the table without the role";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 942) << e.what();
    }
}

TEST_F(PlantServer, EachSessionSeesOnlyItsOwnTemporaryRows)
{
    auto other = database_->connectAsOwner();
    owner_->execute("insert into kelmo.kelmo_session values ('EMPRESA', '1')");
    other->execute("insert into kelmo.kelmo_session values ('EMPRESA', '2')");
    EXPECT_EQ(show(rowsOf(*owner_, "select chave, valor from kelmo.kelmo_session")), "['EMPRESA', '1']\n");
    other->execute("delete from kelmo.kelmo_session");
    EXPECT_EQ(show(rowsOf(*owner_, "select valor from kelmo.kelmo_session")), "['1']\n");
    // The rows go with the session.
    owner_.reset();
    EXPECT_EQ(superuser_->execute("SELECT count(*) FROM \"PLANT_ENGINE\".\"KELMO.KELMO_SESSION\"").text(0, 0), "0");
}

TEST_F(PlantServer, FailingQueryLeavesTheTransactionGoingOn)
{
    owner_->setAutoCommit(false);
    owner_->execute("insert into kelmo.kelmo_session values ('A', '1')");
    // The server refuses it (not a number), after the insert.
    failureOf(*owner_, "select nome from kelmo.etiqueta where cod = :cod", {{"cod", std::string("x")}});
    // And a query it refuses before running it: the table went away behind the session's back.
    superuser_->run(R"(DROP TABLE "KELMO"."ETIQUETA")");
    EXPECT_EQ(failureOf(*owner_, "select peso from kelmo.etiqueta").code(), 942);
    owner_->execute("insert into kelmo.kelmo_session values ('B', '2')");
    owner_->execute("commit");
    EXPECT_EQ(show(rowsOf(*owner_, "select chave from kelmo.kelmo_session order by chave")), "['A']\n['B']\n");
}

TEST_F(PlantServer, LostConnectionIsReportedThenTheNextStatementReconnects)
{
    owner_->execute("insert into kelmo.kelmo_session values ('A', 'B')");
    owner_->setState("NLS_DATE_FORMAT", "YYYY-MM-DD");
    // Prepared on the connection about to be lost: the new one prepares it again.
    EXPECT_EQ(show(rowsOf(*owner_, "select nome from kelmo.etiqueta")), "");
    superuser_->execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database()"
                        " AND pid <> pg_backend_pid()");
    const DatabaseError lost = failureOf(*owner_, "select nome from kelmo.etiqueta");
    EXPECT_EQ(lost.code(), 3113) << lost.what();
    EXPECT_EQ(std::string(lost.what()).find(PostgresCluster::superuser() + std::string(":")), std::string::npos)
        << lost.what();
    EXPECT_EQ(show(rowsOf(*owner_, "select nome from kelmo.etiqueta")), "");
    // The new connection has the session's settings.
    EXPECT_EQ(show(rowsOf(*owner_, "select to_char(to_date('2024-03-15') + 1) from dual")), "['2024-03-16']\n");
}

TEST_F(PlantServer, StatementsFollowTablesMadeAgain)
{
    const std::string lookup = "select peso from kelmo.etiqueta where cod = :cod";
    const Parameters one = {{"cod", std::string("1")}};
    owner_->execute("insert into kelmo.etiqueta (cod, peso) values (1, 2.5)");
    EXPECT_EQ(show(rowsOf(*owner_, lookup, one)), "[2.5]\n");
    owner_->runScript(R"(
        drop table kelmo.etiqueta;
        create table kelmo.etiqueta (cod number(10) primary key, peso number(5));
        insert into kelmo.etiqueta values (1, 3);
    )");
    EXPECT_EQ(show(rowsOf(*owner_, lookup, one)), "[3]\n");
    // Another terminal makes it again while this one keeps its statement.
    const auto otherDatabase = Database::open(address_);
    const auto otherTerminal = otherDatabase->connectAsOwner();
    otherTerminal->runScript(R"(
        drop table kelmo.etiqueta;
        create table kelmo.etiqueta (cod number(10) primary key, peso number(7,1));
        insert into kelmo.etiqueta values (1, 4.5);
    )");
    EXPECT_EQ(show(rowsOf(*owner_, lookup, one)), "[4.5]\n");
}

TEST(PlantServerAddress, UnreachableServerIsNamedWithoutItsPassword)
{
    try {
        Database::open("postgresql://kelmo:Segredo1@127.0.0.1:1/plant");
        ADD_FAILURE() << "opened";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.code(), 12541) << e.what();
        EXPECT_NE(std::string(e.what()).find("127.0.0.1:1/plant"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("Segredo1"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace engine::test
