// plantdb role-password FILE|ADDRESS [--role-password R]: gives the role KELMO_USER
// a new password, as the plant's owner. A plant server made by an older version
// keeps no role password the terminals can prove, so this is how it is set again.
#include "commands.h"
#include "options.h"
#include "secrets.h"

#include "platform/engine/engine.h"
#include "platform/settings/installation_settings.h"
#include "server/plant_server.h"
#include "server/security/credentials.h"

#include <cstdio>

namespace plantdb {

int runRolePassword(const std::vector<std::string>& arguments)
{
    Options options(arguments, {"--role-password"}, {});
    const InstallationSettings settings = InstallationSettings::read();
    const std::string password =
        obtainSecret({options.value("--role-password"), kRolePasswordVariable, settings.rolePassword.toStdString(),
                      "ROLE PASSWORD", std::string("the new password of the role ") + server::kUserRole, true});
    auto database = server::openPlantDatabase(options.file());
    auto owner = database->connectAsOwner();
    owner->setAutoCommit(false);
    server::setRolePassword(*owner, server::kUserRole, password);
    owner->execute("COMMIT");
    std::printf("the role %s of %s has its new password\n", server::kUserRole,
                engine::shownLocation(options.file()).c_str());
    return 0;
}

}  // namespace plantdb
