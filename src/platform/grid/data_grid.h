// DataGrid: a read-only table over a data source's dataset, in the manner of a
// data-bound table view: the listed fields as columns in the dataset's order, each
// with its caption, headers centred, columns sized to fill the width.
//
//   grid->setColumns({{"DATA_ENTRADA", "Data Entrada"}, {"USUARIO", "Usuário"}});
//   grid->setDataSource(&dsEnderecamento);
//
// Fields the list does not name are hidden. Cells show each field's display text,
// as plain text; a cell too narrow for its text ends in "…" and shows the whole
// text in its tooltip.
#pragma once

#include "platform/data/data_source.h"
#include "platform/data/query.h"

#include <QPointer>
#include <QString>
#include <QTableView>

#include <vector>

class QHelpEvent;

namespace grid {

class CaptionedColumns;

// Shows the whole text of the cell under `help` in a tooltip when the cell is
// too narrow for it, and hides the tooltip otherwise.
void showElidedCellToolTip(QAbstractItemView* view, QHelpEvent* help);

struct GridColumn {
    QString field;  // matched without regard to case
    QString caption;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setColumns(std::vector<GridColumn> columns);
    void setDataSource(data::DataSource* source);

    // The caption shown over a visible column, by its place among the visible ones.
    QString columnCaption(int visibleColumn) const;
    int visibleColumnCount() const;

protected:
    // Cells are painted from the host's event loop too: the library's format
    // settings must be in force for their texts. Also shows a cell's tooltip.
    bool viewportEvent(QEvent* event) override;

private:
    void rebind();
    void showListedColumns();

    std::vector<GridColumn> columns_;
    QPointer<data::DataSource> source_;
    CaptionedColumns* captions_;
};

}  // namespace grid
