// Writing query results as plantdb sql prints them: an aligned table, or RFC 4180
// CSV. NULL is empty, date-times read YYYY-MM-DD HH:MM:SS, numbers are in their
// shortest decimal form with a dot.
#pragma once

#include "platform/data/driver.h"

#include <ostream>
#include <string>

namespace plantdb {

std::string displayText(const data::Value& value);

// Reads the whole cursor. The table ends with a line counting the rows.
void printTable(data::Cursor& cursor, std::ostream& out);
void printCsv(data::Cursor& cursor, std::ostream& out);

}  // namespace plantdb
