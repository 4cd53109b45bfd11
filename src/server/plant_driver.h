// The data access layer's ORACLE driver over the plant engine: a connection
// opens a plant database file with its packages and logs in.
//
// Connection parameters: "SERVER NAME" the database file, "USER NAME" and
// "PASSWORD" the login. Other parameters (the BDE's list) are accepted and ignored.
#pragma once

#include "platform/data/driver.h"

#include <memory>

namespace server {

std::unique_ptr<data::Driver> makePlantDriver();

}  // namespace server
