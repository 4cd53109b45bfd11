// The contract between the data access layer and a database driver.
//
// Plain C++ on purpose: a driver (the plant engine, plain SQLite) knows nothing
// of Qt or of the data access layer's components. Text is UTF-8 throughout.
// Drivers report every failure by throwing DatabaseError; nothing else escapes.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#define DATAACCESS_EXPORT __attribute__((visibility("default")))

namespace data {

// Day count from 1899-12-30 with the time of day as the fraction.
struct DateTimeValue {
    double days = 0;
    friend bool operator==(const DateTimeValue&, const DateTimeValue&) = default;
};

// std::monostate is SQL NULL. The plant engine gives a NUMBER as a double
// while 15 significant digits hold it exactly, as an integer when it is whole
// past that and fits, else as the nearest double; TO_CHAR gives all its digits.
using Value = std::variant<std::monostate, std::string, double, std::int64_t, DateTimeValue>;

enum class ColumnType { String, Float, Integer, DateTime };

struct Column {
    std::string name;  // as the server reports it (Oracle: unquoted names upper-cased)
    ColumnType type = ColumnType::String;
};

// One structured error for every layer below the forms. `code` is the server's
// native number (942 for ORA-00942), 0 when the error is the layer's own.
class DATAACCESS_EXPORT DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message, int code = 0, std::string statement = {},
                           int position = -1)
        : std::runtime_error(message), code_(code), statement_(std::move(statement)), position_(position)
    {}
    int code() const noexcept { return code_; }
    const std::string& statement() const noexcept { return statement_; }
    int position() const noexcept { return position_; }  // offset in the statement, -1 if unknown

private:
    int code_;
    std::string statement_;
    int position_;
};

// Bound values by parameter name; names compare without regard to case. A
// name that occurs several times in the statement takes the one value.
using Parameters = std::vector<std::pair<std::string, Value>>;

// A result produced row by row: fetch() reads only what it is asked for, so a
// million-row result costs nothing until it is read. A cursor must not outlive
// its connection.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::vector<Column>& columns() const = 0;
    // Fills `row` with the next row; false once the result is exhausted.
    virtual bool fetch(std::vector<Value>& row) = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Runs one statement (a query, DML, DDL or an anonymous PL/SQL block).
    // Statements without a result give a cursor with no columns.
    virtual std::unique_ptr<Cursor> execute(const std::string& sql, const Parameters& parameters) = 0;
    // Rows written by the last statement run through execute().
    virtual std::int64_t rowsAffected() const = 0;
};

using ConnectionParameters = std::vector<std::pair<std::string, std::string>>;  // NAME=value lines, in order

class Driver {
public:
    virtual ~Driver() = default;
    virtual std::string name() const = 0;
    // Opens a connection; lookups in `parameters` ignore case and take the first match.
    virtual std::unique_ptr<Connection> connect(const ConnectionParameters& parameters) = 0;
};

}  // namespace data
