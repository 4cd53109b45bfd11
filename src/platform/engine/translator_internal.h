// What the translator's files share: the typed expressions and scopes it
// builds, and the Translator whose members each file defines for its construct
// (translate_query.cpp, translate_expression.cpp, ...). Not for use outside them.
#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/functions/intervals.h"
#include "platform/engine/functions/oracle_values.h"
#include "platform/engine/translator.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::translation {

using sql::Expr;
using sql::ExprKind;
using sql::Name;

// How tightly SQLite binds the top operator of a printed expression. Operands
// get parentheses only where needed: SQLite's parser stack is shallow.
enum Precedence { orLevel = 1, andLevel, notLevel, comparisonLevel, additiveLevel = 6, multiplicativeLevel, unaryLevel, atomic };

struct Typed {
    std::string sql;
    SqlType type = SqlType::Unknown;
    int precedence = atomic;
    bool timestamp = false;  // a Date written as TIMESTAMP: EXTRACT may read its time
    bool bind = false;  // a bind variable, whose type shows only when it is run
};

// The operand's text, in parentheses when it binds less tightly than `minimum`.
std::string operand(const Typed& t, int minimum);

std::string joinName(const Name& name);

std::string writtenName(const Name& name);

// The Oracle name of an unaliased select item: its text upper-cased without blanks.
std::string expressionName(const std::string& source);

// A failure of the function library at translation, placed at the expression.
template <typename Work>
auto atPosition(int position, Work work)
{
    try {
        return work();
    } catch (const OracleError& error) {
        throw data::DatabaseError(error.what(), oraCodeOf(error.what()), {}, position);
    }
}

Interval intervalLiteral(const Expr& e);

struct Source {
    std::string alias;      // the alias written, empty for an unaliased table
    std::string qualified;  // "SCHEMA.TABLE" for tables
    std::string shortName;  // TABLE for tables
    std::string sqlAlias;   // how the SQL names it
    std::string fromSql;    // the FROM item without alias
    std::vector<OutputColumn> columns;
    bool isTable = false;
    // Set when the block reads the source through its numbered rows: the
    // numbering subquery names each column "prefix" + column.
    std::string columnPrefix;
    std::string rowidColumn;  // tables: the back-end's name for ROWID

    bool answersTo(const std::string& qualifier) const
    {
        return alias.empty() ? shortName == qualifier : alias == qualifier;
    }

    std::string columnSql(const std::string& column) const
    {
        return quoteIdentifier(sqlAlias) + "." + quoteIdentifier(columnPrefix + column);
    }

    std::string rowidSql() const
    {
        return columnPrefix.empty() ? quoteIdentifier(sqlAlias) + "." + rowidColumn : columnSql("ROWID");
    }
};

struct Scope {
    const Scope* parent = nullptr;
    std::vector<Source> sources;
    std::string rownumSql;  // empty: ROWNUM not available in this block
    std::string levelSql;   // empty: LEVEL not available (no CONNECT BY)
};

struct TranslatedQuery {
    std::string sql;
    std::vector<OutputColumn> columns;
    // The query's ORDER BY as output positions (0-based), when every key is one.
    std::optional<std::vector<std::pair<size_t, std::string>>> orderByOutputs;
};

class Translator {
public:
    Translator(const Catalogue& catalogue, const Registry& registry, const Dialect& dialect)
        : catalogue_(catalogue), registry_(registry), dialect_(dialect)
    {
    }

    const std::vector<std::string>& parameters() const { return parameters_; }
    std::string advancedSequence() const
    {
        return advancedSequences_.empty() ? std::string() : *advancedSequences_.begin();
    }
    const std::vector<PackageCall>& packageCalls() const { return packageCalls_; }
    // The statement as translated so far, with its text `sql`.
    BackendStatement statement(std::string sql, std::vector<OutputColumn> columns = {}) const
    {
        return {std::move(sql), parameters_, std::move(columns), advancedSequence(), packageCalls_};
    }

    TranslatedQuery query(const sql::Query& q, const Scope* parent);

