// The server's SQLSTATEs as the Oracle errors the terminals and their callers know.
#include "platform/engine/engine.h"
#include "platform/engine/postgres/connection.h"

namespace engine::postgres {

namespace {

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// "KELMO.PK_ETIQUETA" or "PK_ETIQUETA", as Oracle names a constraint.
std::string constraintName(const ServerError& e)
{
    if (e.constraint.empty())
        return {};
    return "(" + (e.schema.empty() ? e.constraint : e.schema + "." + e.constraint) + ") ";
}

// "KELMO"."ETIQUETA"."COD_BARRA", as Oracle names a column.
std::string columnPath(const ServerError& e)
{
    std::string path;
    for (const std::string* part : {&e.schema, &e.table, &e.column})
        if (!part->empty())
            path += (path.empty() ? "\"" : ".\"") + *part + "\"";
    return path;
}

// The first double-quoted name in the server's message ('column "X" does not exist').
std::string quotedName(const std::string& message)
{
    const size_t open = message.find('"');
    const size_t close = open == std::string::npos ? open : message.find('"', open + 1);
    return close == std::string::npos ? std::string() : message.substr(open, close - open + 1);
}

// SQLSTATEs whose Oracle error needs nothing from the object; `withDetail`
// adds the server's own message where it tells more than Oracle's text.
struct SimpleError {
    const char* sqlState;
    int code;
    const char* text;
    bool withDetail;
};

const SimpleError simpleErrors[] = {
    {"28P01", 1017, "invalid username/password; logon denied", false},
    {"28000", 1017, "invalid username/password; logon denied", false},
    {"22003", 1438, "value larger than specified precision allowed for this column", true},
    {"22001", 12899, "value too large for column", true},
    {"22012", 1476, "divisor is equal to zero", false},
    {"22P02", 1722, "invalid number", true},
    {"22007", 1861, "literal does not match format string", true},
    {"22008", 1861, "literal does not match format string", true},
    {"21000", 1427, "single-row subquery returns more than one row", false},
    {"40P01", 60, "deadlock detected while waiting for resource", false},
    {"57014", 1013, "user requested cancel of current operation", false},
    {"2BP01", 2449, "unique/primary keys in table referenced by foreign keys", true},
    {"53100", 1653, "unable to extend table: disk full", false},
    {"53300", 18, "maximum number of sessions exceeded", false},
    {"0A000", 3001, "unimplemented feature", true},
    {"57P03", 1033, "ORACLE initialization or shutdown in progress", false},
};

const SimpleError* simpleError(const std::string& sqlState)
{
    for (const SimpleError& e : simpleErrors)
        if (sqlState == e.sqlState)
            return &e;
    return nullptr;
}

}  // namespace

data::DatabaseError oracleError(const ServerError& e)
{
    // The plant's own support functions raise Oracle's errors as they are.
    if (const int code = oraCodeOf(e.message))
        return data::DatabaseError(e.message, code);
    const std::string& s = e.sqlState;
    const std::string detail = " (" + e.message + ")";
    if (s == "23505")
        return oraError(1, "unique constraint " + constraintName(e) + "violated");
    if (s == "23502")
        return oraError(1400, "cannot insert NULL into (" + columnPath(e) + ")");
    if (s == "23503")
        return contains(e.message, "still referenced") || contains(e.message, "update or delete")
                   ? oraError(2292, "integrity constraint " + constraintName(e) + "violated - child record found")
                   : oraError(2291, "integrity constraint " + constraintName(e) + "violated - parent key not found");
    if (s == "23514" && e.constraint == "varchar2_past_4000_bytes")  // the support functions' VARCHAR2
        return oraError(1489, "result of string concatenation is too long");
    if (s == "23514")
        return oraError(2290, "check constraint " + constraintName(e) + "violated");
    if (s == "42P01" || s == "3F000")
        return oraError(942, "table or view does not exist" + detail);
    if (s == "42703" || s == "42883")
        return oraError(904, (quotedName(e.message).empty() ? std::string() : quotedName(e.message) + ": ") +
                                 "invalid identifier");
    if (s == "42P07" || s == "42710" || s == "42P06")
        return oraError(955, "name is already used by an existing object" + detail);
    if (s == "42501") {
        // Oracle does not tell a table one may not see from a missing one.
        if (contains(e.message, "permission denied for sequence"))
            return oraError(2289, "sequence does not exist" + detail);
        if (contains(e.message, "permission denied for table") || contains(e.message, "permission denied for view") ||
            contains(e.message, "permission denied for schema") || contains(e.message, "permission denied for relation"))
            return oraError(942, "table or view does not exist");
        return oraError(1031, "insufficient privileges" + detail);
    }
    if (s == "42704" && contains(e.message, "role "))
        return oraError(1919, "role " + quotedName(e.message) + " does not exist");
    if (s == "55P03")
        return lockNotHadInTime();  // the statement names its object (the server's message tells nothing more)
    if (s == "55000" && contains(e.message, "currval"))
        return oraError(8002, "sequence CURRVAL is not yet defined in this session");
    if (const SimpleError* simple = simpleError(s))
        return oraError(simple->code, simple->text + (simple->withDetail ? detail : std::string()));
    if (s.compare(0, 2, "08") == 0 || s == "57P01" || s == "57P02")
        return oraError(3113, "end-of-file on communication channel" + detail);
    return oraError(600, "internal error code, arguments: [" + s + "], [" + e.message + "]");
}

}  // namespace engine::postgres
