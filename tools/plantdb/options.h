// The command line of a subcommand: one positional argument (the database
// file), options with a value ("--user U") and flags ("--csv").
#pragma once

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace plantdb {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Options {
public:
    // Throws UsageError for an unknown option, a missing value or a missing or
    // extra positional argument.
    Options(const std::vector<std::string>& arguments, const std::set<std::string>& valueOptions,
            const std::set<std::string>& flags);

    const std::string& file() const { return file_; }
    std::optional<std::string> value(const std::string& option) const;
    bool flag(const std::string& option) const { return flags_.count(option) != 0; }

private:
    std::string file_;
    std::vector<std::pair<std::string, std::string>> values_;
    std::set<std::string> flags_;
};

}  // namespace plantdb
