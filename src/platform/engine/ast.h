// The parsed statement tree. It holds names as written (unquoted ones upper-cased)
// and knows nothing of the catalogue; the translator binds it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine::sql {

struct Query;
struct Expr;
struct Window;
using ExprPtr = std::unique_ptr<Expr>;
using Name = std::vector<std::string>;  // a dotted name: schema.table.column, pkg.function

enum class ExprKind {
    Null,
    Number,     // text: the literal
    String,     // text: the value ('' is turned into Null by the parser)
    Parameter,  // text: the bind variable's name
    Name,       // name: a column, pseudo-column or argumentless function; outerJoin: (+)
    Unary,      // text: "-", "+" or "NOT"; args[0]
    Binary,     // text: operator ("+", "||", "=", "AND", ...); args[0], args[1]
    Call,       // name: the function; args; distinct: COUNT(DISTINCT x); star: COUNT(*)
    Case,       // args: [subject or nothing] then WHEN/THEN pairs then [ELSE]; see CaseShape
    IsNull,     // args[0]; negated: IS NOT NULL
    Like,       // args: value, pattern[, escape]; negated
    Between,    // args: value, low, high; negated
    InList,     // args: value, items...; negated
    InQuery,    // args: value (several values for a row constructor); query; negated
    Exists,     // query
    Subquery,   // query: a scalar subquery
    Cast,       // args[0] AS text (the type's name), args[1..]: its length, or precision and scale
    Extract,    // text: the field (YEAR ... SECOND); args[0]: the date
    Datetime,   // DATE '...' or TIMESTAMP '...': name[0] the type, text the literal
    Interval,   // INTERVAL '...' field [TO field]: text the literal, name the fields
};

struct Expr {
    ExprKind kind = ExprKind::Null;
    int position = 0;
    std::string text;
    Name name;
    std::vector<ExprPtr> args;
    std::unique_ptr<Query> query;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool outerJoin = false;
    bool hasSubject = false;  // CASE x WHEN ...
    bool hasElse = false;
    std::string source;  // the expression's text, for naming an unaliased select item
    std::unique_ptr<Window> over;         // an analytic call: OVER (...)
    std::unique_ptr<Window> withinGroup;  // LISTAGG ... WITHIN GROUP (ORDER BY ...): its order only
};

struct SelectItem {
    ExprPtr expr;               // null for * and t.*
    Name starQualifier;         // t.* ; empty for a bare *
    bool star = false;
    std::optional<std::string> alias;
};

struct TableRef {
    // How the item joins the ones before it: a comma, or an ANSI join with ON.
    enum class Join { Comma, Inner, Left, Right, Full, Cross } join = Join::Comma;
    Name table;                     // empty when it is a subquery
    std::unique_ptr<Query> query;
    std::optional<std::string> alias;
    ExprPtr on;
    int position = 0;
};

// WITH name (columns) AS (query): a named query the main query reads as a table.
struct CommonTable {
    std::string name;
    std::vector<std::string> columns;  // empty: the query's own column names
    std::unique_ptr<Query> query;
    int position = 0;
};

struct QueryBlock {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    ExprPtr startWith;  // CONNECT BY's roots; null: every row is one
    ExprPtr connectBy;  // PRIOR marks the parent's side
    bool noCycle = false;
    int position = 0;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

// OVER (PARTITION BY ... ORDER BY ... [ROWS|RANGE frame]).
struct Window {
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
    std::string frame;  // as SQLite writes it, empty for the default
};

// Blocks joined by set operators ("UNION ALL", "UNION", "MINUS", "INTERSECT"),
// then the ORDER BY of the whole.
struct Query {
    std::vector<CommonTable> with;
    std::vector<QueryBlock> blocks;
    std::vector<std::string> setOperators;  // blocks.size() - 1 entries
    std::vector<OrderItem> orderBy;
    bool orderSiblings = false;  // ORDER SIBLINGS BY: orders each row's children in a hierarchy
};

struct Insert {
    Name table;
    std::vector<std::string> columns;
    std::vector<ExprPtr> values;
    std::unique_ptr<Query> query;
};

struct Assignment {
    std::string column;
    ExprPtr value;
};

struct Update {
    Name table;
    std::optional<std::string> alias;
    std::vector<Assignment> assignments;
    ExprPtr where;
};

struct Delete {
    Name table;
    std::optional<std::string> alias;
    ExprPtr where;
};

enum class BaseType { Number, Text, Date };

struct ColumnDefinition {
    std::string name;
    BaseType type = BaseType::Number;
    std::string typeText;  // "NUMBER(10,2)", "VARCHAR2(40)", as declared
    int length = 0;        // VARCHAR2/CHAR length in characters, 0 when unbounded
    int precision = 0;     // NUMBER(p,s) digits, 0 when unbounded
    int scale = 0;         // NUMBER(p,s) places after the point (negative: before)
    bool notNull = false;
    std::string defaultSql;  // the DEFAULT expression's Oracle text
    int defaultPosition = 0;
};

struct ForeignKey {
    std::vector<std::string> columns;
    Name parent;
    std::vector<std::string> parentColumns;
};

// A GLOBAL TEMPORARY table: each session holds rows of its own, kept to its
// end (PRESERVE ROWS) or to its next commit (DELETE ROWS).
enum class Temporary { No, PreserveRows, DeleteRows };

struct CreateTable {
    Name table;
    Temporary temporary = Temporary::No;
    std::vector<ColumnDefinition> columns;
    std::vector<std::string> primaryKey;
    std::vector<std::vector<std::string>> uniqueKeys;
    std::vector<ForeignKey> foreignKeys;
};

struct CreateIndex {
    Name index;
    Name table;
    std::vector<std::string> columns;
    bool unique = false;
};

struct CreateSequence {
    Name sequence;
    double start = 1;
    double increment = 1;
};

struct Drop {
    enum class Object { Table, Index, Sequence } object = Object::Table;
    Name name;
};

struct SetRole {
    // NONE and ALL leave the session without a role: ALL enables no role
    // protected by a password, and every plant role has one.
    enum class Kind { Role, None, All } kind = Kind::Role;
    std::string role;
    std::string password;
};

struct Commit {};
struct Rollback {};

// PL/SQL blocks have a parser of their own (plsql_tree.h).
using Statement = std::variant<Query, Insert, Update, Delete, CreateTable, CreateIndex, CreateSequence, Drop,
                               SetRole, Commit, Rollback>;

// Parses one SQL statement (a trailing ';' is allowed).
Statement parse(const std::string& statement);

}  // namespace engine::sql
