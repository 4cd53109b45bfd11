// Registration and lookup of the stored packages' routines.
#include "platform/engine/registry.h"

namespace engine {

std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void Registry::addProcedure(const std::string& qualifiedName, Procedure procedure)
{
    const std::string key = upperAscii(qualifiedName);
    auto it = procedureIds_.find(key);
    if (it != procedureIds_.end()) {
        procedures_[static_cast<size_t>(it->second)] = std::move(procedure);
        return;
    }
    procedureIds_[key] = static_cast<int>(procedures_.size());
    procedures_.push_back(std::move(procedure));
}

void Registry::addFunction(const std::string& qualifiedName, ColumnType type, Function function,
                           const std::string& sameQuery, SameQueryRows sameQueryRows)
{
    FunctionEntry entry{type, std::move(function), sameQuery, sameQueryRows};
    const std::string key = upperAscii(qualifiedName);
    auto it = functionIds_.find(key);
    if (it != functionIds_.end()) {
        functions_[static_cast<size_t>(it->second)] = std::move(entry);
        return;
    }
    functionIds_[key] = static_cast<int>(functions_.size());
    functions_.push_back(std::move(entry));
}

std::optional<int> Registry::procedureId(const std::string& name) const
{
    auto it = procedureIds_.find(name);
    return it == procedureIds_.end() ? std::nullopt : std::optional<int>(it->second);
}

std::optional<int> Registry::functionId(const std::string& name) const
{
    auto it = functionIds_.find(name);
    return it == functionIds_.end() ? std::nullopt : std::optional<int>(it->second);
}

}  // namespace engine
