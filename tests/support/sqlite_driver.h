// The plain SQLite driver ("SQLITE") of the data layer's tests, registered in
// every test process that links sqlite_test_driver: runs statements as SQLite understands them
// on the file named by the parameter SERVER NAME (or PATH). The file must exist.
// Declared types choose field types (…INT… integer; REAL, FLOAT, DOUBLE, NUMBER,
// DECIMAL float; DATE, TIME… date-time; anything else text); an expression
// column takes the type of its first value. Date-times are stored as text
// "YYYY-MM-DD HH:MM:SS[.fff]".
#pragma once

#include "platform/data/driver.h"

#include <memory>

namespace data {

std::unique_ptr<Driver> makeSqliteDriver();

}  // namespace data
