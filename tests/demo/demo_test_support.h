// Test support for the demo plant: a small demo plant made once per run and
// copied per test, sessions logged in as the label library logs in, results
// read into memory, and a text dump of a database file.
#pragma once

#include "demo/demo_plant.h"
#include "platform/engine/engine.h"
#include "support/plant_database.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace demo_test {

inline constexpr std::int64_t kSmallDemoLabels = 300;
inline constexpr std::uint64_t kSmallDemoSeed = 7;

using test_plant::joinLines;
using test_plant::query;
using test_plant::Result;

// A new, empty plant database file in `dir`.
std::string newPlantFile(const QTemporaryDir& dir, const std::string& name);

// The small demo plant, generated once per test run (on the test server
// when the tests run there).
struct SmallDemo {
    std::string path;
    plantdb::demo::DemoPlantSummary summary;
    const plantdb::demo::LabelToTry& label(const std::string& story) const;
};
const SmallDemo& smallDemo();

// kelmo$admin with the role KELMO_USER and company 1 current.
std::unique_ptr<engine::Session> librarySession(const std::string& path);

// A cell as text: NULL as "", numbers in at most 15 digits.
std::string text(const Result& result, std::size_t row, const std::string& column);

// Every row of every table, in rowid order, as text.
std::string dump(const std::string& path);

}  // namespace demo_test
