// Parsing a subcommand's command line.
#include "options.h"

namespace plantdb {

Options::Options(const std::vector<std::string>& arguments, const std::set<std::string>& valueOptions,
                 const std::set<std::string>& flags)
{
    bool haveFile = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (valueOptions.count(argument)) {
            if (i + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
            values_.emplace_back(argument, arguments[++i]);
        } else if (flags.count(argument)) {
            flags_.insert(argument);
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError("unknown option " + argument);
        } else if (haveFile) {
            throw UsageError("unexpected argument " + argument);
        } else {
            file_ = argument;
            haveFile = true;
        }
    }
    if (!haveFile) throw UsageError("the database FILE is missing");
}

std::optional<std::string> Options::value(const std::string& option) const
{
    for (const auto& [name, value] : values_)
        if (name == option) return value;
    return std::nullopt;
}

}  // namespace plantdb