    // A subquery (inline view, IN, EXISTS, scalar). SQLite's parser takes some 15
    // nested subqueries, Oracle many more: one nested deeper than a few levels
    // that reads nothing of the statement around it becomes a WITH query of the
    // whole statement (see withLiftedQueries), so that its text nests no further.
    TranslatedQuery subquery(const sql::Query& q, const Scope* parent);

    // The translated statement with the WITH queries lifted out of its subqueries
    // and its own.
    std::string withLiftedQueries(const std::string& sql) const;

    // Lifting is for whole queries; in a write the WITH would not reach every part.
    void allowLifting() { liftingAllowed_ = true; }

    // A WITH query as the statement's FROM items see it.
    struct CommonTableView {
        std::string name;
        std::string sqlName;
        std::vector<OutputColumn> columns;
        int subqueryDepth = 0;  // of the query that defines it
    };

    // Translates each WITH query, seeing the ones before it, and makes it
    // readable by name; gives the SQL prefix.
    std::string commonTables(const std::vector<sql::CommonTable>& tables);

    const CommonTableView* commonTable(const Name& name) const;

    TranslatedQuery compoundQuery(const sql::Query& q, const Scope* parent);

    // Oracle sorts NULLs as the largest value: last ascending, first descending.
    static std::string orderDirection(const sql::OrderItem& item);

    std::string parameter(const std::string& name, SqlType type = SqlType::Unknown);

    Typed expr(const Expr& e, Scope& scope);

    // Converts a value to the type of the column it is stored in.
    Typed storedAs(Typed value, SqlType columnType, int position);

    // Converts a value to what its column keeps: a NUMBER(p,s) rounds to its
    // scale and refuses what its precision cannot hold (ORA-01438).
    Typed storedIn(Typed value, const CatalogueColumn& column, int position);

    Scope tableScope(const Name& table, const std::optional<std::string>& alias, int position, const Scope* parent);

    // The WHERE of an UPDATE or DELETE on the scope's one table. ROWNUM limits
    // pick that many of the rows the other terms match.
    std::string writeCondition(const Expr& where, Scope& scope);

    std::string tableSql(const std::string& qualifiedName) const { return dialect_.table(qualifiedName); }

    const CatalogueTable& table(const Name& name, int position) const;

private:
    const Catalogue& catalogue_;
    const Registry& registry_;
    const Dialect& dialect_;
    std::vector<std::string> parameters_;
    std::vector<PackageCall> packageCalls_;
    std::deque<sql::Statement> parsedSameQueries_;  // kept while the statement's translation may point into them
    std::set<std::string> advancedSequences_;  // those whose NEXTVAL the statement already calls
    int viewCounter_ = 0;
    std::vector<CommonTableView> commonTables_;  // those the query being translated sees, innermost last
    bool liftingAllowed_ = false;
    int subqueryDepth_ = 0;                   // of the query being translated: 0 for the statement's own
    std::vector<std::string> liftedQueries_;  // "qN" AS (...), each, and the statement's own WITH queries
    // Scopes whose columns were read from a scope nested in them, and the depths
    // of the WITH queries read: what tells a subquery that reads around it.
    std::vector<const Scope*> outerScopesRead_;
    std::vector<int> commonTableDepthsRead_;
    Scope* orderScope_ = nullptr;
    bool windowsAllowed_ = false;
    std::string hierarchyOrder_;  // the ORDER BY of the block just translated, if it is a hierarchy
    const std::vector<Typed>* calledArguments_ = nullptr;  // what :1..:n are inside a same query
    // Key lookups of the select list being translated, joined to its block's rows
    // (see sameQueryCall); null where the block cannot take them.
    struct KeyLookups {
        std::string joins;
        std::map<std::string, Typed> valueByCall;
    };
    KeyLookups* keyLookups_ = nullptr;
    const Scope* priorScope_ = nullptr;  // what PRIOR reads while a CONNECT BY condition is translated
    // SYS_CONNECT_BY_PATH, CONNECT_BY_ROOT and PRIOR of a hierarchy's select list: the columns carrying them.
    struct CarriedColumn {
        std::string name;
        SqlType type = SqlType::Unknown;
    };
    std::map<const Expr*, CarriedColumn> carriedColumns_;

