// The PL/SQL parser: blocks, declarations and statements. SQL statements and
// expressions are kept as token ranges, checked here by the SQL parser so that
// a syntax error in them names its line and column before anything runs.
#include "platform/engine/plsql_tree.h"

#include "platform/engine/ast.h"
#include "platform/engine/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/merge.h"
#include "platform/engine/plsql_text.h"

#include <algorithm>
#include <initializer_list>

namespace engine::plsql {

std::pair<int, int> Program::lineAndColumn(size_t token) const
{
    const size_t offset = std::min(static_cast<size_t>(tokens[std::min(token, tokens.size() - 1)].position), text.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, static_cast<int>(offset - lineStart) + 1};
}

namespace {

// Nested blocks, loops and IFs deeper than this would risk the runner's stack.
constexpr int maxNesting = 200;

using sql::TokenKind;

class Parser {
public:
    explicit Parser(Program& program) : p_(program), tokens_(program.tokens) {}

    void program()
    {
        if (at().is("DECLARE") || at().is("BEGIN"))
            p_.block = block();
        else
            fail("DECLARE BEGIN");
        accept(";");
        accept("/");
        if (at().kind != TokenKind::End)
            fail("end-of-file");
    }

private:
    Program& p_;
    std::vector<sql::Token>& tokens_;
    size_t pos_ = 0;
    int depth_ = 0;

    struct Nesting {
        explicit Nesting(Parser& parser) : p(parser)
        {
            if (++p.depth_ > maxNesting)
                p.error(p.pos_, "PLS-00123: program too large (blocks and statements nested more than " +
                                    std::to_string(maxNesting) + " levels deep)");
        }
        ~Nesting() { --p.depth_; }
        Parser& p;
    };

    const sql::Token& at() const { return tokens_[pos_]; }
    const sql::Token& peek(size_t ahead = 1) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    bool accept(const char* word)
    {
        if (!at().is(word))
            return false;
        ++pos_;
        return true;
    }
    void expect(const char* word)
    {
        if (!accept(word))
            fail(word);
    }

    [[noreturn]] void error(size_t token, const std::string& text) const
    {
        const auto [line, column] = p_.lineAndColumn(token);
        throw oraError(6550, "line " + std::to_string(line) + ", column " + std::to_string(column) + ":\n" + text,
                       tokens_[std::min(token, tokens_.size() - 1)].position);
    }

    [[noreturn]] void fail(const std::string& expected) const
    {
        const std::string found = at().kind == TokenKind::End ? "end-of-file" : at().text;
        error(pos_, "PLS-00103: Encountered the symbol \"" + found + "\" when expecting one of the following: " +
                        expected);
    }

    std::string name()
    {
        if (at().kind != TokenKind::Identifier && at().kind != TokenKind::QuotedIdentifier)
            fail("an identifier");
        return tokens_[pos_++].text;
    }

    std::vector<std::string> dottedName()
    {
        std::vector<std::string> parts{name()};
        while (at().is(".") && (peek().kind == TokenKind::Identifier || peek().kind == TokenKind::QuotedIdentifier)) {
            ++pos_;
            parts.push_back(name());
        }
        return parts;
    }

    int integer()
    {
        if (at().kind != TokenKind::Number || at().text.find_first_not_of("0123456789") != std::string::npos)
            fail("an integer");
        return std::stoi(tokens_[pos_++].text.substr(0, 9));
    }

    // `1..10` reads as 1, '.', '.10': the second dot is the range's own.
    bool acceptRange()
    {
        if (!at().is("."))
            return false;
        if (peek().is(".")) {
            pos_ += 2;
            return true;
        }
        sql::Token& next = tokens_[pos_ + 1];
        if (next.kind == TokenKind::Number && next.text[0] == '.' && next.position == at().position + 1) {
            next.text.erase(0, 1);
            ++next.position;
            ++pos_;
            return true;
        }
        return false;
    }

    bool atStop(std::initializer_list<const char*> stops) const
    {
        if (at().is(".") && (peek().is(".") || (peek().kind == TokenKind::Number && peek().text[0] == '.' &&
                                               peek().position == at().position + 1)))
            return std::any_of(stops.begin(), stops.end(), [](const char* s) { return std::string_view(s) == ".."; });
        return std::any_of(stops.begin(), stops.end(), [&](const char* s) { return at().is(s); });
    }

