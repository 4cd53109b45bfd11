// The recursive-descent parser for the SQL and PL/SQL subset the plant uses.
#include "platform/engine/ast.h"
#include "platform/engine/engine.h"
#include "platform/engine/lexer.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace engine::sql {
namespace {

// Words that end an expression or a FROM item, so they are never taken as aliases.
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

// Deeper trees would risk the stack of the translator and of the tree's destructor.
constexpr int maxDepth = 500;

class Parser {
public:
    explicit Parser(const std::string& text) : text_(text), tokens_(tokenize(text)) {}

    Statement statement()
    {
        Statement result = statementBody(false);
        accept(";");
        if (!at().is("/") || tokens_[pos_ + 1].kind != TokenKind::End)
            expectEnd();
        return result;
    }

private:
    const std::string& text_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;

    struct DepthGuard {
        explicit DepthGuard(Parser& p) : parser(p)
        {
            if (++parser.depth_ > maxDepth)
                throw oraError(900, "invalid SQL statement: nested too deeply", parser.at().position);
        }
        ~DepthGuard() { --parser.depth_; }
        Parser& parser;
    };

    const Token& at() const { return tokens_[pos_]; }
    const Token& peek(size_t ahead = 1) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    const Token& next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool atKeyword(const char* word) const { return at().kind == TokenKind::Identifier && at().text == word; }

    bool accept(const char* symbolOrKeyword)
    {
        if (at().is(symbolOrKeyword)) {
            ++pos_;
            return true;
        }
        return false;
    }

    [[noreturn]] void fail(int code, const std::string& message) const { throw oraError(code, message, at().position); }

    void expect(const char* symbolOrKeyword, int code, const char* message)
    {
        if (!accept(symbolOrKeyword))
            fail(code, message);
    }
    void expectClose() { expect(")", 907, "missing right parenthesis"); }
    void expectEnd() const
    {
        if (at().kind != TokenKind::End)
            fail(933, "SQL command not properly ended");
    }

    std::string identifier(int code = 904, const char* message = "invalid identifier")
    {
        const Token& t = at();
        if (t.kind == TokenKind::QuotedIdentifier || (t.kind == TokenKind::Identifier && !isReserved(t.text))) {
            ++pos_;
            return t.text;
        }
        fail(code, message);
    }

    Name dottedName(int code = 903, const char* message = "invalid table name")
    {
        Name name{identifier(code, message)};
        while (at().is(".") && (peek().kind == TokenKind::Identifier || peek().kind == TokenKind::QuotedIdentifier)) {
            ++pos_;
            name.push_back(identifier(code, message));
        }
        return name;
    }

    std::vector<std::string> columnList()
    {
        expect("(", 906, "missing left parenthesis");
        std::vector<std::string> columns{identifier()};
        while (accept(","))
            columns.push_back(identifier());
        expectClose();
        return columns;
    }

    Statement statementBody(bool inBlock)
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
        if (accept("BEGIN"))
            return block();
        if (accept("COMMIT")) {
            accept("WORK");
            return Commit{};
        }
        if (accept("ROLLBACK")) {
            accept("WORK");
            return Rollback{};
        }
        if (!inBlock) {
            if (accept("CREATE"))
                return create();
            if (accept("DROP"))
                return drop();
            if (atKeyword("SET") && peek().is("ROLE")) {
                pos_ += 2;
                return setRole();
            }
        } else if (t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier) {
            Call call;
            call.procedure = dottedName(900, "invalid SQL statement");
            if (accept("(")) {
                if (!at().is(")")) {
                    call.arguments.push_back(expression());
                    while (accept(","))
                        call.arguments.push_back(expression());
                }
                expectClose();
            }
            return call;
        }
        fail(900, "invalid SQL statement");
    }

    std::unique_ptr<Block> block()
    {
        DepthGuard guard(*this);
        auto result = std::make_unique<Block>();
        while (!accept("END")) {
            if (at().kind == TokenKind::End)
                fail(6550, "block not properly ended: END expected");
            if (accept("NULL")) {
                expect(";", 933, "SQL command not properly ended");
                continue;
            }
            result->statements.push_back(statementBody(true));
            expect(";", 933, "SQL command not properly ended");
        }
        return result;
    }

    // ---- queries ----

    bool atQueryStart() const { return at().is("SELECT") || at().is("WITH"); }

    // FOR UPDATE [OF columns] [NOWAIT | WAIT n | SKIP LOCKED]: a writer already
    // holds the whole file, so there is nothing more to lock.
    void skipForUpdate()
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

    std::vector<CommonTable> commonTables()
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

