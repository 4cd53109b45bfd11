// Oracle-style errors raised by the engine: "ORA-nnnnn: text" with the number as code.
#pragma once

#include "platform/data/driver.h"

#include <string>

namespace engine {

// Builds the error Oracle would give; `position` is an offset in the statement.
data::DatabaseError oraError(int code, const std::string& text, int position = -1);

// The code at the start of a message such as "ORA-01722: invalid number", or 0.
int oraCodeOf(const std::string& message);

}  // namespace engine
