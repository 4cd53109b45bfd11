// Queries: WITH, compound queries, select lists, ORDER BY, FOR UPDATE.
#include "platform/engine/parser_internal.h"

namespace engine::sql::parsing {

void Parser::skipForUpdate()
{
    if (!accept("FOR"))
        return;
    expect("UPDATE", 905, "missing keyword");
    if (accept("OF"))
        do
            dottedName();
        while (accept(","));
    if (accept("WAIT")) {
        if (at().kind != TokenKind::Number)
            fail(30005, "missing or invalid WAIT interval");
        next();
    } else if (accept("SKIP")) {
        expect("LOCKED", 905, "missing keyword");
    } else {
        accept("NOWAIT");
    }
}

std::vector<CommonTable> Parser::commonTables()
{
    std::vector<CommonTable> tables;
    do {
        CommonTable table;
        table.position = at().position;
        table.name = identifier();
        if (at().is("("))
            table.columns = columnList();
        expect("AS", 905, "missing keyword");
        expect("(", 906, "missing left parenthesis");
        table.query = std::make_unique<Query>(query());
        expectClose();
        tables.push_back(std::move(table));
    } while (accept(","));
    return tables;
}

Query Parser::query()
{
    DepthGuard guard(*this);
    Query q;
    if (accept("WITH"))
        q.with = commonTables();
    q.blocks.push_back(queryBlock());
    for (;;) {
        std::string op;
        if (accept("UNION"))
            op = accept("ALL") ? "UNION ALL" : "UNION";
        else if (accept("MINUS"))
            op = "EXCEPT";
        else if (accept("INTERSECT"))
            op = "INTERSECT";
        else
            break;
        q.setOperators.push_back(op);
        q.blocks.push_back(queryBlock());
    }
    if (accept("ORDER")) {
        q.orderSiblings = accept("SIBLINGS");
        expect("BY", 924, "missing BY keyword");
        q.orderBy = orderItems();
    }
    return q;
}

std::vector<OrderItem> Parser::orderItems()
{
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = expression();
        if (accept("DESC"))
            item.descending = true;
        else
            accept("ASC");
        if (accept("NULLS")) {
            if (accept("FIRST"))
                item.nullsFirst = true;
            else if (accept("LAST"))
                item.nullsFirst = false;
            else
                fail(905, "missing keyword");
        }
        items.push_back(std::move(item));
    } while (accept(","));
    return items;
}

QueryBlock Parser::queryBlock()
{
    QueryBlock b;
    b.position = at().position;
    if (accept("(")) {
        // A parenthesized branch: only a plain block is accepted.
        Query inner = query();
        expectClose();
        if (inner.blocks.size() != 1 || !inner.orderBy.empty())
            fail(907, "missing right parenthesis");
        return std::move(inner.blocks.front());
    }
    expect("SELECT", 928, "missing SELECT keyword");
    if (accept("DISTINCT") || accept("UNIQUE"))
        b.distinct = true;
    else
        accept("ALL");
    do
        b.items.push_back(selectItem());
    while (accept(","));
    expect("FROM", 923, "FROM keyword not found where expected");
    do {
        b.from.push_back(tableRef());
        while (std::optional<TableRef::Join> join = joinKeyword()) {
            TableRef ref = tableRef();
            ref.join = *join;
            if (*join != TableRef::Join::Cross) {
                expect("ON", 969, "missing ON keyword");
                ref.on = expression();
            }
            b.from.push_back(std::move(ref));
        }
    } while (accept(","));
    if (accept("WHERE"))
        b.where = expression();
    hierarchy(b);
    if (accept("GROUP")) {
        expect("BY", 924, "missing BY keyword");
        do
            b.groupBy.push_back(expression());
        while (accept(","));
    }
    if (accept("HAVING"))
        b.having = expression();
    return b;
}

SelectItem Parser::selectItem()
{
    SelectItem item;
    if (accept("*")) {
        item.star = true;
        return item;
    }
    if ((at().kind == TokenKind::Identifier || at().kind == TokenKind::QuotedIdentifier) && !isReserved(at().text)) {
        // t.* or schema.t.*
        size_t look = pos_;
        Name qualifier;
        while ((tokens_[look].kind == TokenKind::Identifier || tokens_[look].kind == TokenKind::QuotedIdentifier) &&
               tokens_[look + 1].is(".")) {
            qualifier.push_back(tokens_[look].text);
            look += 2;
            if (tokens_[look].is("*")) {
                pos_ = look + 1;
                item.star = true;
                item.starQualifier = std::move(qualifier);
                return item;
            }
        }
    }
    item.expr = expression();
    if (accept("AS"))
        item.alias = identifier(923, "FROM keyword not found where expected");
    else if (at().kind == TokenKind::QuotedIdentifier || (at().kind == TokenKind::Identifier && !isReserved(at().text)))
        item.alias = identifier();
    return item;
}

}  // namespace engine::sql::parsing
