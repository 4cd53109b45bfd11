// Logins and password-protected roles of a plant database: creating them, and
// the checks the engine runs at connect and at SET ROLE.
#pragma once

#include "server/security/password_hash.h"

#include <string_view>

namespace engine {
class Database;
class Session;
}  // namespace engine

namespace server {

// Installs the login check (KELMO.USUARIO_BANCO) and the role check
// (KELMO.PAPEL_BANCO, KELMO.PAPEL_USUARIO) on `database`, and hides those
// tables from every session but the owner's.
void installCredentialChecks(engine::Database& database);

// Adds a login. One that exists keeps its password, never changed as a side
// effect (on a plant server other plants' terminals use it): the password
// given must be it, ORA-01920 otherwise. User names are upper-cased as Oracle
// does with unquoted names; passwords are case-sensitive and must not be empty.
void addLogin(engine::Session& session, std::string_view user, std::string_view password,
                      int iterations = kDefaultHashIterations);

// Adds a role, or replaces its password. The password must be a plain
// identifier, since SET ROLE ... IDENTIFIED BY takes it unquoted.
void setRolePassword(engine::Session& session, std::string_view role, std::string_view password,
                     int iterations = kDefaultHashIterations);

// Grants an existing role to an existing login; granting it again changes nothing.
void grantRole(engine::Session& session, std::string_view role, std::string_view user);

// A letter, then letters, digits, '_', '$' or '#'; at most 30 characters.
bool isPlainIdentifier(std::string_view text);

}  // namespace server
