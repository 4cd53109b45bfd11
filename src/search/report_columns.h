// ReportColumns: the eleven columns of the multi-select dialog's grid, laid over
// a query's table model: 0 the tick box on the SEL field, 1 to 9 data columns,
// 10 the active flag, each bound to a field of the query or to none. Rows are the
// query's rows. With the active filter on, the text of rows whose flag is not "1"
// is red. Ticks edit the cached row and are never written to the database.
// The ticked rows are counted as rows come in and as ticks change, so that the
// count never walks the whole result.
#pragma once

#include <QAbstractProxyModel>

#include <array>
#include <vector>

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
    // Edits SEL of query row `row` and posts it; the query's current row stays.
    void setTicked(int row, bool ticked);
    // Sets the tick of each of `rows` (query rows) to what `tick` makes of it,
    // with one refresh of the grid at the end.
    void setTicks(const std::vector<int>& rows, bool (*tick)(bool ticked));
    // Ticked rows among those fetched.
    int tickedCount() const { return ticked_; }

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
    // Edits SEL of each row without a signal per row; false when there is no SEL.
    bool writeTicks(const std::vector<int>& rows, bool (*tick)(bool ticked));
    int countTicks(int first, int last) const;
    void recount();

    std::array<int, kColumnCount> fields_{};
    bool inactiveInRed_ = false;
    int ticked_ = 0;
};

}  // namespace search
