// The tree of a PL/SQL block. Its SQL statements and expressions stay as
// ranges of the block's tokens: the runner writes each as SQL text, with the
// variables in it as bind variables, and the session runs it like any other.
#pragma once

#include "platform/engine/lexer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::plsql {

// Tokens [first, last) of the block.
struct Fragment {
    size_t first = 0;
    size_t last = 0;
    bool empty() const { return first == last; }
};

// A declared type: NUMBER(p,s), VARCHAR2(n), DATE, BOOLEAN, or anchored to a
// column (t.col%TYPE), a variable (v%TYPE) or a row (t%ROWTYPE, c%ROWTYPE).
struct TypeSpec {
    enum class Kind { Number, Text, Date, Boolean, ColumnType, RowType } kind = Kind::Number;
    int precision = 0;  // Number: 0 when unbounded
    int scale = 0;
    bool integer = false;  // INTEGER, PLS_INTEGER: rounded to whole numbers
    int length = 0;        // Text: 0 when unbounded
    std::vector<std::string> anchor;  // ColumnType, RowType: the dotted name before %
};

struct Variable {
    std::string name;
    TypeSpec type;
    bool constant = false;
    bool notNull = false;
    Fragment initial;  // empty: NULL
    size_t position = 0;  // token of the name
};

struct CursorDeclaration {
    std::string name;
    std::vector<Variable> parameters;
    Fragment query;
};

struct ExceptionDeclaration {
    std::string name;
};

// PRAGMA EXCEPTION_INIT(name, -code).
struct ExceptionInit {
    std::string name;
    int code = 0;
};

struct Block;
struct Statement;
using Statements = std::vector<Statement>;

struct Branch {
    Fragment condition;  // IF/ELSIF condition, or the WHEN value of a CASE
    Statements body;
};

// A place a value goes: a variable, or a record's field (r.f).
struct Target {
    std::string name;
    std::string field;  // empty for the whole variable
    size_t position = 0;
};

struct Statement {
    enum class Kind {
        Null,
        Assign,       // target := expression
        If,           // branches, otherwise
        Case,         // selector (empty: searched CASE), branches, otherwise (hasOtherwise)
        Loop,         // body
        While,        // condition, body
        ForRange,     // name IN [REVERSE] low..high
        ForCursor,    // name IN (query) | cursor[(arguments)]
        Exit,         // [label] [WHEN condition]; continues: CONTINUE
        Sql,          // sql (with INTO pieces removed), into
        Call,         // name(arguments)
        Open,         // name [(arguments)]
        Fetch,        // name INTO targets
        Close,
        Raise,        // name; empty: re-raise the one being handled
        Return,       // leaves the block
        Commit,       // ends the session's transaction, as outside the block
        Rollback,
        Block,
    } kind = Kind::Null;
    size_t position = 0;  // token where the statement starts, for ORA-06512

    std::vector<Target> targets;  // Assign (one), Sql and Fetch (INTO)
    Fragment expression;          // Assign; While, Exit: condition; Case: selector
    std::vector<Branch> branches;
    Statements otherwise;
    bool hasOtherwise = false;
    Statements body;
    std::string name;   // loop variable, cursor, procedure, exception
    std::string cursor;  // ForCursor over a declared cursor; empty for a query in place
    std::string label;  // a loop's own label; Exit: the loop it leaves
    bool reverse = false;
    bool continues = false;
    Fragment low, high;                // ForRange; ForCursor over a query in place: low is the query
    std::vector<Fragment> arguments;   // Call, Open, ForCursor of a cursor
    std::vector<Fragment> sql;         // Sql: pieces joined by a space
    std::unique_ptr<Block> block;
};

struct Handler {
    std::vector<std::string> exceptions;  // "OTHERS" for any
    Statements body;
    size_t position = 0;
};

struct Block {
    std::vector<Variable> variables;
    std::vector<CursorDeclaration> cursors;
    std::vector<ExceptionDeclaration> exceptions;
    std::vector<ExceptionInit> exceptionInits;
    Statements body;
    std::vector<Handler> handlers;
};

// A parsed anonymous block with the text and tokens its fragments point into.
struct Program {
    std::string text;
    std::vector<sql::Token> tokens;
    Block block;
    std::string changedObject;  // the first table its SQL writes ("KELMO.T"), named when its lock cannot be had

    // 1-based line and column of a token, as PL/SQL errors give them.
    std::pair<int, int> lineAndColumn(size_t token) const;
};

// Whether a statement is a PL/SQL block: its first word is BEGIN or DECLARE.
bool startsBlock(const std::string& text);

// Parses an anonymous block; a syntax error is ORA-06550 naming line and column.
std::shared_ptr<const Program> parseBlock(const std::string& text);

}  // namespace engine::plsql
