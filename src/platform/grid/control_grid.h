// ControlGrid: one card per row of a data source's dataset in a scrolling area, in
// the manner of a data-aware control grid: in row order, left to right in as many
// columns as the width holds, then top to bottom. A card is at least its minimum
// width (else its size hint) wide, and the columns share the width that is left,
// unless the card's width is fixed.
//
//   grid->setCardFactory([] { return makeCard(); });   // a fresh card widget
//   grid->setDataSource(&DS_Operacoes);
//
// Every QLabel of a card (the card itself included) whose "dataField" property
// names a field shows that field of the card's row, through the field's display
// format, as plain text. Cards are kept and
// refilled when the dataset changes, so a new result costs no widget building
// beyond the cards it adds. The grid reads every row of the result.
#pragma once

#include "platform/data/data_source.h"
#include "platform/data/query.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <vector>

class QLabel;
class QGridLayout;

namespace grid {

class ControlGrid : public QScrollArea {
    Q_OBJECT
public:
    using CardFactory = std::function<QWidget*()>;

    // The property of a card's labels that names their field.
    static constexpr const char* dataFieldProperty = "dataField";

    explicit ControlGrid(QWidget* parent = nullptr);

    void setCardFactory(CardFactory factory);
    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return source_; }

    // Cards showing rows, in row order.
    int cardCount() const { return shown_; }
    QWidget* card(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Card {
        QWidget* widget;
        std::vector<QLabel*> boundLabels;
    };

    void refresh();
    Card& cardAt(int row);
    int columnsThatFit() const;
    void placeCards();

    CardFactory factory_;
    QPointer<data::DataSource> source_;
    QWidget* content_;
    QGridLayout* layout_;
    int columns_ = 1;
    std::vector<Card> cards_;
    int shown_ = 0;
};

}  // namespace grid
