// QueryGrid: the read-only grid of the search dialogs, over a query's table model
// (optionally seen through proxies, such as client-side sorting). Rows are
// fetched as the view needs them. The grid's current row and the query's current
// row follow each other, so a dialog reads the chosen row from the query.
// A cell too narrow for its text shows the whole text in its tooltip.
#pragma once

#include "platform/data/query.h"

#include <QPointer>
#include <QTableView>

#include <vector>

class QAbstractProxyModel;

namespace data {
class QueryTableModel;
}

namespace search {

class QueryGrid : public QTableView {
    Q_OBJECT
public:
    // `proxies` are stacked in order on the query's table model, each taking the
    // previous one as its source; the grid takes ownership of them.
    explicit QueryGrid(data::Query* query, std::vector<QAbstractProxyModel*> proxies = {},
                       QWidget* parent = nullptr);

    data::Query* query() const { return query_; }
    data::QueryTableModel* tableModel() const { return table_; }

    // The query's row shown at `index` of the grid's model, or -1.
    int queryRow(const QModelIndex& index) const;
    // The grid's row that shows query row `row`, or -1 (when it is filtered out).
    int gridRow(int row) const;

    // The width the rows in view need in `column` (the first rows before any
    // is in view), with its title, up to a cap: a long value ends in "…" and
    // shows whole in its tooltip.
    int fittedWidth(int column) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void verticalScrollbarValueChanged(int value) override;

private:
    // Fetches rows while the last one fetched lies within the viewport. The
    // view's own fetching looks at the first column, which may be hidden.
    void fetchWhileInView();
    void followGrid(const QModelIndex& current);
    void followQuery();

    QPointer<data::Query> query_;
    data::QueryTableModel* table_;
    std::vector<QAbstractProxyModel*> proxies_;
};

}  // namespace search
