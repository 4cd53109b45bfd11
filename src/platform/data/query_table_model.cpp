// A grid's view of a query.
#include "platform/data/query_table_model.h"

#include "platform/data/query.h"

namespace data {

QueryTableModel::QueryTableModel(Query* query, QObject* parent) : QAbstractTableModel(parent), query_(query)
{
    // Opened, closed and destroyed all reset, so the counts never refer to a closed or deleted
    // query; query_ is a QPointer, null after destruction, so reset() then gives 0 by 0.
    connect(query, &Query::opened, this, &QueryTableModel::reset);
    connect(query, &Query::closed, this, &QueryTableModel::reset);
    connect(query, &QObject::destroyed, this, &QueryTableModel::reset);
    connect(query, &Query::rowsFetched, this, &QueryTableModel::takeFetchedRows);
    connect(query, &Query::changed, this, &QueryTableModel::refreshAll);
    reset();
}

void QueryTableModel::reset()
{
    beginResetModel();
    const bool active = query_ && query_->isActive();
    // Takes the rows fetched so far rather than recordCount(), so a reset reads nothing more from
    // the driver.
    rows_ = active ? query_->fetchedRowCount() : 0;
    columns_ = active ? query_->fieldCount() : 0;
    endResetModel();
}

void QueryTableModel::takeFetchedRows()
{
    const int fetched = query_->fetchedRowCount();
    // Rows are only ever added here; with 256 shown and 512 fetched, rows 256 to 511 are inserted.
    if (fetched <= rows_)
        return;
    beginInsertRows({}, rows_, fetched - 1);
    rows_ = fetched;
    endInsertRows();
}

void QueryTableModel::refreshAll()
{
    // Query::changed names no row or field, so every cell and header is repainted.
    if (rows_ > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    if (columns_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    // Other roles, and indexes beyond the counts taken at the last reset or insert, get an empty
    // QVariant.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_ || index.column() >= columns_)
        return {};
    Field& field = query_->field(index.column());
    return field.displayTextOf(query_->valueAt(index.row(), index.column()));
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_)
        return QAbstractTableModel::headerData(section, orientation, role);
    return query_->field(section).displayLabel();
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const
{
    // False once the query released its cursor at the end of the result, which stops the view
    // asking.
    return !parent.isValid() && query_ && query_->isActive() && !query_->allRowsFetched();
}

void QueryTableModel::fetchMore(const QModelIndex& parent)
{
    // The rows arrive through Query::rowsFetched, which inserts them via takeFetchedRows().
    if (canFetchMore(parent))
        query_->fetchMore(batchSize_);
}

}  // namespace data
