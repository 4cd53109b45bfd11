// The host program on a settings file it cannot use: it ends with an error that
// names the key at fault and the file, makes nothing (a missing plant file never
// becomes a made-up plant), and warns about a file every user may change.
#include "session/plant_test_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct WrongSetting {
    const char* name;
    QString settings;  // %1: the plant database file; {folder}: the test's empty folder
    QString wrongKey;
    QString hint;      // {folder} as above
};

class HostSettings : public testing::Test {
protected:
    // Runs the host on the settings; returns what it wrote on standard error.
    QString runHost(const QString& settings, QFileDevice::Permissions permissions,
                    const QProcessEnvironment& extraEnvironment = {}, const QStringList& options = {})
    {
        QFile file(settingsFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(inFolder(settings).replace(QStringLiteral("%1"), plant_.path()).toUtf8());
        file.close();
        EXPECT_TRUE(file.setPermissions(permissions));

        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LABELLOOKUP_SETTINGS"), settingsFile());
        environment.insert(extraEnvironment);
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(LABELLOOKUP_HOST),
                   QStringList{QStringLiteral("--library"), QStringLiteral(LABELLOOKUP_LIBRARY)} + options);
        EXPECT_TRUE(host.waitForFinished(60'000));
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 1);
        return QString::fromUtf8(host.readAllStandardError());
    }

    QString settingsFile() const { return folder_.filePath(QStringLiteral("settings.ini")); }
    QString inFolder(QString text) const { return text.replace(QStringLiteral("{folder}"), folder_.path()); }

    spine_test::PlantTestDatabase plant_;
    QTemporaryDir folder_;
};

class HostSettingsTest : public HostSettings, public testing::WithParamInterface<WrongSetting> {};

TEST_P(HostSettingsTest, NamesTheKeyAndTheFile)
{
    const QString errors = runHost(GetParam().settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(errors.contains(QStringLiteral("%1 in section [Database] of %2").arg(GetParam().wrongKey, settingsFile())))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(inFolder(GetParam().hint))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("every user"))) << errors.toStdString();
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("settings.ini")})
        << "the host made something";
}

// The passwords of the plant test database: Admin1pw and ROLEPASS7.
const WrongSetting wrongSettings[] = {
    {"CommentAfterThePassword",
     "[Database]\nSERVER NAME=%1\nPASSWORD=Admin1pw   ; of kelmo$admin\nROLE PASSWORD=ROLEPASS7\n",
     "USER NAME or PASSWORD", "the value of PASSWORD holds a ';'"},
    {"WrongPassword", "[Database]\nSERVER NAME=%1\nPASSWORD=Admin2pw\nROLE PASSWORD=ROLEPASS7\n",
     "USER NAME or PASSWORD", "ORA-01017"},
    {"CommentAfterTheRolePassword",
     "[Database]\nSERVER NAME=%1\nPASSWORD=Admin1pw\nROLE PASSWORD=ROLEPASS7 ; of KELMO_USER\n", "ROLE PASSWORD",
     "the value of ROLE PASSWORD holds a ';'"},
    {"CompanyNoNumber", "[Database]\nSERVER NAME=%1\nPASSWORD=Admin1pw\nDEFAULT COMPANY=one\nROLE PASSWORD=ROLEPASS7\n",
     "DEFAULT COMPANY", "not a number"},
    {"WrongRolePassword", "[Database]\nSERVER NAME=%1\nPASSWORD=Admin1pw\nROLE PASSWORD=ROLEPASS8\n", "ROLE PASSWORD",
     "ORA-01979"},
    // Fault: a missing file became a demo plant, showing made-up cartons.
    {"PlantFileMissing", "[Database]\nSERVER NAME={folder}/plant.db\nPASSWORD=Admin1pw\nROLE PASSWORD=ROLEPASS7\n",
     "SERVER NAME", "the plant database file {folder}/plant.db does not exist"},
    // Fault: blamed on PASSWORD or ROLE PASSWORD.
    {"PlantFolderMissing",
     "[Database]\nSERVER NAME={folder}/not-mounted/plant.db\nPASSWORD=Admin1pw\nROLE PASSWORD=ROLEPASS7\n",
     "SERVER NAME", "{folder}/not-mounted/plant.db"},
    {"PlantFileIsAFolder", "[Database]\nSERVER NAME={folder}\nPASSWORD=Admin1pw\nROLE PASSWORD=ROLEPASS7\n",
     "SERVER NAME", "ORA-0"},
};
INSTANTIATE_TEST_SUITE_P(Host, HostSettingsTest, testing::ValuesIn(wrongSettings),
                         [](const testing::TestParamInfo<WrongSetting>& info) { return std::string(info.param.name); });

// Fault: blamed on SERVER NAME.
TEST_F(HostSettings, ADriverPluginThatCannotLoadIsBlamedOnTheInstallation)
{
    QTemporaryDir drivers;
    QFile plugin(drivers.filePath(QStringLiteral("libplantdriver_oracle.so")));
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    plugin.write("not a shared library");
    plugin.close();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LABELLOOKUP_DRIVER_PATH"), drivers.path());
    const QString errors = runHost(QStringLiteral("[Database]\nSERVER NAME=%1\nPASSWORD=Admin1pw\nROLE PASSWORD=ROLEPASS7\n"),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner, environment);
    EXPECT_TRUE(errors.contains(QStringLiteral("database driver"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(plugin.fileName())) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("SERVER NAME"))) << errors.toStdString();
}

// Fault: blamed on PASSWORD or ROLE PASSWORD.
TEST_F(HostSettings, ADemoPlantInAFolderThatDoesNotExistIsBlamedOnServerName)
{
    const QString errors =
        runHost(QStringLiteral("[Database]\nSERVER NAME={folder}/not-mounted/demo.db\nPASSWORD=Demo1pw\nROLE PASSWORD=DEMOROLE1\n"),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner, {}, {QStringLiteral("--demo")});
    EXPECT_TRUE(errors.contains(QStringLiteral("SERVER NAME in section [Database] of ") + settingsFile()))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(inFolder(QStringLiteral("the folder {folder}/not-mounted")))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("PASSWORD in section"))) << errors.toStdString();
}

TEST_F(HostSettings, WarnsAboutAFileEveryUserMayChange)
{
    const QString errors =
        runHost(QStringLiteral("[Database]\nSERVER NAME=%1\nPASSWORD=wrong\n"),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::WriteOther);
    EXPECT_TRUE(errors.contains(QStringLiteral("%1 can be changed by every user").arg(settingsFile())))
        << errors.toStdString();
}

}  // namespace
