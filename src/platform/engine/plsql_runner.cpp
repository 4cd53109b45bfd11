// The PL/SQL runner. Expressions go to the back-end as `SELECT expr FROM DUAL`
// (conditions as a CASE giving 1, 0 or NULL), so the block computes with the
// same Oracle functions and NULL rules as its SQL statements; only literals and
// lone variables are read here. Booleans, which SQL lacks, are bound as 1 or 0.
#include "platform/engine/plsql_runner.h"

#include "platform/engine/functions/decimal.h"
#include "platform/engine/functions/oracle_values.h"
#include "platform/engine/plsql_text.h"
#include "platform/engine/plsql_values.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <set>

namespace engine::plsql {
namespace {

using sql::TokenKind;

struct Slot {
    TypeSpec type;  // never anchored: Number, Text, Date, Boolean or RowType (a record)
    bool constant = false;
    bool notNull = false;
    Value value;
    std::vector<std::string> fields;  // a record's; empty until a cursor's first FETCH fills it
    std::vector<TypeSpec> fieldTypes;  // a table's row; empty: values kept as read
    std::vector<Value> fieldValues;

    bool record() const { return type.kind == TypeSpec::Kind::RowType; }
};

struct CursorState {
    const CursorDeclaration* declaration = nullptr;
    bool open = false;
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;  // read whole at OPEN, as Oracle's read consistency sees them
    size_t next = 0;
    std::optional<bool> found;  // none before the first FETCH
    std::int64_t count = 0;
};

struct UserException {
    std::string name;
    int code = 0;  // PRAGMA EXCEPTION_INIT's, positive; 0 when none
};

struct Frame {
    std::map<std::string, Slot> variables;
    std::map<std::string, CursorState> cursors;
    std::map<std::string, UserException> exceptions;
};

// An exception on its way out of the statements that raised it.
struct Raised {
    int code = 0;  // the ORA code, positive; 0 for a user exception without one
    std::string message;
    const UserException* user = nullptr;
    size_t position = 0;  // the token of the statement that raised it
};

struct PlsqlException {
    Raised raised;
};

// A cancel or the time limit: no handler may keep the block going.
struct Interrupted {
    DatabaseError error;
};

enum class Flow { Next, Exit, Continue, Return };

struct Predefined {
    const char* name;
    int code;
};

constexpr Predefined predefinedExceptions[] = {
    {"NO_DATA_FOUND", 1403},     {"TOO_MANY_ROWS", 1422},   {"ZERO_DIVIDE", 1476},   {"VALUE_ERROR", 6502},
    {"DUP_VAL_ON_INDEX", 1},     {"INVALID_NUMBER", 1722},  {"INVALID_CURSOR", 1001}, {"CURSOR_ALREADY_OPEN", 6511},
    {"CASE_NOT_FOUND", 6592},    {"LOGIN_DENIED", 1017},    {"TIMEOUT_ON_RESOURCE", 51},
    {"PROGRAM_ERROR", 6501},     {"STORAGE_ERROR", 6500},
};

std::optional<int> predefinedCode(const std::string& name)
{
    for (const Predefined& p : predefinedExceptions)
        if (name == p.name || name == std::string("STANDARD.") + p.name)
            return p.code;
    return std::nullopt;
}

std::string oraText(int code, const std::string& text)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix + text;
}

// What Oracle says for an exception raised by name.
std::string messageOf(int code)
{
    switch (code) {
    case 1403: return oraText(code, "no data found");
    case 1422: return oraText(code, "exact fetch returns more than requested number of rows");
    case 1476: return oraText(code, "divisor is equal to zero");
    case 6502: return oraText(code, "PL/SQL: numeric or value error");
    case 1: return oraText(code, "unique constraint violated");
    case 1722: return oraText(code, "invalid number");
    case 1001: return oraText(code, "invalid cursor");
    case 6511: return oraText(code, "PL/SQL: cursor already open");
    case 6592: return oraText(code, "CASE not found while executing CASE statement");
    default: return oraText(code, "");
    }
}

Raised raisedOf(int code, std::string message = {})
{
    return Raised{code, message.empty() ? messageOf(code) : std::move(message), nullptr, 0};
}

[[noreturn]] void raise(int code, std::string message = {}) { throw PlsqlException{raisedOf(code, std::move(message))}; }

// A fault Oracle finds when it compiles the block.
[[noreturn]] void compileError(const std::string& text) { throw oraError(6550, text); }

class Runner {
public:
    Runner(Session::Impl& session, const Program& program, const Parameters& parameters,
           const EndTransaction& endTransaction)
        : session_(session), program_(program), tokens_(program.tokens), callerParameters_(parameters),
          endTransaction_(endTransaction), started_(std::chrono::steady_clock::now())
    {}

