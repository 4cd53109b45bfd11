// What the translator prints differently for each back-end: how tables, binds,
// sequences, types and the engine's support functions are written. The rest of
// a translated statement is the same SQL on every back-end.
#pragma once

#include "platform/engine/catalogue.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Dialect {
public:
    virtual ~Dialect() = default;
    // A catalogue table ("KELMO.USUARIO") as the back-end stores it.
    virtual std::string table(const std::string& qualifiedName) const = 0;
    // The marker of the statement's number-th bind, counted from 1.
    virtual std::string parameter(size_t number) const = 0;
    // A support function of the engine ("ora_concat") as the statement calls it.
    virtual std::string supportFunction(std::string_view name) const = 0;
    // NEXTVAL and CURRVAL of a catalogue sequence ("KELMO.SEQ_LOTE").
    virtual std::string nextValue(const std::string& sequence) const = 0;
    virtual std::string currentValue(const std::string& sequence) const = 0;
    // The type a value of `type` is cast to where the back-end needs one named.
    virtual std::string typeName(SqlType type) const = 0;
};

// The embedded file: each table is one SQLite table named "SCHEMA.TABLE"; the
// support functions are registered on the connection.
class SqliteDialect final : public Dialect {
public:
    std::string table(const std::string& qualifiedName) const override;
    std::string parameter(size_t number) const override;
    std::string supportFunction(std::string_view name) const override;
    std::string nextValue(const std::string& sequence) const override;
    std::string currentValue(const std::string& sequence) const override;
    std::string typeName(SqlType type) const override;
};

// The plant server: each Oracle schema is a schema of the same upper-case name,
// sequences are native, the support functions live in their own schema.
class PostgresDialect final : public Dialect {
public:
    std::string table(const std::string& qualifiedName) const override;
    std::string parameter(size_t number) const override;
    std::string supportFunction(std::string_view name) const override;
    std::string nextValue(const std::string& sequence) const override;
    std::string currentValue(const std::string& sequence) const override;
    std::string typeName(SqlType type) const override;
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
