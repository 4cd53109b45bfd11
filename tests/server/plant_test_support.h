// Test support for the plant server: the small plant and suites on it,
// date-times and values as text.
#pragma once

#include "platform/data/driver.h"
#include "server/plant_server.h"
#include "support/plant_database.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

#include <ostream>
#include <string>

namespace plant_test {

// The rows of fixtures/small_plant.sql, as a seed for test_plant::PlantFile.
QString smallPlantSeed();

// A suite on one small plant, each test with its own library session on it.
class SmallPlantTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { plant_ = new test_plant::PlantFile(smallPlantSeed()); }
    static void TearDownTestSuite()
    {
        delete plant_;
        plant_ = nullptr;
    }
    void SetUp() override
    {
        database_ = server::openPlantDatabase(plant_->path());
        session_ = test_plant::librarySession(*database_);
    }

    static inline test_plant::PlantFile* plant_ = nullptr;
    std::shared_ptr<engine::Database> database_;
    std::unique_ptr<engine::Session> session_;
};

// "2024-10-01 08:00:00" (or "2024-10-01") as a date-time value.
data::DateTimeValue dateTime(const std::string& text);

// A value as text for comparisons: NULL is "<null>", numbers in shortest form,
// date-times "YYYY-MM-DD HH:MM:SS".
std::string show(const data::Value& value);

}  // namespace plant_test

namespace data {
void PrintTo(const Value& value, std::ostream* out);
}
