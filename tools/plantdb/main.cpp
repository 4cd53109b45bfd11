// plantdb: makes plant databases and runs SQL on them.
#include "commands.h"
#include "options.h"

#include "platform/settings/installation_settings.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage:\n");
    for (const auto& command : plantdb::commands()) std::fprintf(out, "  plantdb %s %s\n", command.name, command.usage);
    std::fprintf(out,
                 "\nA password given with --password or --role-password shows in `ps` to every user of\n"
                 "this machine: keep those options for scripts, and prefer the settings file\n"
                 "(%s, [Database] PASSWORD and ROLE PASSWORD),\n"
                 "the environment (%s, %s) or the terminal prompt.\n",
                 InstallationSettings::defaultFileName().toStdString().c_str(), plantdb::kPasswordVariable,
                 plantdb::kRolePasswordVariable);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        printUsage(stderr);
        return plantdb::kExitUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        printUsage(stdout);
        return 0;
    }
    for (const auto& command : plantdb::commands()) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        try {
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const plantdb::UsageError& error) {
            std::fprintf(stderr, "plantdb %s: %s\nusage: plantdb %s %s\n", command.name, error.what(), command.name,
                         command.usage);
            return plantdb::kExitUsage;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "plantdb %s: %s\n", command.name, error.what());
            return plantdb::kExitFailure;
        }
    }
    std::fprintf(stderr, "plantdb: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return plantdb::kExitUsage;
}
