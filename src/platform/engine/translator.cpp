// The translator: resolves names against the catalogue, infers each expression's
// Oracle type and writes SQL for a back-end (SQLite or PostgreSQL, through its
// Dialect) that keeps Oracle's semantics. The support functions it calls are
// C++ on SQLite and postgres/support_functions.sql on the server.
//
// What the back-ends would get wrong and how it is kept right:
// - '' is NULL: the parser already made it a NULL literal; bound empty texts are
//   bound as NULL by the session.
// - || goes through ora_concat (NULL as empty, numbers as TO_CHAR), always in
//   parentheses because SQLite's || binds tighter than * and /.
// - A text compared with a number is converted to a number (ora_to_number), a text
//   compared with a date to a date; indexed columns stay bare wherever the other
//   side is the one converted.
// - NULLs sort last ascending and first descending: explicit NULLS LAST/FIRST.
// - DECODE matches NULL with NULL; division is never integer division and a
//   zero divisor is ORA-01476.
// - SQLite has no decimal: on the file a NUMBER is a BLOB of Oracle's bytes,
//   literals are written as such, + - * / are ora_add ... ora_divide, and the
//   numbers SQLite itself makes (COUNT, ROW_NUMBER, ROWNUM, LEVEL) or reads
//   (LIMIT, NTILE) are converted where they meet (Dialect::madeNumber and
//   machineNumber).
// - (+) predicates become LEFT JOINs ordered by their dependencies.
// - ROWNUM is row_number() over the order of the block's single ordered inline
//   view, or over the order rows are produced.
// - PostgreSQL: a DATE is a timestamp(0) and moves by ora_date_plus; a value
//   of no known type (NULL, a bind under IS NULL) is cast to the type it is
//   used as; inner joins come as CROSS JOIN ahead of the outer ones; a stored
//   package function becomes a bind the session fills before the statement.
#include "platform/engine/translator.h"

#include "platform/engine/translator_internal.h"

#include <type_traits>

namespace engine {

namespace {

using namespace translation;

// The first object a statement writes or defines; empty for queries.
std::string changedObject(const sql::Statement& statement)
{
    return std::visit(
        [](const auto& s) -> std::string {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, sql::Insert> || std::is_same_v<T, sql::Update> ||
                          std::is_same_v<T, sql::Delete> || std::is_same_v<T, sql::CreateTable> ||
                          std::is_same_v<T, sql::CreateIndex>)
                return qualifiedName(s.table);
            else if constexpr (std::is_same_v<T, sql::CreateSequence>)
                return qualifiedName(s.sequence);
            else if constexpr (std::is_same_v<T, sql::Drop>)
                return qualifiedName(s.name);
            else
                return {};
        },
        statement);
}

}  // namespace

Translation translate(std::shared_ptr<const sql::Statement> statement, const Catalogue& catalogue,
                      const Registry& registry, const Dialect& dialect)
{
    Translation result;
    const sql::Statement& s = *statement;
    result.object = changedObject(s);
    if (const auto* q = std::get_if<sql::Query>(&s)) {
        result.kind = Translation::Kind::Query;
        result.statement = queryStatement(*q, catalogue, registry, dialect);
        result.object = result.statement.advancedSequence;
    } else if (const auto* insert = std::get_if<sql::Insert>(&s)) {
        result.kind = Translation::Kind::Write;
        result.statement = insertStatement(*insert, catalogue, registry, dialect);
    } else if (const auto* update = std::get_if<sql::Update>(&s)) {
        result.kind = Translation::Kind::Write;
        result.statement = updateStatement(*update, catalogue, registry, dialect);
    } else if (const auto* remove = std::get_if<sql::Delete>(&s)) {
        result.kind = Translation::Kind::Write;
        result.statement = deleteStatement(*remove, catalogue, registry, dialect);
    } else if (std::holds_alternative<sql::Commit>(s)) {
        result.kind = Translation::Kind::Commit;
    } else if (std::holds_alternative<sql::Rollback>(s)) {
        result.kind = Translation::Kind::Rollback;
    } else if (std::holds_alternative<sql::SetRole>(s)) {
        result.kind = Translation::Kind::SetRole;
        result.tree = statement;
    } else {
        result.kind = Translation::Kind::Ddl;
        result.tree = statement;
    }
    return result;
}

}  // namespace engine
