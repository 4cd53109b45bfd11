// Temporary plant databases and result helpers for the server tests.
#include "plant_test_support.h"

#include "platform/data/date_time.h"
#include "server/plant_server.h"

#include <QDateTime>
#include <QFile>

#include <charconv>
#include <stdexcept>

namespace plant_test {

std::string fixturesDir()
{
    return SERVER_TEST_FIXTURES;
}

PlantFile::PlantFile(bool smallPlant)
{
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    path_ = dir_.filePath(QStringLiteral("plant.db")).toStdString();
    server::createPlantDatabase(path_, {kAdminPassword, kRolePassword}, kTestHashIterations);
    if (!smallPlant) return;
    QFile fixture(QString::fromStdString(fixturesDir() + "/small_plant.sql"));
    if (!fixture.open(QIODevice::ReadOnly)) throw std::runtime_error("small_plant.sql is missing");
    auto database = server::openPlantDatabase(path_);
    database->connectAsOwner()->runScript(fixture.readAll().toStdString());
}

std::unique_ptr<engine::Session> librarySession(engine::Database& database, double company)
{
    auto session = database.connect(server::kAdminUser, kAdminPassword);
    session->execute(std::string("SET ROLE KELMO_USER IDENTIFIED BY ") + kRolePassword);
    session->execute("BEGIN KELMO.SET_NLS_PARAMETERS; END;");
    session->execute("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;", {{"empresa", company}});
    return session;
}

int Result::column(const std::string& name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) return static_cast<int>(i);
    throw std::out_of_range("no column " + name);
}

Result query(engine::Session& session, const std::string& sql, const data::Parameters& parameters)
{
    auto cursor = session.execute(sql, parameters);
    Result result{cursor->columns(), {}};
    std::vector<data::Value> row;
    while (cursor->fetch(row)) result.rows.push_back(row);
    return result;
}

data::DateTimeValue dateTime(const std::string& text)
{
    QString qtext = QString::fromStdString(text);
    QDateTime value = QDateTime::fromString(qtext, text.size() > 10 ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd");
    if (!value.isValid()) throw std::invalid_argument("bad date-time " + text);
    return data::toDateTimeValue(value);
}

std::string show(const data::Value& value)
{
    if (std::holds_alternative<std::monostate>(value)) return "<null>";
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    if (const auto* number = std::get_if<double>(&value)) {
        char buffer[64];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, *number).ptr;
        return std::string(buffer, end);
    }
    return data::toQDateTime(std::get<data::DateTimeValue>(value)).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

}  // namespace plant_test

namespace data {
void PrintTo(const Value& value, std::ostream* out)
{
    *out << plant_test::show(value);
}
}  // namespace data
