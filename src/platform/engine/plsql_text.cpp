// Fragments written back as text.
#include "platform/engine/plsql_text.h"

#include <algorithm>

namespace engine::plsql {

std::string render(const Program& program, const std::vector<Fragment>& pieces, const Replacement& replace,
                   std::vector<size_t>* offsets)
{
    std::string out;
    for (const Fragment& piece : pieces) {
        if (!out.empty())
            out += ' ';
        for (size_t i = piece.first; i < piece.last;) {
            const sql::Token& token = program.tokens[i];
            if (i > piece.first) {
                const sql::Token& before = program.tokens[i - 1];
                out.append(program.text, before.end, token.position - before.end);
            }
            size_t last = i + 1;
            std::optional<std::string> replaced = replace ? replace(i, last) : std::nullopt;
            for (size_t j = i; j < std::min(last, piece.last); ++j)
                if (offsets)
                    offsets->push_back(out.size());
            if (replaced) {
                out += *replaced;
                i = std::min(last, piece.last);
            } else {
                out.append(program.text, token.position, token.end - token.position);
                ++i;
            }
        }
    }
    return out;
}

bool isAttribute(const Program& program, size_t i)
{
    return i + 2 < program.tokens.size() && program.tokens[i + 1].is("%") &&
           program.tokens[i + 2].kind == sql::TokenKind::Identifier;
}

std::string renderForCheck(const Program& program, const std::vector<Fragment>& pieces, std::vector<size_t>& offsets)
{
    return render(
        program, pieces,
        [&](size_t i, size_t& last) -> std::optional<std::string> {
            if (!isAttribute(program, i))
                return std::nullopt;
            last = i + 3;
            return program.tokens[i].text == "SQL" ? "NULL" : program.tokens[i].text;
        },
        &offsets);
}

}  // namespace engine::plsql