    static bool isTextLike(SqlType t) { return t == SqlType::Text || t == SqlType::Rowid; }

    static bool isAliasReference(const Expr& e, const sql::Query& q);
    static bool isLiteral(const Expr& e);

    static std::optional<size_t> outputPosition(const Expr& e, const std::vector<OutputColumn>& columns);

    Source tableSource(const Name& name, const std::optional<std::string>& alias, int position);

    // ---- query blocks ----

    // A member set for one part of the statement, given back its value after it.
    template <class T>
    class Setting {
    public:
        Setting(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = value; }
        ~Setting() { slot_ = saved_; }
        Setting(const Setting&) = delete;
        Setting& operator=(const Setting&) = delete;

    private:
        T& slot_;
        T saved_;
    };

    // Analytic functions belong in the select list and ORDER BY only; this marks
    // where they are, until the end of the enclosing part of the statement.
    struct WindowsAllowed : Setting<bool> {
        WindowsAllowed(Translator& t, bool allowed) : Setting(t.windowsAllowed_, allowed) {}
    };

    std::string block(const sql::QueryBlock& b, const Scope* parent, std::vector<OutputColumn>& columns,
                      const sql::Query* wholeQuery, std::optional<std::string>& limit);

    std::vector<std::unique_ptr<Scope>> orderScopes_;

    // ---- hierarchical queries ----

    // A CONNECT BY without PRIOR whose condition never fails stops here.
    static constexpr int deepestGeneratedLevel = 10'000'000;

    // START WITH ... CONNECT BY over the block's one source, as a recursive WITH:
    // each row numbered, the roots at level 1, then the children of each row
    // found. The key of a row is the path of row numbers down to it: sorting by
    // it walks the tree depth first, and a row already on its own path is a loop.
    // Gives the columns the hierarchy adds to its source's rows.
    std::vector<std::string> hierarchy(const sql::QueryBlock& b, Scope& scope,
                                       const std::vector<sql::OrderItem>* siblingOrder);

    // A hierarchy over a join walks the joined rows: Oracle joins first (in FROM
    // or by WHERE terms naming two tables), then walks, then applies the rest of
    // WHERE, which stays in `conjuncts`. The join becomes the block's one source.
    void joinBeforeHierarchy(const sql::QueryBlock& b, Scope& scope, std::vector<const Expr*>& conjuncts,
                             bool ansiJoins);

    static void collectCarried(const Expr& e, std::vector<const Expr*>& carried);

    static bool mentionsName(const Expr& e, const std::string& name);

    // A carried value of the hierarchy this block walks.
    Typed carriedColumn(const Expr& e, const Scope& scope);

    static bool mentionsPrior(const Expr& e);

    static std::string orderClause(const Source& view, const std::vector<std::pair<size_t, std::string>>& keys);

    // Points every source of the scope at the subquery `name`, which gives source
    // i's columns as "i.COLUMN" (and "i.ROWID"); the select list of that subquery.
    static std::string readThrough(Scope& scope, const std::string& name);

    // The block's rows after WHERE, numbered, as one subquery `name`; the scope's
    // sources then read their columns from it, a hierarchy its own columns too.
    static std::string numberedRows(Scope& scope, const std::string& name, const std::string& fromSql,
                                    const std::string& where, const std::string& numbering,
                                    const std::vector<std::string>& hierarchyColumns);

    static bool isAggregateCall(const Expr& e);
    static bool isAnalyticCall(const Expr& e) { return e.kind == ExprKind::Call && e.over; }

    static bool contains(const Expr& e, bool (*isCall)(const Expr&));

    static bool hasAggregate(const sql::QueryBlock& b);

    // Oracle refuses a select list or HAVING that reads a column of the block
    // outside an aggregate and no GROUP BY expression: ORA-00979, or ORA-00937
    // where aggregates make the block one group.
    void checkGrouping(const sql::QueryBlock& b, const Scope& scope) const;
    void checkGrouped(const Expr& e, const sql::QueryBlock& b, const Scope& scope) const;
    bool sameExpression(const Expr& a, const Expr& b, const Scope& scope) const;
    static bool hasAnalytic(const sql::QueryBlock& b);

