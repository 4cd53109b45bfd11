// The session routines on a real plant database: company name and current
// company, the server's clock, and the terminal name's rules.
#include "session/C_Form5.h"

#include "session/plant_test_database.h"

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/toolkit/system.h"

#include <gtest/gtest.h>

namespace {

class SessionQueriesTest : public testing::Test {
protected:
    SessionQueriesTest()
    {
        database_.setDatabaseName(QStringLiteral("Data_Base"));
        database_.setDriverName(QStringLiteral("PLANT_TEST"));
        database_.setParameters(plant_.loginParameters());
        plant_.run("insert into kelmo_fis.empresa (codigo_empresa, razao_social) values (2, 'Frigorífico São João Ltda');"
                   "insert into kelmo_fis.empresa (codigo_empresa, razao_social) values (3, 'çarne ñ sul');");
    }
    ~SessionQueriesTest() override { spine_test::serverClock().reset(); }

    void setCompany(int company)
    {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.sql().add(QStringLiteral("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;"));
        q.paramByName(QStringLiteral("empresa")).setAsFloat(company);
        q.execSql();
    }

    spine_test::PlantTestDatabase plant_;
    data::Database database_;
};

TEST_F(SessionQueriesTest, CompanyNameUpperCasesOnlyAToZ)
{
    EXPECT_EQ(NomeEmpresa(2), QStringLiteral("FRIGORíFICO SãO JOãO LTDA"));
    EXPECT_EQ(NomeEmpresa(3), QStringLiteral("çARNE ñ SUL"));
    EXPECT_EQ(NomeEmpresa(2.0000001), QString());  // bound as a float: no company 2.0000001
    EXPECT_EQ(NomeEmpresa(9), QString());
}

TEST_F(SessionQueriesTest, AllCompaniesWithoutAskingTheDatabase)
{
    database_.setDatabaseName(QStringLiteral("Other"));  // a statement would find no "Data_Base"
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-5), QStringLiteral("<Todas>"));
    EXPECT_THROW(NomeEmpresa(2), data::DatabaseError);
}

TEST_F(SessionQueriesTest, CurrentCompanyIsAskedEachTime)
{
    EXPECT_EQ(EmpresaAtual(), 0);  // none set on the connection: null reads as 0
    setCompany(7);
    EXPECT_EQ(EmpresaAtual(), 7);
    setCompany(-1);
    EXPECT_EQ(EmpresaAtual(), -1);
}

TEST_F(SessionQueriesTest, ServerClockIsTheServersOwn)
{
    // 10:00:00 on the server whatever the workstation shows.
    const double tenOClock = format::toDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    spine_test::serverClock() = tenOClock;
    format::FrozenClock local(QDateTime(QDate(2024, 3, 5), QTime(13, 30)));
    EXPECT_DOUBLE_EQ(DataHoraServidor(), tenOClock);
}

TEST_F(SessionQueriesTest, DatabaseErrorsReachTheCaller)
{
    plant_.run("drop table kelmo_fis.empresa;");
    EXPECT_THROW(NomeEmpresa(2), data::DatabaseError);
    database_.close();
    database_.setDatabaseName(QStringLiteral("Other"));
    EXPECT_THROW(EmpresaAtual(), data::DatabaseError);
    EXPECT_THROW(DataHoraServidor(), data::DatabaseError);
}

struct TerminalCase {
    const char* name;
    const char* variable;     // the environment variable's name as set
    const char* value;        // nullptr: not set
    const char* expected;     // nullptr: the computer's name, upper-cased
};

const TerminalCase terminalCases[] = {
    {"RemoteClient", "ClientName", "galpao07", "GALPAO07"},
    {"NameInOtherCase", "CLIENTNAME", "galpao07", "GALPAO07"},
    {"ConsoleSmallLettersIsAClient", "ClientName", "console", "CONSOLE"},
    {"BlanksKept", "ClientName", "  box1 ", "  BOX1 "},
    {"AccentsKept", "ClientName", "caméra", "CAMéRA"},
    {"Console", "ClientName", "Console", nullptr},
    {"ConsoleWithBlanks", "ClientName", " Console\t", nullptr},
    {"FontName", "ClientName", "MS Sans Serif", nullptr},
    {"NotSet", "ClientName", nullptr, nullptr},
    {"Empty", "ClientName", "", nullptr},
    {"OnlyControlCharacters", "ClientName", " \t\r\n", nullptr},
    {"ThreeCharacters", "ClientName", "ab1", nullptr},
    {"ThreeCharactersInBlanks", "ClientName", "  ab1  ", nullptr},
    {"QuestionMark", "ClientName", "box?12", nullptr},
    {"YDiaeresis", "ClientName", "boxÿ12", nullptr},
};

class TerminalNameTest : public testing::TestWithParam<TerminalCase> {
protected:
    ~TerminalNameTest() override
    {
        qunsetenv("ClientName");
        qunsetenv("CLIENTNAME");
    }
};

TEST_P(TerminalNameTest, FollowsTheClientNameRules)
{
    qunsetenv("ClientName");
    qunsetenv("CLIENTNAME");
    if (GetParam().value)
        qputenv(GetParam().variable, QByteArray(GetParam().value));

    QString computer = toolkit::computerName().left(15);
    for (QChar& c : computer)
        if (c >= u'a' && c <= u'z')
            c = c.toUpper();
    const QString expected = GetParam().expected ? QString::fromUtf8(GetParam().expected) : computer;

    EXPECT_EQ(NomeTerminal(), expected);
}

INSTANTIATE_TEST_SUITE_P(NomeTerminal, TerminalNameTest, testing::ValuesIn(terminalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
