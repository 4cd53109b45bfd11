// Passwords for plantdb: from the command line, else from the installation
// settings file, else asked on the terminal without echo. Never built in,
// never printed.
//
// The settings file is the one the label library reads: $LABELLOOKUP_SETTINGS,
// else $XDG_CONFIG_HOME/labellookup/settings.ini (~/.config without
// XDG_CONFIG_HOME), section [Database], keys PASSWORD (of kelmo$admin) and
// ROLE PASSWORD (of the role KELMO_USER).
#pragma once

#include <optional>
#include <string>

namespace plantdb {

struct SecretSource {
    std::optional<std::string> option;  // the command line's value, if given
    const char* settingsKey = nullptr;  // key in [Database], or none
    std::string description;            // "the password of kelmo$admin"
    bool confirm = false;               // ask twice on the terminal
};

// Throws std::runtime_error naming every place it looked when there is no
// value and standard input is not a terminal.
std::string obtainSecret(const SecretSource& source);

}  // namespace plantdb
