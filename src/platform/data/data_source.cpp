// DataSource: relays a dataset's notifications to bound controls.
#include "platform/data/data_source.h"

#include "platform/data/query.h"

namespace data {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

void DataSource::setDataset(Query* dataset)
{
    for (auto& connection : connections_)
        disconnect(connection);
    dataset_ = dataset;
    if (!dataset) {
        emit closed();
        return;
    }
    connections_[0] = connect(dataset, &Query::opened, this, &DataSource::opened);
    connections_[1] = connect(dataset, &Query::closed, this, &DataSource::closed);
    connections_[2] = connect(dataset, &Query::moved, this, &DataSource::moved);
    connections_[3] = connect(dataset, &Query::changed, this, &DataSource::changed);
    connections_[4] = connect(dataset, &QObject::destroyed, this, &DataSource::closed);
    if (dataset->isActive())
        emit opened();
    else
        emit closed();
}

}  // namespace data
