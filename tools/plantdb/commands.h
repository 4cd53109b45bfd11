// The subcommands of plantdb. Each lives in its own source file and has one
// line in the table of command_table.cpp.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace plantdb {

struct Command {
    const char* name;
    const char* usage;  // arguments after the command's name
    // Runs with the arguments after the command's name; returns the exit status.
    int (*run)(const std::vector<std::string>& arguments);
};

std::span<const Command> commands();

int runCreate(const std::vector<std::string>& arguments);
int runSql(const std::vector<std::string>& arguments);
int runDemo(const std::vector<std::string>& arguments);
int runRolePassword(const std::vector<std::string>& arguments);

// The environment variables that may hold the passwords: unlike an option's
// value, they do not show in `ps`.
inline constexpr const char* kPasswordVariable = "PLANTDB_PASSWORD";
inline constexpr const char* kRolePasswordVariable = "PLANTDB_ROLE_PASSWORD";

// Exit statuses shared by the commands.
inline constexpr int kExitFailure = 1;  // the work failed (a statement, the file)
inline constexpr int kExitUsage = 2;    // the command line was wrong

}  // namespace plantdb
