// plantdb create and plantdb sql, run as a process with a pipe for standard input.
#include "support/plant_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kAdminPassword = "Plant-Admin-9";
constexpr const char* kRolePassword = "KELMOROLE2024";

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class Plantdb : public ::testing::Test {
protected:
    using Environment = std::vector<std::pair<QString, QString>>;

    // Runs plantdb with `stdinText`; the installation settings come from
    // settings.ini in the test's folder (absent unless a test writes it).
    ProcessResult plantdb(const QStringList& arguments, const std::string& stdinText = {},
                          const Environment& variables = {})
    {
        QProcess process;
        start(process, arguments, variables);
        EXPECT_TRUE(process.waitForStarted());
        process.write(stdinText.data(), static_cast<qint64>(stdinText.size()));
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
    void start(QProcess& process, const QStringList& arguments, const Environment& variables = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LABELLOOKUP_SETTINGS", dir_.filePath("settings.ini"));
        for (const auto& [name, value] : variables) environment.insert(name, value);
        process.setProcessEnvironment(environment);
        process.start(PLANTDB_EXECUTABLE, arguments);
    }
    QString path(const char* name = "plant.db") const { return dir_.filePath(name); }
    ProcessResult create() { return plantdb({"create", path(), "--password", kAdminPassword, "--role-password", kRolePassword}); }
    ProcessResult sql(const std::string& script, QStringList options = {})
    {
        return plantdb(QStringList{"sql", path()} + options, script);
    }
    void writeSettings(const std::string& text)
    {
        QFile file(dir_.filePath("settings.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.c_str());
    }

    QTemporaryDir dir_;
};

TEST_F(Plantdb, CreateMakesADatabaseItsLoginOpens)
{
    ProcessResult created = create();
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out.find(kAdminPassword), std::string::npos);
    EXPECT_EQ(created.out.find(kRolePassword), std::string::npos);

    ProcessResult login = sql("select KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual;\n"
                    "SET ROLE KELMO_USER IDENTIFIED BY " + std::string(kRolePassword) + ";\n",
                    {"--user", "kelmo$admin", "--password", kAdminPassword, "--csv"});
    EXPECT_EQ(login.exitCode, 0) << login.err;
    EXPECT_EQ(login.out, "EMPRESA\r\n\r\n");

    // Nobody but its owner may read it, nor its journal files.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QFileInfo& file : QDir(dir_.path()).entryInfoList({"plant.db*"}, QDir::Files))
        EXPECT_EQ(file.permissions() & others, QFileDevice::Permissions()) << file.fileName().toStdString();
}

TEST_F(Plantdb, WrongLoginIsRefusedAsOracleDoes)
{
    ASSERT_EQ(create().exitCode, 0);
    ProcessResult refused = sql("select 1 x from dual;\n", {"--user", "kelmo$admin", "--password", "guess"});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("ORA-01017: invalid username/password; logon denied"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
}

TEST_F(Plantdb, CreateTakesPasswordsFromTheInstallationSettings)
{
    writeSettings("[Database]\nPASSWORD=From-Settings-1\nROLE PASSWORD=SETTINGSROLE1\n");
    ProcessResult created = plantdb({"create", path()});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    ProcessResult login = sql("SET ROLE KELMO_USER IDENTIFIED BY SETTINGSROLE1;\n",
                    {"--user", "KELMO$ADMIN", "--password", "From-Settings-1", "--csv"});
    EXPECT_EQ(login.exitCode, 0) << login.err;
}

TEST_F(Plantdb, RolePasswordReplacesTheRolesPasswordAndNothingElse)
{
    ASSERT_EQ(create().exitCode, 0);
    ProcessResult changed = plantdb({"role-password", path()}, {}, {{"PLANTDB_ROLE_PASSWORD", "NEWROLE2025"}});
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    EXPECT_EQ(changed.out.find("NEWROLE2025"), std::string::npos);

    const QStringList login{"--user", "kelmo$admin", "--password", kAdminPassword, "--csv"};
    ProcessResult old = sql("SET ROLE KELMO_USER IDENTIFIED BY " + std::string(kRolePassword) + ";\n", login);
    EXPECT_NE(old.err.find("ORA-01979"), std::string::npos) << old.err;
    ProcessResult renewed = sql("SET ROLE KELMO_USER IDENTIFIED BY NEWROLE2025;\nselect count(*) n from kelmo.cidade;\n", login);
    EXPECT_EQ(renewed.exitCode, 0) << renewed.err;
    EXPECT_EQ(renewed.out, "N\r\n0\r\n");

    ProcessResult refused = plantdb({"role-password", path(), "--role-password", "two words"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("plain identifier"), std::string::npos) << refused.err;
}

TEST_F(Plantdb, CreateWithoutPasswordAndWithoutTerminalIsRefused)
{
    ProcessResult refused = plantdb({"create", path()});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("not a terminal"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("PASSWORD"), std::string::npos) << refused.err;
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(Plantdb, CreateRefusesARolePasswordThatSetRoleCannotTake)
{
    ProcessResult refused = plantdb({"create", path(), "--password", kAdminPassword, "--role-password", "two words"});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("plain identifier"), std::string::npos) << refused.err;
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(Plantdb, CreateLeavesAnExistingFileAlone)
{
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    ProcessResult refused = create();
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "precious");
}

TEST_F(Plantdb, HelpWarnsThatPasswordOptionsShowInPs)
{
    ProcessResult help = plantdb({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* words : {"--password", "`ps`", "PLANTDB_PASSWORD", "PLANTDB_ROLE_PASSWORD", "settings file",
                              "terminal"})
        EXPECT_NE(help.out.find(words), std::string::npos) << words << " in:\n" << help.out;
}

TEST_F(Plantdb, PasswordsComeFromTheEnvironmentBeforeTheSettings)
{
    writeSettings("[Database]\nPASSWORD=From-Settings-1\nROLE PASSWORD=SETTINGSROLE1\n");
    const Environment environment{{"PLANTDB_PASSWORD", "From-Environment-1"},
                                  {"PLANTDB_ROLE_PASSWORD", "ENVIRONMENTROLE1"}};
    ProcessResult created = plantdb({"create", path()}, {}, environment);
    ASSERT_EQ(created.exitCode, 0) << created.err;
    ProcessResult login = plantdb({"sql", path(), "--user", "kelmo$admin", "--csv"},
                                  "SET ROLE KELMO_USER IDENTIFIED BY ENVIRONMENTROLE1;\n"
                                  "select count(*) n from kelmo.kelmo_session;\n",
                                  {{"PLANTDB_PASSWORD", "From-Environment-1"}});
    EXPECT_EQ(login.exitCode, 0) << login.err;
    EXPECT_EQ(login.out, "N\r\n0\r\n");
}

TEST_F(Plantdb, CreateKilledMidwayLeavesNoPlantBehind)
{
    QProcess creating;
    start(creating, {"create", path(), "--password", kAdminPassword, "--role-password", kRolePassword});
    ASSERT_TRUE(creating.waitForStarted());
    // Killed once the file being made is there.
    const QDir folder(dir_.path());
    while (creating.state() == QProcess::Running && folder.entryList({"plant.db.creating-*"}).isEmpty())
        QThread::msleep(2);
    ASSERT_EQ(creating.state(), QProcess::Running) << "create finished before it could be killed";
    creating.kill();
    creating.waitForFinished();
    EXPECT_FALSE(QFile::exists(path()));
    ProcessResult again = create();
    EXPECT_EQ(again.exitCode, 0) << again.err;
}

class PlantdbOnAHalfMadePlant : public Plantdb, public ::testing::WithParamInterface<QStringList> {};

TEST_P(PlantdbOnAHalfMadePlant, NamesItAndLeavesItAlone)
{
    test_plant::createHalfMadePlantFile(path().toStdString());
    const auto sizeBefore = QFileInfo(path()).size();
    QStringList arguments = GetParam();
    arguments.insert(1, path());
    ProcessResult run = plantdb(arguments, "select 1 x from dual;\n",
                                {{"PLANTDB_PASSWORD", kAdminPassword}, {"PLANTDB_ROLE_PASSWORD", kRolePassword}});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("is a half-made plant database"), std::string::npos) << run.err;
    EXPECT_EQ(QFileInfo(path()).size(), sizeBefore);
}

INSTANTIATE_TEST_SUITE_P(Tools, PlantdbOnAHalfMadePlant,
                         ::testing::Values(QStringList{"create"}, QStringList{"demo", "--labels", "24"},
                                           QStringList{"sql"}, QStringList{"sql", "--user", "kelmo$admin"}),
                         [](const auto& info) { return info.param.join("_").remove("-").remove("$").toStdString(); });

struct SqlCase {
    const char* name;
    const char* script;
    bool csv;
    const char* out;
    const char* err;  // expected standard error, "" for none
    bool fails;
};

const SqlCase kSqlCases[] = {
    {"CsvValues",
     "select 'a,\"b' texto, null nada, 12.5 n, 2 i, 1/4 q, "
     "to_date('2024-10-01 08:05:09', 'YYYY-MM-DD HH24:MI:SS') quando, 'x' \"Quoted\" from dual;\n",
     true, "TEXTO,NADA,N,I,Q,QUANDO,Quoted\r\n\"a,\"\"b\",,12.5,2,0.25,2024-10-01 08:05:09,x\r\n", "", false},
    {"CsvNumbersPastADoublesDigits",
     "select 12345678901234567890 + 1 big, 1/3 third, -1e-20 tiny, 1e20 whole from dual;\n", true,
     "BIG,THIRD,TINY,WHOLE\r\n12345678901234600000,0.333333333333333,-0.00000000000000000001,"
     "100000000000000000000\r\n", "", false},
    {"CsvLineBreakInAField", "select 'one\ntwo' t from dual;\n", true,
     "T\r\n\"one\ntwo\"\r\n", "", false},
    {"CsvResultsSeparatedAndStatementsWithoutResultSilent",
     "select 1 a from dual;\ninsert into kelmo.cidade (codigo_cidade, nome) values (1, 'Uberaba');\n"
     "select nome from kelmo.cidade;\n",
     true, "A\r\n1\r\n\r\nNOME\r\nUberaba\r\n", "", false},
    {"ErrorGoesToStandardErrorAndTheNextStatementRuns",
     "select * from kelmo.no_such_table;\nselect 'after' t from dual;\n", true, "T\r\nafter\r\n",
     "ORA-00942: table or view does not exist\n", true},
    {"QQuoteKeepsItsSemicolonAndTheNextStatementRuns",
     "select q'[it's; fine]' t from dual;\nselect 'after' u from dual;\n", true,
     "T\r\nit's; fine\r\n\r\nU\r\nafter\r\n", "", false},
    {"PlsqlBlockEndedBySlash",
     "BEGIN\n  KELMO.PKG_KELMO.SET_EMPRESA(7);\nEND;\n/\nselect KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual;\n",
     true, "EMPRESA\r\n7\r\n", "", false},
    {"ServerOutputShownAfterSetServeroutputOn",
     "BEGIN DBMS_OUTPUT.PUT_LINE('hidden'); END;\n/\nset serveroutput on size unlimited\n"
     "DECLARE n NUMBER := 6; BEGIN DBMS_OUTPUT.PUT_LINE('n=' || n); DBMS_OUTPUT.PUT_LINE(n / 0); END;\n/\n"
     "SET SERVEROUTPUT OFF\nBEGIN DBMS_OUTPUT.PUT_LINE('off again'); END;\n/\n",
     false, "0 rows affected\nn=6\n\n0 rows affected\n", "ORA-01476: divisor is equal to zero\nORA-06512: at line 1\n",
     true},
    {"AlignedTable",
     "select 'Câmara' nome, 12.5 peso, null nada from dual;\n"
     "insert into kelmo.cidade (codigo_cidade, nome) values (2, 'Goiânia');\n",
     false, "NOME    PESO  NADA\n------  ----  ----\nCâmara  12.5  \n(1 row)\n\n1 row affected\n", "", false},
};

void PrintTo(const SqlCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlantdbSql : public Plantdb, public ::testing::WithParamInterface<SqlCase> {};

TEST_P(PlantdbSql, PrintsEachResult)
{
    ASSERT_EQ(create().exitCode, 0);
    const SqlCase& c = GetParam();
    ProcessResult run = sql(c.script, c.csv ? QStringList{"--csv"} : QStringList{});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exitCode != 0, c.fails);
}

INSTANTIATE_TEST_SUITE_P(Tools, PlantdbSql, ::testing::ValuesIn(kSqlCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    QStringList arguments;
    const char* message;
};

const UsageCase kUsageCases[] = {
    {"UnknownCommand", {"drop"}, "unknown command"},
    {"MissingFile", {"sql"}, "FILE is missing"},
    {"UnknownOption", {"sql", "x.db", "--verbose"}, "unknown option --verbose"},
    {"OptionWithoutValue", {"create", "x.db", "--password"}, "--password needs a value"},
    {"PasswordWithoutUser", {"sql", "x.db", "--password", "p"}, "--password needs --user"},
};

class PlantdbUsage : public Plantdb, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(PlantdbUsage, IsRefusedWithExitStatusTwo)
{
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings("x.db", dir_.filePath("x.db"));
    ProcessResult run = plantdb(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Tools, PlantdbUsage, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
