// What the translator prints differently for each back-end: how tables, binds,
// sequences, types and the engine's support functions are written. The rest of
// a translated statement is the same SQL on every back-end.
#pragma once

#include "platform/engine/functions/decimal.h"
#include "platform/engine/sql_type.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Dialect {
public:
    virtual ~Dialect() = default;
    // A catalogue table ("KELMO.USUARIO") as the back-end stores it.
    virtual std::string table(const std::string& qualifiedName) const = 0;
    // The column a table's rows are addressed by (Oracle's ROWID).
    virtual std::string rowidColumn() const = 0;
    // The marker of the statement's number-th bind, counted from 1, holding a
    // value of `type` (Unknown: the value's own).
    virtual std::string parameter(size_t number, SqlType type) const = 0;
    // `sql` as a value of `type` where the back-end could not tell its type (a
    // bind variable, a NULL).
    virtual std::string cast(const std::string& sql, SqlType type) const = 0;
    // A support function of the engine ("ora_concat") as the statement calls it.
    virtual std::string supportFunction(std::string_view name) const = 0;
    // NEXTVAL and CURRVAL of a catalogue sequence ("KELMO.SEQ_LOTE").
    virtual std::string nextValue(const std::string& sequence) const = 0;
    virtual std::string currentValue(const std::string& sequence) const = 0;

    // A number literal: its value, and its text as the statement wrote it.
    virtual std::string numberLiteral(const Decimal& value, const std::string& written) const = 0;
    // NUMBER arithmetic `a op b` (+ - * /) and `-a`; the operands come in parentheses where needed.
    virtual std::string arithmetic(const std::string& a, const std::string& op, const std::string& b) const = 0;
    virtual std::string negated(const std::string& a) const = 0;
    // A number the back-end itself makes (a count, a row number, LEVEL) as a NUMBER.
    virtual std::string madeNumber(const std::string& sql) const = 0;
    // A NUMBER where the back-end itself reads a number (LIMIT, NTILE's buckets, LAG's offset).
    virtual std::string machineNumber(const std::string& sql) const = 0;
    // A DATE literal, given as a day count from 1899-12-30.
    virtual std::string dateLiteral(double days) const = 0;
    // date + days or date - days (`op`); the operands come in parentheses where needed.
    virtual std::string dateMoved(const std::string& date, const std::string& op, const std::string& days) const = 0;
    // date - date, in days.
    virtual std::string daysBetween(const std::string& later, const std::string& earlier) const = 0;
    // Oracle's GREATEST and LEAST of a comma-separated list: NULL when any is NULL.
    virtual std::string greatest(const std::string& arguments) const = 0;
    virtual std::string least(const std::string& arguments) const = 0;
    // A whole number as text of `width` digits, zeros in front.
    virtual std::string zeroPadded(const std::string& number, int width) const = 0;
    // What joins the FROM items of a block's inner joins, ahead of its outer joins.
    virtual std::string crossJoin() const = 0;
    // Whether `text` holds `part` anywhere.
    virtual std::string contains(const std::string& text, const std::string& part) const = 0;
    // A condition that holds, and fails the statement with `message` once `failure` holds.
    virtual std::string raiseWhen(const std::string& failure, const std::string& message) const = 0;
    // LISTAGG([DISTINCT] value, separator) WITHIN GROUP (ORDER BY keys): each key
    // its SQL and its direction as "AL", "AF", "DL" or "DF" (ascending or
    // descending, NULLs last or first). `partition`: for LISTAGG ... OVER, the
    // window's PARTITION BY clause ("" for one partition).
    virtual std::string listAggregate(bool distinct, const std::string& value, const std::string& separator,
                                      const std::vector<std::pair<std::string, std::string>>& keys,
                                      const std::optional<std::string>& partition) const = 0;
    // Whether a statement may call the stored packages' functions itself; where
    // it may not, the session evaluates them before the statement.
    virtual bool callsPackageFunctions() const = 0;
};

