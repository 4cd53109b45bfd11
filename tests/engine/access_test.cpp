// What a session may see of the file: passwords never kept in an error, the
// plant's objects only through an enabled role and no longer once SET ROLE
// NONE or ALL left it, private tables invisible to ordinary sessions whatever
// their role, and tables that another connection dropped or changed.
#include "engine_test_support.h"

namespace engine::test {
namespace {

constexpr const char* kSecret = "Segredo9";
constexpr const char* kLoginSql = "select senha from kelmo.senha where usuario = :u";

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

// A database whose KELMO.SENHA only the owner and the login check may use;
// its schemas KELMO and KELMO_PCP are granted to the role KELMO_USER, whose
// password is "rolepw".
class PrivateTables : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script("create table kelmo.senha (usuario varchar2(30), senha varchar2(30));"
               "insert into kelmo.senha values ('ANA', 'pw');"
               "create table kelmo.publica (usuario varchar2(30));"
               "insert into kelmo.publica values ('ANA');"
               "create table kelmo_pcp.lote (id number primary key, peso number);"
               "insert into kelmo_pcp.lote values (1, 10);"
               "create sequence kelmo_pcp.seq_lote;"
               "create table kelmo_mat.camara (id number primary key);");
        session_->grantSchema("kelmo", "kelmo_user");
        session_->grantSchema("KELMO_PCP", "KELMO_USER");
        database_->setPrivateTables({"kelmo.senha"});
        database_->setLoginCheck([](Session& session, std::string_view, std::string_view password) {
            auto cursor = session.execute(kLoginSql, {{"u", session.user()}});
            std::vector<Value> row;
            return cursor->fetch(row) && std::get<std::string>(row[0]) == password;
        });
        database_->setRoleCheck([](Session&, std::string_view, std::string_view password) { return password == "rolepw"; });
        user_ = loginWithRole();
    }
    std::unique_ptr<Session> loginWithRole()
    {
        auto session = database_->connect("ana", "pw");
        session->execute("SET ROLE KELMO_USER IDENTIFIED BY rolepw");
        return session;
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
    {"unknown_column", "select nope from kelmo.senha"},
    {"known_column_with_an_unknown_one", "select senha, nope from kelmo.senha"},
    {"update_of_an_unknown_column", "update kelmo.senha set nope = 1"},
    {"references", "create table kelmo.filha (usuario varchar2(30) references kelmo.senha (usuario))"},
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
    auto session = database_->connect("ana", "pw");
    session->execute("SET ROLE KELMO_USER IDENTIFIED BY pw");
    EXPECT_EQ(session->state("ROLE"), "KELMO_USER");
    EXPECT_EQ(failureOf(*session, kLoginSql).code(), 942);
}

struct GuardedCase {
    const char* name;
    const char* statement;
    int withoutRole;       // the error of a login that has not enabled the role, 0 when it runs
    int withRole;          // the same with the role enabled
    const char* firstRow;  // with the role, when it runs; "" for a statement without result
};

std::ostream& operator<<(std::ostream& out, const GuardedCase& c) { return out << c.name; }

const GuardedCase guardedCases[] = {
    {"select", "select peso from kelmo_pcp.lote", 942, 0, "[10]\n"},
    {"unknown_column_is_no_hint", "select nope from kelmo_pcp.lote", 942, 904, ""},
    {"join_with_a_granted_table", "select l.id from kelmo_pcp.lote l, kelmo.publica p", 942, 0, "[1]\n"},
    {"insert", "insert into kelmo_pcp.lote values (2, 20)", 942, 0, ""},
    {"update", "update kelmo_pcp.lote set peso = 11", 942, 0, ""},
    {"delete", "delete kelmo_pcp.lote where id = 9", 942, 0, ""},
    {"block", "BEGIN update kelmo_pcp.lote set peso = 12; END;", 942, 0, ""},
    {"sequence", "select kelmo_pcp.seq_lote.nextval n from dual", 2289, 0, "[1]\n"},
    // The role gives rights to the data, never to the plant's structure.
    {"create_with_references", "create table kelmo_pcp.filho (id number references kelmo_pcp.lote (id))", 942, 1031,
     ""},
    {"create_table", "create table kelmo_pcp.nova (id number)", 1031, 1031, ""},
    {"drop", "drop table kelmo.publica", 942, 1031, ""},
    {"drop_an_unknown_table", "drop table kelmo_pcp.nenhuma", 942, 942, ""},
    {"create_index", "create index kelmo_pcp.lote_peso on kelmo_pcp.lote (peso)", 942, 1031, ""},
    {"create_sequence", "create sequence kelmo_pcp.seq_nova", 1031, 1031, ""},
    {"drop_sequence", "drop sequence kelmo_pcp.seq_lote", 2289, 1031, ""},
    {"create_in_a_schema_not_granted", "create table kelmo_mat.nova (id number)", 1031, 1031, ""},
    {"schema_not_granted_even_with_the_role", "select id from kelmo_mat.camara", 942, 942, ""},
    {"dual_needs_no_role", "select 1 x from dual", 0, 0, "[1]\n"},
};

// The statement's error code (0 when it runs) and its first row, or the error's text.
std::pair<int, std::string> outcome(Session& session, const std::string& sql)
{
    try {
        auto cursor = session.execute(sql);
        Rows rows;
        std::vector<Value> row;
        if (cursor->fetch(row))
            rows.push_back(row);
        return {0, show(rows)};
    } catch (const DatabaseError& error) {
        return {error.code(), error.what()};
    }
}

class RoleGuardsTheData : public PrivateTables, public ::testing::WithParamInterface<GuardedCase> {};

TEST_P(RoleGuardsTheData, ForLoginsThatHaveNotEnabledIt)
{
    const GuardedCase& c = GetParam();
    const auto without = outcome(*database_->connect("ana", "pw"), c.statement);
    EXPECT_EQ(without.first, c.withoutRole) << without.second;
    const auto with = outcome(*loginWithRole(), c.statement);
    EXPECT_EQ(with.first, c.withRole) << with.second;
    if (with.first == 0) {
        EXPECT_EQ(with.second, c.firstRow);
    }
    // The role was enabled for that session only.
    const auto later = outcome(*database_->connect("ana", "pw"), c.statement);
    EXPECT_EQ(later.first, c.withoutRole) << later.second;
    EXPECT_EQ(show(query("select count(*) from kelmo.publica")), "[1]\n");  // still there
}

INSTANTIATE_TEST_SUITE_P(Engine, RoleGuardsTheData, ::testing::ValuesIn(guardedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivateTables, GrantsAreTheOwnersToGive)
{
    try {
        user_->grantSchema("KELMO_MAT", "KELMO_USER");
        ADD_FAILURE() << "a login granted a schema";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), 1031) << error.what();
    }
    session_->grantSchema("KELMO_MAT", "KELMO_USER");
    EXPECT_EQ(show(query("select count(*) from kelmo_mat.camara")), "[0]\n");
    EXPECT_NO_THROW(loginWithRole()->execute("select id from kelmo_mat.camara"));
}