    // An expression up to one of `stops` outside parentheses and CASE … END.
    Fragment expression(std::initializer_list<const char*> stops, bool condition = false)
    {
        Fragment f{pos_, pos_};
        int parentheses = 0;
        int cases = 0;
        while (at().kind != TokenKind::End) {
            if (parentheses == 0 && cases == 0 && (at().is(";") || atStop(stops)))
                break;
            if (at().is("("))
                ++parentheses;
            else if (at().is(")") && --parentheses < 0)
                break;
            else if (at().is("CASE"))
                ++cases;
            else if (at().is("END") && cases > 0)
                --cases;
            ++pos_;
        }
        f.last = pos_;
        if (f.empty())
            fail("an expression");
        check({f}, condition ? "SELECT 1 FROM DUAL WHERE " : "SELECT ", condition ? "" : " FROM DUAL");
        return f;
    }

    // The SQL parser's verdict on the text of `pieces` (the MERGE reader's on a
    // MERGE); its error points into the block.
    void check(const std::vector<Fragment>& pieces, const std::string& before = {}, const std::string& after = {})
    {
        std::vector<size_t> offsets;  // where each token starts in the rendered text
        const std::string rendered = renderForCheck(p_, pieces, offsets);
        try {
            if (tokens_[pieces.front().first].is("MERGE"))
                parseMerge(rendered);
            else
                sql::parse(before + rendered + after);
        } catch (const DatabaseError& e) {
            std::vector<size_t> tokens;
            for (const Fragment& piece : pieces)
                for (size_t i = piece.first; i < piece.last; ++i)
                    tokens.push_back(i);
            const long at = static_cast<long>(e.position()) - static_cast<long>(before.size());
            size_t token = pieces.front().first;
            for (size_t i = 0; i < offsets.size() && i < tokens.size(); ++i)
                if (at >= 0 && offsets[i] <= static_cast<size_t>(at))
                    token = tokens[i];
            if (at >= static_cast<long>(rendered.size()))
                token = pieces.back().last;
            error(token, std::string("PL/SQL: ") + e.what());
        }
    }

    Block block()
    {
        Block b;
        if (accept("DECLARE"))
            while (!at().is("BEGIN"))
                declaration(b);
        expect("BEGIN");
        b.body = statements({"EXCEPTION", "END"});
        if (accept("EXCEPTION")) {
            while (at().is("WHEN")) {
                Handler h;
                h.position = pos_;
                ++pos_;
                do
                    h.exceptions.push_back(joined(dottedName()));
                while (accept("OR"));
                expect("THEN");
                h.body = statements({"WHEN", "END"});
                b.handlers.push_back(std::move(h));
            }
            if (b.handlers.empty())
                fail("WHEN");
        }
        expect("END");
        if (at().kind == TokenKind::Identifier && !at().is("END"))
            ++pos_;  // the block's label
        return b;
    }

    static std::string joined(const std::vector<std::string>& parts)
    {
        std::string out;
        for (const std::string& part : parts)
            out += (out.empty() ? "" : ".") + part;
        return out;
    }

    void declaration(Block& b)
    {
        if (at().kind == TokenKind::End)
            fail("BEGIN");
        if (accept("CURSOR")) {
            CursorDeclaration c;
            c.name = name();
            if (accept("(")) {
                do {
                    Variable parameter;
                    parameter.position = pos_;
                    parameter.name = name();
                    accept("IN");
                    parameter.type = type();
                    if (accept(":=") || accept("DEFAULT"))
                        parameter.initial = expression({",", ")"});
                    c.parameters.push_back(std::move(parameter));
                } while (accept(","));
                expect(")");
            }
            expect("IS");
            c.query = sqlUntil(";");
            check({c.query});
            b.cursors.push_back(std::move(c));
        } else if (accept("PRAGMA")) {
            expect("EXCEPTION_INIT");
            expect("(");
            ExceptionInit init;
            init.name = name();
            expect(",");
            const bool negative = accept("-");
            init.code = integer() * (negative ? -1 : 1);
            expect(")");
            b.exceptionInits.push_back(init);
        } else if (at().is("TYPE") || at().is("PROCEDURE") || at().is("FUNCTION") || at().is("SUBTYPE")) {
            error(pos_, "PLS-00999: implementation restriction: " + at().text + " declarations are not supported");
        } else {
            Variable v;
            v.position = pos_;
            v.name = name();
            if (accept("EXCEPTION")) {
                b.exceptions.push_back({v.name});
                expect(";");
                return;
            }
            v.constant = accept("CONSTANT");
            v.type = type();
            if (accept("NOT")) {
                expect("NULL");
                v.notNull = true;
            }
            if (accept(":=") || accept("DEFAULT"))
                v.initial = expression({});
            else if (v.constant || v.notNull)
                error(pos_, "PLS-00218: a variable declared NOT NULL must have an initialization assignment");
            b.variables.push_back(std::move(v));
        }
        expect(";");
    }

