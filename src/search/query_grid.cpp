// The search dialogs' grid: current row in step with the query.
#include "search/query_grid.h"

#include "platform/data/query.h"
#include "platform/grid/data_grid.h"
#include "platform/data/query_table_model.h"
#include "platform/toolkit/application.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QHelpEvent>

namespace search {

QueryGrid::QueryGrid(data::Query* query, std::vector<QAbstractProxyModel*> proxies, QWidget* parent)
    : QTableView(parent), query_(query), table_(new data::QueryTableModel(query, this)), proxies_(std::move(proxies))
{
    QAbstractItemModel* top = table_;
    for (QAbstractProxyModel* proxy : proxies_) {
        proxy->setParent(this);
        proxy->setSourceModel(top);
        top = proxy;
    }
    setModel(top);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows, for copying them.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setShowGrid(true);

    toolkit::connectGuarded(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                            [this](const QModelIndex& current, const QModelIndex&) { followGrid(current); });
    // Connected after the table model's own reset, so the rows are there.
    toolkit::connectGuarded(query, &data::Query::opened, this, &QueryGrid::followQuery);
    toolkit::connectGuarded(query, &data::Query::moved, this, &QueryGrid::followQuery);
}

int QueryGrid::queryRow(const QModelIndex& index) const
{
    QModelIndex source = index;
    for (auto proxy = proxies_.rbegin(); proxy != proxies_.rend() && source.isValid(); ++proxy)
        source = (*proxy)->mapToSource(source);
    return source.isValid() ? source.row() : -1;
}

int QueryGrid::gridRow(int row) const
{
    if (row < 0 || row >= table_->rowCount())
        return -1;
    QModelIndex index = table_->index(row, 0);
    for (QAbstractProxyModel* proxy : proxies_)
        index = proxy->mapFromSource(index);
    return index.isValid() ? index.row() : -1;
}

int QueryGrid::fittedWidth(int column) const
{
    // Rows measured before the grid has any in view.
    constexpr int kFirstRows = 50;
    // About forty average characters.
    const int cap = 40 * fontMetrics().averageCharWidth();
    const int first = qMax(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = qMin(model()->rowCount(), first + kFirstRows) - 1;
    int wanted = horizontalHeader()->sectionSizeHint(column);
    for (int row = first; row <= last; ++row)
        wanted = qMax(wanted, sizeHintForIndex(model()->index(row, column)).width() + (showGrid() ? 1 : 0));
    return qMin(wanted, cap);
}

bool QueryGrid::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    grid::showElidedCellToolTip(this, static_cast<QHelpEvent*>(event));
    return true;
}

void QueryGrid::updateGeometries()
{
    QTableView::updateGeometries();
    fetchWhileInView();
}

void QueryGrid::verticalScrollbarValueChanged(int value)
{
    QTableView::verticalScrollbarValueChanged(value);
    fetchWhileInView();
}

void QueryGrid::fetchWhileInView()
{
    QAbstractItemModel* shown = model();
    while (shown && shown->canFetchMore({})) {
        const int last = shown->rowCount() - 1;
        if (last >= 0 && rowViewportPosition(last) > viewport()->height())
            return;
        const int before = shown->rowCount();
        shown->fetchMore({});
        if (shown->rowCount() == before)
            return;  // a filter may hide what came; the view asks again when it scrolls
    }
}

void QueryGrid::followGrid(const QModelIndex& current)
{
    const int row = queryRow(current);
    if (query_ && query_->isActive() && row >= 0 && row != query_->recNo())
        query_->moveTo(row);
}

void QueryGrid::followQuery()
{
    if (!query_ || !query_->isActive())
        return;
    const int row = gridRow(query_->recNo());
    if (row < 0 || row == currentIndex().row())
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column + 1 < model()->columnCount() && isColumnHidden(column))
        ++column;
    setCurrentIndex(model()->index(row, column));
}

}  // namespace search
