// Expressions: names, operators, conversions, literals, CASE, CAST, EXTRACT.
#include "platform/engine/translator_internal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace engine::translation {

std::string operand(const Typed& t, int minimum)
{
    return t.precedence < minimum ? "(" + t.sql + ")" : t.sql;
}

std::string joinName(const Name& name)
{
    std::string out;
    for (const std::string& part : name)
        out += (out.empty() ? "" : ".") + part;
    return out;
}

std::string writtenName(const Name& name)
{
    std::string out;
    for (const std::string& part : name)
        out += (out.empty() ? "\"" : ".\"") + part + "\"";
    return out;
}

std::string expressionName(const std::string& source)
{
    std::string out;
    bool quoted = false;
    for (char c : source) {
        if (c == '\'' || c == '"')
            quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
            continue;
        out += (!quoted && c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // 30 bytes, not cutting a character in two.
    size_t end = std::min<size_t>(out.size(), 30);
    while (end > 0 && end < out.size() && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80)
        --end;
    return out.substr(0, end);
}

std::string Translator::numberLiteral(double value) const
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const std::string written(buffer, end);
    return dialect_.numberLiteral(Decimal::fromDouble(value), written);
}

Interval intervalLiteral(const Expr& e)
{
    const int precision = e.args.empty() ? 2 : std::atoi(e.args[0]->text.c_str());
    return atPosition(e.position, [&] {
        return parseInterval(e.text, e.name[0], e.name.size() > 1 ? e.name[1] : "", precision);
    });
}

std::string Translator::parameter(const std::string& name, SqlType type)
{
    auto it = std::find(parameters_.begin(), parameters_.end(), name);
    if (it == parameters_.end()) {
        parameters_.push_back(name);
        return dialect_.parameter(parameters_.size(), type);
    }
    return dialect_.parameter(static_cast<size_t>(it - parameters_.begin()) + 1, type);
}

Typed Translator::expr(const Expr& e, Scope& scope)
{
    switch (e.kind) {
    case ExprKind::Null:
        return {"NULL", SqlType::Unknown};
    case ExprKind::Number: {
        const Decimal value = atPosition(e.position, [&] { return Decimal::parse(e.text); });
        return {dialect_.numberLiteral(value, e.text), SqlType::Number};
    }
    case ExprKind::String:
        return {quoteString(e.text), SqlType::Text};
    case ExprKind::Parameter: {
        if (calledArguments_) {
            const size_t number = std::strtoul(e.text.c_str(), nullptr, 10);
            if (number < 1 || number > calledArguments_->size())
                throw oraError(909, "invalid number of arguments", e.position);
            return (*calledArguments_)[number - 1];
        }
        Typed bound{parameter(e.text), SqlType::Unknown};
        bound.bind = true;
        return bound;
    }
    case ExprKind::Name:
        return name(e, scope);
    case ExprKind::Unary:
        return unary(e, scope);
    case ExprKind::Binary:
        return binary(e, scope);
    case ExprKind::Call:
        return call(e, scope);
    case ExprKind::Case:
        return caseExpression(e, scope);
    case ExprKind::IsNull: {
        const Typed value = settled(expr(*e.args[0], scope));
        return {operand(value, comparisonLevel + 1) + (e.negated ? " IS NOT NULL" : " IS NULL"), SqlType::Number,
                comparisonLevel};
    }
    case ExprKind::Like: {
        const Typed value = toText(expr(*e.args[0], scope));
        const Typed pattern = toText(expr(*e.args[1], scope));
        // With an ESCAPE, Oracle's own checks of it (ORA-01424, ORA-01425).
        if (e.args.size() > 2)
            return {std::string(e.negated ? "NOT " : "") + fn("ora_like") + "(" + value.sql + ", " + pattern.sql + ", " +
                        toText(expr(*e.args[2], scope)).sql + ")",
                    SqlType::Number, e.negated ? notLevel : atomic};
        return {operand(value, comparisonLevel + 1) + (e.negated ? " NOT LIKE " : " LIKE ") +
                    operand(pattern, comparisonLevel + 1),
                SqlType::Number, comparisonLevel};
    }
    case ExprKind::Between: {
        Typed value = expr(*e.args[0], scope);
        Typed low = expr(*e.args[1], scope);
        Typed high = expr(*e.args[2], scope);
        Typed v1 = value, v2 = value;
        comparable(v1, low, e.position);
        comparable(v2, high, e.position);
        return {operand(v1, comparisonLevel + 1) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") +
                    operand(low, comparisonLevel + 1) + " AND " + operand(high, comparisonLevel + 1),
                SqlType::Number, comparisonLevel};
    }
    case ExprKind::InList: {
        Typed value = expr(*e.args[0], scope);
        std::string items;
        std::string valueSql = operand(value, comparisonLevel + 1);
        for (size_t i = 1; i < e.args.size(); ++i) {
            Typed v = value;
            Typed item = expr(*e.args[i], scope);
            comparable(v, item, e.args[i]->position);
            valueSql = operand(v, comparisonLevel + 1);
            items += (i > 1 ? ", " : "") + item.sql;
        }
        return {valueSql + (e.negated ? " NOT IN (" : " IN (") + items + ")", SqlType::Number, comparisonLevel};
    }
    case ExprKind::InQuery: {
        Typed value = expr(*e.args[0], scope);
        TranslatedQuery sub = subquery(*e.query, &scope);
        if (sub.columns.size() != 1)
            throw oraError(913, "too many values", e.position);
        Typed probe{"", sub.columns[0].type};
        comparable(value, probe, e.position);
        return {operand(value, comparisonLevel + 1) + (e.negated ? " NOT IN (" : " IN (") + sub.sql + ")",
                SqlType::Number, comparisonLevel};
    }
    case ExprKind::Exists:
        return {"EXISTS (" + subquery(*e.query, &scope).sql + ")", SqlType::Number};
    case ExprKind::Subquery: {
        TranslatedQuery sub = subquery(*e.query, &scope);
        if (sub.columns.size() != 1)
            throw oraError(913, "too many values", e.position);
        return {"(" + sub.sql + ")", sub.columns[0].type};
    }
    case ExprKind::Cast:
        return cast(e, scope);
    case ExprKind::Extract:
        return extract(e, scope);
    case ExprKind::Datetime:
        return datetimeLiteral(e);
    case ExprKind::Interval:
        return intervalValue(e, scope);
    }
    throw oraError(900, "invalid SQL statement", e.position);
}

Typed Translator::storedAs(Typed value, SqlType columnType, int position)
{
    switch (columnType) {
    case SqlType::Number:
        return toNumber(value, position);
    case SqlType::Date:
        if (value.type == SqlType::Text)
            return {fn("ora_to_date") + "(" + value.sql + ")", SqlType::Date};
        if (value.type == SqlType::Unknown && !value.bind)
            return castTo(value, SqlType::Date);
        return value;
    case SqlType::Text:
        return toText(value);
    default:
        return value;
    }
}

Typed Translator::storedIn(Typed value, const CatalogueColumn& column, int position)
{
    value = storedAs(value, column.type, position);
    if (column.type != SqlType::Number)
        return value;
    if (column.precision == 0)
        return {fn("ora_number") + "(" + value.sql + ")", SqlType::Number};
    return {fn("ora_cast_number") + "(" + value.sql + ", " + std::to_string(column.precision) + ", " +
                std::to_string(column.scale) + ")",
            SqlType::Number};
}

Typed Translator::name(const Expr& e, Scope& scope)
{
    const Name& n = e.name;
    if (n.size() == 1 && !e.outerJoin) {
        if (n[0] == "SYSDATE")
            return {parameter(sysdateParameter, SqlType::Date), SqlType::Date};
        if (n[0] == "USER")
            return {parameter(userParameter, SqlType::Text), SqlType::Text};
        if (n[0] == "ROWNUM") {
            if (scope.rownumSql.empty())
                throw oraError(976, "Specified pseudocolumn or operator not allowed here", e.position);
            return {dialect_.madeNumber(scope.rownumSql), SqlType::Number};
        }
        if (n[0] == "LEVEL" || n[0] == "CONNECT_BY_ISLEAF" || n[0] == "CONNECT_BY_ISCYCLE") {
            if (scope.levelSql.empty())
                throw oraError(1788, "CONNECT BY clause required in this query block", e.position);
            if (n[0] != "LEVEL")
                return {dialect_.madeNumber(quoteIdentifier(scope.sources[0].sqlAlias) +
                                            (n[0] == "CONNECT_BY_ISLEAF" ? ".plant_leaf" : ".plant_cycle")),
                        SqlType::Number};
            return {dialect_.madeNumber(scope.levelSql), SqlType::Number, additiveLevel};
        }
    }
    for (const Scope* s = &scope; s; s = s->parent) {
        if (std::optional<Typed> column = resolveColumn(n, *s, e.position)) {
            if (s != &scope)
                outerScopesRead_.push_back(s);
            return *column;
        }
    }
    if (n.size() >= 2 && (n.back() == "NEXTVAL" || n.back() == "CURRVAL")) {
        const std::string sequence = qualifiedName(Name(n.begin(), n.end() - 1), e.position);
        if (!catalogue_.hasSequence(sequence))
            throw oraError(2289, "sequence does not exist", e.position);
        // A row advances a sequence once, however often the statement names its NEXTVAL.
        const bool advances = n.back() == "NEXTVAL" && advancedSequences_.insert(sequence).second;
        return {advances ? dialect_.nextValue(sequence) : dialect_.currentValue(sequence),
                SqlType::Number};
    }
    if (n.size() >= 2)
        if (std::optional<int> id = registry_.functionId(joinName(n)))
            return extensionCall(*id, {}, scope);
    throw oraError(904, writtenName(n) + ": invalid identifier", e.position);
}

std::optional<Typed> Translator::resolveColumn(const Name& n, const Scope& scope, int position) const
{
    const std::string& column = n.back();
    std::optional<Typed> found;
    for (const Source& s : scope.sources) {
        if (n.size() == 2 && !s.answersTo(n[0]))
            continue;
        if (n.size() == 3 && !(s.alias.empty() && s.isTable && s.qualified == n[0] + "." + n[1]))
            continue;
        if (n.size() > 3)
            continue;
        std::optional<Typed> hit;
        if (column == "ROWID" && s.isTable)
            hit = Typed{s.rowidSql(), SqlType::Rowid};
        for (const OutputColumn& c : s.columns)
            if (c.name == column) {
                hit = Typed{s.columnSql(c.name), c.type};
                hit->timestamp = c.timestamp;
            }
        if (!hit)
            continue;
        if (found)
            throw oraError(918, "column ambiguously defined", position);
        found = hit;
    }
    return found;
}

Typed Translator::toNumber(Typed value, int position)
{
    if (value.type == SqlType::Date)
        throw oraError(932, "inconsistent datatypes: expected NUMBER got DATE", position);
    // A bound value converts as the literal would: a text that is no number is ORA-01722.
    // NULL and values of no known type: the back-end is told the type.
    if (value.sql == "NULL" || (value.type == SqlType::Unknown && !value.bind))
        return castTo(value, SqlType::Number);
    if (value.type != SqlType::Text && value.type != SqlType::Rowid && !value.bind)
        return value;
    return {fn("ora_to_number") + "(" + value.sql + ")", SqlType::Number};
}

Typed Translator::castTo(const Typed& value, SqlType type) const
{
    const std::string sql = dialect_.cast(value.sql, type);
    return {sql, type, sql == value.sql ? value.precedence : atomic};
}

Typed Translator::toText(Typed value) const
{
    if (value.type == SqlType::Number)
        return {fn("ora_number_text") + "(" + value.sql + ")", SqlType::Text};
    if (value.type == SqlType::Date)
        return {fn("ora_to_char_date") + "(" + value.sql + ")", SqlType::Text};
    if (value.sql == "NULL")
        return castTo(value, SqlType::Text);
    return settled(value, SqlType::Text);
}

Typed Translator::settled(const Typed& value, SqlType type) const
{
    if (!value.bind || value.type != SqlType::Unknown)
        return value;
    return castTo(value, type == SqlType::Unknown ? SqlType::Text : type);
}

void Translator::comparable(Typed& a, Typed& b, int position)
{
    auto convert = [&](Typed& text, SqlType to) {
        if (to == SqlType::Number)
            text = toNumber(text, position);
        else
            text = {fn("ora_to_date") + "(" + text.sql + ")", SqlType::Date};
    };
    if (isTextLike(a.type) && (b.type == SqlType::Number || b.type == SqlType::Date))
        convert(a, b.type);
    else if (isTextLike(b.type) && (a.type == SqlType::Number || a.type == SqlType::Date))
        convert(b, a.type);
    else if (a.bind && b.type == SqlType::Number)
        a = toNumber(a, position);
    else if (b.bind && a.type == SqlType::Number)
        b = toNumber(b, position);
    else if ((a.type == SqlType::Date && b.type == SqlType::Number) ||
             (a.type == SqlType::Number && b.type == SqlType::Date))
        throw oraError(932, "inconsistent datatypes", position);
}

Typed Translator::unary(const Expr& e, Scope& scope)
{
    if (e.text == "PRIOR" && priorScope_) {
        Scope parents = *priorScope_;
        return expr(*e.args[0], parents);
    }
    if (e.text == "PRIOR" && !carriedColumns_.count(&e))
        throw oraError(976, "Specified pseudocolumn or operator not allowed here", e.position);
    if (e.text == "PRIOR" || e.text == "CONNECT_BY_ROOT")
        return carriedColumn(e, scope);
    Typed value = expr(*e.args[0], scope);
    if (e.text == "NOT")
        return {"NOT " + operand(value, notLevel), SqlType::Number, notLevel};
    value = toNumber(value, e.position);
    // A minus before a minus would read as a comment: anything but an atom goes in parentheses.
    if (e.text == "-")
        return {dialect_.negated(operand(value, atomic)), SqlType::Number, unaryLevel};
    return value;
}

Typed Translator::binary(const Expr& e, Scope& scope)
{
    const std::string& op = e.text;
    if (op == "AND" || op == "OR") {
        const int level = op == "AND" ? andLevel : orLevel;
        return {operand(expr(*e.args[0], scope), level) + " " + op + " " + operand(expr(*e.args[1], scope), level),
                SqlType::Number, level};
    }
    if (op == "||")
        return concatenation(e, scope);
    if ((op == "+" || op == "-") &&
        (isInterval(*e.args[0]) || isInterval(*e.args[1])))
        return movedByInterval(e, scope);
    if (op == "+" || op == "-")
        return additiveChain(e, scope);
    Typed a = expr(*e.args[0], scope);
    Typed b = expr(*e.args[1], scope);
    if (op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=") {
        comparable(a, b, e.position);
        return {operand(a, comparisonLevel + 1) + " " + op + " " + operand(b, comparisonLevel + 1), SqlType::Number,
                comparisonLevel};
    }
    return arithmetic(a, op, b, e.position);
}

Typed Translator::arithmetic(Typed a, const std::string& op, Typed b, int position)
{
    SqlType type = SqlType::Number;
    if (a.type == SqlType::Date || b.type == SqlType::Date) {
        if (op == "+" && !(a.type == SqlType::Date && b.type == SqlType::Date))
            type = SqlType::Date;
        else if (op == "-" && a.type == SqlType::Date)
            type = b.type == SqlType::Date ? SqlType::Number : SqlType::Date;
        else
            throw oraError(932, "inconsistent datatypes: expected NUMBER got DATE", position);
    }
    if (a.type != SqlType::Date)
        a = toNumber(a, position);
    if (b.type != SqlType::Date)
        b = toNumber(b, position);
    if (a.type == SqlType::Date && b.type == SqlType::Date)
        return {dialect_.daysBetween(operand(a, additiveLevel), operand(b, additiveLevel + 1)), type};
    if (type == SqlType::Date) {
        const bool dateFirst = a.type == SqlType::Date;
        return {dialect_.dateMoved(operand(dateFirst ? a : b, additiveLevel), op,
                                   operand(dateFirst ? b : a, additiveLevel + 1)),
                type};
    }
    const int level = op == "+" || op == "-" ? additiveLevel : multiplicativeLevel;
    return {dialect_.arithmetic(operand(a, level), op, operand(b, level + 1)), type};
}

Typed Translator::additiveChain(const Expr& e, Scope& scope)
{
    std::vector<const Expr*> spine;  // the right operands, last first, then the first term
    const Expr* left = &e;
    for (; left->kind == ExprKind::Binary && (left->text == "+" || left->text == "-"); left = left->args[0].get())
        spine.push_back(left);
    std::vector<Typed> terms{expr(*left, scope)};
    std::vector<std::string> operators;
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        terms.push_back(expr(*(*it)->args[1], scope));
        operators.push_back((*it)->text);
    }
    if (std::any_of(terms.begin(), terms.end(), [](const Typed& t) { return t.type == SqlType::Date; })) {
        Typed result = terms[0];
        for (size_t i = 1; i < terms.size(); ++i)
            result = arithmetic(result, operators[i - 1], terms[i], e.position);
        return result;
    }
    for (size_t i = 1; i < terms.size(); ++i)
        if (operators[i - 1] == "-")
            terms[i] = {dialect_.negated(operand(toNumber(terms[i], e.position), atomic)), SqlType::Number, unaryLevel};
    std::function<Typed(size_t, size_t)> balanced = [&](size_t from, size_t to) -> Typed {
        if (to - from == 1)
            return terms[from];
        const size_t middle = from + (to - from) / 2;
        return arithmetic(balanced(from, middle), "+", balanced(middle, to), e.position);
    };
    return balanced(0, terms.size());
}