    TypeSpec type()
    {
        TypeSpec t;
        const size_t start = pos_;
        std::vector<std::string> words = dottedName();
        if (accept("%")) {
            if (accept("TYPE"))
                t.kind = TypeSpec::Kind::ColumnType;
            else if (accept("ROWTYPE"))
                t.kind = TypeSpec::Kind::RowType;
            else
                fail("TYPE ROWTYPE");
            t.anchor = std::move(words);
            return t;
        }
        const std::string& w = words.back();
        if (words.size() != 1)
            error(start, "PLS-00201: identifier '" + joined(words) + "' must be declared");
        if (w == "NUMBER" || w == "NUMERIC" || w == "DECIMAL" || w == "DEC") {
            if (accept("(")) {
                t.precision = at().is("*") ? (++pos_, 38) : integer();
                if (accept(",")) {
                    const bool negative = accept("-");
                    t.scale = integer() * (negative ? -1 : 1);
                }
                expect(")");
                t.integer = false;
            }
        } else if (w == "INTEGER" || w == "INT" || w == "SMALLINT" || w == "PLS_INTEGER" || w == "BINARY_INTEGER" ||
                   w == "NATURAL" || w == "POSITIVE" || w == "SIMPLE_INTEGER") {
            t.integer = true;
        } else if (w == "FLOAT" || w == "REAL" || w == "BINARY_DOUBLE" || w == "BINARY_FLOAT") {
            if (accept("(")) {
                integer();
                expect(")");
            }
        } else if (w == "VARCHAR2" || w == "VARCHAR" || w == "CHAR" || w == "NVARCHAR2" || w == "NCHAR" ||
                   w == "STRING" || w == "LONG" || w == "CLOB") {
            t.kind = TypeSpec::Kind::Text;
            if (accept("(")) {
                t.length = integer();
                if (!accept("CHAR"))
                    accept("BYTE");
                expect(")");
            }
        } else if (w == "DATE" || w == "TIMESTAMP") {
            t.kind = TypeSpec::Kind::Date;
            if (w == "TIMESTAMP" && accept("(")) {
                integer();
                expect(")");
            }
        } else if (w == "BOOLEAN") {
            t.kind = TypeSpec::Kind::Boolean;
        } else {
            error(start, "PLS-00201: identifier '" + w + "' must be declared");
        }
        return t;
    }

    // The tokens up to `end` outside parentheses (";" ends a statement, ")" a
    // cursor's query), which stays unread.
    Fragment sqlUntil(const char* end)
    {
        Fragment f{pos_, pos_};
        int parentheses = 0;
        while (at().kind != TokenKind::End && !(parentheses == 0 && at().is(end))) {
            if (at().is("("))
                ++parentheses;
            else if (at().is(")"))
                --parentheses;
            ++pos_;
        }
        f.last = pos_;
        return f;
    }

    Statements statements(std::initializer_list<const char*> ends)
    {
        Statements list;
        while (!std::any_of(ends.begin(), ends.end(), [&](const char* e) { return at().is(e); }) &&
               !(at().is("ELSIF") || at().is("ELSE") || at().kind == TokenKind::End))
            list.push_back(statement());
        if (list.empty())
            fail("a statement (NULL; for none)");
        return list;
    }

    std::string label()
    {
        if (!(at().is("<") && peek().is("<")))
            return {};
        pos_ += 2;
        std::string l = name();
        expect(">");
        expect(">");
        return l;
    }

