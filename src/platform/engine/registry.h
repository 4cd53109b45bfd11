// The stored packages registered by the server: procedures and functions by
// their upper-cased qualified names.
#pragma once

#include "platform/engine/engine.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct FunctionEntry {
    ColumnType type = ColumnType::String;
    Function function;
    std::string sameQuery;  // see Database::registerFunction
    SameQueryRows sameQueryRows = SameQueryRows::Any;
};

class Registry {
public:
    void addProcedure(const std::string& qualifiedName, Procedure procedure);
    void addFunction(const std::string& qualifiedName, ColumnType type, Function function,
                     const std::string& sameQuery = {}, SameQueryRows sameQueryRows = SameQueryRows::Any);

    // Ids are stable for the Registry's life; lookups take the upper-cased name.
    std::optional<int> procedureId(const std::string& name) const;
    std::optional<int> functionId(const std::string& name) const;
    const Procedure& procedure(int id) const { return procedures_.at(static_cast<size_t>(id)); }
    const FunctionEntry& function(int id) const { return functions_.at(static_cast<size_t>(id)); }

private:
    std::vector<Procedure> procedures_;
    std::vector<FunctionEntry> functions_;
    std::map<std::string, int> procedureIds_;
    std::map<std::string, int> functionIds_;
};

// Upper-cases ASCII letters, the way Oracle folds unquoted names.
std::string upperAscii(std::string text);

}  // namespace engine
