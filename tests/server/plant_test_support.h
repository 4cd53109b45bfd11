// Test support for the plant server: the small plant's rows, date-times and
// values as text.
#pragma once

#include "platform/data/driver.h"
#include "support/plant_database.h"

#include <QString>

#include <ostream>
#include <string>

namespace plant_test {

// The rows of fixtures/small_plant.sql, as a seed for test_plant::PlantFile.
QString smallPlantSeed();

// "2024-10-01 08:00:00" (or "2024-10-01") as a date-time value.
data::DateTimeValue dateTime(const std::string& text);

// A value as text for comparisons: NULL is "<null>", numbers in shortest form,
// date-times "YYYY-MM-DD HH:MM:SS".
std::string show(const data::Value& value);

}  // namespace plant_test

namespace data {
void PrintTo(const Value& value, std::ostream* out);
}