    Statement statement()
    {
        Nesting nesting(*this);
        const std::string loopLabel = label();
        Statement s;
        s.position = pos_;
        s.label = loopLabel;
        const sql::Token& t = at();
        if (t.is("DECLARE") || t.is("BEGIN")) {
            s.kind = Statement::Kind::Block;
            s.block = std::make_unique<Block>(block());
        } else if (accept("NULL")) {
            s.kind = Statement::Kind::Null;
        } else if (accept("IF")) {
            s.kind = Statement::Kind::If;
            do {
                Branch b;
                b.condition = expression({"THEN"}, true);
                expect("THEN");
                b.body = statements({"END"});
                s.branches.push_back(std::move(b));
            } while (accept("ELSIF"));
            if (accept("ELSE")) {
                s.hasOtherwise = true;
                s.otherwise = statements({"END"});
            }
            expect("END");
            expect("IF");
        } else if (accept("CASE")) {
            s.kind = Statement::Kind::Case;
            if (!at().is("WHEN"))
                s.expression = expression({"WHEN"});
            while (accept("WHEN")) {
                Branch b;
                b.condition = expression({"THEN"}, s.expression.empty());
                expect("THEN");
                b.body = statements({"WHEN", "END"});
                s.branches.push_back(std::move(b));
            }
            if (s.branches.empty())
                fail("WHEN");
            if (accept("ELSE")) {
                s.hasOtherwise = true;
                s.otherwise = statements({"END"});
            }
            expect("END");
            expect("CASE");
        } else if (accept("LOOP")) {
            s.kind = Statement::Kind::Loop;
            loopBody(s);
        } else if (accept("WHILE")) {
            s.kind = Statement::Kind::While;
            s.expression = expression({"LOOP"}, true);
            expect("LOOP");
            loopBody(s);
        } else if (accept("FOR")) {
            forLoop(s);
        } else if (at().is("EXIT") || at().is("CONTINUE")) {
            s.kind = Statement::Kind::Exit;
            s.continues = next().text == "CONTINUE";
            if (at().kind == TokenKind::Identifier && !at().is("WHEN"))
                s.label = name();
            if (accept("WHEN"))
                s.expression = expression({}, true);
        } else if (accept("OPEN")) {
            s.kind = Statement::Kind::Open;
            s.name = name();
            s.arguments = arguments();
        } else if (accept("FETCH")) {
            s.kind = Statement::Kind::Fetch;
            s.name = name();
            expect("INTO");
            s.targets = targets();
        } else if (accept("CLOSE")) {
            s.kind = Statement::Kind::Close;
            s.name = name();
        } else if (accept("RETURN")) {
            s.kind = Statement::Kind::Return;
        } else if (accept("RAISE")) {
            s.kind = Statement::Kind::Raise;
            if (!at().is(";"))
                s.name = joined(dottedName());
        } else if (t.is("SELECT") || t.is("WITH")) {
            selectInto(s);
        } else if (t.is("INSERT") || t.is("UPDATE") || t.is("DELETE") || t.is("MERGE")) {
            s.kind = Statement::Kind::Sql;
            noteChangedObject();
            s.sql.push_back(sqlUntil(";"));
            check(s.sql);
        } else if ((t.is("COMMIT") || t.is("ROLLBACK")) && (peek().is(";") || (peek().is("WORK") && peek(2).is(";")))) {
            s.kind = t.is("COMMIT") ? Statement::Kind::Commit : Statement::Kind::Rollback;
            pos_ += peek().is("WORK") ? 2 : 1;
        } else if (t.is("COMMIT") || t.is("ROLLBACK") || t.is("SAVEPOINT")) {
            error(pos_, "PLS-00999: implementation restriction: savepoints are not supported inside a block");
        } else if (t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier) {
            assignmentOrCall(s);
        } else {
            fail("a statement");
        }
        expect(";");
        return s;
    }

    const sql::Token& next() { return tokens_[pos_++]; }

