// The installation settings file: the documented format reads as documented, a
// file every user may change, or whose passwords every user may read, is read
// with a warning, and a refused value is reported with its key and file.
#include "platform/settings/installation_settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class InstallationSettingsTest : public testing::Test {
protected:
    InstallationSettingsTest() { qputenv("LABELLOOKUP_SETTINGS", fileName().toUtf8()); }
    ~InstallationSettingsTest() override { qunsetenv("LABELLOOKUP_SETTINGS"); }

    QString fileName() const { return folder_.filePath(QStringLiteral("settings.ini")); }

    void write(const char* text, QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
    {
        QFile file(fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    QTemporaryDir folder_;
};

TEST_F(InstallationSettingsTest, TheDocumentedFormatGivesTheValuesWithoutComments)
{
    write("[Database]\n"
          "; the plant database\n"
          "SERVER NAME=/var/lib/labellookup/plant.db\n"
          "USER NAME=kelmo$admin\n"
          "PASSWORD=Secret-1\n"
          "DEFAULT COMPANY=3\n"
          "; password of role KELMO_USER\n"
          "ROLE PASSWORD=ROLE7\n");
    const InstallationSettings settings = InstallationSettings::read();
    EXPECT_EQ(settings.problem, QString());
    EXPECT_EQ(settings.warning, QString());
    EXPECT_EQ(settings.serverName, QStringLiteral("/var/lib/labellookup/plant.db"));
    EXPECT_EQ(settings.userName, QStringLiteral("kelmo$admin"));
    EXPECT_EQ(settings.password, QStringLiteral("Secret-1"));
    EXPECT_EQ(settings.defaultCompany, QStringLiteral("3"));
    EXPECT_EQ(settings.rolePassword, QStringLiteral("ROLE7"));
}

TEST_F(InstallationSettingsTest, AFileEveryUserMayChangeOrWhosePasswordsEveryUserMayReadIsReadWithAWarning)
{
    using P = QFileDevice;
    const P::Permissions own = P::ReadOwner | P::WriteOwner;
    const struct {
        const char* text;
        QFileDevice::Permissions permissions;
        const char* warning;  // a part of the warning, or nullptr for none
    } cases[] = {
        {"[Database]\nPASSWORD=Secret-1\n", own, nullptr},
        {"[Database]\nPASSWORD=Secret-1\n", own | P::ReadGroup, nullptr},
        {"[Database]\nPASSWORD=Secret-1\n", own | P::ReadGroup | P::ReadOther, "passwords that every user"},
        {"[Database]\nROLE PASSWORD=ROLE7\n", own | P::ReadOther, "passwords that every user"},
        {"[Database]\nSERVER NAME=/plant.db\n", own | P::ReadOther, nullptr},
        {"[Database]\nSERVER NAME=/plant.db\n", own | P::ReadOther | P::WriteOther, "changed by every user"},
        {"[Database]\nPASSWORD=Secret-1\n", own | P::ReadOther | P::WriteOther,
         "changed by every user of this computer and holds passwords"},
    };
    for (const auto& c : cases) {
        write(c.text, c.permissions);
        const InstallationSettings settings = InstallationSettings::read();
        EXPECT_EQ(settings.problem, QString());
        if (!c.warning) {
            EXPECT_EQ(settings.warning, QString()) << int(c.permissions);
            continue;
        }
        EXPECT_TRUE(settings.warning.contains(fileName())) << settings.warning.toStdString();
        EXPECT_TRUE(settings.warning.contains(QLatin1String(c.warning))) << settings.warning.toStdString();
    }
    write("[Database]\nPASSWORD=Secret-1\n", own | P::ReadOther);
    EXPECT_EQ(InstallationSettings::read().password, QStringLiteral("Secret-1"));
}

TEST_F(InstallationSettingsTest, ARefusedValueIsReportedWithItsKeyAndFile)
{
    write("[Database]\nPASSWORD=Secret-1   ; of kelmo$admin\nROLE PASSWORD=ROLE7\n");
    const InstallationSettings settings = InstallationSettings::read();
    EXPECT_EQ(settings.password, QStringLiteral("Secret-1   ; of kelmo$admin"));

    const QString refused = settings.wrongKeys({QStringLiteral("USER NAME"), QStringLiteral("PASSWORD")},
                                               QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("USER NAME or PASSWORD in section [Database] of %1: ORA-01017")
                                       .arg(fileName())))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("the value of PASSWORD holds a ';'"))) << refused.toStdString();

    const QString role = settings.wrongKeys({QStringLiteral("ROLE PASSWORD")}, QStringLiteral("refused"));
    EXPECT_EQ(role, QStringLiteral("ROLE PASSWORD in section [Database] of %1: refused").arg(fileName()));
}

}  // namespace
