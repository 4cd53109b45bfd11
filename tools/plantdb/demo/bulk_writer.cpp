// Choosing the writer, and the row count of each table.
#include "bulk_writer.h"

#include "platform/engine/postgres/connection.h"

namespace plantdb::demo {

std::unique_ptr<BulkWriter> BulkWriter::open(const std::string& location)
{
    return engine::postgres::isServerAddress(location) ? openServerWriter(location) : openFileWriter(location);
}

TableInsert::TableInsert(BulkWriter& writer, const std::string& table, std::initializer_list<const char*> columns)
    : table_(table), columnCount_(columns.size()), sink_(writer.table(table, columns))
{}

void TableInsert::row(std::initializer_list<Cell> values)
{
    if (values.size() != columnCount_)
        throw BulkError("demo row for " + table_ + " has " + std::to_string(values.size()) + " values for " +
                        std::to_string(columnCount_) + " columns");
    sink_->row(values);
    ++rows_;
}

}  // namespace plantdb::demo
