// The drivers every process has without asking (internal to the layer).
#pragma once

namespace data {

void registerBuiltinDrivers();

}  // namespace data
