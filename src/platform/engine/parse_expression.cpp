// Expressions, by precedence, with their special forms (CAST, EXTRACT, TRIM, literals).
#include "platform/engine/parser_internal.h"

#include <algorithm>

namespace engine::sql::parsing {

ExprPtr Parser::make(ExprKind kind, int position, std::string text)
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->position = position;
    e->text = std::move(text);
    return e;
}

ExprPtr Parser::binary(std::string op, ExprPtr left, ExprPtr right)
{
    auto e = make(ExprKind::Binary, left->position, std::move(op));
    e->args.push_back(std::move(left));
    e->args.push_back(std::move(right));
    return e;
}

ExprPtr Parser::expression()
{
    DepthGuard guard(*this);
    const int start = at().position;
    ExprPtr e = orExpression();
    e->source = text_.substr(start, tokens_[pos_ - 1].end - start);
    return e;
}

ExprPtr Parser::orExpression()
{
    ExprPtr left = andExpression();
    ChainDepth chain(*this);
    while (accept("OR")) {
        chain.deepen();
        left = binary("OR", std::move(left), andExpression());
    }
    return left;
}

ExprPtr Parser::andExpression()
{
    ExprPtr left = notExpression();
    ChainDepth chain(*this);
    while (accept("AND")) {
        chain.deepen();
        left = binary("AND", std::move(left), notExpression());
    }
    return left;
}

ExprPtr Parser::notExpression()
{
    const int position = at().position;
    if (accept("NOT")) {
        DepthGuard guard(*this);
        auto e = make(ExprKind::Unary, position, "NOT");
        e->args.push_back(notExpression());
        return e;
    }
    return comparison();
}

ExprPtr Parser::comparison()
{
    const int position = at().position;
    if (accept("EXISTS")) {
        auto e = make(ExprKind::Exists, position);
        expect("(", 906, "missing left parenthesis");
        e->query = std::make_unique<Query>(query());
        expectClose();
        return e;
    }
    ExprPtr left = additive();
    if (accept("IS")) {
        auto e = make(ExprKind::IsNull, position);
        e->negated = accept("NOT");
        expect("NULL", 908, "missing NULL keyword");
        e->args.push_back(std::move(left));
        return e;
    }
    const bool negated = atKeyword("NOT") && (peek().is("LIKE") || peek().is("BETWEEN") || peek().is("IN"));
    if (negated)
        ++pos_;
    if (accept("LIKE")) {
        auto e = make(ExprKind::Like, position);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(additive());
        if (accept("ESCAPE"))
            e->args.push_back(additive());
        return e;
    }
    if (accept("BETWEEN")) {
        auto e = make(ExprKind::Between, position);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(additive());
        expect("AND", 905, "missing keyword");
        e->args.push_back(additive());
        return e;
    }
    if (accept("IN")) {
        expect("(", 906, "missing left parenthesis");
        ExprPtr e;
        if (atQueryStart()) {
            e = make(ExprKind::InQuery, position);
            e->query = std::make_unique<Query>(query());
        } else {
            e = make(ExprKind::InList, position);
            e->args.push_back(nullptr);
            do {
                if (e->args.size() > 1000)
                    fail(1795, "maximum number of expressions in a list is 1000");
                e->args.push_back(expression());
            } while (accept(","));
        }
        expectClose();
        e->negated = negated;
        if (e->kind == ExprKind::InList)
            e->args[0] = std::move(left);
        else
            e->args.push_back(std::move(left));
        return e;
    }
    if (negated)
        fail(920, "invalid relational operator");
    for (const char* op : {"=", "<>", "!=", "^=", "<", "<=", ">", ">="}) {
        if (accept(op)) {
            std::string normalized = op;
            if (normalized == "!=" || normalized == "^=")
                normalized = "<>";
            return binary(normalized, std::move(left), additive());
        }
    }
    return left;
}

ExprPtr Parser::additive()
{
    ExprPtr left = multiplicative();
    ChainDepth chain(*this);
    for (;; chain.deepen()) {
        if (accept("+"))
            left = binary("+", std::move(left), multiplicative());
        else if (accept("-"))
            left = binary("-", std::move(left), multiplicative());
        else if (accept("||"))
            left = binary("||", std::move(left), multiplicative());
        else
            return left;
    }
}

ExprPtr Parser::multiplicative()
{
    ExprPtr left = unary();
    ChainDepth chain(*this);
    for (;; chain.deepen()) {
        if (accept("*"))
            left = binary("*", std::move(left), unary());
        else if (accept("/"))
            left = binary("/", std::move(left), unary());
        else
            return left;
    }
}

ExprPtr Parser::unary()
{
    const int position = at().position;
    if (accept("-") || accept("+") || accept("PRIOR") || accept("CONNECT_BY_ROOT")) {
        DepthGuard guard(*this);
        auto e = make(ExprKind::Unary, position, tokens_[pos_ - 1].text);
        e->args.push_back(unary());
        return e;
    }
    return primary();
}