// The embedded file: each table is one SQLite table named "SCHEMA.TABLE"; the
// support functions are registered on the connection. A NUMBER is a BLOB of
// Oracle's bytes (functions/stored_number.h), computed by the ora_* functions.
class SqliteDialect final : public Dialect {
public:
    std::string table(const std::string& qualifiedName) const override;
    std::string rowidColumn() const override;
    std::string parameter(size_t number, SqlType type) const override;
    std::string cast(const std::string& sql, SqlType type) const override;
    std::string supportFunction(std::string_view name) const override;
    std::string nextValue(const std::string& sequence) const override;
    std::string currentValue(const std::string& sequence) const override;
    std::string numberLiteral(const Decimal& value, const std::string& written) const override;
    std::string arithmetic(const std::string& a, const std::string& op, const std::string& b) const override;
    std::string negated(const std::string& a) const override;
    std::string madeNumber(const std::string& sql) const override;
    std::string machineNumber(const std::string& sql) const override;
    std::string dateLiteral(double days) const override;
    std::string dateMoved(const std::string& date, const std::string& op, const std::string& days) const override;
    std::string daysBetween(const std::string& later, const std::string& earlier) const override;
    std::string greatest(const std::string& arguments) const override;
    std::string least(const std::string& arguments) const override;
    std::string zeroPadded(const std::string& number, int width) const override;
    std::string crossJoin() const override;
    std::string contains(const std::string& text, const std::string& part) const override;
    std::string raiseWhen(const std::string& failure, const std::string& message) const override;
    std::string listAggregate(bool distinct, const std::string& value, const std::string& separator,
                              const std::vector<std::pair<std::string, std::string>>& keys,
                              const std::optional<std::string>& partition) const override;
    bool callsPackageFunctions() const override { return true; }
};

// The plant server: each Oracle schema is a schema of the same upper-case name,
// a DATE is a timestamp(0), sequences are native, the support functions live in
// their own schema (postgres/support_functions.sql).
class PostgresDialect final : public Dialect {
public:
    std::string table(const std::string& qualifiedName) const override;
    std::string rowidColumn() const override;
    std::string parameter(size_t number, SqlType type) const override;
    std::string cast(const std::string& sql, SqlType type) const override;
    std::string supportFunction(std::string_view name) const override;
    std::string nextValue(const std::string& sequence) const override;
    std::string currentValue(const std::string& sequence) const override;
    std::string numberLiteral(const Decimal& value, const std::string& written) const override;
    std::string arithmetic(const std::string& a, const std::string& op, const std::string& b) const override;
    std::string negated(const std::string& a) const override;
    std::string madeNumber(const std::string& sql) const override;
    std::string machineNumber(const std::string& sql) const override;
    std::string dateLiteral(double days) const override;
    std::string dateMoved(const std::string& date, const std::string& op, const std::string& days) const override;
    std::string daysBetween(const std::string& later, const std::string& earlier) const override;
    std::string greatest(const std::string& arguments) const override;
    std::string least(const std::string& arguments) const override;
    std::string zeroPadded(const std::string& number, int width) const override;
    std::string crossJoin() const override;
    std::string contains(const std::string& text, const std::string& part) const override;
    std::string raiseWhen(const std::string& failure, const std::string& message) const override;
    std::string listAggregate(bool distinct, const std::string& value, const std::string& separator,
                              const std::vector<std::pair<std::string, std::string>>& keys,
                              const std::optional<std::string>& partition) const override;
    bool callsPackageFunctions() const override { return false; }
};

// The schema holding the server's support functions.
inline constexpr std::string_view postgresSupportSchema = "PLANT_ENGINE";

const Dialect& sqliteDialect();
const Dialect& postgresDialect();

// Quotes an identifier: "name", with inner quotes doubled.
std::string quoteIdentifier(const std::string& name);
// Quotes a text literal: 'text', with inner quotes doubled.
std::string quoteString(const std::string& text);

}  // namespace engine