Typed Translator::concatenation(const Expr& e, Scope& scope)
{
    std::vector<const Expr*> parts;
    std::function<void(const Expr&)> collect = [&](const Expr& x) {
        if (x.kind == ExprKind::Binary && x.text == "||") {
            collect(*x.args[0]);
            collect(*x.args[1]);
        } else {
            parts.push_back(&x);
        }
    };
    collect(e);
    std::vector<std::string> texts;
    for (const Expr* part : parts)
        texts.push_back(toText(expr(*part, scope)).sql);
    std::function<std::string(size_t, size_t)> balanced = [&](size_t from, size_t to) -> std::string {
        if (to - from == 1)
            return texts[from];
        const size_t middle = from + (to - from) / 2;
        return fn("ora_concat") + "(" + balanced(from, middle) + ", " + balanced(middle, to) + ")";
    };
    return {balanced(0, texts.size()), SqlType::Text};
}

bool Translator::isInterval(const Expr& e)
{
    if (e.kind == ExprKind::Binary && (e.text == "+" || e.text == "-"))
        return isInterval(*e.args[0]) && isInterval(*e.args[1]);
    return e.kind == ExprKind::Interval ||
           (e.kind == ExprKind::Call && e.name.size() == 1 &&
            (e.name[0] == "NUMTODSINTERVAL" || e.name[0] == "NUMTOYMINTERVAL"));
}

