// The shared data module on a real plant database: the parameter list from the
// installation settings, the own connection's set-up, SetEmpresa, and bad settings.
#include "session/U_Datamodule_Library.h"

#include "session/C_Form5.h"
#include "session/plant_test_database.h"
#include "support/modal.h"

#include "platform/data/query.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DataModuleTest : public testing::Test {
protected:
    DataModuleTest() { qputenv("LABELLOOKUP_SETTINGS", settingsFile().toUtf8()); }
    ~DataModuleTest() override { qunsetenv("LABELLOOKUP_SETTINGS"); }

    QString settingsFile() const { return settingsDir_.filePath(QStringLiteral("settings.ini")); }

    void writeSettings(const QString& defaultCompany, const QString& rolePassword = spine_test::rolePassword)
    {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Database]\nSERVER NAME=%1\nUSER NAME=kelmo$admin\nPASSWORD=%2\n"
                                  "DEFAULT COMPANY=%3\nROLE PASSWORD=%4\n")
                       .arg(plant_.path(), spine_test::adminPassword, defaultCompany, rolePassword)
                       .toUtf8());
    }

    QTemporaryDir settingsDir_;
    spine_test::PlantTestDatabase plant_;
};

TEST_F(DataModuleTest, ParameterListComesFromTheInstallationSettings)
{
    writeSettings(QStringLiteral("4"));
    TDataModule_Library module;

    const data::Database& db = *module.Database1;
    EXPECT_EQ(db.databaseName(), QStringLiteral("Data_Base"));
    EXPECT_EQ(db.driverName(), QStringLiteral("ORACLE"));
    EXPECT_EQ(db.parameters().size(), 21);
    EXPECT_EQ(db.parameterValue(QStringLiteral("server name")), plant_.path());
    EXPECT_EQ(db.parameterValue(QStringLiteral("USER NAME")), QStringLiteral("kelmo$admin"));
    EXPECT_EQ(db.parameterValue(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("4"));
    EXPECT_EQ(db.parameterValue(QStringLiteral("SQLPASSTHRU MODE")), QStringLiteral("SHARED AUTOCOMMIT"));
    EXPECT_EQ(db.parameterValue(QStringLiteral("SCHEMA CACHE TIME")), QStringLiteral("-1"));
    EXPECT_FALSE(db.parameters().contains(QStringLiteral("ROLE PASSWORD"), Qt::CaseInsensitive));
    EXPECT_FALSE(db.isConnected());

    EXPECT_EQ(module.siLangDispatcher_Main->languages(),
              (QStringList{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}));
    EXPECT_EQ(module.siLangDispatcher_Main->activeLanguage(), 1);
    EXPECT_FALSE(module.cxLocalizer->isActive());
}

struct CompanyCase {
    const char* name;
    const char* defaultCompany;
    int expected;
};

const CompanyCase companyCases[] = {
    {"Number", "3", 3},
    {"NotANumber", "abc", 1},
    {"Empty", "", 1},
};

class DataModuleCompanyTest : public DataModuleTest, public testing::WithParamInterface<CompanyCase> {};

// The first statement connects; the set-up runs before it, on that connection.
TEST_P(DataModuleCompanyTest, OwnConnectionIsSetToTheDefaultCompany)
{
    writeSettings(QString::fromUtf8(GetParam().defaultCompany));
    TDataModule_Library module;

    EXPECT_EQ(EmpresaAtual(), GetParam().expected);
    EXPECT_TRUE(module.Database1->isConnected());
}

INSTANTIATE_TEST_SUITE_P(DataModule, DataModuleCompanyTest, testing::ValuesIn(companyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataModuleTest, MissingDefaultCompanyLineGivesCompanyOne)
{
    writeSettings(QStringLiteral("5"));
    TDataModule_Library module;
    QStringList lines = module.Database1->parameters();
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("DEFAULT COMPANY")); });
    module.Database1->setParameters(lines);

    EXPECT_EQ(EmpresaAtual(), 1);
}

TEST_F(DataModuleTest, SetEmpresaChangesTheConnectionsCompany)
{
    writeSettings(QStringLiteral("3"));
    TDataModule_Library module;
    module.SetEmpresa(9);
    EXPECT_EQ(EmpresaAtual(), 9);
}

TEST_F(DataModuleTest, WrongRolePasswordFailsTheStatementAndKeepsTheConnection)
{
    writeSettings(QStringLiteral("3"), QStringLiteral("WRONGROLE1"));
    TDataModule_Library module;

    try {
        EmpresaAtual();
        FAIL() << "no error";
    } catch (const data::DatabaseError& e) {
        EXPECT_NE(e.code(), 0) << e.what();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("WRONGROLE1")));
        EXPECT_FALSE(QString::fromStdString(e.statement()).contains(QStringLiteral("WRONGROLE1")));
    }
    EXPECT_TRUE(module.Database1->isConnected());
    EXPECT_EQ(EmpresaAtual(), 0);  // the steps after the failing one did not run
}

struct BadSettingsCase {
    const char* name;
    const char* rolePassword;
    const char* expectedText;
};

const BadSettingsCase badSettingsCases[] = {
    {"Empty", "", "No password for the role KELMO_USER"},
    {"NotAnIdentifier", "A' or 1=1 --", "is not a plain identifier"},
    {"TooLong", "A123456789012345678901234567890", "is not a plain identifier"},
};

class DataModuleBadRolePasswordTest : public DataModuleTest, public testing::WithParamInterface<BadSettingsCase> {};

TEST_P(DataModuleBadRolePasswordTest, IsRefusedBeforeReachingTheServer)
{
    writeSettings(QStringLiteral("3"), QString::fromUtf8(GetParam().rolePassword));
    TDataModule_Library module;
    try {
        EmpresaAtual();
        FAIL() << "no error";
    } catch (const data::DatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(GetParam().expectedText))) << e.what();
        if (*GetParam().rolePassword) {
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(GetParam().rolePassword)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DataModule, DataModuleBadRolePasswordTest, testing::ValuesIn(badSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataModuleTest, MissingSettingsFileIsOnlyReportedWhenAnOwnConnectionIsNeeded)
{
    test_support::ModalAnswerer answerer;
    TDataModule_Library module;
    QCoreApplication::processEvents();

    EXPECT_EQ(answerer.unexpected(), 0);
    EXPECT_EQ(module.Database1->parameterValue(QStringLiteral("USER NAME")), QStringLiteral("kelmo$admin"));
    EXPECT_EQ(module.Database1->parameterValue(QStringLiteral("PASSWORD")), QString());
    EXPECT_TRUE(module.settingsProblem().contains(QStringLiteral("does not exist"))) << module.settingsProblem().toStdString();
    EXPECT_THROW(EmpresaAtual(), data::DatabaseError);
}

TEST_F(DataModuleTest, UnreadableSettingsFileIsAProblem)
{
    ASSERT_TRUE(QDir(settingsDir_.path()).mkdir(QStringLiteral("settings.ini")));  // a folder cannot be read as a file
    TDataModule_Library module;
    EXPECT_TRUE(module.settingsProblem().contains(QStringLiteral("cannot be read"))) << module.settingsProblem().toStdString();
}

}  // namespace
