// plantdb create FILE|ADDRESS [--password P] [--role-password R]
#include "commands.h"
#include "options.h"
#include "secrets.h"

#include "platform/engine/engine.h"
#include "server/plant_server.h"
#include "platform/settings/installation_settings.h"

#include <cstdio>

namespace plantdb {

int runCreate(const std::vector<std::string>& arguments)
{
    Options options(arguments, {"--password", "--role-password"}, {});
    const InstallationSettings settings = InstallationSettings::read();
    server::PlantPasswords passwords;
    passwords.admin = obtainSecret({options.value("--password"), kPasswordVariable, settings.password.toStdString(), "PASSWORD",
                                    std::string("the password of ") + server::kAdminUser, true});
    passwords.role = obtainSecret({options.value("--role-password"), kRolePasswordVariable, settings.rolePassword.toStdString(),
                                   "ROLE PASSWORD", std::string("the password of the role ") + server::kUserRole,
                                   true});
    server::createPlantDatabase(options.file(), passwords);
    std::printf("created %s with the login %s and the role %s\n", engine::shownLocation(options.file()).c_str(),
                server::kAdminUser,
                server::kUserRole);
    return 0;
}

}  // namespace plantdb