Typed Translator::intervalValue(const Expr& e, Scope& scope)
{
    if (e.kind == ExprKind::Interval)
        return {quoteString(intervalLiteral(e).text), SqlType::Text};
    const IntervalAmount interval = intervalAmount(e, scope);
    return {fn(interval.yearToMonth ? "ora_year_month_interval" : "ora_day_second_interval") + "(" +
                interval.amount.sql + ")",
            SqlType::Text};
}

Translator::IntervalAmount Translator::intervalAmount(const Expr& e, Scope& scope)
{
    if (e.kind == ExprKind::Binary) {
        const IntervalAmount left = intervalAmount(*e.args[0], scope);
        const IntervalAmount right = intervalAmount(*e.args[1], scope);
        if (left.yearToMonth != right.yearToMonth)
            throw oraError(30081, "invalid data type for datetime/interval arithmetic", e.position);
        return {left.yearToMonth,
                {dialect_.arithmetic(operand(left.amount, additiveLevel), e.text, operand(right.amount, additiveLevel + 1)),
                 SqlType::Number, additiveLevel}};
    }
    if (e.kind == ExprKind::Interval) {
        const Interval interval = intervalLiteral(e);
        const double amount = interval.yearToMonth ? static_cast<double>(interval.months) : interval.days;
        return {interval.yearToMonth, {numberLiteral(amount), SqlType::Number, amount < 0 ? unaryLevel : atomic}};
    }
    arity(e, 2, 2);
    const bool yearToMonth = e.name[0] == "NUMTOYMINTERVAL";
    static const std::map<std::string, std::string> dayFactors = {
        {"DAY", "1"}, {"HOUR", "24"}, {"MINUTE", "1440"}, {"SECOND", "86400"}};
    static const std::map<std::string, std::string> monthFactors = {{"YEAR", "12"}, {"MONTH", "1"}};
    const auto& factors = yearToMonth ? monthFactors : dayFactors;
    std::string unit = e.args[1]->kind == ExprKind::String ? e.args[1]->text : "";
    for (char& c : unit)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto factor = factors.find(unit);
    if (factor == factors.end())
        throw oraError(1760, "illegal argument for function", e.args[1]->position);
    const Typed amount = toNumber(expr(*e.args[0], scope), e.position);
    const std::string factorSql = dialect_.numberLiteral(Decimal::parse(factor->second), factor->second);
    return {yearToMonth, {dialect_.arithmetic(operand(amount, multiplicativeLevel), yearToMonth ? "*" : "/", factorSql),
                          SqlType::Number, multiplicativeLevel}};
}