    static void splitConjuncts(const Expr& e, std::vector<const Expr*>& out);

    static bool isRownum(const Expr& e) { return e.kind == ExprKind::Name && e.name.size() == 1 && e.name[0] == "ROWNUM"; }

    // ROWNUM of this block, not of a subquery.
    static bool mentionsRownum(const Expr& e);

    // How many rows a ROWNUM term lets through. Oracle gives a row the next
    // number only when it passes, so once a number fails every later row fails
    // too: ROWNUM > 1 and ROWNUM = 2 pass nothing.
    struct RownumBound {
        std::string sql;                     // the count, NULL when none pass
        std::optional<std::int64_t> constant;  // the count when known now
    };

    static constexpr std::int64_t allRows = 9'000'000'000'000'000'000;

    std::optional<RownumBound> rownumBound(const Expr& e, Scope& scope);

    // True when the expression reads no column of this block (literals, binds,
    // outer columns), so it is the same for every row.
    bool isRowConstant(const Expr& e, const Scope& scope);

    std::optional<RownumBound> comparisonBound(const std::string& op, const Expr& value, Scope& scope);

    RownumBound leastBound(const std::vector<RownumBound>& bounds) const;

    // The LIMIT expression: a whole count of at least 0 (SQLite reads a negative
    // LIMIT as none and refuses NULL).
    std::string limitSql(const std::vector<RownumBound>& bounds) const;

    void expandStar(const sql::SelectItem& item, Scope& scope, std::string& selectSql,
                    std::vector<OutputColumn>& columns, int position);

    // ---- outer joins ----

    struct References {
        std::set<size_t> marked;
        std::set<size_t> plain;
        bool markUnderOr = false;
        bool subquery = false;
        bool outerMark = false;  // (+) on a column of an enclosing query
    };

    void collectReferences(const Expr& e, const Scope& scope, References& refs, bool underOr);

    // The source of this block that a column name refers to, if any.
    std::optional<size_t> localSource(const Name& name, const Scope& scope) const;

    std::string joinPlan(Scope& scope, std::vector<const Expr*>& conjuncts, int position);

    // FROM with ANSI joins, kept in the order written; (+) may not be mixed in.
    std::string ansiFrom(const sql::QueryBlock& b, Scope& scope, const std::vector<const Expr*>& conjuncts);

    static std::string fromItem(const Source& s) { return s.fromSql + " AS " + quoteIdentifier(s.sqlAlias); }

    // A support function of the engine as this back-end calls it.
    std::string fn(std::string_view name) const { return dialect_.supportFunction(name); }

    // ---- names ----

    Typed name(const Expr& e, Scope& scope);

    std::optional<Typed> resolveColumn(const Name& n, const Scope& scope, int position) const;

    // A stored package function: SQLite calls it through plant_call; where the
    // back-end cannot, its result is a bind the session fills before the statement.
    Typed extensionCall(int id, const std::vector<sql::ExprPtr>& arguments, Scope& scope);
    // Registers the call for the session to make; gives the bind taking its result.
    std::string packageCall(int id, const std::vector<sql::ExprPtr>& arguments, const Scope& scope);
    // The function's same query in the call's place, its :1..:n the arguments.
    Typed sameQueryCall(int id, const std::vector<sql::ExprPtr>& arguments, Scope& scope);
    // True when the expression reads a column or a pseudocolumn of the rows in scope.
    bool readsRow(const Expr& e, const Scope& scope) const;

    // ---- operators ----

    Typed toNumber(Typed value, int position);

    Typed toText(Typed value) const;
    // The value with its type told to a back-end that could not tell it itself.
    Typed castTo(const Typed& value, SqlType type) const;
    // A bind of no known type where nothing around it tells the back-end its
    // type: it takes `type`, or with none known text, as an untyped host
    // variable is a VARCHAR2. Any other value is returned as it is.
    Typed settled(const Typed& value, SqlType type = SqlType::Unknown) const;