ExprPtr Parser::primary()
{
    const Token& t = at();
    const int position = t.position;
    switch (t.kind) {
    case TokenKind::Number:
        ++pos_;
        return make(ExprKind::Number, position, t.text);
    case TokenKind::String:
        ++pos_;
        // Oracle: the empty string is NULL.
        return t.text.empty() ? make(ExprKind::Null, position) : make(ExprKind::String, position, t.text);
    case TokenKind::Parameter:
        ++pos_;
        return make(ExprKind::Parameter, position, t.text);
    case TokenKind::End:
        fail(936, "missing expression");
    default:
        break;
    }
    if (accept("(")) {
        if (atQueryStart()) {
            auto e = make(ExprKind::Subquery, position);
            e->query = std::make_unique<Query>(query());
            expectClose();
            return e;
        }
        ExprPtr inner = expression();
        expectClose();
        return inner;
    }
    if (accept("NULL"))
        return make(ExprKind::Null, position);
    if (accept("CASE"))
        return caseExpression(position);
    if (t.kind != TokenKind::Identifier && t.kind != TokenKind::QuotedIdentifier)
        fail(936, "missing expression");
    if (t.kind == TokenKind::Identifier && isReserved(t.text))
        fail(936, "missing expression");
    if (t.kind == TokenKind::Identifier)
        if (ExprPtr special = specialForm(position))
            return special;
    Name name = dottedName(904, "invalid identifier");
    if (at().is("(") && peek().is("+") && peek(2).is(")")) {
        pos_ += 3;
        auto e = make(ExprKind::Name, position);
        e->name = std::move(name);
        e->outerJoin = true;
        return e;
    }
    if (accept("(")) {
        auto e = make(ExprKind::Call, position);
        e->name = std::move(name);
        if (accept("*")) {
            e->star = true;
        } else if (!at().is(")")) {
            if (accept("DISTINCT"))
                e->distinct = true;
            else
                accept("ALL");
            e->args.push_back(expression());
            while (accept(","))
                e->args.push_back(expression());
        }
        expectClose();
        if (atKeyword("WITHIN") && peek().is("GROUP")) {
            pos_ += 2;
            expect("(", 906, "missing left parenthesis");
            expect("ORDER", 924, "missing BY keyword");
            expect("BY", 924, "missing BY keyword");
            e->withinGroup = std::make_unique<Window>();
            e->withinGroup->orderBy = orderItems();
            expectClose();
        }
        if (accept("OVER"))
            e->over = window();
        return e;
    }
    auto e = make(ExprKind::Name, position);
    e->name = std::move(name);
    return e;
}

ExprPtr Parser::specialForm(int position)
{
    const std::string word = at().text;
    if ((word == "DATE" || word == "TIMESTAMP") && peek().kind == TokenKind::String) {
        auto e = make(ExprKind::Datetime, position, peek().text);
        e->name = {word};
        pos_ += 2;
        return e;
    }
    if (word == "INTERVAL" && peek().kind == TokenKind::String) {
        auto e = make(ExprKind::Interval, position, peek().text);
        pos_ += 2;
        e->name.push_back(intervalField(e.get()));
        if (accept("TO"))
            e->name.push_back(intervalField(nullptr));
        return e;
    }
    if (!peek().is("("))
        return nullptr;
    if (word == "CAST") {
        pos_ += 2;
        auto e = make(ExprKind::Cast, position);
        e->args.push_back(expression());
        expect("AS", 905, "missing keyword");
        e->text = identifier(902, "invalid datatype");
        if (accept("(")) {
            do {
                const bool negative = accept("-");  // a scale may be
                if (at().kind != TokenKind::Number)
                    fail(1727, "numeric precision specifier is out of range");
                e->args.push_back(make(ExprKind::Number, at().position, (negative ? "-" : "") + next().text));
            } while (accept(","));
            if (!accept("BYTE"))
                accept("CHAR");
            expectClose();
        }
        expectClose();
        return e;
    }
    if (word == "EXTRACT") {
        pos_ += 2;
        auto e = make(ExprKind::Extract, position, identifier(905, "missing keyword"));
        expect("FROM", 923, "FROM keyword not found where expected");
        e->args.push_back(expression());
        expectClose();
        return e;
    }
    if (word == "TRIM") {
        // TRIM([LEADING|TRAILING|BOTH] [set] FROM text) is TRIM(text, set) with the side in `text`.
        pos_ += 2;
        auto e = make(ExprKind::Call, position, "BOTH");
        e->name = {word};
        const bool side = accept("LEADING") || accept("TRAILING") || accept("BOTH");
        if (side)
            e->text = tokens_[pos_ - 1].text;
        ExprPtr set = at().is("FROM") ? nullptr : expression();
        if (accept("FROM")) {
            e->args.push_back(expression());
            if (set)
                e->args.push_back(std::move(set));
        } else if (side || !set) {
            fail(923, "FROM keyword not found where expected");
        } else {
            e->args.push_back(std::move(set));
        }
        expectClose();
        return e;
    }
    return nullptr;
}

std::string Parser::intervalField(Expr* interval)
{
    const std::string field = at().text;
    static const char* const fields[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    if (at().kind != TokenKind::Identifier ||
        std::none_of(std::begin(fields), std::end(fields), [&](const char* f) { return field == f; }))
        fail(30088, "datetime/interval precision is out of range");
    next();
    if (accept("(")) {
        if (interval && at().kind == TokenKind::Number)
            interval->args.push_back(make(ExprKind::Number, at().position, at().text));
        do
            integer();
        while (accept(","));
        expectClose();
    }
    return field;
}

ExprPtr Parser::caseExpression(int position)
{
    auto e = make(ExprKind::Case, position);
    if (!at().is("WHEN")) {
        e->hasSubject = true;
        e->args.push_back(expression());
    }
    if (!at().is("WHEN"))
        fail(905, "missing keyword");
    while (accept("WHEN")) {
        e->args.push_back(expression());
        expect("THEN", 905, "missing keyword");
        e->args.push_back(expression());
    }
    if (accept("ELSE")) {
        e->hasElse = true;
        e->args.push_back(expression());
    }
    expect("END", 905, "missing keyword");
    return e;
}

}  // namespace engine::sql::parsing
