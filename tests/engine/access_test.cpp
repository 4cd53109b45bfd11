// What a session may see of the file: passwords never kept in an error,
// private tables invisible to ordinary sessions, and tables that another
// connection dropped or changed.
#include "engine_test_support.h"

namespace engine::test {
namespace {

constexpr const char* kSecret = "Segredo9";
constexpr const char* kLoginSql = "select senha from kelmo.senha where usuario = :u";

// The error of a statement that must fail.
DatabaseError failureOf(Session& session, const std::string& sql)
{
    try {
        session.execute(sql);
    } catch (const DatabaseError& e) {
        return e;
    }
    ADD_FAILURE() << "succeeded: " << sql;
    return DatabaseError("");
}

struct SetRoleCase {
    const char* name;
    const char* statement;  // holds kSecret
    int code;
};

std::ostream& operator<<(std::ostream& out, const SetRoleCase& c) { return out << c.name; }

const SetRoleCase setRoleCases[] = {
    {"refused_by_the_check", "SET ROLE KELMO_USER IDENTIFIED BY Segredo9", 1979},
    {"lower_case_and_line_breaks", "set role kelmo_user identified\n  by\tSegredo9", 1979},
    {"quoted_password", "SET ROLE KELMO_USER IDENTIFIED BY \"Segredo9\"", 1979},
    {"password_as_text_literal", "SET ROLE KELMO_USER IDENTIFIED BY 'Segredo9'", 988},
    {"unterminated_text", "SET ROLE KELMO_USER IDENTIFIED BY 'Segredo9", 1756},
    {"words_after_the_password", "SET ROLE KELMO_USER IDENTIFIED BY Segredo9 extra", 933},
    {"check_that_throws", "SET ROLE KELMO_BOSS IDENTIFIED BY Segredo9", 1924},
};

class SetRoleErrors : public EngineTest, public ::testing::WithParamInterface<SetRoleCase> {};

TEST_P(SetRoleErrors, NeverHoldThePassword)
{
    database_->setRoleCheck([](Session&, std::string_view role, std::string_view) {
        if (role != "KELMO_USER")
            throw oraError(1924, "role '" + std::string(role) + "' not granted or does not exist");
        return false;
    });
    const DatabaseError error = failureOf(*session_, GetParam().statement);
    EXPECT_EQ(error.code(), GetParam().code) << error.what();
    EXPECT_EQ(std::string(error.what()).find(kSecret), std::string::npos) << error.what();
    EXPECT_EQ(error.statement().find(kSecret), std::string::npos) << error.statement();
    EXPECT_NE(error.statement().find("********"), std::string::npos) << error.statement();
}

INSTANTIATE_TEST_SUITE_P(Engine, SetRoleErrors, ::testing::ValuesIn(setRoleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, StatementWithoutAPasswordIsShownWhole)
{
    run("create table kelmo.identified_by (by_whom varchar2(10))");
    const std::string sql = "select identified_by.nope from kelmo.identified_by";
    EXPECT_EQ(failureOf(*session_, sql).statement(), sql);
}

// A database whose KELMO.SENHA only the owner and the login check may use.
class PrivateTables : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script("create table kelmo.senha (usuario varchar2(30), senha varchar2(30));"
               "insert into kelmo.senha values ('ANA', 'pw');"
               "create table kelmo.publica (usuario varchar2(30));"
               "insert into kelmo.publica values ('ANA');");
        database_->setPrivateTables({"kelmo.senha"});
        database_->setLoginCheck([](Session& session, std::string_view, std::string_view password) {
            auto cursor = session.execute(kLoginSql, {{"u", session.user()}});
            std::vector<Value> row;
            return cursor->fetch(row) && std::get<std::string>(row[0]) == password;
        });
        user_ = database_->connect("ana", "pw");
    }
    std::unique_ptr<Session> user_;
};

TEST_F(PrivateTables, OwnerAndLoginCheckUseThem)
{
    EXPECT_EQ(show(scalar("select count(*) from kelmo.senha")), "1");
    EXPECT_THROW(database_->connect("ana", "wrong"), DatabaseError);
}

struct PrivateCase {
    const char* name;
    const char* statement;
};

std::ostream& operator<<(std::ostream& out, const PrivateCase& c) { return out << c.name; }

const PrivateCase privateCases[] = {
    {"select", "select * from kelmo.senha"},
    {"select_in_any_letter_case", "select senha from KELMO.Senha"},
    {"same_text_as_the_login_check", kLoginSql},
    {"subquery", "select usuario from kelmo.publica p where exists (select 1 from kelmo.senha s)"},
    {"join", "select s.senha from kelmo.publica p, kelmo.senha s where s.usuario = p.usuario"},
    {"insert", "insert into kelmo.senha values ('EVA', 'x')"},
    {"insert_select", "insert into kelmo.publica select usuario from kelmo.senha"},
    {"update", "update kelmo.senha set senha = 'x'"},
    {"delete", "delete from kelmo.senha"},
    {"block", "BEGIN delete from kelmo.senha; END;"},
    {"drop", "drop table kelmo.senha"},
    {"index", "create index kelmo.senha_i on kelmo.senha (senha)"},
};

class PrivateTableStatements : public PrivateTables, public ::testing::WithParamInterface<PrivateCase> {};

TEST_P(PrivateTableStatements, AreRefusedAsIfTheTableDidNotExist)
{
    const DatabaseError error = failureOf(*user_, GetParam().statement);
    EXPECT_EQ(error.code(), 942) << error.what();
    EXPECT_EQ(show(scalar("select count(*) || senha from kelmo.senha group by senha")), "'1pw'");
    std::vector<Value> row;
    EXPECT_TRUE(user_->execute("select usuario from kelmo.publica")->fetch(row));
}

INSTANTIATE_TEST_SUITE_P(Engine, PrivateTableStatements, ::testing::ValuesIn(privateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivateTables, RoleCheckUsesThemAndLeavesNothingBehind)
{
    database_->setRoleCheck([](Session& session, std::string_view, std::string_view password) {
        auto cursor = session.execute(kLoginSql, {{"u", session.user()}});
        std::vector<Value> row;
        return cursor->fetch(row) && std::get<std::string>(row[0]) == password;
    });
    user_->execute("SET ROLE KELMO_USER IDENTIFIED BY pw");
    EXPECT_EQ(user_->state("ROLE"), "KELMO_USER");
    EXPECT_EQ(failureOf(*user_, kLoginSql).code(), 942);
}

// Two connections to one file, each with its own catalogue, as two programs have.
class SharedFile : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        run("create table kelmo.lote (id number, peso number)");
        run("insert into kelmo.lote values (1, 10)");
        other_ = Database::open(directory_.file("plant.db"));
        otherSession_ = other_->connectAsOwner();
        EXPECT_EQ(show(scalar("select count(*) from kelmo.lote")), "1");  // translated and prepared
    }
    std::shared_ptr<Database> other_;
    std::unique_ptr<Session> otherSession_;
};

TEST_F(SharedFile, TableDroppedElsewhereIsUnknown)
{
    otherSession_->execute("drop table kelmo.lote");
    EXPECT_EQ(errorCode("select count(*) from kelmo.lote"), 942) << lastError_;
    EXPECT_EQ(errorCode("select id from kelmo.lote where peso > 1"), 942) << lastError_;
    EXPECT_EQ(errorCode("insert into kelmo.lote values (2, 20)"), 942) << lastError_;
}

TEST_F(SharedFile, TableMadeAnewElsewhereIsReadAnew)
{
    otherSession_->runScript("drop table kelmo.lote; create table kelmo.lote (id number, lote_nome varchar2(10));"
                             "insert into kelmo.lote values (7, 'novo');");
    EXPECT_EQ(show(query("select id, lote_nome from kelmo.lote")), "[7, 'novo']\n");
    EXPECT_EQ(errorCode("select peso from kelmo.lote"), 904) << lastError_;
}

}  // namespace
}  // namespace engine::test
