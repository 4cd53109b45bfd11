// MERGE INTO target USING source ON (condition) WHEN MATCHED THEN UPDATE ...
// WHEN NOT MATCHED THEN INSERT ...: read into the parts its plain statements
// are written from, so that it runs as a few UPDATE, DELETE and INSERT
// statements on either back-end.
#pragma once

#include "platform/engine/engine.h"

#include <string>
#include <vector>

namespace engine {

struct MergeStatement {
    std::string targetTable;  // "KELMO.T"
    std::string targetName;   // "kelmo.t" as written
    std::string target;       // "kelmo.t x": the table and its alias as written
    std::string source;  // "kelmo.s y" or "(SELECT ...) y"
    std::string condition;

    struct Assignment {
        std::string column;
        std::string value;
    };
    std::vector<Assignment> assignments;  // empty: no WHEN MATCHED
    std::string updateWhere;
    std::string deleteWhere;

    bool inserts = false;  // WHEN NOT MATCHED
    std::vector<std::string> insertColumns;  // empty: every column
    std::vector<std::string> insertValues;
    std::string insertWhere;
};

// Whether a statement is a MERGE (its first word).
bool startsMerge(const std::string& text);

// Reads a MERGE; a syntax error is the ORA- error Oracle gives, at its place.
MergeStatement parseMerge(const std::string& text);

// Runs it inside the caller's statement guard: the rows it updated and inserted.
std::int64_t runMerge(Session::Impl& session, const MergeStatement& merge, const Parameters& parameters);

}  // namespace engine