    Query query()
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

    std::vector<OrderItem> orderItems()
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

    QueryBlock queryBlock()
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

    // [START WITH condition] CONNECT BY [NOCYCLE] condition, in either order.
    void hierarchy(QueryBlock& b)
    {
        for (int clause = 0; clause < 2; ++clause) {
            if (!b.startWith && atKeyword("START") && peek().is("WITH")) {
                pos_ += 2;
                b.startWith = expression();
            } else if (!b.connectBy && atKeyword("CONNECT") && peek().is("BY")) {
                pos_ += 2;
                b.noCycle = accept("NOCYCLE");
                b.connectBy = expression();
            }
        }
        if (b.startWith && !b.connectBy)
            fail(1788, "CONNECT BY clause required in this query block");
    }

    // [INNER] JOIN, LEFT|RIGHT|FULL [OUTER] JOIN, CROSS JOIN.
    std::optional<TableRef::Join> joinKeyword()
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

    SelectItem selectItem()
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

    TableRef tableRef()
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

    // ---- expressions ----

    ExprPtr make(ExprKind kind, int position, std::string text = {})
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->position = position;
        e->text = std::move(text);
        return e;
    }

    // A left-deep chain (a + b + c ...) nests as deeply as parentheses do; the
    // caller's ChainDepth gives the depth back when the chain ends.
    struct ChainDepth {
        explicit ChainDepth(Parser& p) : parser(p) {}
        ~ChainDepth() { parser.depth_ -= added; }
        void deepen()
        {
            ++added;
            if (++parser.depth_ > maxDepth)
                throw oraError(900, "invalid SQL statement: nested too deeply", parser.at().position);
        }
        Parser& parser;
        int added = 0;
    };

    ExprPtr binary(std::string op, ExprPtr left, ExprPtr right)
    {
        auto e = make(ExprKind::Binary, left->position, std::move(op));
        e->args.push_back(std::move(left));
        e->args.push_back(std::move(right));
        return e;
    }

    ExprPtr expression()
    {
        DepthGuard guard(*this);
        const int start = at().position;
        ExprPtr e = orExpression();
        e->source = text_.substr(start, tokens_[pos_ - 1].end - start);
        return e;
    }

    ExprPtr orExpression()
    {
        ExprPtr left = andExpression();
        ChainDepth chain(*this);
        while (accept("OR")) {
            chain.deepen();
            left = binary("OR", std::move(left), andExpression());
        }
        return left;
    }

    ExprPtr andExpression()
    {
        ExprPtr left = notExpression();
        ChainDepth chain(*this);
        while (accept("AND")) {
            chain.deepen();
            left = binary("AND", std::move(left), notExpression());
        }
        return left;
    }

    ExprPtr notExpression()
    {
        DepthGuard guard(*this);
        const int position = at().position;
        if (accept("NOT")) {
            auto e = make(ExprKind::Unary, position, "NOT");
            e->args.push_back(notExpression());
            return e;
        }
        return comparison();
    }

    ExprPtr comparison()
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
                do
                    e->args.push_back(expression());
                while (accept(","));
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

    ExprPtr additive()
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

    ExprPtr multiplicative()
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

    ExprPtr unary()
    {
        DepthGuard guard(*this);
        const int position = at().position;
        if (accept("-") || accept("+") || accept("PRIOR") || accept("CONNECT_BY_ROOT")) {
            auto e = make(ExprKind::Unary, position, tokens_[pos_ - 1].text);
            e->args.push_back(unary());
            return e;
        }
        return primary();
    }

    ExprPtr primary()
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

    // Forms with keywords inside: literals of dates and intervals, CAST, EXTRACT,
    // TRIM(... FROM ...). Null when the word starts none of them.
    ExprPtr specialForm(int position)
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

    // YEAR, MONTH, DAY, HOUR, MINUTE or SECOND [(precision)]; the leading field's
    // precision goes to `interval`'s args, the others change nothing here.
    std::string intervalField(Expr* interval)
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

    // OVER (PARTITION BY ... ORDER BY ... [ROWS|RANGE frame]).
    std::unique_ptr<Window> window()
    {
        expect("(", 906, "missing left parenthesis");
        auto w = std::make_unique<Window>();
        if (accept("PARTITION")) {
            expect("BY", 924, "missing BY keyword");
            do
                w->partitionBy.push_back(expression());
            while (accept(","));
        }
        if (accept("ORDER")) {
            expect("BY", 924, "missing BY keyword");
            w->orderBy = orderItems();
            if (atKeyword("ROWS") || atKeyword("RANGE")) {
                w->frame = next().text;
                if (accept("BETWEEN")) {
                    w->frame += " BETWEEN " + frameBound();
                    expect("AND", 905, "missing keyword");
                    w->frame += " AND " + frameBound();
                } else {
                    w->frame += " " + frameBound();
                }
            }
        }
        expectClose();
        return w;
    }

    // UNBOUNDED PRECEDING|FOLLOWING, CURRENT ROW, n PRECEDING|FOLLOWING.
    std::string frameBound()
    {
        std::string bound;
        if (accept("UNBOUNDED"))
            bound = "UNBOUNDED";
        else if (accept("CURRENT")) {
            expect("ROW", 905, "missing keyword");
            return "CURRENT ROW";
        } else if (at().kind == TokenKind::Number)
            bound = next().text;
        else
            fail(905, "missing keyword");
        if (accept("PRECEDING"))
            return bound + " PRECEDING";
        expect("FOLLOWING", 905, "missing keyword");
        return bound + " FOLLOWING";
    }

    ExprPtr caseExpression(int position)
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

    // ---- DML ----

    Insert insert()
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

    Update update()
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

    Delete remove()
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

    // ---- DDL ----

    Statement create()
    {
        if (accept("TABLE"))
            return createTable(false);
        if (accept("GLOBAL")) {
            expect("TEMPORARY", 901, "invalid CREATE command");
            expect("TABLE", 901, "invalid CREATE command");
            return createTable(true);
        }
        if (accept("UNIQUE")) {
            expect("INDEX", 901, "invalid CREATE command");
            return createIndex(true);
        }
        if (accept("INDEX"))
            return createIndex(false);
        if (accept("SEQUENCE"))
            return createSequence();
        fail(901, "invalid CREATE command");
    }

    Statement drop()
    {
        Drop d;
        if (accept("TABLE"))
            d.object = Drop::Object::Table;
        else if (accept("INDEX"))
            d.object = Drop::Object::Index;
        else if (accept("SEQUENCE"))
            d.object = Drop::Object::Sequence;
        else
            fail(950, "invalid DROP option");
        d.name = dottedName();
        if (d.object == Drop::Object::Table && accept("CASCADE"))
            expect("CONSTRAINTS", 905, "missing keyword");
        accept("PURGE");
        return d;
    }

    int integer()
    {
        if (at().kind != TokenKind::Number || at().text.find_first_not_of("0123456789") != std::string::npos ||
            at().text.size() > 9)
            fail(1727, "numeric precision specifier is out of range");
        return std::atoi(next().text.c_str());
    }

    void columnType(ColumnDefinition& c)
    {
        const int start = at().position;
        const std::string type = identifier(902, "invalid datatype");
        if (type == "NUMBER" || type == "INTEGER" || type == "INT" || type == "FLOAT" || type == "NUMERIC" ||
            type == "DECIMAL" || type == "SMALLINT") {
            c.type = BaseType::Number;
            if (type == "INTEGER" || type == "INT" || type == "SMALLINT")
                c.precision = 38;
            if (type != "FLOAT" && accept("(")) {
                c.precision = accept("*") ? 38 : integer();
                if (accept(","))
                    c.scale = accept("-") ? -integer() : integer();
                if (c.precision < 1 || c.precision > 38)
                    fail(1727, "numeric precision specifier is out of range (1 to 38)");
                if (c.scale < -84 || c.scale > 127)
                    fail(1728, "numeric scale specifier is out of range (-84 to 127)");
                expectClose();
            } else if (accept("(")) {
                integer();
                expectClose();
            }
        } else if (type == "VARCHAR2" || type == "VARCHAR" || type == "CHAR" || type == "NVARCHAR2" ||
                   type == "NCHAR" || type == "CLOB") {
            c.type = BaseType::Text;
            if (accept("(")) {
                c.length = integer();
                if (!accept("BYTE"))
                    accept("CHAR");
                expectClose();
            }
        } else if (type == "DATE" || type == "TIMESTAMP") {
            c.type = BaseType::Date;
        } else {
            throw oraError(902, "invalid datatype", start);
        }
        c.typeText = text_.substr(start, tokens_[pos_ - 1].end - start);
    }

    void constraintName()
    {
        if (accept("CONSTRAINT"))
            identifier();
    }

    Statement createTable(bool temporary)
    {
        CreateTable s;
        s.table = dottedName();
        expect("(", 906, "missing left parenthesis");
        do {
            constraintName();
            if (accept("PRIMARY")) {
                expect("KEY", 905, "missing keyword");
                s.primaryKey = columnList();
            } else if (accept("UNIQUE")) {
                s.uniqueKeys.push_back(columnList());
            } else if (accept("FOREIGN")) {
                expect("KEY", 905, "missing keyword");
                ForeignKey fk;
                fk.columns = columnList();
                expect("REFERENCES", 905, "missing keyword");
                fk.parent = dottedName();
                if (at().is("("))
                    fk.parentColumns = columnList();
                s.foreignKeys.push_back(std::move(fk));
            } else {
                s.columns.push_back(columnDefinition(s));
            }
        } while (accept(","));
        expectClose();
        if (temporary) {
            // Oracle's default is DELETE ROWS.
            s.temporary = Temporary::DeleteRows;
            if (accept("ON")) {
                expect("COMMIT", 905, "missing keyword");
                if (accept("PRESERVE"))
                    s.temporary = Temporary::PreserveRows;
                else
                    expect("DELETE", 905, "missing keyword");
                expect("ROWS", 905, "missing keyword");
            }
        }
        return s;
    }

    ColumnDefinition columnDefinition(CreateTable& table)
    {
        ColumnDefinition c;
        c.name = identifier();
        columnType(c);
        for (;;) {
            if (accept("DEFAULT")) {
                const int start = at().position;
                c.defaultPosition = start;
                additive();
                c.defaultSql = text_.substr(start, tokens_[pos_ - 1].end - start);
                continue;
            }
            constraintName();
            if (accept("NOT")) {
                expect("NULL", 908, "missing NULL keyword");
                c.notNull = true;
            } else if (accept("NULL")) {
            } else if (accept("PRIMARY")) {
                expect("KEY", 905, "missing keyword");
                table.primaryKey = {c.name};
            } else if (accept("UNIQUE")) {
                table.uniqueKeys.push_back({c.name});
            } else if (accept("REFERENCES")) {
                ForeignKey fk;
                fk.columns = {c.name};
                fk.parent = dottedName();
                if (at().is("("))
                    fk.parentColumns = columnList();
                table.foreignKeys.push_back(std::move(fk));
            } else {
                return c;
            }
        }
    }

    Statement createIndex(bool unique)
    {
        CreateIndex s;
        s.unique = unique;
        s.index = dottedName();
        expect("ON", 969, "missing ON keyword");
        s.table = dottedName();
        expect("(", 906, "missing left parenthesis");
        do {
            s.columns.push_back(identifier());
            if (!accept("ASC"))
                accept("DESC");
        } while (accept(","));
        expectClose();
        // Storage clauses mean nothing here.
        while (atKeyword("TABLESPACE") || atKeyword("NOLOGGING") || atKeyword("COMPUTE")) {
            if (accept("TABLESPACE"))
                identifier();
            else if (accept("COMPUTE"))
                expect("STATISTICS", 905, "missing keyword");
            else
                ++pos_;
        }
        return s;
    }

    double signedNumber()
    {
        const bool negative = accept("-");
        if (at().kind != TokenKind::Number)
            fail(1722, "invalid number");
        const double value = std::strtod(next().text.c_str(), nullptr);
        return negative ? -value : value;
    }

    Statement createSequence()
    {
        CreateSequence s;
        s.sequence = dottedName();
        for (;;) {
            if (accept("START")) {
                expect("WITH", 905, "missing keyword");
                s.start = signedNumber();
            } else if (accept("INCREMENT")) {
                expect("BY", 924, "missing BY keyword");
                s.increment = signedNumber();
                if (s.increment == 0)
                    fail(4002, "INCREMENT must be a nonzero integer");
            } else if (accept("MINVALUE") || accept("MAXVALUE") || accept("CACHE")) {
                signedNumber();
            } else if (accept("NOCACHE") || accept("NOCYCLE") || accept("NOORDER") || accept("ORDER") ||
                       accept("NOMINVALUE") || accept("NOMAXVALUE")) {
            } else {
                return s;
            }
        }
    }

    Statement setRole()
    {
        SetRole s;
        s.role = identifier(1919, "role does not exist");
        if (accept("IDENTIFIED")) {
            expect("BY", 924, "missing BY keyword");
            // Only a plain identifier is a password: nothing else reaches the check.
            if (at().kind != TokenKind::Identifier && at().kind != TokenKind::QuotedIdentifier)
                fail(988, "missing or invalid password(s)");
            const Token& t = next();
            s.password = t.kind == TokenKind::Identifier ? text_.substr(t.position, t.end - t.position) : t.text;
        }
        return s;
    }
};

}  // namespace

Statement parse(const std::string& statement)
{
    return Parser(statement).statement();
}

}  // namespace engine::sql
