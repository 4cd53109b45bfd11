// What the parser's files share: the recursive-descent Parser, whose members
// each file defines for its construct (parse_query.cpp, parse_expression.cpp,
// ...). Not for use outside them.
#pragma once

#include "platform/engine/ast.h"
#include "platform/engine/engine.h"
#include "platform/engine/lexer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::sql::parsing {

// Words that end an expression or a FROM item, so they are never taken as aliases.
bool isReserved(const std::string& word);

// Levels of the tree: a parenthesis, an argument, a subquery, a prefix operator
// and each operator of a chain make one. Deeper trees would risk the stack of
// the translator and of the tree's destructor.
constexpr int maxDepth = 500;

inline data::DatabaseError nestedTooDeeply(int position)
{
    return oraError(900, "invalid SQL statement: parentheses, calls, subqueries and operators nested more than " +
                             std::to_string(maxDepth) + " levels deep", position);
}

class Parser {
public:
    explicit Parser(const std::string& text) : text_(text), tokens_(tokenize(text)) {}

    Statement statement();

private:
    const std::string& text_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    int depth_ = 0;

    struct DepthGuard {
        explicit DepthGuard(Parser& p) : parser(p)
        {
            if (++parser.depth_ > maxDepth)
                throw nestedTooDeeply(parser.at().position);
        }
        ~DepthGuard() { --parser.depth_; }
        Parser& parser;
    };

    const Token& at() const { return tokens_[pos_]; }
    const Token& peek(size_t ahead = 1) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    const Token& next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    bool atKeyword(const char* word) const { return at().kind == TokenKind::Identifier && at().text == word; }

    bool accept(const char* symbolOrKeyword);

    [[noreturn]] void fail(int code, const std::string& message) const { throw oraError(code, message, at().position); }

    void expect(const char* symbolOrKeyword, int code, const char* message);
    void expectClose() { expect(")", 907, "missing right parenthesis"); }
    void expectEnd() const;

    std::string identifier(int code = 904, const char* message = "invalid identifier");

    Name dottedName(int code = 903, const char* message = "invalid table name");

    std::vector<std::string> columnList();

    Statement statementBody();

    // ---- queries ----

    bool atQueryStart() const { return at().is("SELECT") || at().is("WITH"); }

    // FOR UPDATE [OF columns] [NOWAIT | WAIT n | SKIP LOCKED]: a writer already
    // holds the whole file, so there is nothing more to lock.
    void skipForUpdate();

    std::vector<CommonTable> commonTables();

    Query query();

    std::vector<OrderItem> orderItems();

    QueryBlock queryBlock();

    // [START WITH condition] CONNECT BY [NOCYCLE] condition, in either order.
    void hierarchy(QueryBlock& b);

    // [INNER] JOIN, LEFT|RIGHT|FULL [OUTER] JOIN, CROSS JOIN.
    std::optional<TableRef::Join> joinKeyword();

    SelectItem selectItem();

    TableRef tableRef();

    // ---- expressions ----

    ExprPtr make(ExprKind kind, int position, std::string text = {});

    // A left-deep chain (a + b + c ...) nests as deeply as parentheses do; the
    // caller's ChainDepth gives the depth back when the chain ends.
    struct ChainDepth {
        explicit ChainDepth(Parser& p) : parser(p) {}
        ~ChainDepth() { parser.depth_ -= added; }
        void deepen()
        {
            ++added;
            if (++parser.depth_ > maxDepth)
                throw nestedTooDeeply(parser.at().position);
        }
        Parser& parser;
        int added = 0;
    };

    ExprPtr binary(std::string op, ExprPtr left, ExprPtr right);

    ExprPtr expression();

    ExprPtr orExpression();

    ExprPtr andExpression();

    ExprPtr notExpression();

    ExprPtr comparison();

    ExprPtr additive();

    ExprPtr multiplicative();

    ExprPtr unary();

    ExprPtr primary();

    // Forms with keywords inside: literals of dates and intervals, CAST, EXTRACT,
    // TRIM(... FROM ...). Null when the word starts none of them.
    ExprPtr specialForm(int position);

    // YEAR, MONTH, DAY, HOUR, MINUTE or SECOND [(precision)]; the leading field's
    // precision goes to `interval`'s args, the others change nothing here.
    std::string intervalField(Expr* interval);

    // OVER (PARTITION BY ... ORDER BY ... [ROWS|RANGE frame]).
    std::unique_ptr<Window> window();

    // UNBOUNDED PRECEDING|FOLLOWING, CURRENT ROW, n PRECEDING|FOLLOWING.
    std::string frameBound();

    ExprPtr caseExpression(int position);

    // ---- DML ----

    Insert insert();

    Update update();

    Delete remove();

    // ---- DDL ----

    Statement create();

    Statement drop();

    int integer();

    void columnType(ColumnDefinition& c);

    void constraintName();

    Statement createTable(bool temporary);

    ColumnDefinition columnDefinition(CreateTable& table);

    Statement createIndex(bool unique);

    double signedNumber();

    Statement createSequence();

    Statement setRole();
};

}  // namespace engine::sql::parsing
