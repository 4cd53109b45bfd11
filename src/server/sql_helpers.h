// Small helpers for the server's own statements and for reading the values
// that stored routines receive.
#pragma once

#include "platform/data/driver.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Session;
}

namespace server {

// The first row of `sql`, or nothing when the result is empty.
std::optional<std::vector<data::Value>> firstRow(engine::Session& session, const std::string& sql,
                                                 const data::Parameters& parameters = {});

// A value as text; NULL is empty text, numbers in their shortest decimal form.
std::string textOf(const data::Value& value);

// A value as a number; NULL gives nothing, text that is not a number throws
// ORA-06502 as a PL/SQL assignment would.
std::optional<double> numberOf(const data::Value& value);

// Throws the PL/SQL error of a call with the wrong number of arguments.
void expectArgumentCount(const std::vector<data::Value>& arguments, std::size_t count, const std::string& routine);

}  // namespace server
