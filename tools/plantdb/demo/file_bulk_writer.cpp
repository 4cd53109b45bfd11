// Bulk writing into a plant database file with SQLite's prepared statements.
#include "bulk_writer.h"

#include "platform/engine/functions/decimal.h"

#include <sqlite3.h>

#include <optional>
#include <vector>

namespace plantdb::demo {
namespace {

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

class FileWriter final : public BulkWriter {
public:
    explicit FileWriter(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw BulkError("cannot open " + path + ": " + message);
        }
        // Index pages of a big plant stay in memory while the rows stream in; the
        // journal keeps the file as it was should the run fail.
        execute("PRAGMA cache_size = -262144");
        execute("PRAGMA temp_store = MEMORY");
        execute("BEGIN IMMEDIATE");
        open_ = true;
    }

    ~FileWriter() override
    {
        if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }

    std::unique_ptr<BulkTable> table(const std::string& table, std::initializer_list<const char*> columns) override;

    std::int64_t rowCount(const std::string& table) override
    {
        const std::string sql = "SELECT count(*) FROM " + quoted(table);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) fail(sql);
        const int step = sqlite3_step(statement);
        const std::int64_t value = step == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        sqlite3_finalize(statement);
        if (step != SQLITE_ROW && step != SQLITE_DONE) fail(sql);
        return value;
    }

    void advanceSequence(const std::string& sequence, std::int64_t lastId) override
    {
        execute("UPDATE plant_sequences SET next_value = max(next_value, " + std::to_string(lastId + 1) +
                ") WHERE name = '" + sequence + "'");
    }

    void commit() override
    {
        execute("COMMIT");
        open_ = false;
    }

    [[noreturn]] void fail(const std::string& what) const { throw BulkError(what + ": " + sqlite3_errmsg(db_)); }
    sqlite3* handle() const { return db_; }

private:
    void execute(const std::string& sql)
    {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
    }

    sqlite3* db_ = nullptr;
    bool open_ = false;
};

class FileTable final : public BulkTable {
public:
    FileTable(FileWriter& writer, const std::string& table, std::initializer_list<const char*> columns)
        : writer_(writer), table_(table)
    {
        std::string names;
        std::string marks;
        for (const char* column : columns) {
            names += (names.empty() ? "" : ", ") + quoted(column);
            marks += marks.empty() ? "?" : ", ?";
        }
        const std::string sql = "INSERT INTO " + quoted(table) + " (" + names + ") VALUES (" + marks + ")";
        for (const char* column : columns)
            numbers_.push_back(isNumberColumn(table, column));
        if (sqlite3_prepare_v3(writer_.handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) !=
            SQLITE_OK)
            writer_.fail("the plant database does not match the demo's tables (made by an older plantdb create?); " +
                         table);
    }

    ~FileTable() override { sqlite3_finalize(statement_); }

    void row(std::initializer_list<Cell> values) override
    {
        int index = 1;
        for (const Cell& value : values) {
            std::optional<engine::Decimal> number;
            if (const auto* integer = std::get_if<std::int64_t>(&value))
                number = engine::Decimal::fromInteger(*integer);
            else if (const auto* real = std::get_if<double>(&value))
                number = engine::Decimal::fromDouble(*real);
            else if (const auto* id = std::get_if<Id>(&value); id && id->value != 0)
                number = engine::Decimal::fromInteger(id->value);
            if (number && numbers_[static_cast<std::size_t>(index - 1)]) {
                bindNumber(index, *number);
            } else if (number) {
                sqlite3_bind_text(statement_, index, number->text().c_str(), -1, SQLITE_TRANSIENT);
            } else if (const auto* text = std::get_if<std::string_view>(&value); text && !text->empty()) {
                sqlite3_bind_text(statement_, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            } else if (const auto* day = std::get_if<Day>(&value)) {
                sqlite3_bind_double(statement_, index, static_cast<double>(wholeSeconds(*day)) / 86400.0);
            } else {
                sqlite3_bind_null(statement_, index);
            }
            ++index;
        }
        const int step = sqlite3_step(statement_);
        sqlite3_reset(statement_);
        if (step != SQLITE_DONE) writer_.fail("writing a row of " + table_);
    }

private:
    // A plant file keeps NUMBERs in Oracle's bytes.
    bool isNumberColumn(const std::string& table, const char* column) const
    {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(writer_.handle(),
                           "SELECT 1 FROM plant_columns WHERE table_name = ? AND column_name = ?"
                           " AND data_type LIKE 'NUMBER%'",
                           -1, &query, nullptr);
        sqlite3_bind_text(query, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(query, 2, column, -1, SQLITE_TRANSIENT);
        const bool number = sqlite3_step(query) == SQLITE_ROW;
        sqlite3_finalize(query);
        return number;
    }

    void bindNumber(int index, const engine::Decimal& value)
    {
        unsigned char bytes[engine::Decimal::kMaxBytes];
        sqlite3_bind_blob(statement_, index, bytes, static_cast<int>(value.encode(bytes)), SQLITE_TRANSIENT);
    }

    FileWriter& writer_;
    std::string table_;
    std::vector<bool> numbers_;  // by column: a NUMBER column
    sqlite3_stmt* statement_ = nullptr;
};

std::unique_ptr<BulkTable> FileWriter::table(const std::string& table, std::initializer_list<const char*> columns)
{
    return std::make_unique<FileTable>(*this, table, columns);
}

}  // namespace

std::unique_ptr<BulkWriter> openFileWriter(const std::string& path)
{
    return std::make_unique<FileWriter>(path);
}

}  // namespace plantdb::demo
