// ReportColumns: the eleven columns of the multi-select dialog's grid, laid over
// a query's table model: 0 the tick box on the SEL field, 1 to 9 data columns,
// 10 the active flag, each bound to a field of the query or to none. Rows are the
// query's rows. With the active filter on, the text of rows whose flag is not "1"
// is red. Ticks edit the cached row and are never written to the database.
#pragma once

#include <QAbstractProxyModel>

#include <array>

namespace data {
class Query;
}

namespace search {

class ReportColumns : public QAbstractProxyModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 11;
    static constexpr int kTickColumn = 0;
    static constexpr int kActiveColumn = 10;
    // Raw values, for sorting numbers and dates as such on the client.
    static constexpr int kSortRole = Qt::UserRole;

    explicit ReportColumns(QObject* parent = nullptr);

    // Source: a data::QueryTableModel.
    void setSourceModel(QAbstractItemModel* source) override;

    // Binds a column to a field of the query (-1: none).
    void bind(int column, int field);
    void unbindAll();
    void setInactiveInRed(bool on);

    bool isTicked(int row) const;
    // Edits SEL of query row `row` and posts it.
    void setTicked(int row, bool ticked);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    data::Query* query() const;
    QString textAt(int row, int field) const;

    std::array<int, kColumnCount> fields_{};
    bool inactiveInRed_ = false;
};

}  // namespace search
