// Bulk writing into a plant database file: SQLite directly, bypassing the
// engine's translation, inside one transaction that either commits whole or
// leaves the file as it was. Values are stored as the engine stores them:
// dates as day counts (REAL), an empty text as NULL.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace plantdb::demo {

// A date-time as the engine stores it: days since 1899-12-30, time as fraction.
struct Day {
    double days = 0;
};

// An id of 0 is written as NULL: every id the demo hands out starts at 1.
struct Id {
    std::int64_t value = 0;
};

using Cell = std::variant<std::monostate, std::int64_t, double, std::string_view, Day, Id>;

class BulkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BulkWriter;

// A prepared INSERT into one table; columns as the schema names them.
class TableInsert {
public:
    TableInsert(BulkWriter& writer, const std::string& table, std::initializer_list<const char*> columns);
    ~TableInsert();
    TableInsert(const TableInsert&) = delete;
    TableInsert& operator=(const TableInsert&) = delete;

    // One row, values in the order of the columns.
    void row(std::initializer_list<Cell> values);
    std::int64_t rows() const { return rows_; }

private:
    BulkWriter& writer_;
    std::string table_;
    std::size_t columnCount_;
    sqlite3_stmt* statement_ = nullptr;
    std::int64_t rows_ = 0;
};

class BulkWriter {
public:
    // Opens an existing file and begins the transaction. Throws BulkError.
    explicit BulkWriter(const std::string& path);
    // Rolls back unless committed.
    ~BulkWriter();
    BulkWriter(const BulkWriter&) = delete;
    BulkWriter& operator=(const BulkWriter&) = delete;

    void execute(const std::string& sql);
    // The first column of the first row as a number (0 without rows).
    std::int64_t scalar(const std::string& sql);
    void commit();

    sqlite3* handle() const { return db_; }
    [[noreturn]] void fail(const std::string& what) const;

private:
    sqlite3* db_ = nullptr;
    bool open_ = false;
};

}  // namespace plantdb::demo
