// The multi-select grid's client-side sorting and filtering over the whole result.
#include "search/client_sort.h"

#include "search/long_task.h"

#include <QFont>
#include <QWidget>

#include <algorithm>
#include <numeric>

namespace search {

namespace {

// Key extraction reports progress and looks for a cancel this often.
constexpr std::size_t kRowsPerStep = 50'000;

// A value as the sort compares it; long double holds every 64-bit integer exactly.
struct SortValue {
    enum Kind : char { Number, Text, Empty };
    Kind kind = Empty;
    long double number = 0;
    QString text;
};

SortValue sortValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        return {SortValue::Text, 0, value.toString()};
    const long double number =
        value.typeId() == QMetaType::LongLong ? static_cast<long double>(value.toLongLong()) : value.toDouble();
    return {SortValue::Number, number, {}};
}

// Ascending order: numbers, then texts by code point, then empty values.
bool before(const SortValue& a, const SortValue& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.kind == SortValue::Number)
        return a.number < b.number;
    return a.kind == SortValue::Text && a.text < b.text;
}

// Thrown out of the sort's comparison when the operator cancels.
struct SortCancelled {};

}  // namespace

ClientSort::ClientSort(int sortRole, std::function<bool()> readAll, QObject* parent)
    : QAbstractProxyModel(parent), sortRole_(sortRole), readAll_(std::move(readAll))
{}

void ClientSort::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &ClientSort::beginResetModel);
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            restart();
            endResetModel();
            emit orderDropped();
        });
        connect(source, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { appendRows(first, last); });
        connect(source, &QAbstractItemModel::dataChanged, this, &ClientSort::forwardDataChanged);
        connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    }
    restart();
    endResetModel();
}

void ClientSort::restart()
{
    sortKeys_.clear();
    filters_.clear();
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    shown_.resize(std::size_t(rows));
    std::iota(shown_.begin(), shown_.end(), 0);
    place_ = shown_;
}

bool ClientSort::accepts(int sourceRow) const
{
    for (const auto& [column, filter] : filters_) {
        const QString text = sourceModel()->index(sourceRow, column).data().toString();
        const bool passes = filter.keep == Keep::Empty      ? text.isEmpty()
                            : filter.keep == Keep::NotEmpty ? !text.isEmpty()
                                                            : text.contains(filter.text, Qt::CaseInsensitive);
        if (!passes)
            return false;
    }
    return true;
}

bool ClientSort::orderedRows(std::vector<int>& rows) const
{
    const int sourceRows = sourceModel() ? sourceModel()->rowCount() : 0;
    rows.clear();
    for (int row = 0; row < sourceRows; ++row) {
        if (accepts(row))
            rows.push_back(row);
    }
    if (sortKeys_.empty())
        return true;

    LongTask task(qobject_cast<QWidget*>(QObject::parent()), QStringLiteral("Ordenando"));
    // The values of each sort column, row by row.
    std::vector<std::vector<SortValue>> values(sortKeys_.size(), std::vector<SortValue>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t key = 0; key < sortKeys_.size(); ++key)
            values[key][i] = sortValue(sourceModel()->index(rows[i], sortKeys_[key].column).data(sortRole_));
        if (i % kRowsPerStep == 0 && !task.step(qint64(i)))
            return false;
    }
    // The sort runs aside: it reads its own copy of the directions.
    std::vector<bool> descendingKeys;
    for (const SortKey& key : sortKeys_)
        descendingKeys.push_back(key.order == Qt::DescendingOrder);
    const auto inOrder = [&](int a, int b) {
        for (std::size_t key = 0; key < values.size(); ++key) {
            const SortValue& x = values[key][std::size_t(a)];
            const SortValue& y = values[key][std::size_t(b)];
            const bool descending = descendingKeys[key];
            if (before(x, y))
                return !descending;
            if (before(y, x))
                return descending;
        }
        return false;
    };
    std::vector<int> positions(rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    const bool sorted = task.runAside([&](const std::atomic_bool& stop) {
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
            if (stop.load(std::memory_order_relaxed))
                throw SortCancelled{};
            return inOrder(a, b);
        });
    });
    if (!sorted)
        return false;
    std::vector<int> ordered(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        ordered[i] = rows[std::size_t(positions[i])];
    rows = std::move(ordered);
    return true;
}

