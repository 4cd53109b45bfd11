// The server's support functions (support_functions.sql), built in.
#pragma once

#include <string>

namespace engine::postgres {

const std::string& supportScript();

}  // namespace engine::postgres
