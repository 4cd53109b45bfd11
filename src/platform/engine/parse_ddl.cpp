// CREATE, DROP and SET ROLE.
#include "platform/engine/parser_internal.h"

#include <cstdlib>

namespace engine::sql::parsing {

Statement Parser::create()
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

Statement Parser::drop()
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

int Parser::integer()
{
    if (at().kind != TokenKind::Number || at().text.find_first_not_of("0123456789") != std::string::npos ||
        at().text.size() > 9)
        fail(1727, "numeric precision specifier is out of range");
    return std::atoi(next().text.c_str());
}

void Parser::columnType(ColumnDefinition& c)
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
        if (type == "TIMESTAMP" && accept("(")) {  // digits of the fraction of a second
            if (integer() > 9)
                fail(30088, "datetime/interval precision is out of range");
            expectClose();
        }
    } else {
        throw oraError(902, "invalid datatype", start);
    }
    c.typeText = text_.substr(start, tokens_[pos_ - 1].end - start);
}

void Parser::constraintName()
{
    if (accept("CONSTRAINT"))
        identifier();
}

Statement Parser::createTable(bool temporary)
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

ColumnDefinition Parser::columnDefinition(CreateTable& table)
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

Statement Parser::createIndex(bool unique)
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

double Parser::signedNumber()
{
    const bool negative = accept("-");
    if (at().kind != TokenKind::Number)
        fail(1722, "invalid number");
    const double value = std::strtod(next().text.c_str(), nullptr);
    return negative ? -value : value;
}

Statement Parser::createSequence()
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

Statement Parser::setRole()
{
    SetRole s;
    if (accept("NONE")) {
        s.kind = SetRole::Kind::None;
        return s;
    }
    if (accept("ALL")) {
        s.kind = SetRole::Kind::All;
        if (accept("EXCEPT")) {
            do {
                identifier(1919, "role does not exist");
            } while (accept(","));
        }
        return s;
    }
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

}  // namespace engine::sql::parsing
