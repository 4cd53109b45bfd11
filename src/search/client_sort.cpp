// The multi-select grid's client-side sorting and filtering over the whole result.
#include "search/client_sort.h"

#include <QFont>

namespace search {

ClientSort::ClientSort(int sortRole, QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(sortRole);
    setDynamicSortFilter(false);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void ClientSort::fetchAll()
{
    QAbstractItemModel* source = sourceModel();
    while (source && source->canFetchMore({}))
        source->fetchMore({});
}

void ClientSort::sort(int column, Qt::SortOrder order)
{
    if (column >= 0)
        fetchAll();
    QSortFilterProxyModel::sort(column, order);
}

void ClientSort::filterByColumn(int column, const QString& text)
{
    if (!text.isEmpty())
        fetchAll();
    const int marked = filteredColumn();
    filterText_ = text;
    setFilterKeyColumn(column);
    setFilterFixedString(text);
    for (int section : {marked, filteredColumn()}) {
        if (section >= 0)
            emit headerDataChanged(Qt::Horizontal, section, section);
    }
}

void ClientSort::clear()
{
    filterByColumn(0, {});
    QSortFilterProxyModel::sort(-1);
}

QVariant ClientSort::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section != filteredColumn())
        return QSortFilterProxyModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::FontRole: {
        QFont marked;
        marked.setItalic(true);
        marked.setUnderline(true);
        return marked;
    }
    case Qt::ToolTipRole: return QStringLiteral("Filtro: ") + filterText_;
    default: return QSortFilterProxyModel::headerData(section, orientation, role);
    }
}

}  // namespace search
