// FROM items and their joins.
#include "platform/engine/parser_internal.h"

namespace engine::sql::parsing {

std::optional<TableRef::Join> Parser::joinKeyword()
{
    using Join = TableRef::Join;
    std::optional<Join> join;
    if (accept("JOIN"))
        return Join::Inner;
    if (accept("INNER"))
        join = Join::Inner;
    else if (accept("CROSS"))
        join = Join::Cross;
    else if (accept("LEFT"))
        join = Join::Left;
    else if (accept("RIGHT"))
        join = Join::Right;
    else if (accept("FULL"))
        join = Join::Full;
    else
        return std::nullopt;
    if (*join == Join::Left || *join == Join::Right || *join == Join::Full)
        accept("OUTER");
    expect("JOIN", 905, "missing keyword");
    return join;
}

TableRef Parser::tableRef()
{
    TableRef ref;
    ref.position = at().position;
    if (accept("(")) {
        ref.query = std::make_unique<Query>(query());
        expectClose();
    } else {
        ref.table = dottedName();
    }
    if (at().kind == TokenKind::QuotedIdentifier || (at().kind == TokenKind::Identifier && !isReserved(at().text)))
        ref.alias = identifier();
    return ref;
}

}  // namespace engine::sql::parsing
