// QueryTableModel: a read-only table model over a query for grids. Columns are the
// query's fields (titles from their display labels), cells their display text.
// Rows come in as the view asks for them (canFetchMore/fetchMore), so a grid over
// a million-row result reads only what it shows.
#pragma once

#include "platform/data/driver.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace data {

class Query;

class DATAACCESS_EXPORT QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryTableModel(Query* query, QObject* parent = nullptr);

    Query* query() const { return query_; }
    // Rows fetched per fetchMore().
    void setBatchSize(int rows) { batchSize_ = rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void reset();
    void takeFetchedRows();
    void refreshAll();

    QPointer<Query> query_;
    int rows_ = 0;
    int columns_ = 0;
    int batchSize_ = 256;
};

}  // namespace data
