// Test support for the demo plant: a small demo plant made once per run and
// copied per test, sessions logged in as the label library logs in, results
// read into memory, and a text dump of a database file.
#pragma once

#include "demo/demo_plant.h"
#include "platform/engine/engine.h"

#include <QTemporaryDir>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace demo_test {

inline constexpr std::int64_t kSmallDemoLabels = 300;
inline constexpr std::uint64_t kSmallDemoSeed = 7;

// A new, empty plant database file (made once, copied for every call).
std::string newPlantFile(const QTemporaryDir& dir, const std::string& name);

// The small demo plant, generated once per test run.
struct SmallDemo {
    std::string path;
    plantdb::demo::DemoPlantSummary summary;
    const plantdb::demo::LabelToTry& label(const std::string& story) const;
};
const SmallDemo& smallDemo();

// kelmo$admin with the role KELMO_USER and company 1 current.
std::unique_ptr<engine::Session> librarySession(const std::string& path);

struct Result {
    std::vector<data::Column> columns;
    std::vector<std::vector<data::Value>> rows;
    const data::Value& at(std::size_t row, const std::string& column) const;
    std::string text(std::size_t row, const std::string& column) const;  // NULL as ""
};

Result query(engine::Session& session, const std::string& sql, const data::Parameters& parameters = {});

// Statement lines joined as the data layer joins a query's lines.
std::string statement(std::span<const char* const> lines);

// Every row of every table, in rowid order, as text.
std::string dump(const std::string& path);

}  // namespace demo_test