    // Oracle converts a text compared with a number or a date to that type.
    void comparable(Typed& a, Typed& b, int position);

    Typed unary(const Expr& e, Scope& scope);
    // An amount the translator computed (an interval's days) as a number literal.
    std::string numberLiteral(double value) const;

    Typed binary(const Expr& e, Scope& scope);

    // One arithmetic operation, its result as Oracle's decimal NUMBER or DATE
    // gives it: no binary noise, ORA-01426 past NUMBER's range, ORA-01841 past
    // the calendar's. Dates move by days; date minus date is a number of days.
    Typed arithmetic(Typed a, const std::string& op, Typed b, int position);

    // a + b - c ...: decimal addition is associative, so a chain of numbers
    // becomes a balanced tree of additions, which keeps SQLite's parser stack
    // shallow; a chain with dates is worked left to right.
    Typed additiveChain(const Expr& e, Scope& scope);

    // a || b || c: Oracle's concatenation is associative, so a balanced tree of
    // ora_concat calls keeps long chains shallow.
    Typed concatenation(const Expr& e, Scope& scope);

    // date + INTERVAL, INTERVAL + date, date - INTERVAL, INTERVAL +/- INTERVAL.
    // An INTERVAL literal, NUMTODSINTERVAL / NUMTOYMINTERVAL of an amount, or a
    // sum or difference of intervals.
    static bool isInterval(const Expr& e);

    // An interval standing alone, shown as Oracle shows its type; a literal as written.
    Typed intervalValue(const Expr& e, Scope& scope);

    struct IntervalAmount {
        bool yearToMonth = false;
        Typed amount;  // months, or days
    };

    IntervalAmount intervalAmount(const Expr& e, Scope& scope);

    // date + interval, interval + date, date - interval, interval +/- interval.
    Typed movedByInterval(const Expr& e, Scope& scope);

    Typed datetimeLiteral(const Expr& e) const;

    Typed cast(const Expr& e, Scope& scope);

    // EXTRACT of a datetime field: a DATE has YEAR, MONTH and DAY; HOUR, MINUTE
    // and SECOND need a TIMESTAMP (or a bind, whose type is not known here).
    Typed extract(const Expr& e, Scope& scope);

    Typed caseExpression(const Expr& e, Scope& scope);

    // ---- functions ----

    void arity(const Expr& e, size_t low, size_t high);

    std::string argumentList(const std::vector<Typed>& args, size_t from = 0);

    Typed call(const Expr& e, Scope& scope);

    std::optional<Typed> aggregate(const Expr& e, Scope& scope);

    // f(...) OVER (PARTITION BY ... ORDER BY ... frame), on SQLite's window functions.
    Typed analytic(const Expr& e, Scope& scope);

    // COUNT, SUM, AVG, MIN, MAX (DISTINCT x) OVER (PARTITION BY ...): SQLite's
    // windows take no DISTINCT.
    Typed distinctWindowAggregate(const std::string& f, Typed arg, int position);

    std::string partitionClause(const sql::Window& w, Scope& scope);
    std::string overClause(const sql::Window& w, Scope& scope);

    static std::string lowerAscii(std::string text);

    // LISTAGG([DISTINCT] value[, separator]) WITHIN GROUP (ORDER BY ...) through ora_listagg.
    Typed listAggregate(const Expr& e, Scope& scope);

    Typed decode(const Expr& e, std::vector<Typed>& args);
};

BackendStatement queryStatement(const sql::Query& q, const Catalogue& catalogue, const Registry& registry,
                                 const Dialect& dialect);

BackendStatement insertStatement(const sql::Insert& s, const Catalogue& catalogue, const Registry& registry,
                                 const Dialect& dialect);

BackendStatement updateStatement(const sql::Update& s, const Catalogue& catalogue, const Registry& registry,
                                 const Dialect& dialect);

BackendStatement deleteStatement(const sql::Delete& s, const Catalogue& catalogue, const Registry& registry,
                                 const Dialect& dialect);

}  // namespace engine::translation
