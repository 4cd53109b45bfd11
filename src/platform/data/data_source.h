// DataSource: the link between a dataset and the controls bound to it, in the
// manner of a TDataSource. Controls connect to its signals, not to the query, so
// the dataset behind a screen can be swapped without rebinding every control.
//
//   data::DataSource DS_LoteEntrada;
//   DS_LoteEntrada.setDataset(&Q_LoteEntrada);
//   connect(&DS_LoteEntrada, &data::DataSource::changed, label, &Label::refresh);
#pragma once

#include "platform/data/driver.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace data {

class Query;

class DATAACCESS_EXPORT DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);

    Query* dataset() const { return dataset_; }
    // Binding emits opened() or closed() for the new dataset's state.
    void setDataset(Query* dataset);

signals:
    void opened();
    void closed();
    // The current row changed.
    void moved();
    // The current row's values or their display changed.
    void changed();

private:
    QPointer<Query> dataset_;
    QMetaObject::Connection connections_[5];
};

}  // namespace data
