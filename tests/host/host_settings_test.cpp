// The host program on a settings file it cannot use: it ends with an error that
// names the key and the file, and warns about a file every user may change.
#include "session/plant_test_database.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct WrongSetting {
    const char* name;
    QString settings;  // %1: the plant database file
    QString wrongKey;
    QString hint;
};

class HostSettings : public testing::Test {
protected:
    // Runs the host on the settings; returns what it wrote on standard error.
    QString runHost(const QString& settings, QFileDevice::Permissions permissions)
    {
        QFile file(settingsFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings.arg(plant_.path()).toUtf8());
        file.close();
        EXPECT_TRUE(file.setPermissions(permissions));

        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LABELLOOKUP_SETTINGS"), settingsFile());
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(LABELLOOKUP_HOST), {QStringLiteral("--library"), QStringLiteral(LABELLOOKUP_LIBRARY)});
        EXPECT_TRUE(host.waitForFinished(60'000));
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 1);
        return QString::fromUtf8(host.readAllStandardError());
    }

    QString settingsFile() const { return folder_.filePath(QStringLiteral("settings.ini")); }

    spine_test::PlantTestDatabase plant_;
    QTemporaryDir folder_;
};

class HostSettingsTest : public HostSettings, public testing::WithParamInterface<WrongSetting> {};

TEST_P(HostSettingsTest, NamesTheKeyAndTheFile)
{
    const QString errors = runHost(GetParam().settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(errors.contains(QStringLiteral("%1 in section [Database] of %2").arg(GetParam().wrongKey, settingsFile())))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(GetParam().hint)) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("every user"))) << errors.toStdString();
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
};
INSTANTIATE_TEST_SUITE_P(Host, HostSettingsTest, testing::ValuesIn(wrongSettings),
                         [](const testing::TestParamInfo<WrongSetting>& info) { return std::string(info.param.name); });

TEST_F(HostSettings, WarnsAboutAFileEveryUserMayChange)
{
    const QString errors =
        runHost(QStringLiteral("[Database]\nSERVER NAME=%1\nPASSWORD=wrong\n"),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::WriteOther);
    EXPECT_TRUE(errors.contains(QStringLiteral("%1 can be changed by every user").arg(settingsFile())))
        << errors.toStdString();
}

}  // namespace