Typed Translator::movedByInterval(const Expr& e, Scope& scope)
{
    if (isInterval(e))
        return intervalValue(e, scope);
    const bool intervalFirst = isInterval(*e.args[0]);
    const Expr& intervalSide = *e.args[intervalFirst ? 0 : 1];
    const Expr& dateSide = *e.args[intervalFirst ? 1 : 0];
    Typed date = expr(dateSide, scope);
    if (isInterval(dateSide) || (intervalFirst && e.text == "-") ||
        !(date.type == SqlType::Date || date.type == SqlType::Unknown || isTextLike(date.type)))
        throw oraError(30081, "invalid data type for datetime/interval arithmetic", e.position);
    date = storedAs(date, SqlType::Date, e.position);
    const IntervalAmount interval = intervalAmount(intervalSide, scope);
    if (interval.yearToMonth)
        return {fn("ora_add_interval_months") + "(" + date.sql + ", " +
                    (e.text == "-" ? dialect_.negated(operand(interval.amount, atomic)) : interval.amount.sql) + ")",
                SqlType::Date};
    return {dialect_.dateMoved(operand(date, additiveLevel), e.text, operand(interval.amount, additiveLevel + 1)),
            SqlType::Date};
}

Typed Translator::datetimeLiteral(const Expr& e) const
{
    // DATE keeps whole seconds: a TIMESTAMP's fraction is dropped.
    const bool timestamp = e.name[0] == "TIMESTAMP";
    std::string text = e.text;
    if (const size_t point = text.find('.', text.rfind(':') == std::string::npos ? text.size() : text.rfind(':'));
        timestamp && point != std::string::npos)
        text.resize(point);
    const double days = atPosition(e.position, [&] {
        return parseDate(text, timestamp ? "YYYY-MM-DD HH24:MI:SS" : "YYYY-MM-DD", 0);
    });
    return {dialect_.dateLiteral(days), SqlType::Date, days < 0 ? unaryLevel : atomic, timestamp};
}

