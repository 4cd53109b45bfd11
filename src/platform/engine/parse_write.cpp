// INSERT, UPDATE and DELETE.
#include "platform/engine/parser_internal.h"

namespace engine::sql::parsing {

Insert Parser::insert()
{
    Insert s;
    expect("INTO", 925, "missing INTO keyword");
    s.table = dottedName();
    if (at().is("(") && !peek().is("SELECT") && !peek().is("WITH"))
        s.columns = columnList();
    if (accept("VALUES")) {
        expect("(", 906, "missing left parenthesis");
        do
            s.values.push_back(expression());
        while (accept(","));
        expectClose();
    } else if (atQueryStart() || at().is("(")) {
        s.query = std::make_unique<Query>(query());
    } else {
        fail(926, "missing VALUES keyword");
    }
    return s;
}

Update Parser::update()
{
    Update s;
    s.table = dottedName();
    if (at().kind == TokenKind::QuotedIdentifier || (at().kind == TokenKind::Identifier && !isReserved(at().text)))
        s.alias = identifier();
    expect("SET", 971, "missing SET keyword");
    do {
        Assignment a;
        Name column = dottedName(904, "invalid identifier");
        a.column = column.back();
        expect("=", 927, "missing equal sign");
        a.value = expression();
        s.assignments.push_back(std::move(a));
    } while (accept(","));
    if (accept("WHERE"))
        s.where = expression();
    return s;
}

Delete Parser::remove()
{
    Delete s;
    accept("FROM");  // Oracle makes FROM optional
    s.table = dottedName();
    if (at().kind == TokenKind::QuotedIdentifier || (at().kind == TokenKind::Identifier && !isReserved(at().text)))
        s.alias = identifier();
    if (accept("WHERE"))
        s.where = expression();
    return s;
}

}  // namespace engine::sql::parsing
