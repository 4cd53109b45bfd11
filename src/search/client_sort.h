// ClientSort: the multi-select grid's own sorting and filtering on the client,
// over every row of the result. Sorting or filtering first reads the rest of
// the result, so that the order and the filter cover all rows and not only
// those the grid has fetched so far. The filter keeps the text the operator
// typed and matches it literally, in any letter case, against the text the
// cells show; the filtered column's title is in italics, underlined,
// and names the filter in its tooltip.
#pragma once

#include <QSortFilterProxyModel>

namespace search {

class ClientSort : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ClientSort(int sortRole, QObject* parent = nullptr);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Shows only the rows whose text in `column` contains `text`; an empty text
    // shows them all.
    void filterByColumn(int column, const QString& text);
    int filteredColumn() const { return filterText_.isEmpty() ? -1 : filterKeyColumn(); }
    QString filterText() const { return filterText_; }
    // Back to the result's own order and every row.
    void clear();

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void fetchAll();

    QString filterText_;
};

}  // namespace search
