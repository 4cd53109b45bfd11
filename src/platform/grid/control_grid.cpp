// ControlGrid: cards built once and refilled from the dataset's rows.
#include "platform/grid/control_grid.h"

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/toolkit/application.h"

#include <QLabel>
#include <QGridLayout>
#include <QResizeEvent>

namespace grid {

ControlGrid::ControlGrid(QWidget* parent)
    : QScrollArea(parent), content_(new QWidget), layout_(new QGridLayout(content_))
{
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(6);
    layout_->setAlignment(Qt::AlignTop);
    setWidget(content_);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ControlGrid::setCardFactory(CardFactory factory)
{
    for (Card& card : cards_)
        delete card.widget;
    cards_.clear();
    shown_ = 0;
    factory_ = std::move(factory);
    refresh();
}

void ControlGrid::setDataSource(data::DataSource* source)
{
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        for (auto signal : {&data::DataSource::opened, &data::DataSource::closed, &data::DataSource::changed})
            toolkit::connectGuarded(source_.data(), signal, this, &ControlGrid::refresh);
    }
    refresh();
}

QWidget* ControlGrid::card(int row) const
{
    return row >= 0 && row < shown_ ? cards_[std::size_t(row)].widget : nullptr;
}

ControlGrid::Card& ControlGrid::cardAt(int row)
{
    while (int(cards_.size()) <= row) {
        QWidget* widget = factory_();
        Card card{widget, {}};
        QList<QLabel*> labels = widget->findChildren<QLabel*>();
        if (auto* itself = qobject_cast<QLabel*>(widget))
            labels.prepend(itself);
        for (QLabel* label : labels) {
            if (!label->property(dataFieldProperty).toString().isEmpty()) {
                label->setTextFormat(Qt::PlainText);
                card.boundLabels.push_back(label);
            }
        }
        const int index = int(cards_.size());
        layout_->addWidget(widget, index / columns_, index % columns_);
        cards_.push_back(std::move(card));
    }
    return cards_[std::size_t(row)];
}

void ControlGrid::refresh()
{
    data::Query* query = source_ ? source_->dataset() : nullptr;
    const int rows = factory_ && query && query->isActive() ? query->recordCount() : 0;
    for (int row = 0; row < rows; ++row) {
        Card& card = cardAt(row);
        for (QLabel* label : card.boundLabels) {
            data::Field* field = query->findField(label->property(dataFieldProperty).toString());
            label->setText(field ? field->displayTextOf(query->valueAt(row, field->index())) : QString());
        }
        card.widget->setVisible(true);
    }
    for (int row = rows; row < shown_; ++row)
        cards_[std::size_t(row)].widget->setVisible(false);
    shown_ = rows;
    placeCards();
}

int ControlGrid::columnsThatFit() const
{
    if (cards_.empty())
        return 1;
    const QWidget* card = cards_.front().widget;
    const int cardWidth =
        (card->minimumWidth() > 0 ? card->minimumWidth() : card->sizeHint().width()) + layout_->spacing();
    const int room = viewport()->width() - layout_->contentsMargins().left() - layout_->contentsMargins().right();
    return std::max(1, (room + layout_->spacing()) / std::max(1, cardWidth));
}

void ControlGrid::placeCards()
{
    const int columns = columnsThatFit();
    if (columns == columns_)
        return;
    for (int column = 0; column < std::max(columns, columns_); ++column)
        layout_->setColumnStretch(column, column < columns ? 1 : 0);
    columns_ = columns;
    for (const Card& card : cards_)
        layout_->removeWidget(card.widget);
    for (std::size_t index = 0; index < cards_.size(); ++index)
        layout_->addWidget(cards_[index].widget, int(index) / columns_, int(index) % columns_);
}

void ControlGrid::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placeCards();
}

}  // namespace grid
