// Bulk writing into a plant on a PostgreSQL server through COPY: each table's
// rows gather in COPY's text format and go in whole batches, the tables in the
// order they were opened (parents before children), in one transaction. When
// the rows fill more than one batch, the tables' keys and indexes are set
// aside while they come in and built once at the end, in the same transaction:
// building an index over all rows costs far less than keeping it up to date
// row by row, and a foreign key added at the end checks every row in one join.
#include "bulk_writer.h"

#include "demo_calendar.h"
#include "platform/engine/dialect.h"
#include "platform/engine/postgres/connection.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <future>
#include <utility>

namespace plantdb::demo {
namespace {

using engine::postgres::Connection;

constexpr std::size_t kBatchBytes = 8 << 20;  // rows held before they are sent

std::string serverName(const std::string& table) { return engine::postgresDialect().table(table); }

// What to drop of the tables while they fill, in an order the server accepts,
// and how to make each again: foreign keys from and onto them, their primary
// and unique keys, their other indexes.
std::string setAsideSql(const std::vector<std::string>& tables)
{
    std::string filled;
    for (const std::string& table : tables)
        filled += (filled.empty() ? "(" : ", (") + engine::quoteString(table) + "::regclass)";
    return "WITH filled(t) AS (VALUES " + filled + R"()
SELECT foreign_key, drop_statement, restore_statement FROM (
    SELECT 1 AS step, true AS foreign_key,
           format('ALTER TABLE %s DROP CONSTRAINT %I', conrelid::regclass, conname) AS drop_statement,
           format('ALTER TABLE %s ADD CONSTRAINT %I %s', conrelid::regclass, conname, pg_get_constraintdef(oid))
               AS restore_statement
    FROM pg_constraint
    WHERE contype = 'f' AND (conrelid IN (SELECT t FROM filled) OR confrelid IN (SELECT t FROM filled))
    UNION ALL
    SELECT 2, false, format('ALTER TABLE %s DROP CONSTRAINT %I', conrelid::regclass, conname),
           format('ALTER TABLE %s ADD CONSTRAINT %I %s', conrelid::regclass, conname, pg_get_constraintdef(oid))
    FROM pg_constraint WHERE contype IN ('p', 'u') AND conrelid IN (SELECT t FROM filled)
    UNION ALL
    SELECT 3, false, format('DROP INDEX %s', indexrelid::regclass), pg_get_indexdef(indexrelid)
    FROM pg_index i WHERE indrelid IN (SELECT t FROM filled)
      AND NOT EXISTS (SELECT FROM pg_constraint c WHERE c.conindid = i.indexrelid AND c.conrelid = i.indrelid)
) aside ORDER BY step)";
}

// Statements as one text, sent in one round trip.
std::string joined(const std::vector<std::string>& statements)
{
    std::string text;
    for (const std::string& statement : statements) text += statement + ";\n";
    return text;
}

void appendTimestamp(std::string& out, Day when)
{
    const std::int64_t seconds = wholeSeconds(when);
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
        appendTimestamp(out, *day);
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

    // The COPY statement and the rows held, which this table holds no more.
    std::pair<std::string, std::string> takeRows() { return {copyStatement_, std::exchange(rows_, {})}; }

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
    }

    ~ServerWriter() override  // closing without COMMIT rolls back
    {
        if (sending_.valid()) sending_.wait();
    }

    std::unique_ptr<BulkTable> table(const std::string& table, std::initializer_list<const char*> columns) override
    {
        std::string names;
        for (const char* column : columns) names += (names.empty() ? "" : ", ") + engine::quoteIdentifier(column);
        auto made = std::make_unique<ServerTable>(*this, "COPY " + serverName(table) + " (" + names + ") FROM STDIN");
        tables_.push_back(made.get());
        filledTables_.push_back(serverName(table));
        return made;
    }

    std::int64_t rowCount(const std::string& table) override
    {
        awaitSent();
        return std::stoll(std::string(connection_->execute("SELECT count(*) FROM " + serverName(table)).text(0, 0)));
    }

    void advanceSequence(const std::string& sequence, std::int64_t lastId) override
    {
        sendHeld();
        awaitSent();
        connection_->execute("SELECT setval($1::regclass, $2, false)",
                             {serverName(sequence), std::to_string(lastId + 1)});
    }

    void commit() override
    {
        sendHeld();
        awaitSent();
        connection_->run(joined(keysAndIndexes_) + joined(foreignKeys_) + "COMMIT");
        // Statistics of the new rows now, not when autovacuum comes by: until
        // then the server plans every lookup for tables it takes as nearly empty,
        // and its coming later would have every terminal plan its lookups again
        // in the middle of a shift.
        connection_->run("VACUUM (ANALYZE)");
    }

    // Sends every table's rows once enough are held.
    void held(std::size_t bytes)
    {
        heldBytes_ += bytes;
        if (heldBytes_ < kBatchBytes) return;
        setAsideOnce();
        sendHeld();
    }

private:
    void setAsideOnce()
    {
        if (setAside_) return;
        setAside_ = true;
        awaitSent();
        const engine::postgres::Result aside = connection_->execute(setAsideSql(filledTables_));
        std::vector<std::string> drops;
        for (int i = 0; i < aside.rows(); ++i) {
            drops.emplace_back(aside.text(i, 1));
            (aside.text(i, 0) == "t" ? foreignKeys_ : keysAndIndexes_).emplace_back(aside.text(i, 2));
        }
        if (!drops.empty()) connection_->run(joined(drops));
    }

    // The server stores one batch while the next is made: rows go on a thread
    // of their own, one batch at a time.
    void sendHeld()
    {
        awaitSent();
        std::vector<std::pair<std::string, std::string>> batch;
        for (ServerTable* table : tables_) batch.push_back(table->takeRows());
        heldBytes_ = 0;
        sending_ = std::async(std::launch::async, [this, batch = std::move(batch)] {
            for (const auto& [copyStatement, rows] : batch) {
                if (rows.empty()) continue;
                Connection::Copy copy(*connection_, copyStatement);
                copy.text(rows);
                copy.finish();
            }
        });
    }

    // Throws what went wrong with the batch sent last.
    void awaitSent()
    {
        if (sending_.valid()) sending_.get();
    }

    std::unique_ptr<Connection> connection_;
    std::vector<ServerTable*> tables_;  // in the order opened: parents first
    std::vector<std::string> filledTables_;
    bool setAside_ = false;
    std::vector<std::string> keysAndIndexes_, foreignKeys_;  // to make again, in this order
    std::size_t heldBytes_ = 0;
    std::future<void> sending_;  // the batch on its way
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
