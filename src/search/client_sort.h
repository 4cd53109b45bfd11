// ClientSort: the multi-select grid's own sorting and filtering on the client,
// over every row of the result. Sorting or filtering first reads the rest of
// the result (through the dialog, which shows the wait and may cancel it), so
// that the order and the filter cover all rows and not only those the grid has
// fetched so far. Each column may have a filter, and a row shows when it passes
// them all: a text the operator typed, matched literally in any letter case
// against the text the cell shows, or only empty or only non-empty cells. A
// filtered column's title is in italics, underlined, and names the filter in
// its tooltip.
//
// A new result (the source model is reset) starts from its own rows, in the
// statement's order and unfiltered: a filter or order kept over a result that
// is only partly read would hide rows or show them out of order. orderDropped()
// tells the dialog to take the sort arrow away.
//
// Sorting compares the values, not their texts: numbers as numbers, dates as
// dates, text by code point; empty values come last in ascending order and first
// in descending order, as the server orders them. Rows equal in the first sort
// column are ordered by the next one, if any; rows equal in all keep the
// result's order. A sort of many rows runs aside while the screen paints and
// can be cancelled; the rows then go back to the result's order, filtered as
// before, and orderDropped() takes the arrow away.
//
// The source only appends rows and resets (a QueryTableModel below); other
// structural changes of the source are not followed.
#pragma once

#include <QAbstractProxyModel>

#include <functional>
#include <map>
#include <vector>

namespace search {

class ClientSort : public QAbstractProxyModel {
    Q_OBJECT
public:
    // `readAll` reads the rest of the result; false when the operator cancelled.
    ClientSort(int sortRole, std::function<bool()> readAll, QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    // Sorts by `column` alone; column -1: back to the result's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Sorts by `column` after the columns sorted by already, ascending; a column
    // among them turns the other way.
    void addSortColumn(int column);
    // The first sort column, or -1.
    int sortColumn() const { return sortKeys_.empty() ? -1 : sortKeys_.front().column; }
    Qt::SortOrder sortOrder() const { return sortKeys_.empty() ? Qt::AscendingOrder : sortKeys_.front().order; }

    // What a column's filter lets through.
    enum class Keep { Containing, Empty, NotEmpty };

    // Keeps only the rows whose text in `column` contains `text`; an empty text
    // takes the column's filter away.
    void filterByColumn(int column, const QString& text);
    // Keeps only the rows whose cell in `column` is empty, or only the others.
    void filterByEmptiness(int column, Keep keep);
    void clearFilters();
    // The text the column's filter looks for; empty when it has none or keeps
    // empty or non-empty cells.
    QString filterText(int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Shown in the result's order again: a new result, or a cancelled sort.
    void orderDropped();

private:
    struct ColumnFilter {
        Keep keep = Keep::Containing;
        QString text;
    };

    struct SortKey {
        int column;
        Qt::SortOrder order;
    };

    // Puts `filters` in force, reading every row first when there are any.
    void applyFilters(std::map<int, ColumnFilter> filters);
    // Puts `keys` in force, reading every row first when there are any.
    void applySort(std::vector<SortKey> keys);
    QString sortTip(int column) const;
    bool accepts(int sourceRow) const;
    // The rows the filter lets through, in the order asked; false when the
    // operator cancelled the sort.
    bool orderedRows(std::vector<int>& rows) const;
    // Shows `rows` (source rows), keeping the current row and the selection.
    void show(std::vector<int> rows);
    void restart();
    void appendRows(int first, int last);
    void forwardDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    const int sortRole_;
    const std::function<bool()> readAll_;
    std::vector<SortKey> sortKeys_;
    std::map<int, ColumnFilter> filters_;  // by column
    std::vector<int> shown_;  // grid row -> source row
    std::vector<int> place_;  // source row -> grid row, -1 when filtered out
};

}  // namespace search
