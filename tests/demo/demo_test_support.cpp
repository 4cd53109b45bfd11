// Test support for the demo plant.
#include "demo_test_support.h"

#include "server/plant_server.h"

#include <cstdio>
#include <map>

#include <sqlite3.h>

#include <stdexcept>

namespace demo_test {

std::string newPlantFile(const QTemporaryDir& dir, const std::string& name)
{
    const QString path = dir.filePath(QString::fromStdString(name));
    test_plant::createPlantFile(path);
    return path.toStdString();
}

const plantdb::demo::LabelToTry& SmallDemo::label(const std::string& story) const
{
    for (const auto& label : summary.labelsToTry)
        if (story == label.story->name) return label;
    throw std::out_of_range("no label to try for the story " + story);
}

const SmallDemo& smallDemo()
{
    static const test_plant::PlantFile plant;
    static const SmallDemo demo = [] {
        SmallDemo d;
        d.path = plant.path();
        d.summary = plantdb::demo::generateDemoPlant({d.path, kSmallDemoLabels, kSmallDemoSeed, {}});
        return d;
    }();
    return demo;
}

std::unique_ptr<engine::Session> librarySession(const std::string& path)
{
    static std::map<std::string, std::shared_ptr<engine::Database>> databases;
    auto& database = databases[path];
    if (!database) database = server::openPlantDatabase(path);
    return test_plant::librarySession(*database);
}

std::string text(const Result& result, std::size_t row, const std::string& column)
{
    const data::Value& value = result.at(row, column);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<double>(&value)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", *number);
        return buffer;
    }
    return "";
}

std::string dump(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    auto rows = [db](const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                row.push_back(text ? text : "<null>");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        return out;
    };
    std::string text;
    for (const auto& table : rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        text += "== " + table[0] + "\n";
        for (const auto& row : rows("SELECT * FROM \"" + table[0] + "\" ORDER BY rowid")) {
            for (const std::string& value : row) text += value + "|";
            text += "\n";
        }
    }
    sqlite3_close(db);
    return text;
}

}  // namespace demo_test
