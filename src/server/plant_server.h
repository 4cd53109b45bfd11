// The plant server: a plant database file on the engine with the schema, the
// stored packages and the login and role checks of the plant.
#pragma once

#include "platform/engine/engine.h"
#include "server/security/password_hash.h"

#include <memory>
#include <string>

namespace server {

inline constexpr const char* kAdminUser = "kelmo$admin";
inline constexpr const char* kUserRole = "KELMO_USER";

// Opens an existing plant database with the packages and checks installed.
// Engine errors (ORA-...) for a missing, foreign or damaged file. A write waits
// up to `lockTimeoutMs` for another's lock before it fails with ORA-00054.
std::shared_ptr<engine::Database> openPlantDatabase(const std::string& path,
                                                    int lockTimeoutMs = engine::OpenOptions{}.lockTimeoutMs);

struct PlantPasswords {
    std::string admin;  // of the login kelmo$admin
    std::string role;   // of the role KELMO_USER; a plain identifier
};

// Makes a new plant database file: the schema, the standard operator error
// texts, the login kelmo$admin and the role KELMO_USER granted to it. Refuses a path that
// exists; a failure removes the half-made file. The file appears at `path`
// only whole and checked, on its own (ORA-01653 when the disk has no room for
// it). On a plant server, a login that exists keeps its password, which must
// be the one given (ORA-01920). Throws std::invalid_argument for an unusable
// password, std::runtime_error or an engine error otherwise.
void createPlantDatabase(const std::string& path, const PlantPasswords& passwords,
                         int hashIterations = kDefaultHashIterations);

// The Oracle DDL of the plant (schema/plant.sql) and the standard operator error texts.
const std::string& plantSchemaScript();
const std::string& standardErrorTextsScript();

}  // namespace server
