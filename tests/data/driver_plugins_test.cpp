// Drivers from plugins: this process registers no ORACLE driver, so the data
// layer must load it beside itself; bad names and bad plugin files give errors.
#include "platform/data/driver_registry.h"
#include "test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace data::test {
namespace {

TEST(DriverPluginTest, TheOracleDriverComesFromItsPluginBesideTheLayer)
{
    Driver& driver = findDriver(QStringLiteral("oracle"));
    EXPECT_EQ(driver.name(), "ORACLE");
    EXPECT_EQ(&findDriver(QStringLiteral("ORACLE")), &driver);
    // The plugin's errors are the layer's own type.
    EXPECT_THROW(driver.connect({{"SERVER NAME", "/nonexistent/plant.db"}, {"USER NAME", "x"}, {"PASSWORD", "y"}}),
                 DatabaseError);
}

TEST(DriverPluginTest, ANameThatIsNoFileNameIsUnknown)
{
    for (const char* name : {"../oracle", "ora cle", "oracle/x", ""})
        EXPECT_ERROR(findDriver(QString::fromLatin1(name)), "Unknown database driver '" + std::string(name) + "' (no plugin in");
}

// A plugin folder named in the environment, holding `file` made from `content`.
class PluginFolderTest : public testing::Test {
protected:
    PluginFolderTest() { qputenv("LABELLOOKUP_DRIVER_PATH", ("/nonexistent:relative:" + folder_.path()).toUtf8()); }
    ~PluginFolderTest() override { qunsetenv("LABELLOOKUP_DRIVER_PATH"); }

    QString place(const QString& file, const QByteArray& content)
    {
        QFile out(folder_.filePath(file));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return out.fileName();
    }

    QTemporaryDir folder_;
};

TEST_F(PluginFolderTest, AFileThatIsNoPluginIsNamedInTheError)
{
    const QString file = place(QStringLiteral("libplantdriver_broken.so"), "not a shared object");
    EXPECT_ERROR(findDriver(QStringLiteral("BROKEN")), "Cannot load the database driver plugin " + file.toStdString());
}

TEST_F(PluginFolderTest, APluginThatMakesAnotherDriverIsRefused)
{
    QFile plugin(QString::fromLatin1(ORACLE_DRIVER_PLUGIN));
    ASSERT_TRUE(plugin.open(QIODevice::ReadOnly));
    const QString file = place(QStringLiteral("libplantdriver_other.so"), plugin.readAll());
    EXPECT_ERROR(findDriver(QStringLiteral("other")), "plugin " + file.toStdString() + " makes no driver 'other'");
}

// Another user could have put any code there: refused before anything is loaded.
TEST_F(PluginFolderTest, AFolderOrPluginOthersMayChangeIsRefusedAndNamed)
{
    QFile plugin(QString::fromLatin1(ORACLE_DRIVER_PLUGIN));
    ASSERT_TRUE(plugin.open(QIODevice::ReadOnly));
    const QString file = place(QStringLiteral("libplantdriver_other.so"), plugin.readAll());
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const struct {
        QFileDevice::Permissions folder, file;
        std::string refused;
    } cases[] = {
        {own | QFileDevice::WriteGroup | QFileDevice::WriteOther, own,
         "plugin folder " + folder_.path().toStdString() + " can be changed by other users"},
        {own | QFileDevice::WriteGroup, own, "plugin folder " + folder_.path().toStdString()},
        {own, own | QFileDevice::WriteOther, "plugin file " + file.toStdString() + " can be changed by other users"},
        {own, own | QFileDevice::WriteGroup, "plugin file " + file.toStdString()},
        // Safe: loaded, and found to make another driver.
        {own, own, "plugin " + file.toStdString() + " makes no driver 'other'"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QFile::setPermissions(folder_.path(), c.folder));
        ASSERT_TRUE(QFile::setPermissions(file, c.file));
        EXPECT_ERROR(findDriver(QStringLiteral("other")), c.refused);
    }
}

// Relative folders are left out.
TEST_F(PluginFolderTest, TheUnknownNameListsTheFoldersSearched)
{
    EXPECT_ERROR(findDriver(QStringLiteral("NODRIVER")), "(no plugin in /nonexistent:" + folder_.path().toStdString() + ":");
}

}  // namespace
}  // namespace data::test
