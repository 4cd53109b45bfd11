// Password hashes, logins, SET ROLE and the creation of plant databases:
// secrets are checked against salted hashes and never show in the clear.
#include "plant_test_support.h"

#include "server/plant_driver.h"
#include "server/plant_server.h"
#include "server/security/credentials.h"
#include "server/security/password_hash.h"
#include "small_disk.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

#include <filesystem>
#include <functional>

using namespace plant_test;
using namespace test_plant;

namespace {

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().string());
    return files;
}

std::string singleText(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return text;
}

TEST(PasswordHash, MatchesOnlyItsOwnPassword)
{
    auto hash = server::hashPassword("Segredo-1", kHashIterations);
    EXPECT_TRUE(server::passwordMatches("Segredo-1", hash));
    EXPECT_FALSE(server::passwordMatches("segredo-1", hash));
    EXPECT_FALSE(server::passwordMatches("Segredo-1 ", hash));
    EXPECT_FALSE(server::passwordMatches("", hash));
}

TEST(PasswordHash, SaltMakesEqualPasswordsHashApart)
{
    auto first = server::hashPassword("same", kHashIterations);
    auto second = server::hashPassword("same", kHashIterations);
    EXPECT_NE(first.saltHex, second.saltHex);
    EXPECT_NE(first.hashHex, second.hashHex);
}

TEST(PasswordHash, MalformedStoredHashNeverMatches)
{
    auto good = server::hashPassword("pw", kHashIterations);
    for (server::PasswordHash bad : {server::PasswordHash{good.saltHex, good.hashHex.substr(2), good.iterations},
                                     server::PasswordHash{good.saltHex, "zz" + good.hashHex.substr(2), good.iterations},
                                     server::PasswordHash{good.saltHex, good.hashHex, 0},
                                     server::PasswordHash{"abc", good.hashHex, good.iterations}})
        EXPECT_FALSE(server::passwordMatches("pw", bad));
}

struct LoginCase {
    const char* name;
    const char* user;
    const char* password;
    bool accepted;
};

const LoginCase kLoginCases[] = {
    {"OwnPassword", "kelmo$admin", adminPassword(), true},
    {"UserNameInAnyCase", "KELMO$Admin", adminPassword(), true},
    {"WrongPassword", "kelmo$admin", "wrong", false},
    {"PasswordIsCaseSensitive", "kelmo$admin", "ADM1N-SECRET!", false},
    {"UnknownUser", "nobody", adminPassword(), false},
    {"EmptyUserAndPassword", "", "", false},
    {"EmptyPassword", "kelmo$admin", "", false},
};

class Login : public ::testing::TestWithParam<LoginCase> {
protected:
    static void SetUpTestSuite() { plant_ = new PlantFile; }
    static void TearDownTestSuite() { delete plant_; }
    static PlantFile* plant_;
};
PlantFile* Login::plant_ = nullptr;

TEST_P(Login, IsCheckedAgainstTheStoredHash)
{
    const LoginCase& c = GetParam();
    auto database = server::openPlantDatabase(plant_->path());
    if (c.accepted) {
        auto session = database->connect(c.user, c.password);
        EXPECT_EQ(query(*session, "select 1 x from dual").rows.size(), 1u);
        return;
    }
    try {
        database->connect(c.user, c.password);
        FAIL() << "login accepted";
    } catch (const data::DatabaseError& error) {
        EXPECT_EQ(error.code(), 1017);
        EXPECT_STREQ(error.what(), "ORA-01017: invalid username/password; logon denied");
    }
}

