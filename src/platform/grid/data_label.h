// DataLabel: a label that shows one field of a data source's current row, through
// the field's display format. Empty while the dataset is closed or has no rows,
// and when the dataset has no field of that name. Plain text, elided to its room
// (see ElidingLabel).
#pragma once

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/grid/eliding_label.h"

#include <QPointer>
#include <QString>

namespace grid {

class DataLabel : public ElidingLabel {
    Q_OBJECT
public:
    explicit DataLabel(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return source_; }
    // Field names match without regard to case.
    void setDataField(const QString& field);
    QString dataField() const { return field_; }

private:
    void refresh();

    QPointer<data::DataSource> source_;
    QString field_;
};

}  // namespace grid
