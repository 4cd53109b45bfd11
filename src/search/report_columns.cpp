// The multi-select grid's columns over a query.
#include "search/report_columns.h"

#include "platform/data/query.h"
#include "platform/data/query_table_model.h"

#include <QColor>
#include <QSignalBlocker>

namespace search {

namespace {

QVariant sortKey(const data::Value& value)
{
    if (auto text = std::get_if<std::string>(&value))
        return QString::fromStdString(*text);
    if (auto number = std::get_if<double>(&value))
        return *number;
    if (auto integer = std::get_if<std::int64_t>(&value))
        return qlonglong(*integer);
    if (auto dateTime = std::get_if<data::DateTimeValue>(&value))
        return dateTime->days;
    return {};
}

}  // namespace

ReportColumns::ReportColumns(QObject* parent) : QAbstractProxyModel(parent)
{
    fields_.fill(-1);
}

void ReportColumns::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &ReportColumns::beginResetModel);
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            recount();
            endResetModel();
        });
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            ticked_ += countTicks(first, last);
            endInsertRows();
        });
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), kColumnCount - 1));
                });
        connect(source, &QAbstractItemModel::headerDataChanged, this,
                [this] { emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1); });
    }
    recount();
    endResetModel();
}

data::Query* ReportColumns::query() const
{
    auto* table = qobject_cast<data::QueryTableModel*>(sourceModel());
    data::Query* query = table ? table->query() : nullptr;
    return query && query->isActive() ? query : nullptr;
}

void ReportColumns::bind(int column, int field)
{
    fields_.at(std::size_t(column)) = field;
    if (column == kTickColumn)
        recount();
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void ReportColumns::unbindAll()
{
    for (int column = 0; column < kColumnCount; ++column)
        bind(column, -1);
}

void ReportColumns::setInactiveInRed(bool on)
{
    inactiveInRed_ = on;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::ForegroundRole});
}

QString ReportColumns::textAt(int row, int field) const
{
    data::Query* q = query();
    if (!q || field < 0 || field >= q->fieldCount() || row < 0 || row >= q->fetchedRowCount())
        return {};
    return q->field(field).displayTextOf(q->valueAt(row, field));
}

bool ReportColumns::isTicked(int row) const
{
    data::Query* q = query();
    const int field = fields_[kTickColumn];
    if (!q || field < 0 || field >= q->fieldCount() || row < 0 || row >= q->fetchedRowCount())
        return false;
    // The raw value: the text of a number would be built for every row counted.
    const data::Value& value = q->valueAt(row, field);
    if (auto integer = std::get_if<std::int64_t>(&value))
        return *integer == 1;
    if (auto number = std::get_if<double>(&value))
        return *number == 1.0;
    if (auto text = std::get_if<std::string>(&value))
        return *text == "1";
    return false;
}

int ReportColumns::countTicks(int first, int last) const
{
    int ticked = 0;
    for (int row = first; row <= last; ++row)
        ticked += isTicked(row) ? 1 : 0;
    return ticked;
}

void ReportColumns::recount()
{
    ticked_ = countTicks(0, rowCount() - 1);
}

bool ReportColumns::writeTicks(const std::vector<int>& rows, bool (*tick)(bool ticked))
{
    data::Query* q = query();
    const int field = fields_[kTickColumn];
    if (!q || field < 0 || q->isEmpty())
        return false;
    const int remembered = q->recNo();
    {
        // One refresh of the grid, by the caller, instead of one of every row per edit.
        const QSignalBlocker quiet(q);
        for (int row : rows) {
            if (row < 0 || row >= q->fetchedRowCount())
                continue;
            const bool was = isTicked(row);
            const bool now = tick(was);
            if (was == now || !q->moveTo(row))
                continue;
            q->edit();
            q->field(field).setAsInteger(now ? 1 : 0);
            q->post();
            ticked_ += now ? 1 : -1;
        }
        q->moveTo(remembered);
    }
    return true;
}

void ReportColumns::setTicked(int row, bool ticked)
{
    if (writeTicks({row}, ticked ? +[](bool) { return true; } : +[](bool) { return false; }))
        emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void ReportColumns::setTicks(const std::vector<int>& rows, bool (*tick)(bool ticked))
{
    if (writeTicks(rows, tick) && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

QModelIndex ReportColumns::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex ReportColumns::parent(const QModelIndex&) const
{
    return {};
}

int ReportColumns::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int ReportColumns::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

// Rows map one to one; a column maps to its field, or to the first one when it
// has none, so that a row is always found.
QModelIndex ReportColumns::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    return sourceModel()->index(proxyIndex.row(), qMax(0, fields_[std::size_t(proxyIndex.column())]));
}

QModelIndex ReportColumns::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    for (int column = 0; column < kColumnCount; ++column) {
        if (fields_[std::size_t(column)] == sourceIndex.column())
            return index(sourceIndex.row(), column);
    }
    return index(sourceIndex.row(), 0);
}

QVariant ReportColumns::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int field = fields_[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == kTickColumn ? QVariant() : QVariant(textAt(index.row(), field));
    case Qt::CheckStateRole:
        if (index.column() != kTickColumn)
            return {};
        return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole: {
        const bool inactive =
            inactiveInRed_ && textAt(index.row(), fields_[kActiveColumn]) != QLatin1String("1");
        return QColor(inactive ? Qt::red : Qt::black);
    }
    case kSortRole: {
        data::Query* q = query();
        if (!q || field < 0 || index.row() >= q->fetchedRowCount())
            return {};
        return sortKey(q->valueAt(index.row(), field));
    }
    default:
        return {};
    }
}

bool ReportColumns::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != kTickColumn || role != Qt::CheckStateRole)
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ReportColumns::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kTickColumn && fields_[kTickColumn] >= 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ReportColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractProxyModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || section <= kTickColumn || section >= kColumnCount)
        return {};
    data::Query* q = query();
    const int field = fields_[std::size_t(section)];
    return q && field >= 0 && field < q->fieldCount() ? q->field(field).displayLabel() : QString();
}

}  // namespace search
