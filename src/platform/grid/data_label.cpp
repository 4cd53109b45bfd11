// DataLabel: the text of a field of the current row.
#include "platform/grid/data_label.h"

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/toolkit/application.h"

namespace grid {

DataLabel::DataLabel(QWidget* parent) : ElidingLabel(parent) {}

void DataLabel::setDataSource(data::DataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        for (auto signal : {&data::DataSource::opened, &data::DataSource::closed, &data::DataSource::moved,
                            &data::DataSource::changed})
            toolkit::connectGuarded(source_.data(), signal, this, &DataLabel::refresh);
    }
    refresh();
}

void DataLabel::setDataField(const QString& field)
{
    field_ = field;
    refresh();
}

void DataLabel::refresh()
{
    data::Query* query = source_ ? source_->dataset() : nullptr;
    data::Field* field = query && query->isActive() && query->recNo() >= 0 ? query->findField(field_) : nullptr;
    setText(field ? field->displayText() : QString());
}

}  // namespace grid
