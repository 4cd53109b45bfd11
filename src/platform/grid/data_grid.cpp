// DataGrid: the dataset's table model behind a proxy that renames the headers.
#include "platform/grid/data_grid.h"

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/query_table_model.h"
#include "platform/grid/eliding_label.h"
#include "platform/toolkit/application.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QIdentityProxyModel>
#include <QToolTip>

namespace grid {

namespace {

const GridColumn* findColumn(const std::vector<GridColumn>& columns, const QString& field)
{
    for (const GridColumn& column : columns) {
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

}  // namespace

void showElidedCellToolTip(QAbstractItemView* view, QHelpEvent* help)
{
    const QModelIndex index = view->indexAt(help->pos());
    const QString text = index.data().toString();
    const QRect cell = view->visualRect(index);
    // The item's text margins, as the style draws them.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    if (index.isValid() && view->fontMetrics().horizontalAdvance(text) > cell.width() - margins)
        QToolTip::showText(help->globalPos(), plainTextToolTip(text), view->viewport(), cell);
    else
        QToolTip::hideText();
}

// Puts the listed captions over the columns of a QueryTableModel.
class CaptionedColumns : public QIdentityProxyModel {
public:
    CaptionedColumns(const std::vector<GridColumn>& columns, QObject* parent)
        : QIdentityProxyModel(parent), columns_(columns)
    {}

    QString fieldName(int section) const
    {
        auto* table = static_cast<data::QueryTableModel*>(sourceModel());
        data::Query* query = table ? table->query() : nullptr;
        return query && section < query->fieldCount() ? query->field(section).name() : QString();
    }

    bool isListed(int section) const { return findColumn(columns_, fieldName(section)) != nullptr; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            if (const GridColumn* column = findColumn(columns_, fieldName(section)))
                return column->caption;
        }
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    const std::vector<GridColumn>& columns_;
};

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), captions_(new CaptionedColumns(columns_, this))
{
    setModel(captions_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->hide();
    connect(captions_, &QAbstractItemModel::modelReset, this, &DataGrid::showListedColumns);
    connect(captions_, &QAbstractItemModel::columnsInserted, this, &DataGrid::showListedColumns);
}

void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    columns_ = std::move(columns);
    showListedColumns();
}

void DataGrid::setDataSource(data::DataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_)
        toolkit::connectGuarded(source_.data(), &data::DataSource::opened, this, &DataGrid::rebind);
    rebind();
}

void DataGrid::rebind()
{
    QAbstractItemModel* old = captions_->sourceModel();
    data::Query* query = source_ ? source_->dataset() : nullptr;
    if (!old || static_cast<data::QueryTableModel*>(old)->query() != query) {
        captions_->setSourceModel(query ? new data::QueryTableModel(query, this) : nullptr);
        delete old;
    }
    showListedColumns();
}

void DataGrid::showListedColumns()
{
    for (int section = 0; section < captions_->columnCount(); ++section)
        setColumnHidden(section, !captions_->isListed(section));
}

bool DataGrid::viewportEvent(QEvent* event)
{
    const toolkit::ApplicationScope scope;
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    showElidedCellToolTip(this, static_cast<QHelpEvent*>(event));
    return true;
}

QString DataGrid::columnCaption(int visibleColumn) const
{
    int seen = 0;
    for (int section = 0; section < captions_->columnCount(); ++section) {
        if (isColumnHidden(section))
            continue;
        if (seen++ == visibleColumn)
            return captions_->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return {};
}

int DataGrid::visibleColumnCount() const
{
    int visible = 0;
    for (int section = 0; section < captions_->columnCount(); ++section)
        visible += isColumnHidden(section) ? 0 : 1;
    return visible;
}

}  // namespace grid
