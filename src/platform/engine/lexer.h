// Tokens of Oracle SQL and PL/SQL as the engine reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::sql {

enum class TokenKind { Identifier, QuotedIdentifier, Number, String, Parameter, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    // Identifier: upper-cased; QuotedIdentifier: as written; String: the value with
    // quotes undoubled; Parameter: the name after ':' upper-cased; Symbol: the symbol.
    std::string text;
    int position = 0;  // byte offset in the statement
    int end = 0;       // offset just past the token

    bool is(std::string_view symbolOrKeyword) const
    {
        return (kind == TokenKind::Symbol || kind == TokenKind::Identifier) && text == symbolOrKeyword;
    }
};

// Splits a statement into tokens; comments and optimizer hints are dropped.
// Throws ORA-01756 for an unterminated string, ORA-00911 for a stray character
// (a NUL byte included).
std::vector<Token> tokenize(std::string_view statement);

// Where the text literal starting at `start` ('...' or Oracle's q'[...]', q'!...!')
// ends: the offset just past its closing quote, npos when it is not closed. Zero
// when no literal starts there.
size_t literalEnd(std::string_view statement, size_t start);

}  // namespace engine::sql