INSTANTIATE_TEST_SUITE_P(Server, Login, ::testing::ValuesIn(kLoginCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Roles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { plant_ = new PlantFile; }
    static void TearDownTestSuite() { delete plant_; }
    void SetUp() override
    {
        database_ = server::openPlantDatabase(plant_->path());
        session_ = database_->connect(server::kAdminUser, adminPassword());
    }
    // The error of `sql`, which must fail.
    data::DatabaseError failureOf(const std::string& sql)
    {
        try {
            session_->execute(sql);
        } catch (const data::DatabaseError& error) {
            return error;
        }
        ADD_FAILURE() << "succeeded: " << sql;
        return data::DatabaseError("");
    }
    static PlantFile* plant_;
    std::shared_ptr<engine::Database> database_;
    std::unique_ptr<engine::Session> session_;
};
PlantFile* Roles::plant_ = nullptr;

TEST_F(Roles, OwnPasswordEnablesTheRole)
{
    session_->execute(std::string("SET ROLE KELMO_USER IDENTIFIED BY ") + rolePassword());
    EXPECT_EQ(session_->state("ROLE"), "KELMO_USER");
}

TEST_F(Roles, WrongPasswordIsRefusedWithoutShowingIt)
{
    auto error = failureOf("SET ROLE KELMO_USER IDENTIFIED BY WRONGPASSWORD1");
    EXPECT_EQ(error.code(), 1979);
    EXPECT_EQ(std::string(error.what()).find("WRONGPASSWORD1"), std::string::npos) << error.what();
    EXPECT_EQ(std::string(error.statement()).find("WRONGPASSWORD1"), std::string::npos) << error.statement();
    EXPECT_EQ(session_->state("ROLE"), "");
}

TEST_F(Roles, UnknownRoleIsRefused)
{
    EXPECT_EQ(failureOf("SET ROLE KELMO_BOSS IDENTIFIED BY ANYTHING").code(), 1924);
}

TEST_F(Roles, PasswordThatIsNoPlainIdentifierIsRefusedBeforeUse)
{
    failureOf("SET ROLE KELMO_USER IDENTIFIED BY x' OR '1'='1");
    failureOf("SET ROLE KELMO_USER IDENTIFIED BY \"" + std::string(rolePassword()) + "\"; DROP TABLE KELMO.PAPEL_BANCO");
    EXPECT_EQ(session_->state("ROLE"), "");
}

// A plant of its own, with a second login "operador" that has no role.
class Grants : public ::testing::Test {
protected:
    void SetUp() override
    {
        database_ = server::openPlantDatabase(plant_.path());
        owner_ = database_->connectAsOwner();
        server::addLogin(*owner_, "operador", "Op-secret1", kHashIterations);
    }
    int setRoleError(const std::string& user, const std::string& password, const std::string& rolePassword)
    {
        auto session = database_->connect(user, password);
        try {
            session->execute("SET ROLE KELMO_USER IDENTIFIED BY " + rolePassword);
        } catch (const data::DatabaseError& error) {
            return error.code();
        }
        return session->state("ROLE") == server::kUserRole ? 0 : -1;
    }
    PlantFile plant_;
    std::shared_ptr<engine::Database> database_;
    std::unique_ptr<engine::Session> owner_;
};

TEST_F(Grants, RoleNotGrantedToTheLoginIsRefusedEvenWithItsPassword)
{
    EXPECT_EQ(setRoleError("operador", "Op-secret1", rolePassword()), 1924);
    server::grantRole(*owner_, server::kUserRole, "operador");
    server::grantRole(*owner_, server::kUserRole, "operador");
    EXPECT_EQ(setRoleError("operador", "Op-secret1", rolePassword()), 0);
    EXPECT_EQ(setRoleError("operador", "Op-secret1", "WRONGPASSWORD1"), 1979);
}

TEST_F(Grants, GrantNeedsAnExistingLoginAndRole)
{
    EXPECT_THROW(server::grantRole(*owner_, server::kUserRole, "nobody"), std::invalid_argument);
    EXPECT_THROW(server::grantRole(*owner_, "KELMO_BOSS", "operador"), std::invalid_argument);
}

TEST_F(Grants, ANewRolePasswordKeepsTheGrants)
{
    server::setRolePassword(*owner_, server::kUserRole, "NEWROLEPASSWORD", kHashIterations);
    EXPECT_EQ(setRoleError(server::kAdminUser, adminPassword(), rolePassword()), 1979);
    EXPECT_EQ(setRoleError(server::kAdminUser, adminPassword(), "NEWROLEPASSWORD"), 0);
}

// On a server other plants' terminals log in with it: adding it again never
// changes its password.
TEST_F(Grants, AnExistingLoginKeepsItsPassword)
{
    EXPECT_NO_THROW(server::addLogin(*owner_, "operador", "Op-secret1", kHashIterations));
    try {
        server::addLogin(*owner_, "Operador", "Other-secret2", kHashIterations);
        ADD_FAILURE() << "a login's password was replaced";
    } catch (const data::DatabaseError& error) {
        EXPECT_EQ(error.code(), 1920) << error.what();
        EXPECT_EQ(std::string(error.what()).find("Other-secret2"), std::string::npos) << error.what();
    }
    EXPECT_EQ(setRoleError("operador", "Op-secret1", rolePassword()), 1924);  // logged in; no role granted
    EXPECT_THROW(database_->connect("operador", "Other-secret2"), data::DatabaseError);
}

struct CredentialStatement {
    const char* name;
    const char* sql;
};

const CredentialStatement kCredentialStatements[] = {
    {"ReadLoginHashes", "select * from kelmo.usuario_banco"},
    {"ReadRoleHashes", "select hash_senha from KELMO.PAPEL_BANCO"},
    {"ReadGrants", "select count(*) from kelmo.papel_usuario"},
    {"ReadThroughASubquery", "select 1 from dual where exists (select 1 from kelmo.papel_banco)"},
    {"ReplaceARoleHash", "update kelmo.papel_banco set hash_senha = 'x'"},
    {"GrantItself", "insert into kelmo.papel_usuario values ('KELMO$ADMIN', 'KELMO_ADMIN')"},
    {"AddALogin", "insert into kelmo.usuario_banco values ('EVA', 'aa', 'bb', 1)"},
    {"DeleteLogins", "delete from kelmo.usuario_banco"},
    {"DropTheRoles", "drop table kelmo.papel_banco"},
    {"ColumnsStayUnknown", "select nope from kelmo.usuario_banco"},
    {"KnownColumnBesideAnUnknownOne", "select hash_senha, nope from kelmo.usuario_banco"},
    {"SetAnUnknownColumn", "update kelmo.papel_banco set nope = 1"},
    {"ReferenceThem", "create table kelmo.espiao (nome varchar2(30) references kelmo.usuario_banco (nome_usuario))"},
    {"IndexThem", "create index kelmo.espiao_i on kelmo.usuario_banco (hash_senha)"},
};

class CredentialTables : public ::testing::TestWithParam<CredentialStatement> {
protected:
    static void SetUpTestSuite() { plant_ = new PlantFile; }
    static void TearDownTestSuite() { delete plant_; }
    static PlantFile* plant_;
};
PlantFile* CredentialTables::plant_ = nullptr;

TEST_P(CredentialTables, AreInvisibleToUserSessions)
{
    auto database = server::openPlantDatabase(plant_->path());
    auto session = librarySession(*database);
    try {
        session->execute(GetParam().sql);
        FAIL() << "ran: " << GetParam().sql;
    } catch (const data::DatabaseError& error) {
        EXPECT_EQ(error.code(), 942) << error.what();
    }
    auto owner = database->connectAsOwner();
    EXPECT_EQ(query(*owner, "select count(*) n from kelmo.usuario_banco").rows.size(), 1u);
    EXPECT_NO_THROW(librarySession(*database));
}

INSTANTIATE_TEST_SUITE_P(Server, CredentialTables, ::testing::ValuesIn(kCredentialStatements),
                         [](const auto& info) { return std::string(info.param.name); });

// What a login reaches of the plant before and after enabling the role.
const CredentialStatement kRoleGuardedStatements[] = {
    {"ReadLabels", "select count(*) from kelmo_pcp.lote_entrada"},
    {"ReadAColumnThatIsNot", "select nope from kelmo_pcp.lote_entrada"},
    {"WriteSessionRows", "insert into kelmo.kelmo_session (name, c_value, n_value) values ('x', 'y', 1)"},
    {"EmptyInconsistencies", "delete from kelmo_fis.inconsistencia_contabilizacao"},
    {"ReadErrorTexts", "select count(*) from kelmo.mensagem_erro"},
};

class RoleGuardedTables : public ::testing::TestWithParam<CredentialStatement> {
protected:
    static void SetUpTestSuite() { plant_ = new PlantFile; }
    static void TearDownTestSuite() { delete plant_; }
    static PlantFile* plant_;
};
PlantFile* RoleGuardedTables::plant_ = nullptr;

TEST_P(RoleGuardedTables, AreUnknownUntilTheSessionEnablesTheRole)
{
    auto database = server::openPlantDatabase(plant_->path());
    const auto codeOf = [&](engine::Session& session) {
        try {
            session.execute(GetParam().sql);
        } catch (const data::DatabaseError& error) {
            return error.code();
        }
        return 0;
    };
    auto plainLogin = database->connect(server::kAdminUser, adminPassword());
    EXPECT_EQ(codeOf(*plainLogin), 942);
    const int withRole = codeOf(*librarySession(*database));
    EXPECT_TRUE(withRole == 0 || withRole == 904) << withRole;
    EXPECT_EQ(codeOf(*plainLogin), 942);  // the role was enabled in the other session only
    plainLogin->execute(std::string("SET ROLE KELMO_USER IDENTIFIED BY ") + rolePassword());
    EXPECT_EQ(codeOf(*plainLogin), withRole);
}

INSTANTIATE_TEST_SUITE_P(Server, RoleGuardedTables, ::testing::ValuesIn(kRoleGuardedStatements),
                         [](const auto& info) { return std::string(info.param.name); });

// The role gives the login rights to the plant's data, never to its structure:
// only the plant's owner creates, drops or indexes (ORA-01031, as Oracle says
// to a role's holder); what the login cannot see stays unknown.
struct StructureCase {
    const char* name;
    const char* sql;
    int code;
};

const StructureCase kStructureCases[] = {
    {"DropTheLabels", "DROP TABLE KELMO_PCP.LOTE_ENTRADA", 1031},
    {"CreateATable", "create table kelmo_pcp.nova (id number)", 1031},
    {"CreateATableReferringToTheLabels",
     "create table kelmo_pcp.nova (id number(15) references kelmo_pcp.lote_entrada (id_lote_entrada))", 1031},
    {"IndexTheLabels", "create index kelmo_pcp.ix_nova on kelmo_pcp.lote_entrada (peso)", 1031},
    {"DropAnIndex", "drop index kelmo_pcp.ix_lote_entrada_numero_caixa", 1031},
    {"CreateASequence", "create sequence kelmo_pcp.seq_nova", 1031},
    {"DropASequence", "drop sequence kelmo_pcp.seq_lote_entrada", 1031},
    {"DropATableThatIsNot", "drop table kelmo_pcp.nenhuma", 942},
    {"DropTheCredentials", "drop table kelmo.usuario_banco", 942},
};

class PlantStructure : public ::testing::TestWithParam<StructureCase> {
protected:
    static void SetUpTestSuite() { plant_ = new PlantFile; }
    static void TearDownTestSuite() { delete plant_; }
    static PlantFile* plant_;
};
PlantFile* PlantStructure::plant_ = nullptr;

TEST_P(PlantStructure, IsTheOwnersAlone)
{
    auto database = server::openPlantDatabase(plant_->path());
    auto session = librarySession(*database);
    try {
        session->execute(GetParam().sql);
        ADD_FAILURE() << "ran: " << GetParam().sql;
    } catch (const data::DatabaseError& error) {
        EXPECT_EQ(error.code(), GetParam().code) << error.what();
    }
    EXPECT_EQ(query(*session, "select count(*) n from kelmo_pcp.lote_entrada").rows.size(), 1u);
    EXPECT_EQ(query(*session, "select kelmo_pcp.seq_lote_entrada.nextval n from dual").rows.size(), 1u);
    auto owner = database->connectAsOwner();
    EXPECT_EQ(query(*owner, "select count(*) n from kelmo.usuario_banco").rows.size(), 1u);
    EXPECT_THROW(owner->execute("create index kelmo_pcp.ix_lote_entrada_numero_caixa on kelmo_pcp.lote_entrada "
                                "(numero_caixa)"),
                 data::DatabaseError);  // ORA-00955: the index is still there
}

INSTANTIATE_TEST_SUITE_P(Server, PlantStructure, ::testing::ValuesIn(kStructureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlantCreation, StoresNoPasswordInTheClear)
{
    PlantFile plant;
    {
        auto database = server::openPlantDatabase(plant.path());
        auto owner = database->connectAsOwner();
        for (const char* table : {"kelmo.usuario_banco", "kelmo.papel_banco"}) {
            Result rows = query(*owner, std::string("select * from ") + table);
            ASSERT_EQ(rows.rows.size(), 1u) << table;
            for (const auto& value : rows.rows[0]) {
                EXPECT_NE(show(value), adminPassword());
                EXPECT_NE(show(value), rolePassword());
            }
        }
    }
    QFile file(QString::fromStdString(plant.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains(adminPassword()));
    EXPECT_FALSE(bytes.contains(rolePassword()));
}

TEST(PlantCreation, RefusesAnExistingFileAndLeavesItAlone)
{
    PlantFile plant;
    auto sizeBefore = std::filesystem::file_size(plant.path());
    EXPECT_THROW(server::createPlantDatabase(plant.path(), {"other", "OTHERROLE"}, kHashIterations),
                 std::runtime_error);
    EXPECT_EQ(std::filesystem::file_size(plant.path()), sizeBefore);
    auto database = server::openPlantDatabase(plant.path());
    EXPECT_NO_THROW(database->connect(server::kAdminUser, adminPassword()));
}

// A disk that fills up while the plant is made: create either fails with
// ORA-01653 and leaves nothing behind, or makes a whole plant, never a file
// that only looks like one.
TEST(PlantCreation, OnADiskThatFillsUpMakesAWholePlantOrNone)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/plant.db";
    server::createPlantDatabase(path, {"admin", "ROLEPW"}, kHashIterations);
    const std::uintmax_t plantBytes = std::filesystem::file_size(path);
    std::filesystem::remove(path);
    int refused = 0, made = 0;
    for (int quarters : {3, 5, 8, 12, 16, 24, 32}) {
        const std::uintmax_t bytes = plantBytes * quarters / 4;
        try {
            SmallDisk disk(folder, bytes);
            server::createPlantDatabase(path, {"admin", "ROLEPW"}, kHashIterations);
        } catch (const data::DatabaseError& error) {
            EXPECT_EQ(error.code(), 1653) << bytes << " bytes: " << error.what();
            EXPECT_TRUE(std::filesystem::is_empty(folder)) << bytes << " bytes";
            ++refused;
            continue;
        }
        ++made;
        EXPECT_EQ(std::vector<std::string>{path}, filesIn(folder)) << bytes << " bytes";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        EXPECT_EQ(singleText(db, "PRAGMA integrity_check"), "ok") << bytes << " bytes";
        sqlite3_close(db);
        auto database = server::openPlantDatabase(path);
        EXPECT_EQ(query(*database->connect(server::kAdminUser, "admin"), "select 1 x from dual").rows.size(), 1u);
        database.reset();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(made, 0);
}

struct HalfMadeCase {
    const char* name;
    std::function<void(const std::string& path)> use;
};

const HalfMadeCase kHalfMadeCases[] = {
    {"Open", [](const std::string& path) { server::openPlantDatabase(path); }},
    {"Login",
     [](const std::string& path) {
         server::makePlantDriver()->connect(
             {{"SERVER NAME", path}, {"USER NAME", server::kAdminUser}, {"PASSWORD", adminPassword()}});
     }},
    {"Create", [](const std::string& path) { server::createPlantDatabase(path, {"admin", "ROLEPW"}, kHashIterations); }},
};

class HalfMadePlant : public ::testing::TestWithParam<HalfMadeCase> {};

TEST_P(HalfMadePlant, IsNamedAsSuchAndLeftAlone)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("half.db").toStdString();
    createHalfMadePlantFile(path);
    const auto sizeBefore = std::filesystem::file_size(path);
    try {
        GetParam().use(path);
        FAIL() << "used a half-made plant";
    } catch (const data::DatabaseError& error) {
        EXPECT_EQ(error.code(), 1122) << error.what();
        EXPECT_NE(std::string(error.what()).find("half-made plant"), std::string::npos) << error.what();
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("half-made plant"), std::string::npos) << error.what();
    }
    EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
}

INSTANTIATE_TEST_SUITE_P(Server, HalfMadePlant, ::testing::ValuesIn(kHalfMadeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlantCreation, RefusesUnusablePasswordsAndLeavesNoFile)
{
    QTemporaryDir dir;
    std::string path = dir.filePath("plant.db").toStdString();
    EXPECT_THROW(server::createPlantDatabase(path, {"", "ROLEPW"}, kHashIterations), std::invalid_argument);
    EXPECT_THROW(server::createPlantDatabase(path, {"admin", "not an identifier"}, kHashIterations),
                 std::invalid_argument);
    EXPECT_THROW(server::createPlantDatabase(path, {"admin", "1STARTSWITHDIGIT"}, kHashIterations),
                 std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