void ClientSort::show(std::vector<int> rows)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<int> sourceRows;
    sourceRows.reserve(std::size_t(before.size()));
    for (const QModelIndex& index : before)
        sourceRows.push_back(shown_[std::size_t(index.row())]);

    shown_ = std::move(rows);
    place_.assign(std::size_t(sourceModel() ? sourceModel()->rowCount() : 0), -1);
    for (std::size_t row = 0; row < shown_.size(); ++row)
        place_[std::size_t(shown_[row])] = int(row);

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = place_[std::size_t(sourceRows[std::size_t(i)])];
        after << (row >= 0 ? index(row, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void ClientSort::sort(int column, Qt::SortOrder order)
{
    applySort(column < 0 ? std::vector<SortKey>{} : std::vector<SortKey>{{column, order}});
}

void ClientSort::addSortColumn(int column)
{
    std::vector<SortKey> keys = sortKeys_;
    const auto known = std::find_if(keys.begin(), keys.end(), [&](const SortKey& key) { return key.column == column; });
    if (known == keys.end())
        keys.push_back({column, Qt::AscendingOrder});
    else
        known->order = known->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    applySort(std::move(keys));
}

void ClientSort::applySort(std::vector<SortKey> keys)
{
    if (!keys.empty() && !readAll_()) {
        emit orderDropped();
        return;
    }
    std::vector<int> marked;
    for (const auto* each : {&sortKeys_, &keys}) {
        for (const SortKey& key : *each)
            marked.push_back(key.column);
    }
    sortKeys_ = std::move(keys);
    std::vector<int> rows;
    if (!orderedRows(rows)) {
        sortKeys_.clear();
        orderedRows(rows);
        emit orderDropped();
    }
    show(std::move(rows));
    for (int section : marked)
        emit headerDataChanged(Qt::Horizontal, section, section);
}

void ClientSort::filterByColumn(int column, const QString& text)
{
    std::map<int, ColumnFilter> filters = filters_;
    if (text.isEmpty())
        filters.erase(column);
    else
        filters[column] = {Keep::Containing, text};
    applyFilters(std::move(filters));
}

void ClientSort::filterByEmptiness(int column, Keep keep)
{
    std::map<int, ColumnFilter> filters = filters_;
    filters[column] = {keep, {}};
    applyFilters(std::move(filters));
}

void ClientSort::clearFilters()
{
    applyFilters({});
}

QString ClientSort::filterText(int column) const
{
    const auto filter = filters_.find(column);
    return filter == filters_.end() ? QString() : filter->second.text;
}

void ClientSort::applyFilters(std::map<int, ColumnFilter> filters)
{
    if (!filters.empty() && !readAll_())
        return;
    std::vector<int> marked;
    for (const auto* each : {&filters_, &filters}) {
        for (const auto& [column, filter] : *each)
            marked.push_back(column);
    }
    filters_ = std::move(filters);
    // A filter that lets more rows through puts them in the order in force.
    applySort(sortKeys_);
    for (int section : marked)
        emit headerDataChanged(Qt::Horizontal, section, section);
}

void ClientSort::appendRows(int first, int last)
{
    place_.resize(std::size_t(sourceModel()->rowCount()), -1);
    if (!sortKeys_.empty()) {
        // Rows that come after a sort are not in its order: the result's order again.
        sort(-1);
        emit orderDropped();
        return;
    }
    std::vector<int> added;
    for (int row = first; row <= last; ++row) {
        if (accepts(row))
            added.push_back(row);
    }
    if (added.empty())
        return;
    const int at = int(shown_.size());
    beginInsertRows({}, at, at + int(added.size()) - 1);
    for (int row : added) {
        place_[std::size_t(row)] = int(shown_.size());
        shown_.push_back(row);
    }
    endInsertRows();
}

void ClientSort::forwardDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles)
{
    constexpr int kRowsOneByOne = 64;
    if (shown_.empty())
        return;
    if (bottomRight.row() - topLeft.row() >= kRowsOneByOne) {
        emit dataChanged(index(0, topLeft.column()), index(rowCount() - 1, bottomRight.column()), roles);
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const int shown = row < int(place_.size()) ? place_[std::size_t(row)] : -1;
        if (shown >= 0)
            emit dataChanged(index(shown, topLeft.column()), index(shown, bottomRight.column()), roles);
    }
}

QModelIndex ClientSort::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ClientSort::parent(const QModelIndex&) const
{
    return {};
}

int ClientSort::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

int ClientSort::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex ClientSort::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    return sourceModel()->index(shown_[std::size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex ClientSort::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= int(place_.size()))
        return {};
    return index(place_[std::size_t(sourceIndex.row())], sourceIndex.column());
}

QVariant ClientSort::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= rowCount())
            return {};
        return sourceModel()->headerData(shown_[std::size_t(section)], orientation, role);
    }
    const auto filter = filters_.find(section);
    if (role == Qt::FontRole && filter != filters_.end()) {
        QFont marked;
        marked.setItalic(true);
        marked.setUnderline(true);
        return marked;
    }
    if (role == Qt::ToolTipRole) {
        QStringList tips;
        if (filter != filters_.end()) {
            switch (filter->second.keep) {
            case Keep::Empty: tips << QStringLiteral("Filtro: vazias"); break;
            case Keep::NotEmpty: tips << QStringLiteral("Filtro: não vazias"); break;
            case Keep::Containing: tips << QStringLiteral("Filtro: ") + filter->second.text; break;
            }
        }
        const QString sorted = sortTip(section);
        if (!sorted.isEmpty())
            tips << sorted;
        if (!tips.isEmpty())
            return tips.join(u'\n');
    }
    return sourceModel()->headerData(section, orientation, role);
}

// The sort arrow shows the first sort column; the title of each further one
// says where it stands.
QString ClientSort::sortTip(int column) const
{
    for (std::size_t key = 1; key < sortKeys_.size(); ++key) {
        if (sortKeys_[key].column == column)
            return QStringLiteral("Ordem: %1ª coluna, %2")
                .arg(key + 1)
                .arg(sortKeys_[key].order == Qt::AscendingOrder ? QStringLiteral("crescente")
                                                                : QStringLiteral("decrescente"));
    }
    return {};
}

}  // namespace search
