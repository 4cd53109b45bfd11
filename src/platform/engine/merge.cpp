// MERGE: read into its parts, then run as the plain statements they make.
#include "platform/engine/merge.h"

#include "platform/engine/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/lexer.h"

#include "platform/engine/registry.h"
#include "platform/engine/session_impl.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <set>

namespace engine {
namespace {

using sql::TokenKind;

class MergeReader {
public:
    explicit MergeReader(const std::string& text) : text_(text), tokens_(sql::tokenize(text)) {}

    MergeStatement read()
    {
        MergeStatement m;
        expect("MERGE", 900, "invalid SQL statement");
        expect("INTO", 925, "missing INTO keyword");
        const size_t targetStart = pos_;
        sql::Name table = name();
        m.targetTable = qualifiedName(table, tokens_[targetStart].position);
        m.targetName = slice(targetStart, pos_);
        targetQualifiers_.insert(table.back());
        if (isAlias())
            targetQualifiers_.insert(tokens_[pos_++].text);
        m.target = slice(targetStart, pos_);
        expect("USING", 905, "missing keyword");
        const size_t sourceStart = pos_;
        if (accept("(")) {
            skipUntil({}, true);
            expect(")", 907, "missing right parenthesis");
        } else {
            name();
        }
        if (isAlias())
            ++pos_;
        m.source = slice(sourceStart, pos_);
        expect("ON", 969, "missing ON keyword");
        expect("(", 906, "missing left parenthesis");
        m.condition = part({}, true);
        expect(")", 907, "missing right parenthesis");
        bool matched = false;
        bool notMatched = false;
        while (accept("WHEN")) {
            if (accept("NOT")) {
                expect("MATCHED", 905, "missing keyword");
                if (notMatched)
                    fail(905, "missing keyword");
                notMatched = true;
                insert(m);
            } else {
                expect("MATCHED", 905, "missing keyword");
                if (matched)
                    fail(905, "missing keyword");
                matched = true;
                update(m);
            }
        }
        if (!matched && !notMatched)
            fail(905, "missing keyword");
        accept(";");
        if (at().kind != TokenKind::End)
            fail(933, "SQL command not properly ended");
        for (const MergeStatement::Assignment& a : m.assignments)
            if (inCondition(a.column))
                throw oraError(38104, "Columns referenced in the ON Clause cannot be updated: \"" + a.column + "\"");
        return m;
    }

private:
    const std::string& text_;
    std::vector<sql::Token> tokens_;
    size_t pos_ = 0;
    size_t conditionFirst_ = 0, conditionLast_ = 0;  // the ON condition's tokens
    std::set<std::string> targetQualifiers_;         // the target's name and alias

    const sql::Token& at() const { return tokens_[pos_]; }
    bool accept(const char* word)
    {
        if (!at().is(word))
            return false;
        ++pos_;
        return true;
    }
    [[noreturn]] void fail(int code, const char* message) const { throw oraError(code, message, at().position); }
    void expect(const char* word, int code, const char* message)
    {
        if (!accept(word))
            fail(code, message);
    }

    bool isAlias() const
    {
        static const char* const keywords[] = {"USING", "ON", "WHEN", "SET", "WHERE"};
        return (at().kind == TokenKind::Identifier || at().kind == TokenKind::QuotedIdentifier) &&
               std::none_of(std::begin(keywords), std::end(keywords), [&](const char* k) { return at().is(k); });
    }

    sql::Name name()
    {
        sql::Name parts;
        do {
            if (at().kind != TokenKind::Identifier && at().kind != TokenKind::QuotedIdentifier)
                fail(903, "invalid table name");
            parts.push_back(tokens_[pos_++].text);
        } while (accept("."));
        return parts;
    }

    std::string slice(size_t first, size_t last) const
    {
        if (first >= last)
            return {};
        return text_.substr(tokens_[first].position, tokens_[last - 1].end - tokens_[first].position);
    }

    // Moves to the next of `stops` (or to ';', or to a ')' closing what the
    // part is inside) outside parentheses.
    void skipUntil(std::initializer_list<const char*> stops, bool insideParentheses = false)
    {
        int depth = 0;
        while (at().kind != TokenKind::End) {
            if (depth == 0 && (at().is(";") || std::any_of(stops.begin(), stops.end(), [&](const char* s) { return at().is(s); })))
                break;
            if (at().is("("))
                ++depth;
            else if (at().is(")") && --depth < 0 && insideParentheses)
                break;
            ++pos_;
        }
    }

    std::string part(std::initializer_list<const char*> stops, bool insideParentheses = false)
    {
        const size_t first = pos_;
        skipUntil(stops, insideParentheses);
        if (first == pos_)
            fail(936, "missing expression");
        if (insideParentheses) {
            conditionFirst_ = first;
            conditionLast_ = pos_;
        }
        return slice(first, pos_);
    }