    // The table after INSERT INTO, UPDATE, DELETE [FROM] or MERGE INTO.
    void noteChangedObject()
    {
        if (!p_.changedObject.empty())
            return;
        size_t i = pos_ + 1;
        if (tokens_[i].is("INTO") || tokens_[i].is("FROM"))
            ++i;
        std::vector<std::string> table;
        while (tokens_[i].kind == TokenKind::Identifier || tokens_[i].kind == TokenKind::QuotedIdentifier) {
            table.push_back(tokens_[i].text);
            if (!tokens_[i + 1].is("."))
                break;
            i += 2;
        }
        if (!table.empty() && table.size() <= 2)
            p_.changedObject = qualifiedName(table);
    }

    void loopBody(Statement& s)
    {
        s.body = statements({"END"});
        expect("END");
        expect("LOOP");
        if (at().kind == TokenKind::Identifier)
            ++pos_;  // the loop's label repeated
    }

    void forLoop(Statement& s)
    {
        s.name = name();
        expect("IN");
        if (at().is("(") && (peek().is("SELECT") || peek().is("WITH"))) {
            s.kind = Statement::Kind::ForCursor;
            ++pos_;
            s.low = sqlUntil(")");
            check({s.low});
            expect(")");
        } else if ((at().kind == TokenKind::Identifier) && !at().is("REVERSE") &&
                   (peek().is("LOOP") || (peek().is("(") && isCursorCall()))) {
            s.kind = Statement::Kind::ForCursor;
            s.cursor = name();
            s.arguments = arguments();
        } else {
            s.kind = Statement::Kind::ForRange;
            s.reverse = accept("REVERSE");
            s.low = expression({".."});
            if (!acceptRange())
                fail("..");
            s.high = expression({"LOOP"});
        }
        expect("LOOP");
        loopBody(s);
    }

    // FOR r IN c(…) LOOP: a cursor's arguments end right before LOOP.
    bool isCursorCall()
    {
        int parentheses = 0;
        for (size_t i = pos_ + 1; i < tokens_.size(); ++i) {
            if (tokens_[i].is("("))
                ++parentheses;
            else if (tokens_[i].is(")") && --parentheses == 0)
                return tokens_[i + 1].is("LOOP");
        }
        return false;
    }

    std::vector<Fragment> arguments()
    {
        std::vector<Fragment> list;
        if (accept("(")) {
            if (!at().is(")"))
                do
                    list.push_back(expression({",", ")"}));
                while (accept(","));
            expect(")");
        }
        return list;
    }

    Target target()
    {
        Target t;
        t.position = pos_;
        t.name = name();
        if (at().is(".") && peek().kind != TokenKind::End) {
            ++pos_;
            t.field = name();
        }
        return t;
    }

    std::vector<Target> targets()
    {
        std::vector<Target> list{target()};
        while (accept(","))
            list.push_back(target());
        return list;
    }

    void selectInto(Statement& s)
    {
        s.kind = Statement::Kind::Sql;
        Fragment head{pos_, pos_};
        int parentheses = 0;
        while (at().kind != TokenKind::End && !at().is(";") && !(parentheses == 0 && at().is("INTO"))) {
            if (at().is("("))
                ++parentheses;
            else if (at().is(")"))
                --parentheses;
            ++pos_;
        }
        if (!at().is("INTO"))
            error(head.first, "PLS-00428: an INTO clause is expected in this SELECT statement");
        head.last = pos_++;
        s.targets = targets();
        s.sql = {head, sqlUntil(";")};
        check(s.sql);
    }

    void assignmentOrCall(Statement& s)
    {
        const size_t start = pos_;
        std::vector<std::string> parts = dottedName();
        if (accept(":=")) {
            if (parts.size() > 2)
                error(start, "PLS-00201: identifier '" + joined(parts) + "' must be declared");
            s.kind = Statement::Kind::Assign;
            s.targets.push_back({parts[0], parts.size() == 2 ? parts[1] : std::string(), start});
            s.expression = expression({});
            return;
        }
        s.kind = Statement::Kind::Call;
        s.name = joined(parts);
        if (at().is("(") && peek().is(")"))
            pos_ += 2;
        else
            s.arguments = arguments();
    }
};

}  // namespace

std::shared_ptr<const Program> parseBlock(const std::string& text)
{
    auto program = std::make_shared<Program>();
    program->text = text;
    program->tokens = sql::tokenize(text);
    Parser(*program).program();
    return program;
}

}  // namespace engine::plsql