    std::int64_t run()
    {
        session_.cancelRequested = false;
        try {
            const Flow flow = block(program_.block);
            if (flow == Flow::Exit || flow == Flow::Continue)  // with no loop of its label around it
                compileError(exitLabel_.empty()
                                 ? "PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop"
                                 : "PLS-00373: EXIT/CONTINUE label '" + exitLabel_ + "' must label a LOOP statement");
        } catch (const PlsqlException& e) {
            throw unhandled(e.raised);
        } catch (const Interrupted& e) {
            throw e.error;
        }
        return written_;
    }

private:
    Session::Impl& session_;
    const Program& program_;
    const std::vector<sql::Token>& tokens_;
    const Parameters& callerParameters_;
    const EndTransaction& endTransaction_;
    std::chrono::steady_clock::time_point started_;
    std::deque<Frame> frames_;
    std::vector<Raised> handling_;  // innermost last: what SQLCODE, SQLERRM and RAISE; see
    std::string exitLabel_;
    std::int64_t written_ = 0;
    std::optional<std::int64_t> sqlRowCount_;  // none before the first SQL statement
    Parameters binds_;                         // of the text being written

    DatabaseError unhandled(const Raised& r) const
    {
        const bool plainUser = r.user && r.code == 0;
        const int code = plainUser ? 6510 : r.code;
        const std::string text = plainUser ? oraText(6510, "PL/SQL: unhandled user-defined exception") : r.message;
        const int line = program_.lineAndColumn(r.position).first;
        return DatabaseError(text + "\nORA-06512: at line " + std::to_string(line), code, {},
                             tokens_[r.position].position);
    }

    // ---- scopes ----

    Slot* findVariable(const std::string& name)
    {
        for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame)
            if (auto it = frame->variables.find(name); it != frame->variables.end())
                return &it->second;
        return nullptr;
    }