Typed Translator::cast(const Expr& e, Scope& scope)
{
    Typed value = expr(*e.args[0], scope);
    std::vector<int> sizes;
    for (size_t i = 1; i < e.args.size(); ++i)
        sizes.push_back(std::atoi(e.args[i]->text.c_str()));
    const std::string& type = e.text;
    static const std::set<std::string> numberTypes = {"NUMBER", "NUMERIC", "DECIMAL", "FLOAT",
                                                      "INTEGER", "INT", "SMALLINT"};
    static const std::set<std::string> textTypes = {"VARCHAR2", "VARCHAR", "NVARCHAR2", "CHAR", "NCHAR"};
    if (numberTypes.count(type)) {
        value = toNumber(value, e.position);
        if (type == "INTEGER" || type == "INT" || type == "SMALLINT")
            return {fn("ora_round_number") + "(" + value.sql + ", 0)", SqlType::Number};
        if (sizes.empty() || type == "FLOAT")
            return {value.sql, SqlType::Number, value.precedence};
        const int precision = sizes[0];
        const int scale = sizes.size() > 1 ? sizes[1] : 0;
        if (precision < 1 || precision > 38)
            throw oraError(1727, "numeric precision specifier is out of range (1 to 38)", e.position);
        if (scale < -84 || scale > 127)
            throw oraError(1728, "numeric scale specifier is out of range (-84 to 127)", e.position);
        return {fn("ora_cast_number") + "(" + value.sql + ", " + std::to_string(precision) + ", " + std::to_string(scale) + ")",
                SqlType::Number};
    }
    if (textTypes.count(type)) {
        value = toText(value);
        const bool fixed = type == "CHAR" || type == "NCHAR";
        if (sizes.empty() && !fixed)
            throw oraError(906, "missing left parenthesis", e.position);
        const std::string length = std::to_string(sizes.empty() ? 1 : sizes[0]);
        const std::string fitted = fn("ora_cast_text") + "(" + value.sql + ", " + length + ")";
        return {fixed ? fn("ora_rpad") + "(" + fitted + ", " + length + ")" : fitted, SqlType::Text};
    }
    if (type == "DATE" || type == "TIMESTAMP") {
        if (value.type == SqlType::Number)
            throw oraError(932, "inconsistent datatypes: expected DATE got NUMBER", e.position);
        Typed date = storedAs(value, SqlType::Date, e.position);
        date.timestamp = type == "TIMESTAMP";
        return date;
    }
    throw oraError(902, "invalid datatype", e.position);
}

