// The recursive-descent parser for the SQL and PL/SQL subset the plant uses:
// statements and the token helpers every construct's file uses.
#include "platform/engine/parser_internal.h"

#include <algorithm>

namespace engine::sql {

namespace parsing {

bool isReserved(const std::string& word)
{
    static const char* const words[] = {
        "SELECT", "FROM",  "WHERE",  "GROUP",   "ORDER", "BY",     "HAVING", "UNION",  "MINUS",  "INTERSECT",
        "ALL",    "DISTINCT", "AND", "OR",      "NOT",   "IN",     "IS",     "NULL",   "LIKE",   "BETWEEN",
        "EXISTS", "CASE",  "WHEN",   "THEN",    "ELSE",  "END",    "AS",     "ON",     "JOIN",   "INNER",
        "LEFT",   "RIGHT", "FULL",   "CROSS",   "INTO",  "VALUES", "SET",    "ESCAPE", "CONNECT", "START",
        "PRIOR",  "FOR",   "WITH",   "ASC",     "DESC",  "NULLS",  "UNIQUE", "ANY",    "SOME",
    };
    return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return word == w; });
}

Statement Parser::statement()
{
    Statement result = statementBody();
    accept(";");
    if (!at().is("/") || tokens_[pos_ + 1].kind != TokenKind::End)
        expectEnd();
    return result;
}

bool Parser::accept(const char* symbolOrKeyword)
{
    if (at().is(symbolOrKeyword)) {
        ++pos_;
        return true;
    }
    return false;
}

void Parser::expect(const char* symbolOrKeyword, int code, const char* message)
{
    if (!accept(symbolOrKeyword))
        fail(code, message);
}

void Parser::expectEnd() const
{
    if (at().kind != TokenKind::End)
        fail(933, "SQL command not properly ended");
}

std::string Parser::identifier(int code, const char* message)
{
    const Token& t = at();
    if (t.kind == TokenKind::QuotedIdentifier || (t.kind == TokenKind::Identifier && !isReserved(t.text))) {
        ++pos_;
        return t.text;
    }
    fail(code, message);
}

Name Parser::dottedName(int code, const char* message)
{
    Name name{identifier(code, message)};
    while (at().is(".") && (peek().kind == TokenKind::Identifier || peek().kind == TokenKind::QuotedIdentifier)) {
        ++pos_;
        name.push_back(identifier(code, message));
    }
    return name;
}

std::vector<std::string> Parser::columnList()
{
    expect("(", 906, "missing left parenthesis");
    std::vector<std::string> columns{identifier()};
    while (accept(","))
        columns.push_back(identifier());
    expectClose();
    return columns;
}

Statement Parser::statementBody()
{
    const Token& t = at();
    if (t.is("SELECT") || t.is("(") || t.is("WITH")) {
        Query q = query();
        skipForUpdate();
        return q;
    }
    if (accept("INSERT"))
        return insert();
    if (accept("UPDATE"))
        return update();
    if (accept("DELETE"))
        return remove();
    if (accept("COMMIT")) {
        accept("WORK");
        return Commit{};
    }
    if (accept("ROLLBACK")) {
        accept("WORK");
        return Rollback{};
    }
    if (accept("CREATE"))
        return create();
    if (accept("DROP"))
        return drop();
    if (atKeyword("SET") && peek().is("ROLE")) {
        pos_ += 2;
        return setRole();
    }
    fail(900, "invalid SQL statement");
}

}  // namespace parsing

Statement parse(const std::string& statement)
{
    return parsing::Parser(statement).statement();
}

}  // namespace engine::sql