    CursorState* findCursor(const std::string& name)
    {
        for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame)
            if (auto it = frame->cursors.find(name); it != frame->cursors.end())
                return &it->second;
        return nullptr;
    }

    const UserException* findException(const std::string& name)
    {
        for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame)
            if (auto it = frame->exceptions.find(name); it != frame->exceptions.end())
                return &it->second;
        return nullptr;
    }

    struct FramePush {
        explicit FramePush(std::deque<Frame>& f) : frames(f) { frames.emplace_back(); }
        ~FramePush() { frames.pop_back(); }
        std::deque<Frame>& frames;
    };

    // ---- blocks and statements ----

    Flow block(const Block& b)
    {
        FramePush push(frames_);
        declare(b);  // what fails here leaves the block: its own handlers do not see it
        for (const Handler& h : b.handlers)
            for (const std::string& name : h.exceptions)
                if (name != "OTHERS" && !findException(name) && !predefinedCode(name))
                    compileError(atLine(h.position + 1) + "PLS-00201: identifier '" + name + "' must be declared");
        try {
            return statements(b.body);
        } catch (const PlsqlException& e) {
            const Handler* handler = handlerFor(b, e.raised);
            if (!handler)
                throw;
            handling_.push_back(e.raised);
            struct Pop {
                std::vector<Raised>& list;
                ~Pop() { list.pop_back(); }
            } pop{handling_};
            return statements(handler->body);
        }
    }

    const Handler* handlerFor(const Block& b, const Raised& r)
    {
        for (const Handler& h : b.handlers)
            for (const std::string& name : h.exceptions) {
                if (name == "OTHERS")
                    return &h;
                if (const UserException* user = findException(name)) {
                    if (user == r.user || (user->code != 0 && user->code == r.code))
                        return &h;
                } else if (predefinedCode(name) == r.code) {
                    return &h;
                }
            }
        return nullptr;
    }

    void declare(const Block& b)
    {
        Frame& frame = frames_.back();
        for (const ExceptionDeclaration& e : b.exceptions)
            frame.exceptions[e.name] = UserException{e.name, 0};
        for (const ExceptionInit& init : b.exceptionInits) {
            auto it = frame.exceptions.find(init.name);
            if (it == frame.exceptions.end())
                compileError("PLS-00109: unknown exception name '" + init.name + "' in PRAGMA EXCEPTION_INIT");
            if (init.code >= 0 && init.code != 100)
                compileError("PLS-00701: illegal ORACLE error number " + std::to_string(init.code) +
                             " for PRAGMA EXCEPTION_INIT");
            it->second.code = init.code == 100 ? 1403 : -init.code;
        }
        for (const CursorDeclaration& c : b.cursors)
            frame.cursors[c.name].declaration = &c;
        for (const Variable& v : b.variables) {
            Slot slot = slotOf(v.type);
            slot.notNull = v.notNull;
            if (!v.initial.empty())
                assign(slot, slot.type.kind == TypeSpec::Kind::Boolean ? condition(v.initial) : evaluate(v.initial));
            slot.constant = v.constant;
            frame.variables[v.name] = std::move(slot);
        }
    }

    Flow statements(const Statements& list)
    {
        for (const Statement& s : list)
            if (Flow flow = statement(s); flow != Flow::Next)
                return flow;
        return Flow::Next;
    }

    void checkInterrupt()
    {
        if (session_.cancelRequested.exchange(false))
            throw Interrupted{oraError(1013, "user requested cancel of current operation")};
        const auto limit = session_.callTimeLimit;
        if (limit.count() > 0 && std::chrono::steady_clock::now() - started_ > limit)
            throw Interrupted{oraError(40, "active time limit exceeded - call aborted")};
    }

    Flow statement(const Statement& s)
    {
        checkInterrupt();
        try {
            return execute(s);
        } catch (PlsqlException& e) {
            if (e.raised.position == 0)
                e.raised.position = s.position;
            throw;
        } catch (const DatabaseError& e) {
            if (e.code() == 6550)
                throw;  // found as Oracle finds it before the block runs
            Raised r{e.code(), e.what(), nullptr, s.position};
            throw PlsqlException{std::move(r)};
        } catch (const OracleError& e) {
            throw PlsqlException{Raised{oraCodeOf(e.what()), e.what(), nullptr, s.position}};
        }
    }

    Flow execute(const Statement& s)
    {
        switch (s.kind) {
        case Statement::Kind::Null:
            return Flow::Next;
        case Statement::Kind::Assign: {
            const Target& t = s.targets[0];
            const bool boolean = slotFor(t).type.kind == TypeSpec::Kind::Boolean && t.field.empty();
            const Value value = boolean ? condition(s.expression) : evaluate(s.expression);
            assignTarget(t, value);
            return Flow::Next;
        }
        case Statement::Kind::If:
            for (const Branch& b : s.branches)
                if (condition(b.condition) == Value{std::int64_t{1}})
                    return statements(b.body);
            return s.hasOtherwise ? statements(s.otherwise) : Flow::Next;
        case Statement::Kind::Case:
            return caseStatement(s);
        case Statement::Kind::Loop:
            return loop(s, [] { return true; }, [] {});
        case Statement::Kind::While:
            return loop(s, [&] { return condition(s.expression) == Value{std::int64_t{1}}; }, [] {});
        case Statement::Kind::ForRange:
            return forRange(s);
        case Statement::Kind::ForCursor:
            return forCursor(s);
        case Statement::Kind::Exit:
            if (!s.expression.empty() && condition(s.expression) != Value{std::int64_t{1}})
                return Flow::Next;
            exitLabel_ = s.label;
            return s.continues ? Flow::Continue : Flow::Exit;
        case Statement::Kind::Sql:
            runSql(s);
            return Flow::Next;
        case Statement::Kind::Call:
            call(s);
            return Flow::Next;
        case Statement::Kind::Open:
            open(cursorNamed(s.name), s.arguments);
            return Flow::Next;
        case Statement::Kind::Fetch:
            fetch(cursorNamed(s.name), s.targets);
            return Flow::Next;
        case Statement::Kind::Close:
            close(cursorNamed(s.name));
            return Flow::Next;
        case Statement::Kind::Raise:
            raiseNamed(s.name);
        case Statement::Kind::Commit:
        case Statement::Kind::Rollback:
            endTransaction_(s.kind == Statement::Kind::Commit);
            return Flow::Next;
        case Statement::Kind::Return:
            return Flow::Return;
        case Statement::Kind::Block:
            return block(*s.block);
        }
        return Flow::Next;
    }

    Flow caseStatement(const Statement& s)
    {
        const Value selector = s.expression.empty() ? Value{} : evaluate(s.expression);
        for (const Branch& b : s.branches) {
            const bool match = s.expression.empty() ? condition(b.condition) == Value{std::int64_t{1}}
                                                    : sameValue(selector, evaluate(b.condition));
            if (match)
                return statements(b.body);
        }
        if (!s.hasOtherwise)
            raise(6592);
        return statements(s.otherwise);
    }

    // How a loop ends after its body: EXIT and CONTINUE without a label, or
    // with this loop's, are its own; others leave it for an outer loop.
    template <typename Again, typename Step>
    Flow loop(const Statement& s, Again again, Step step)
    {
        while (again()) {
            const Flow flow = statements(s.body);
            if (flow != Flow::Next) {
                if (flow == Flow::Return || (!exitLabel_.empty() && exitLabel_ != s.label))
                    return flow;
                exitLabel_.clear();
                if (flow == Flow::Exit)
                    break;
            }
            step();
        }
        return Flow::Next;
    }

    Flow forRange(const Statement& s)
    {
        const auto bound = [&](const Fragment& f) {
            const Value v = evaluate(f);
            if (std::holds_alternative<std::monostate>(v))
                raise(6502, oraText(6502, "PL/SQL: numeric or value error: NULL value in FOR loop bound"));
            return std::llround(numberOf(v));
        };
        const std::int64_t low = bound(s.low);
        const std::int64_t high = bound(s.high);
        FramePush push(frames_);
        Slot& index = frames_.back().variables[s.name];
        index.type.integer = true;
        index.constant = true;
        std::int64_t i = s.reverse ? high : low;
        return loop(
            s,
            [&] {
                index.value = i;
                return s.reverse ? i >= low : i <= high;
            },
            [&] { s.reverse ? --i : ++i; });
    }

    Flow forCursor(const Statement& s)
    {
        CursorState inPlace;
        CursorState& cursor = s.cursor.empty() ? inPlace : cursorNamed(s.cursor);
        if (s.cursor.empty())
            openQuery(cursor, {s.low});
        else
            open(cursor, s.arguments);
        struct Closing {
            CursorState& cursor;
            ~Closing()
            {
                cursor.open = false;
                cursor.rows.clear();
            }
        } closing{cursor};
        FramePush push(frames_);
        Slot& record = frames_.back().variables[s.name];
        record.type.kind = TypeSpec::Kind::RowType;
        record.fields = cursor.columns;
        return loop(s, [&] { return fetchRow(cursor, record); }, [] {});
    }

    // ---- values ----

    Slot& slotNamed(const std::string& name, size_t position)
    {
        Slot* slot = findVariable(name);
        if (!slot)
            compileError(atLine(position) + "PLS-00201: identifier '" + name + "' must be declared");
        return *slot;
    }

    std::string atLine(size_t position) const
    {
        const auto [line, column] = program_.lineAndColumn(position);
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ":\n";
    }

    Slot& slotFor(const Target& t) { return slotNamed(t.name, t.position); }

    void assignTarget(const Target& t, const Value& value)
    {
        Slot& slot = slotFor(t);
        if (slot.constant)
            compileError(atLine(t.position) + "PLS-00363: expression '" + t.name +
                         "' cannot be used as an assignment target");
        if (t.field.empty()) {
            if (slot.record())
                compileError(atLine(t.position) + "PLS-00382: expression is of wrong type");
            assign(slot, value);
            return;
        }
        const size_t field = fieldIndex(slot, t.name, t.field, t.position);
        slot.fieldValues[field] =
            slot.fieldTypes.empty() ? value : converted(value, slot.fieldTypes[field], false, nls());
    }

    size_t fieldIndex(const Slot& slot, const std::string& name, const std::string& field, size_t position)
    {
        if (slot.record())
            for (size_t i = 0; i < slot.fields.size(); ++i)
                if (slot.fields[i] == field)
                    return i;
        compileError(atLine(position) + "PLS-00302: component '" + field + "' must be declared" +
                     (slot.record() ? "" : " (" + name + " is not a record)"));
    }

    Nls nls() const { return Nls{session_.dateFormat(), std::floor(session_.statementNow)}; }

    void assign(Slot& slot, const Value& value)
    {
        slot.value = converted(value, slot.type, slot.notNull, nls());
    }

    Slot slotOf(const TypeSpec& declared)
    {
        Slot slot;
        slot.type = declared;
        if (declared.kind == TypeSpec::Kind::ColumnType) {
            if (declared.anchor.size() == 1) {
                Slot* other = findVariable(declared.anchor[0]);
                if (!other)
                    compileError("PLS-00201: identifier '" + declared.anchor[0] + "' must be declared");
                slot = slotOf(other->type);
                slot.fields = other->fields;
                slot.fieldTypes = other->fieldTypes;
                slot.fieldValues.assign(slot.fields.size(), Value{});
                return slot;
            }
            sql::Name table(declared.anchor.begin(), declared.anchor.end() - 1);
            slot.type = columnType(table, declared.anchor.back());
        } else if (declared.kind == TypeSpec::Kind::RowType) {
            if (declared.anchor.size() == 1 && findCursor(declared.anchor[0]))
                return slot;  // takes the cursor's columns at its first FETCH
            for (const CatalogueColumn& c : tableColumns(declared.anchor)) {
                slot.fields.push_back(c.name);
                slot.fieldTypes.push_back(typeOf(c));
            }
            slot.fieldValues.assign(slot.fields.size(), Value{});
        }
        return slot;
    }

    std::vector<CatalogueColumn> tableColumns(const sql::Name& table)
    {
        std::string qualified;
        try {
            qualified = qualifiedName(table);
        } catch (const DatabaseError&) {
        }
        std::lock_guard lock(session_.shared.mutex);
        const CatalogueTable* t =
            qualified.empty() ? nullptr : session_.shared.visibleCatalogue(session_.rights).table(qualified);
        if (!t) {
            std::string written;
            for (const std::string& part : table)
                written += (written.empty() ? "" : ".") + part;
            compileError("PLS-00201: identifier '" + written + "' must be declared");
        }
        return t->columns;
    }

    static TypeSpec typeOf(const CatalogueColumn& c)
    {
        TypeSpec t;
        if (c.type == SqlType::Text) {
            t.kind = TypeSpec::Kind::Text;
            t.length = c.length;
        } else if (c.type == SqlType::Date) {
            t.kind = TypeSpec::Kind::Date;
        } else {
            t.precision = c.precision;
            t.scale = c.scale;
        }
        return t;
    }

    TypeSpec columnType(const sql::Name& table, const std::string& column)
    {
        for (const CatalogueColumn& c : tableColumns(table))
            if (c.name == column)
                return typeOf(c);
        compileError("PLS-00302: component '" + column + "' must be declared");
    }

    // ---- writing SQL text ----

    std::string bind(const Value& value)
    {
        const std::string name = "PLSQL#" + std::to_string(binds_.size() + 1);
        binds_.emplace_back(name, value);
        return ":" + name;
    }

    // A bind whose type the SQL sees, as a literal's would be: numbers and
    // dates go as their exact text, read back by TO_NUMBER and TO_DATE.
    std::string typedBind(const Value& value, TypeSpec::Kind declared = TypeSpec::Kind::Text)
    {
        const bool number = std::holds_alternative<double>(value) || std::holds_alternative<std::int64_t>(value);
        const bool date = std::holds_alternative<DateTimeValue>(value);
        const bool null = std::holds_alternative<std::monostate>(value);
        if (number || (null && declared == TypeSpec::Kind::Number))
            return "TO_NUMBER(" + bind(null ? value : Value{textOf(value, {})}) + ")";
        if (date || (null && declared == TypeSpec::Kind::Date))
            return "TO_DATE(" + bind(null ? value : Value{formatDate(std::get<DateTimeValue>(value).days, dateTimeFormat)}) +
                   ", '" + std::string(dateTimeFormat) + "')";
        return bind(value);
    }

    static constexpr std::string_view dateTimeFormat = "YYYY-MM-DD HH24:MI:SS";

    std::string boolean(const Value& value) { return "(" + typedBind(value, TypeSpec::Kind::Number) + " = 1)"; }

    Value attribute(size_t i)
    {
        const std::string& name = tokens_[i].text;
        const std::string& what = tokens_[i + 2].text;
        const auto truth = [](std::optional<bool> b) { return b ? Value{std::int64_t{*b ? 1 : 0}} : Value{}; };
        if (name == "SQL") {
            const std::optional<bool> found =
                sqlRowCount_ ? std::optional<bool>(*sqlRowCount_ > 0) : std::nullopt;
            if (what == "ROWCOUNT")
                return sqlRowCount_ ? Value{*sqlRowCount_} : Value{};
            if (what == "FOUND")
                return truth(found);
            if (what == "NOTFOUND")
                return truth(found ? std::optional<bool>(!*found) : std::nullopt);
            if (what == "ISOPEN")
                return std::int64_t{0};
        } else if (CursorState* c = findCursor(name)) {
            if (what == "ISOPEN")
                return std::int64_t{c->open ? 1 : 0};
            if (!c->open)
                raise(1001);
            if (what == "ROWCOUNT")
                return c->count;
            if (what == "FOUND")
                return truth(c->found);
            if (what == "NOTFOUND")
                return truth(c->found ? std::optional<bool>(!*c->found) : std::nullopt);
        } else {
            compileError(atLine(i) + "PLS-00201: identifier '" + name + "' must be declared");
        }
        compileError(atLine(i + 2) + "PLS-00208: identifier '" + what + "' is not a legal cursor attribute");
    }

    bool isBooleanAttribute(size_t i) const
    {
        const std::string& what = tokens_[i + 2].text;
        return what == "FOUND" || what == "NOTFOUND" || what == "ISOPEN";
    }

    Value sqlCode() const
    {
        if (handling_.empty())
            return std::int64_t{0};
        const Raised& r = handling_.back();
        if (r.user && r.code == 0)
            return std::int64_t{1};
        return std::int64_t{r.code == 1403 ? 100 : -r.code};
    }

    Value sqlErrorMessage() const
    {
        if (handling_.empty())
            return std::string("ORA-0000: normal, successful completion");
        const Raised& r = handling_.back();
        return r.user && r.code == 0 ? std::string("User-Defined Exception") : r.message;
    }

    // What stands for tokens[i] in the SQL text: a variable's or attribute's
    // bind, TRUE and FALSE as conditions. `columns`: names the statement's
    // tables have, which win over variables as in Oracle.
    std::optional<std::string> replacement(size_t i, size_t& last, const std::set<std::string>* columns)
    {
        const sql::Token& t = tokens_[i];
        if (t.kind != TokenKind::Identifier && t.kind != TokenKind::QuotedIdentifier)
            return std::nullopt;
        if (i > 0 && tokens_[i - 1].is("."))
            return std::nullopt;  // a part of a qualified name
        if (isAttribute(program_, i)) {
            last = i + 3;
            const Value v = attribute(i);
            return isBooleanAttribute(i) ? boolean(v) : typedBind(v, TypeSpec::Kind::Number);
        }
        const sql::Token& after = tokens_[i + 1];
        if (after.is("(") || (i > 0 && tokens_[i - 1].is("AS")))
            return std::nullopt;
        Slot* slot = findVariable(t.text);
        if (!slot) {
            if (t.kind != TokenKind::Identifier)
                return std::nullopt;
            if (t.text == "TRUE" || t.text == "FALSE")
                return t.text == "TRUE" ? "(1 = 1)" : "(1 = 0)";
            if (t.text == "SQLCODE")
                return typedBind(sqlCode());
            if (t.text == "SQLERRM")
                return bind(sqlErrorMessage());
            return std::nullopt;
        }
        if (columns && columns->count(t.text))
            return std::nullopt;
        if (slot->record()) {
            if (!after.is(".") || tokens_[i + 2].kind == TokenKind::End)
                return std::nullopt;
            last = i + 3;
            const size_t field = fieldIndex(*slot, t.text, tokens_[i + 2].text, i + 2);
            return typedBind(slot->fieldValues[field],
                             slot->fieldTypes.empty() ? TypeSpec::Kind::Text : slot->fieldTypes[field].kind);
        }
        if (after.is("."))
            return std::nullopt;
        if (slot->type.kind == TypeSpec::Kind::Boolean)  // a bare number before IS [NOT] NULL
            return after.is("IS") ? typedBind(slot->value, TypeSpec::Kind::Number) : boolean(slot->value);
        return typedBind(slot->value, slot->type.kind);
    }

    // The fragments as SQL text with binds; `statement`: a SQL statement,
    // where the columns of its tables win over variables.
    std::string sqlText(const std::vector<Fragment>& pieces, bool statement)
    {
        binds_ = callerParameters_;
        std::set<std::string> columns;
        std::set<size_t> insertColumns;
        if (statement)
            statementColumns(pieces, columns, insertColumns);
        return render(program_, pieces, [&](size_t i, size_t& last) -> std::optional<std::string> {
            if (insertColumns.count(i))
                return std::nullopt;
            return replacement(i, last, statement ? &columns : nullptr);
        });
    }

    // The column names of the tables a statement reads or changes, and the
    // tokens of an INSERT's column list (names there are never variables).
    void statementColumns(const std::vector<Fragment>& pieces, std::set<std::string>& columns,
                          std::set<size_t>& insertColumns)
    {
        std::lock_guard lock(session_.shared.mutex);
        const Catalogue& catalogue = session_.shared.visibleCatalogue(session_.rights);
        for (const Fragment& piece : pieces)
            for (size_t i = piece.first; i < piece.last; ++i) {
                if (tokens_[i].kind != TokenKind::Identifier && tokens_[i].kind != TokenKind::QuotedIdentifier)
                    continue;
                if (i > 0 && tokens_[i - 1].is("."))
                    continue;
                sql::Name name{tokens_[i].text};
                size_t end = i + 1;
                while (end + 1 < piece.last && tokens_[end].is(".") &&
                       (tokens_[end + 1].kind == TokenKind::Identifier ||
                        tokens_[end + 1].kind == TokenKind::QuotedIdentifier)) {
                    name.push_back(tokens_[end + 1].text);
                    end += 2;
                }
                if (name.size() > 2)
                    continue;
                const CatalogueTable* table = catalogue.table(qualifiedName(name));
                if (!table)
                    continue;
                const bool insertTarget = i >= 2 && tokens_[i - 1].is("INTO") && tokens_[i - 2].is("INSERT");
                if (insertTarget) {
                    if (tokens_[end].is("(") && !tokens_[end + 1].is("SELECT") && !tokens_[end + 1].is("WITH"))
                        for (size_t j = end; j < piece.last && !tokens_[j].is(")"); ++j)
                            insertColumns.insert(j);
                    continue;
                }
                for (const CatalogueColumn& c : table->columns)
                    columns.insert(c.name);
            }
    }

    std::unique_ptr<data::Cursor> runText(const std::string& text)
    {
        return session_.owner->execute(text, binds_);
    }

    // A lone literal or variable, read without asking the back-end.
    std::optional<Value> simpleValue(const Fragment& f)
    {
        const sql::Token& t = tokens_[f.first];
        if (f.last - f.first == 3 && tokens_[f.first + 1].is(".") && t.kind == TokenKind::Identifier) {
            Slot* slot = findVariable(t.text);
            if (slot && slot->record())
                return slot->fieldValues[fieldIndex(*slot, t.text, tokens_[f.first + 2].text, f.first + 2)];
            return std::nullopt;
        }
        if (f.last - f.first != 1)
            return std::nullopt;
        if (t.kind == TokenKind::String)
            return t.text.empty() ? Value{} : Value{t.text};
        if (t.kind == TokenKind::Parameter)  // the caller's own, as the caller bound it
            for (const auto& [name, value] : callerParameters_)
                if (upperAscii(name) == t.text)
                    return value;
        if (t.kind == TokenKind::Number && t.text.find_first_not_of("0123456789") == std::string::npos &&
            t.text.size() < 16)
            return Value{static_cast<double>(std::stoll(t.text))};
        if (t.kind != TokenKind::Identifier)
            return std::nullopt;
        if (t.text == "NULL")
            return Value{};
        if (t.text == "TRUE" || t.text == "FALSE")
            return Value{std::int64_t{t.text == "TRUE" ? 1 : 0}};
        if (Slot* slot = findVariable(t.text); slot && !slot->record())
            return slot->value;
        return std::nullopt;
    }

    Value evaluate(const Fragment& f)
    {
        if (std::optional<Value> v = simpleValue(f))
            return *v;
        const std::string text = "SELECT " + sqlText({f}, false) + " FROM DUAL";
        try {
            return singleValue(text);
        } catch (const DatabaseError& e) {
            if (e.code() == 1722)  // PL/SQL's own conversion, not the SQL engine's
                raise(6502, oraText(6502, "PL/SQL: numeric or value error: character to number conversion error"));
            throw;
        }
    }

    Value singleValue(const std::string& text)
    {
        auto cursor = runText(text);
        std::vector<Value> row;
        if (!cursor->fetch(row) || row.empty())
            return Value{};
        return row[0];
    }

    // A condition's truth: 1, 0, or NULL when unknown.
    Value condition(const Fragment& f)
    {
        const size_t count = f.last - f.first;
        if (count == 1 || (count == 3 && isAttribute(program_, f.first)))
            if (std::optional<Value> v = booleanValue(f.first))
                return *v;
        if ((count == 2 || (count == 4 && isAttribute(program_, f.first + 1))) && tokens_[f.first].is("NOT"))
            if (std::optional<Value> v = booleanValue(f.first + 1))
                return std::holds_alternative<std::monostate>(*v) ? *v : Value{std::int64_t{1 - std::get<std::int64_t>(*v)}};
        const std::string c = sqlText({f}, false);
        const std::string text = "SELECT CASE WHEN " + c + " THEN 1 WHEN NOT (" + c + ") THEN 0 END FROM DUAL";
        const Value v = singleValue(text);
        if (std::holds_alternative<std::monostate>(v))
            return v;
        return std::int64_t{numberOf(v) != 0 ? 1 : 0};
    }

    std::optional<Value> booleanValue(size_t i)
    {
        const sql::Token& t = tokens_[i];
        if (t.kind != TokenKind::Identifier)
            return std::nullopt;
        if (isAttribute(program_, i))
            return isBooleanAttribute(i) ? std::optional<Value>(attribute(i)) : std::nullopt;
        if (t.text == "TRUE" || t.text == "FALSE")
            return Value{std::int64_t{t.text == "TRUE" ? 1 : 0}};
        Slot* slot = findVariable(t.text);
        if (slot && slot->type.kind == TypeSpec::Kind::Boolean)
            return slot->value;
        return std::nullopt;
    }

    // ---- SQL statements and cursors ----

    void runSql(const Statement& s)
    {
        const std::string text = sqlText(s.sql, true);
        if (s.targets.empty()) {
            runText(text);
            sqlRowCount_ = session_.owner->rowsAffected();
            written_ += *sqlRowCount_;
            return;
        }
        auto cursor = runText(text);
        std::vector<Value> row;
        if (!cursor->fetch(row)) {
            sqlRowCount_ = 0;
            raise(1403);
        }
        std::vector<Value> more;
        if (cursor->fetch(more)) {
            sqlRowCount_ = 2;
            raise(1422);
        }
        std::vector<std::string> columns;
        for (const Column& c : cursor->columns())
            columns.push_back(c.name);
        assignRow(s.targets, columns, row);
        sqlRowCount_ = 1;
    }

    void assignRow(const std::vector<Target>& targets, const std::vector<std::string>& columns,
                   const std::vector<Value>& row)
    {
        if (targets.size() == 1 && targets[0].field.empty() && slotFor(targets[0]).record()) {
            Slot& record = slotFor(targets[0]);
            if (record.fields.empty())
                record.fields = columns;
            if (record.fields.size() != row.size())
                wrongIntoList(targets[0]);
            record.fieldValues.resize(row.size());
            for (size_t i = 0; i < row.size(); ++i)
                record.fieldValues[i] =
                    record.fieldTypes.empty() ? row[i] : converted(row[i], record.fieldTypes[i], false, nls());
            return;
        }
        if (targets.size() != row.size())
            wrongIntoList(targets[0]);
        for (size_t i = 0; i < row.size(); ++i)
            assignTarget(targets[i], row[i]);
    }

    [[noreturn]] void wrongIntoList(const Target& first)
    {
        compileError(atLine(first.position) + "PLS-00394: wrong number of values in the INTO list of a FETCH statement");
    }

    CursorState& cursorNamed(const std::string& name)
    {
        CursorState* c = findCursor(name);
        if (!c)
            compileError("PLS-00201: identifier '" + name + "' must be declared");
        return *c;
    }

    void open(CursorState& cursor, const std::vector<Fragment>& arguments)
    {
        if (cursor.open)
            raise(6511);
        const CursorDeclaration& d = *cursor.declaration;
        if (arguments.size() > d.parameters.size())
            compileError("PLS-00306: wrong number or types of arguments in call to '" + d.name + "'");
        std::vector<Value> values;
        for (const Fragment& a : arguments)
            values.push_back(evaluate(a));
        FramePush push(frames_);
        for (size_t i = 0; i < d.parameters.size(); ++i) {
            const Variable& p = d.parameters[i];
            Slot slot = slotOf(p.type);
            if (i < values.size())
                assign(slot, values[i]);
            else if (!p.initial.empty())
                assign(slot, evaluate(p.initial));
            else
                compileError("PLS-00306: wrong number or types of arguments in call to '" + d.name + "'");
            frames_.back().variables[p.name] = std::move(slot);
        }
        openQuery(cursor, {d.query});
    }

    void openQuery(CursorState& cursor, const std::vector<Fragment>& query)
    {
        auto result = runText(sqlText(query, true));
        cursor.columns.clear();
        for (const Column& c : result->columns())
            cursor.columns.push_back(c.name);
        cursor.rows.clear();
        std::vector<Value> row;
        while (result->fetch(row)) {
            cursor.rows.push_back(row);
            if (cursor.rows.size() % 1024 == 0)
                checkInterrupt();
        }
        cursor.open = true;
        cursor.next = 0;
        cursor.count = 0;
        cursor.found.reset();
    }

    bool fetchRow(CursorState& cursor, Slot& record)
    {
        if (cursor.next >= cursor.rows.size()) {
            cursor.found = false;
            return false;
        }
        record.fieldValues = cursor.rows[cursor.next++];
        cursor.found = true;
        ++cursor.count;
        return true;
    }

    void fetch(CursorState& cursor, const std::vector<Target>& targets)
    {
        if (!cursor.open)
            raise(1001);
        if (cursor.next >= cursor.rows.size()) {
            cursor.found = false;
            return;
        }
        assignRow(targets, cursor.columns, cursor.rows[cursor.next++]);
        cursor.found = true;
        ++cursor.count;
    }

    void close(CursorState& cursor)
    {
        if (!cursor.open)
            raise(1001);
        cursor.open = false;
        cursor.rows.clear();
    }

    // ---- calls and RAISE ----

    [[noreturn]] void raiseNamed(const std::string& name)
    {
        if (name.empty()) {
            if (handling_.empty())
                compileError("PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
            throw PlsqlException{handling_.back()};
        }
        if (const UserException* user = findException(name)) {
            Raised r{user->code, user->code ? messageOf(user->code) : std::string("User-Defined Exception"), user, 0};
            throw PlsqlException{std::move(r)};
        }
        if (const std::optional<int> code = predefinedCode(name))
            raise(*code);
        compileError("PLS-00201: identifier '" + name + "' must be declared");
    }

    std::vector<Value> argumentValues(const Statement& s)
    {
        std::vector<Value> values;
        for (const Fragment& a : s.arguments)
            values.push_back(evaluate(a));
        return values;
    }

    void call(const Statement& s)
    {
        if (s.name == "RAISE_APPLICATION_ERROR")
            raiseApplicationError(argumentValues(s), s);
        if (isOutputProcedure(s.name)) {
            writeOutput(s.name, argumentValues(s), s);
            return;
        }
        const std::optional<int> id = session_.shared.registry.procedureId(s.name);
        if (!id)
            compileError("PLS-00201: identifier '" + s.name + "' must be declared");
        std::vector<Value> values = argumentValues(s);
        for (Value& v : values)  // stored procedures take numbers as doubles
            if (const auto* i = std::get_if<std::int64_t>(&v))
                v = static_cast<double>(*i);
        session_.shared.registry.procedure(*id)(*session_.owner, values);
    }

    [[noreturn]] void wrongArguments(const Statement& s)
    {
        compileError(atLine(s.position) + "PLS-00306: wrong number or types of arguments in call to '" + s.name + "'");
    }

    [[noreturn]] void raiseApplicationError(const std::vector<Value>& values, const Statement& s)
    {
        if (values.size() < 2 || values.size() > 3)
            wrongArguments(s);
        if (std::holds_alternative<std::monostate>(values[0]))
            raise(21000, oraText(21000, "error number argument to raise_application_error of NULL is out of range"));
        const auto code = static_cast<std::int64_t>(std::llround(numberOf(values[0])));
        if (code < -20999 || code > -20000)
            raise(21000, oraText(21000, "error number argument to raise_application_error of " + std::to_string(code) +
                                            " is out of range"));
        const std::string text = textOf(values[1], session_.dateFormat());
        raise(static_cast<int>(-code), oraText(static_cast<int>(-code), text.substr(0, 2048)));
    }

    static bool isOutputProcedure(const std::string& name) { return name.rfind("DBMS_OUTPUT.", 0) == 0; }

    void writeOutput(const std::string& name, const std::vector<Value>& values, const Statement& s)
    {
        ServerOutput& out = session_.output;
        const std::string procedure = name.substr(12);
        if (procedure == "ENABLE") {
            out.enabled = true;
        } else if (procedure == "DISABLE") {
            out = ServerOutput{};
        } else if (procedure == "NEW_LINE" && values.empty()) {
            out.newLine();
        } else if ((procedure == "PUT_LINE" || procedure == "PUT") && values.size() == 1) {
            if (!out.enabled)
                return;
            const std::string text = textOf(values[0], session_.dateFormat());
            if (out.partial.size() + text.size() > 32767)
                raise(20000, oraText(20000, "ORU-10028: line length overflow, limit of 32767 bytes per line"));
            out.partial += text;
            if (procedure == "PUT_LINE")
                out.newLine();
        } else if (procedure == "ENABLE" || procedure == "DISABLE" || procedure == "NEW_LINE" ||
                   procedure == "PUT_LINE" || procedure == "PUT") {
            wrongArguments(s);
        } else {
            compileError("PLS-00302: component '" + procedure + "' must be declared");
        }
    }
};

}  // namespace

std::int64_t run(Session::Impl& session, const Program& program, const Parameters& parameters,
                 const EndTransaction& endTransaction)
{
    return Runner(session, program, parameters, endTransaction).run();
}

}  // namespace engine::plsql