Typed Translator::extract(const Expr& e, Scope& scope)
{
    static const std::set<std::string> dateFields = {"YEAR", "MONTH", "DAY"};
    static const std::set<std::string> timeFields = {"HOUR", "MINUTE", "SECOND"};
    Typed date = expr(*e.args[0], scope);
    const bool hasTime = date.timestamp || date.type == SqlType::Unknown;
    if (!(dateFields.count(e.text) || (timeFields.count(e.text) && hasTime)) || date.type == SqlType::Number)
        throw oraError(30076, "invalid extract field for extract source", e.position);
    date = storedAs(date, SqlType::Date, e.position);
    return {fn("ora_extract") + "(" + quoteString(e.text) + ", " + date.sql + ")", SqlType::Number};
}

Typed Translator::caseExpression(const Expr& e, Scope& scope)
{
    std::string out = "CASE";
    size_t i = 0;
    if (e.hasSubject)
        out += " " + settled(expr(*e.args[i++], scope)).sql;
    const size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
    // The first result of a known type gives the CASE its type; binds among
    // the results take it.
    std::vector<std::pair<std::string, Typed>> branches;
    SqlType type = SqlType::Unknown;
    for (; i < pairsEnd; i += 2) {
        Typed result = expr(*e.args[i + 1], scope);
        if (type == SqlType::Unknown)
            type = result.type;
        branches.emplace_back(" WHEN " + settled(expr(*e.args[i], scope)).sql + " THEN ", result);
    }
    if (e.hasElse) {
        Typed result = expr(*e.args.back(), scope);
        if (type == SqlType::Unknown)
            type = result.type;
        branches.emplace_back(" ELSE ", result);
    }
    for (const auto& [head, result] : branches)
        out += head + settled(result, type).sql;
    if (type == SqlType::Unknown && std::any_of(branches.begin(), branches.end(),
                                                [](const auto& branch) { return branch.second.bind; }))
        type = SqlType::Text;
    return {out + " END", type};
}

}  // namespace engine::translation
