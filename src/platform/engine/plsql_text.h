// Writing a block's fragments back as SQL text, some tokens replaced (a
// variable by a bind variable, a cursor attribute by its value's).
#pragma once

#include "platform/engine/plsql_tree.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::plsql {

// What stands for the tokens from `token` on: nothing to keep them as written,
// or the text, having set `last` past the tokens it replaces.
using Replacement = std::function<std::optional<std::string>(size_t token, size_t& last)>;

// The pieces' text, joined by a space, with the blanks and comments between
// their tokens kept; `offsets` (when given) gets where each token's text starts.
std::string render(const Program& program, const std::vector<Fragment>& pieces, const Replacement& replace,
                   std::vector<size_t>* offsets = nullptr);

// The text the SQL parser can check: cursor attributes (c%FOUND) become the
// cursor's bare name.
std::string renderForCheck(const Program& program, const std::vector<Fragment>& pieces, std::vector<size_t>& offsets);

// Whether tokens[i] starts `name % ATTRIBUTE`.
bool isAttribute(const Program& program, size_t i);

}  // namespace engine::plsql
