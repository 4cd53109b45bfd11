// Bulk writing into a plant, bypassing the engine's translation, inside one
// transaction that either commits whole or leaves the plant as it was. Values
// are stored as the engine stores them: an empty text as NULL, dates as day
// counts in a file and as timestamps on a server.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plantdb::demo {

// A date-time as the engine stores it: days since 1899-12-30, time as fraction.
struct Day {
    double days = 0;
};

// A DATE holds whole seconds: both writers store a Day rounded to the nearest.
inline std::int64_t wholeSeconds(Day day)
{
    return std::llround(day.days * 86400.0);
}

// An id of 0 is written as NULL: every id the demo hands out starts at 1.
struct Id {
    std::int64_t value = 0;
};

using Cell = std::variant<std::monostate, std::int64_t, double, std::string_view, Day, Id>;

class BulkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One table's rows on their way in; values in the order of its columns.
class BulkTable {
public:
    virtual ~BulkTable() = default;
    virtual void row(std::initializer_list<Cell> values) = 0;
};

// Bulk writing into a plant: the file through SQLite's prepared statements,
// a plant server through COPY. Either way one transaction, committed whole
// or not at all.
class BulkWriter {
public:
    // A file path or a "postgresql://" address. Throws BulkError.
    static std::unique_ptr<BulkWriter> open(const std::string& location);
    // Rolls back unless committed.
    virtual ~BulkWriter() = default;

    // Tables are named as Oracle does ("KELMO_PCP.LOTE_ENTRADA"); columns as the schema names them.
    virtual std::unique_ptr<BulkTable> table(const std::string& table, std::initializer_list<const char*> columns) = 0;
    virtual std::int64_t rowCount(const std::string& table) = 0;
    // The sequence goes on after `lastId`, so that later inserts do not collide.
    virtual void advanceSequence(const std::string& sequence, std::int64_t lastId) = 0;
    virtual void commit() = 0;
};

// A table's insert, counting its rows.
class TableInsert {
public:
    TableInsert(BulkWriter& writer, const std::string& table, std::initializer_list<const char*> columns);
    void row(std::initializer_list<Cell> values);
    std::int64_t rows() const { return rows_; }

private:
    std::string table_;
    std::size_t columnCount_;
    std::unique_ptr<BulkTable> sink_;
    std::int64_t rows_ = 0;
};

// The two writers, made by BulkWriter::open.
std::unique_ptr<BulkWriter> openFileWriter(const std::string& path);
std::unique_ptr<BulkWriter> openServerWriter(const std::string& address);

}  // namespace plantdb::demo
