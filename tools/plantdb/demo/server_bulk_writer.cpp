// Bulk writing into a plant on a PostgreSQL server through COPY: each table's
// rows gather in COPY's text format and go in whole batches, the tables in the
// order they were opened (parents before children), in one transaction.
#include "bulk_writer.h"

#include "demo_calendar.h"
#include "platform/engine/dialect.h"
#include "platform/engine/postgres/connection.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace plantdb::demo {
namespace {

using engine::postgres::Connection;

constexpr std::size_t kBatchBytes = 32 << 20;  // rows held before they are sent

std::string serverName(const std::string& table) { return engine::postgresDialect().table(table); }

void appendTimestamp(std::string& out, double days)
{
    const std::int64_t seconds = std::llround(days * 86400.0);
    const std::int64_t day = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const std::int64_t ofDay = seconds - day * 86400;
    const CivilDate date = civilDate(static_cast<double>(day));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day,
                  static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
    out += buffer;
}

void appendCell(std::string& out, const Cell& value)
{
    char number[32];
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        out.append(number, std::to_chars(number, number + sizeof number, *integer).ptr);
    } else if (const auto* real = std::get_if<double>(&value)) {
        out.append(number, std::to_chars(number, number + sizeof number, *real).ptr);
    } else if (const auto* text = std::get_if<std::string_view>(&value); text && !text->empty()) {
        engine::postgres::appendCopyText(out, *text);
    } else if (const auto* day = std::get_if<Day>(&value)) {
        appendTimestamp(out, day->days);
    } else if (const auto* id = std::get_if<Id>(&value); id && id->value != 0) {
        out.append(number, std::to_chars(number, number + sizeof number, id->value).ptr);
    } else {
        out += "\\N";
    }
}

class ServerWriter;

class ServerTable final : public BulkTable {
public:
    ServerTable(ServerWriter& writer, std::string copyStatement)
        : writer_(writer), copyStatement_(std::move(copyStatement))
    {}

    void row(std::initializer_list<Cell> values) override;

    // Sends the rows held; returns how many bytes that freed.
    std::size_t send(Connection& connection)
    {
        const std::size_t sent = rows_.size();
        if (sent == 0) return 0;
        Connection::Copy copy(connection, copyStatement_);
        copy.text(rows_);
        copy.finish();
        rows_.clear();
        return sent;
    }

private:
    ServerWriter& writer_;
    std::string copyStatement_;
    std::string rows_;
};

class ServerWriter final : public BulkWriter {
public:
    explicit ServerWriter(const std::string& address) : connection_(Connection::open(address))
    {
        connection_->run("BEGIN");
        // The demo's rows hold together by construction: a superuser loads them
        // without the per-row checks of foreign keys, as the file's writer does.
        try {
            connection_->run("SAVEPOINT checks; SET LOCAL session_replication_role = replica; RELEASE checks");
        } catch (const data::DatabaseError&) {
            connection_->run("ROLLBACK TO checks");
        }
    }

    ~ServerWriter() override = default;  // closing without COMMIT rolls back

    std::unique_ptr<BulkTable> table(const std::string& table, std::initializer_list<const char*> columns) override
    {
        std::string names;
        for (const char* column : columns) names += (names.empty() ? "" : ", ") + engine::quoteIdentifier(column);
        auto made = std::make_unique<ServerTable>(*this, "COPY " + serverName(table) + " (" + names + ") FROM STDIN");
        tables_.push_back(made.get());
        return made;
    }

    std::int64_t rowCount(const std::string& table) override
    {
        return std::stoll(std::string(connection_->execute("SELECT count(*) FROM " + serverName(table)).text(0, 0)));
    }

    void advanceSequence(const std::string& sequence, std::int64_t lastId) override
    {
        sendHeld();
        connection_->execute("SELECT setval($1::regclass, $2, false)",
                             {serverName(sequence), std::to_string(lastId + 1)});
    }

    void commit() override
    {
        sendHeld();
        connection_->run("COMMIT");
    }

    // Sends every table's rows once enough are held.
    void held(std::size_t bytes)
    {
        heldBytes_ += bytes;
        if (heldBytes_ >= kBatchBytes) sendHeld();
    }

private:
    void sendHeld()
    {
        for (ServerTable* table : tables_) heldBytes_ -= table->send(*connection_);
    }

    std::unique_ptr<Connection> connection_;
    std::vector<ServerTable*> tables_;  // in the order opened: parents first
    std::size_t heldBytes_ = 0;
};

void ServerTable::row(std::initializer_list<Cell> values)
{
    const std::size_t before = rows_.size();
    bool first = true;
    for (const Cell& value : values) {
        if (!first) rows_ += '\t';
        first = false;
        appendCell(rows_, value);
    }
    rows_ += '\n';
    writer_.held(rows_.size() - before);
}

}  // namespace

std::unique_ptr<BulkWriter> openServerWriter(const std::string& address)
{
    return std::make_unique<ServerWriter>(address);
}

}  // namespace plantdb::demo
