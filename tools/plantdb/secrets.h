// Passwords for plantdb: from the command line, else from an environment
// variable, else from the installation settings file (the one the label library
// reads, see platform/settings/installation_settings.h: section [Database], keys
// PASSWORD and ROLE PASSWORD), else asked on the terminal without echo. Never built in,
// never printed.
#pragma once

#include <optional>
#include <string>

namespace plantdb {

struct SecretSource {
    std::optional<std::string> option;  // the command line's value, if given
    const char* environmentVariable;    // read when set and not empty
    std::string configured;             // the installation setting's value, empty when unset
    std::string settingName;            // the setting's key, for messages; empty when there is none
    std::string description;            // "the password of kelmo$admin"
    bool confirm = false;               // ask twice on the terminal
};

// Throws std::runtime_error naming every place it looked when there is no
// value and standard input is not a terminal.
std::string obtainSecret(const SecretSource& source);

}  // namespace plantdb