// A login whose role KELMO_USER, password "Papel1", grants the schema
// KELMO_PCP: checked by the database's checks on the file, by the server's
// own logins and role keys on the server.
class RoleSwitch : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script("create table kelmo_pcp.lote (id number primary key, peso number);"
               "insert into kelmo_pcp.lote values (1, 10);");
        session_->grantSchema("KELMO_PCP", "KELMO_USER");
        if (onServer()) {
            session_->createLogin(kLogin, "Certa1");
            session_->setRolePassword("KELMO_USER", "Papel1", 1000);
            session_->grantRole("KELMO_USER", kLogin);
        } else {
            database_->setLoginCheck([](Session&, std::string_view, std::string_view pw) { return pw == "Certa1"; });
            database_->setRoleCheck([](Session&, std::string_view, std::string_view pw) { return pw == "Papel1"; });
        }
    }
    std::unique_ptr<Session> loginWithRole()
    {
        auto login = database_->connect(kLogin, "Certa1");
        login->execute("SET ROLE KELMO_USER IDENTIFIED BY Papel1");
        return login;
    }
    // Logins belong to the whole server, whichever database the test made.
    static constexpr const char* kLogin = "OPERADOR_ROLE_SWITCH";
};

struct RoleSwitchCase {
    const char* name;
    const char* statement;
    int code;  // 0 when it leaves the session without the role
};

std::ostream& operator<<(std::ostream& out, const RoleSwitchCase& c) { return out << c.name; }

const RoleSwitchCase roleSwitchCases[] = {
    {"none", "SET ROLE NONE", 0},
    {"none_in_lower_case", "set role none;", 0},
    // ALL never enables a role protected by a password, and disables the rest.
    {"all", "SET ROLE ALL", 0},
    {"all_except", "set role all except kelmo_user, kelmo_boss", 0},
    {"none_with_a_password", "SET ROLE NONE IDENTIFIED BY Papel1", 933},
    {"all_with_a_password", "SET ROLE ALL IDENTIFIED BY Papel1", 933},
    {"except_without_a_role", "SET ROLE ALL EXCEPT", 1919},
};

class RoleSwitchStatements : public RoleSwitch, public ::testing::WithParamInterface<RoleSwitchCase> {};

TEST_P(RoleSwitchStatements, LeaveTheSessionWithoutItsRole)
{
    const RoleSwitchCase& c = GetParam();
    auto login = loginWithRole();
    const char* guarded = "select peso from kelmo_pcp.lote";
    const auto after = outcome(*login, c.statement);
    EXPECT_EQ(after.first, c.code) << after.second;
    if (c.code != 0) {
        EXPECT_EQ(outcome(*login, guarded).second, "[10]\n");  // a refused statement changes nothing
        return;
    }
    EXPECT_EQ(login->state("ROLE"), "");
    EXPECT_EQ(outcome(*login, guarded).first, 942);
    EXPECT_EQ(outcome(*login, "update kelmo_pcp.lote set peso = 11").first, 942);
    EXPECT_EQ(outcome(*login, "select 1 x from dual").second, "[1]\n");
    // The role's password enables it again.
    login->execute("SET ROLE KELMO_USER IDENTIFIED BY Papel1");
    EXPECT_EQ(outcome(*login, guarded).second, "[10]\n");
}

INSTANTIATE_TEST_SUITE_P(Engine, RoleSwitchStatements, ::testing::ValuesIn(roleSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two connections to one file, each with its own catalogue, as two programs have.
class SharedFile : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        run("create table kelmo.lote (id number, peso number)");
        run("insert into kelmo.lote values (1, 10)");
        other_ = Database::open(plantLocation());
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
