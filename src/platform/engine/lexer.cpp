// The lexer: identifiers, literals, bind variables, symbols; comments skipped.
#include "platform/engine/lexer.h"

#include "platform/engine/engine.h"

namespace engine::sql {
namespace {

bool isIdentifierStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool isIdentifierPart(unsigned char c)
{
    return isIdentifierStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// q'[...]' closes with the matching bracket, any other delimiter with itself.
char closingDelimiter(char open)
{
    switch (open) {
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    case '(': return ')';
    default: return open;
    }
}

bool startsAlternativeQuote(std::string_view s, size_t i)
{
    return (s[i] == 'q' || s[i] == 'Q') && i + 2 < s.size() && s[i + 1] == '\'' &&
           (i == 0 || !isIdentifierPart(static_cast<unsigned char>(s[i - 1])));
}

// The value of a complete literal: quotes undoubled, or a q-quote's body as written.
std::string literalValue(std::string_view literal)
{
    if (literal.front() != '\'')
        return std::string(literal.substr(3, literal.size() - 5));
    std::string value;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        value += literal[i];
        if (literal[i] == '\'')
            ++i;
    }
    return value;
}

}  // namespace

size_t literalEnd(std::string_view s, size_t start)
{
    if (startsAlternativeQuote(s, start)) {
        const char open = s[start + 2];
        if (open == ' ' || open == '\t' || open == '\r' || open == '\n')
            return std::string_view::npos;
        const char close = closingDelimiter(open);
        for (size_t i = start + 3; i + 1 < s.size(); ++i)
            if (s[i] == close && s[i + 1] == '\'')
                return i + 2;
        return std::string_view::npos;
    }
    if (s[start] != '\'')
        return 0;
    for (size_t i = start + 1; i < s.size(); ++i) {
        if (s[i] != '\'')
            continue;
        if (i + 1 < s.size() && s[i + 1] == '\'') {
            ++i;
            continue;
        }
        return i + 1;
    }
    return std::string_view::npos;
}

std::vector<Token> tokenize(std::string_view s)
{
    // A NUL would cut the translated text short: no statement may hold one.
    if (const size_t nul = s.find('\0'); nul != std::string_view::npos)
        throw oraError(911, "invalid character", static_cast<int>(nul));
    std::vector<Token> tokens;
    const size_t n = s.size();
    size_t i = 0;
    auto push = [&](TokenKind kind, std::string text, size_t start) {
        tokens.push_back(Token{kind, std::move(text), static_cast<int>(start), static_cast<int>(i)});
    };
    while (i < n) {
        const char c = s[i];
        const size_t start = i;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++i;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t close = s.find("*/", i + 2);
            if (close == std::string_view::npos)
                throw oraError(1742, "comment not properly terminated", static_cast<int>(start));
            i = close + 2;
        } else if (const size_t end = literalEnd(s, i)) {
            if (end == std::string_view::npos)
                throw oraError(1756, "quoted string not properly terminated", static_cast<int>(start));
            i = end;
            std::string value = literalValue(s.substr(start, end - start));
            if (value.size() > 4000)
                throw oraError(1704, "string literal too long", static_cast<int>(start));
            push(TokenKind::String, std::move(value), start);
        } else if (c == '"') {
            const size_t close = s.find('"', i + 1);
            if (close == std::string_view::npos || close == i + 1)
                throw oraError(1740, "missing double quote in identifier", static_cast<int>(start));
            i = close + 1;
            push(TokenKind::QuotedIdentifier, std::string(s.substr(start + 1, close - start - 1)), start);
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
            while (i < n && isDigit(s[i]))
                ++i;
            if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
                ++i;
                while (i < n && isDigit(s[i]))
                    ++i;
            }
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-'))
                    ++j;
                if (j < n && isDigit(s[j])) {
                    i = j;
                    while (i < n && isDigit(s[i]))
                        ++i;
                }
            }
            push(TokenKind::Number, std::string(s.substr(start, i - start)), start);
        } else if (c == ':' && i + 1 < n && (isIdentifierPart(static_cast<unsigned char>(s[i + 1])))) {
            ++i;
            while (i < n && isIdentifierPart(static_cast<unsigned char>(s[i])))
                ++i;
            push(TokenKind::Parameter, upper(s.substr(start + 1, i - start - 1)), start);
        } else if (isIdentifierStart(static_cast<unsigned char>(c))) {
            while (i < n && isIdentifierPart(static_cast<unsigned char>(s[i])))
                ++i;
            push(TokenKind::Identifier, upper(s.substr(start, i - start)), start);
        } else {
            static const char* const twoCharSymbols[] = {"||", "<=", ">=", "<>", "!=", "^=", ":="};
            std::string symbol(1, c);
            for (const char* two : twoCharSymbols)
                if (i + 1 < n && s[i] == two[0] && s[i + 1] == two[1])
                    symbol = two;
            if (symbol.size() == 1 && std::string_view("(),.;+-*/=<>%").find(c) == std::string_view::npos)
                throw oraError(911, "invalid character", static_cast<int>(start));
            i += symbol.size();
            push(TokenKind::Symbol, symbol, start);
        }
    }
    tokens.push_back(Token{TokenKind::End, {}, static_cast<int>(n), static_cast<int>(n)});
    return tokens;
}

}  // namespace engine::sql
