// The table of plantdb's subcommands.
#include "commands.h"

namespace plantdb {
namespace {

constexpr Command kCommands[] = {
    {"create", "FILE [--password P] [--role-password R]", runCreate},
    {"sql", "FILE [--user U --password P] [--csv]", runSql},
    {"demo", "FILE --labels N [--seed S]", runDemo},
    {"role-password", "FILE [--role-password R]", runRolePassword},
};

}  // namespace

std::span<const Command> commands()
{
    return kCommands;
}

}  // namespace plantdb
