// SearchFixture: one seeded plant file per test binary, copied for each test.
#include "search_fixture.h"

#include "platform/data/driver_registry.h"
#include "platform/data/query.h"
#include "platform/engine/engine.h"
#include "server/plant_driver.h"
#include "server/plant_server.h"

#include <QFile>

#include <fstream>
#include <sstream>

namespace {

constexpr const char* kAdminPassword = "search_admin";

std::string readFile(const char* path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Made once per binary: creating the schema is the slow part.
const QString& seededTemplate()
{
    static QTemporaryDir templateDir;
    static const QString path = [] {
        const QString file = templateDir.filePath(QStringLiteral("plant.db"));
        server::createPlantDatabase(file.toStdString(), {kAdminPassword, "search_role"}, 1000);
        server::openPlantDatabase(file.toStdString())->connectAsOwner()->runScript(readFile(SEARCH_FIXTURE_SQL));
        return file;
    }();
    return path;
}

void registerPlantDriver()
{
    try {
        data::findDriver(QStringLiteral("ORACLE"));
    } catch (const data::DatabaseError&) {
        data::registerDriver(server::makePlantDriver());
    }
}

}  // namespace

QStringList& handledErrors()
{
    static QStringList errors;
    return errors;
}

void SearchFixture::SetUp()
{
    registerPlantDriver();
    handledErrors().clear();
    ASSERT_TRUE(dir_.isValid());
    const QString file = dir_.filePath(QStringLiteral("plant.db"));
    ASSERT_TRUE(QFile::copy(seededTemplate(), file));
    database_ = std::make_unique<data::Database>();
    database_->setDatabaseName(QStringLiteral("Data_Base"));
    database_->setDriverName(QStringLiteral("ORACLE"));
    database_->setParameters({QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=kelmo$admin"),
                              QStringLiteral("PASSWORD=") + QString::fromLatin1(kAdminPassword)});
}

void SearchFixture::TearDown()
{
    EXPECT_EQ(handledErrors(), QStringList()) << "errors reached the application's handler";
    database_.reset();
}

QStringList SearchFixture::takeHandledErrors()
{
    QStringList errors;
    errors.swap(handledErrors());
    return errors;
}

QString shown(const data::Value& value)
{
    if (std::holds_alternative<std::monostate>(value))
        return QStringLiteral("<null>");
    if (auto text = std::get_if<std::string>(&value))
        return QString::fromStdString(*text);
    if (auto number = std::get_if<double>(&value))
        return *number == double(qint64(*number)) ? QString::number(qint64(*number)) : QString::number(*number);
    if (auto integer = std::get_if<std::int64_t>(&value))
        return QString::number(*integer);
    return QString::number(std::get<data::DateTimeValue>(value).days);
}

QStringList columnValues(data::Query& query, int column)
{
    QStringList values;
    const int rows = query.recordCount();
    for (int row = 0; row < rows; ++row)
        values << shown(query.valueAt(row, column));
    return values;
}