    void update(MergeStatement& m)
    {
        expect("THEN", 905, "missing keyword");
        expect("UPDATE", 905, "missing keyword");
        expect("SET", 971, "missing SET keyword");
        do {
            sql::Name column = name();
            expect("=", 927, "missing equal sign");
            m.assignments.push_back({column.back(), part({",", "WHERE", "DELETE", "WHEN"})});
        } while (accept(","));
        if (accept("WHERE"))
            m.updateWhere = part({"DELETE", "WHEN"});
        if (accept("DELETE")) {
            expect("WHERE", 905, "missing keyword");
            m.deleteWhere = part({"WHEN"});
        }
    }

    void insert(MergeStatement& m)
    {
        expect("THEN", 905, "missing keyword");
        expect("INSERT", 905, "missing keyword");
        m.inserts = true;
        if (accept("(")) {
            do
                m.insertColumns.push_back(name().back());
            while (accept(","));
            expect(")", 907, "missing right parenthesis");
        }
        expect("VALUES", 926, "missing VALUES keyword");
        expect("(", 906, "missing left parenthesis");
        do
            m.insertValues.push_back(part({","}, true));
        while (accept(","));
        expect(")", 907, "missing right parenthesis");
        if (accept("WHERE"))
            m.insertWhere = part({"WHEN"});
    }

    // Whether the ON condition names the target's `column` (bare or after the target's alias or name).
    bool inCondition(const std::string& column) const
    {
        for (size_t i = conditionFirst_; i < conditionLast_; ++i) {
            if (tokens_[i].text != column || tokens_[i].kind == TokenKind::String)
                continue;
            if (i == 0 || !tokens_[i - 1].is("."))
                return true;
            if (i >= 2 && targetQualifiers_.count(tokens_[i - 2].text))
                return true;
        }
        return false;
    }
};

}  // namespace

bool startsMerge(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text.size() - first < 6)
        return false;
    std::string word = upperAscii(text.substr(first, 5));
    return word == "MERGE" && !std::isalnum(static_cast<unsigned char>(text[first + 5])) && text[first + 5] != '_';
}

MergeStatement parseMerge(const std::string& text)
{
    return MergeReader(text).read();
}

namespace {

std::string andAlso(const std::string& condition, const std::string& more)
{
    return more.empty() ? condition : condition + " AND (" + more + ")";
}

}  // namespace

// The rows to insert are read before anything changes, as Oracle decides at
// the start which source rows match; each target row may match one source
// row only, so each UPDATE subquery finds one value.
std::int64_t runMerge(Session::Impl& session, const MergeStatement& m, const Parameters& parameters)
{
    Session& run = *session.owner;
    const std::string matching = "SELECT 1 FROM " + m.source + " WHERE " + andAlso(m.condition, m.updateWhere);
    std::vector<std::vector<Value>> inserted;
    if (m.inserts) {
        std::string values;
        for (const std::string& v : m.insertValues)
            values += (values.empty() ? "" : ", ") + v;
        const std::string unmatched = "SELECT " + values + " FROM " + m.source + " WHERE NOT EXISTS (SELECT 1 FROM " +
                                      m.target + " WHERE " + m.condition + ")" +
                                      (m.insertWhere.empty() ? "" : " AND (" + m.insertWhere + ")");
        auto rows = run.execute(unmatched, parameters);
        for (std::vector<Value> row; rows->fetch(row);)
            inserted.push_back(row);
    }
    std::int64_t merged = 0;
    if (!m.assignments.empty()) {
        const std::string twice = "SELECT 1 FROM " + m.target + " WHERE (SELECT COUNT(*) FROM " + m.source + " WHERE " +
                                  andAlso(m.condition, m.updateWhere) + ") > 1";
        std::vector<Value> row;
        if (run.execute(twice, parameters)->fetch(row))
            throw oraError(30926, "unable to get a stable set of rows in the source tables");
        std::string update = "UPDATE " + m.target + " SET ";
        for (size_t i = 0; i < m.assignments.size(); ++i)
            update += (i ? ", " : "") + m.assignments[i].column + " = (SELECT " + m.assignments[i].value + " FROM " +
                      m.source + " WHERE " + andAlso(m.condition, m.updateWhere) + ")";
        run.execute(update + " WHERE EXISTS (" + matching + ")", parameters);
        merged += run.rowsAffected();
        if (!m.deleteWhere.empty())
            run.execute("DELETE FROM " + m.target + " WHERE EXISTS (" + matching + " AND (" + m.deleteWhere + "))",
                        parameters);
    }
    if (!inserted.empty()) {
        std::string columns, markers;
        for (size_t i = 0; i < m.insertColumns.size(); ++i)
            columns += (i ? ", " : "") + m.insertColumns[i];
        for (size_t i = 0; i < m.insertValues.size(); ++i)
            markers += (i ? ", :MERGE#" : ":MERGE#") + std::to_string(i + 1);
        const std::string insert = "INSERT INTO " + m.targetName + (columns.empty() ? "" : " (" + columns + ")") +
                                   " VALUES (" + markers + ")";
        for (const std::vector<Value>& row : inserted) {
            Parameters values = parameters;
            for (size_t i = 0; i < row.size(); ++i)
                values.emplace_back("MERGE#" + std::to_string(i + 1), row[i]);
            run.execute(insert, values);
            ++merged;
        }
    }
    return merged;
}

}  // namespace engine
