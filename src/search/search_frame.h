// SearchFrame: what the four search dialogs have in common. The query on
// Data_Base, the white toolbar with "&OK" and "&Cancela", the form's context menu
// PopupMenu1 (its search item, "OK" Enter, "Cancela" Esc) and the search line's
// PopupMenu2, the row count under the grid ("n linhas"), and, on the grid,
// copying the selected rows (Ctrl+C), exporting the result to a CSV file and
// sorting by the focused column from the keyboard (Ctrl+O, as a title click).
// Each dialog adds its own controls between the toolbar and the row count, wires
// its own search handlers, and keeps its names, captions and keys.
#pragma once

#include "platform/toolkit/form.h"

#include <QString>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace data {
class Query;
}

namespace search {

class QueryGrid;

class SearchFrame : public toolkit::Form {
    Q_OBJECT
public:
    // The captions of PopupMenu1's search item (F3) and PopupMenu2's item (Enter).
    struct MenuCaptions {
        QString pesquisar;
        QString localizar;
    };

    SearchFrame(const MenuCaptions& captions, QWidget* owner);
    ~SearchFrame() override;

    data::Query* const Query;
    QFrame* const ToolBar1;
    QToolButton* const B_OK;
    QToolButton* const B_Cancela;
    QMenu* const PopupMenu1;
    QAction* const Pesquisar1;
    QAction* const OK1;
    QAction* const Cancela1;
    QMenu* const PopupMenu2;
    QAction* const Localizar1;
    // "n linhas" for the rows the grid shows; "n+ linhas" while the result has
    // more to read; "n de m linhas" while the grid's own filter hides some.
    QLabel* const lblLinhas;
    // After a separator in PopupMenu1.
    QAction* Copiar1;
    QAction* ExportarCsv1;
    QAction* OrdenarColuna1;

    void B_OKClick();
    void B_CancelaClick();
    void OK1Click();
    void Cancela1Click();

    // The titles and the selected rows of the grid's shown columns, tab
    // separated, one row a line, on the clipboard. A cell holding a tab, a line
    // break or a quote is quoted as spreadsheets read it.
    void copyRows();
    // Every row of the result (as the grid orders and filters them) with the
    // shown columns' titles, as CSV in UTF-8 with a byte order mark (';' between
    // fields, '"' around every field), written as the rows are read. A cell a
    // spreadsheet would run as a formula gets a leading apostrophe. False when
    // the operator cancelled the wait; std::runtime_error naming the file when
    // it cannot be written. Either way a file that was there stays as it was.
    bool exportCsv(const QString& fileName);

protected:
    // Adds a control of the dialog below those added before it.
    void addBody(QWidget* widget, int stretch = 0);
    // The dialog's grid: its context menu, its keys and the row count follow it.
    void attachGrid(QueryGrid* grid);
    // What a click on the title of `column` does in this dialog.
    virtual void sortByColumn(int column) = 0;
    // Text after the row count; the multi-select dialog counts its ticks there.
    virtual QString countSuffix() const { return {}; }
    void updateRowCount();
    // Reads the rest of the result, showing the wait when it is long; false
    // when the operator cancelled it.
    bool readEveryRow();

    bool formKeyPreview(QKeyEvent* event) override;

private:
    // The grid's shown columns and their titles.
    QList<int> shownColumns(QStringList* titles) const;
    QStringList rowCells(int row, const QList<int>& columns) const;
    void askCsvFile();

    QVBoxLayout* const layout_;
    QueryGrid* grid_ = nullptr;
};

}  // namespace search
