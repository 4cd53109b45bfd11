// C_Form5: TF_Single_Form5, the base of the library's screens: the exit button
// B_Sair in the toolbar, Esc and the context menu's "&Sair" closing through it,
// and Enter moving to the next control as Tab does.
//
// A screen that must do something on exit overrides B_SairClick and calls the
// base last; Esc and the menu reach the same handler through a click of B_Sair.
// Create handlers (formCreate) call the base first.
//
// Enter: in a data grid (a QTableView) it selects the next shown column, wrapping
// to the first, and still reaches the grid; in a multi-line text box it starts a
// new line; anywhere else, the grid suite's table views (grid::DataGrid)
// included, it is swallowed and the focus moves on.
#pragma once

#include "forms/base/C_Global_Form5.h"

class QAction;
class QKeyEvent;
class QMenu;
class QToolButton;

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* const B_Sair;
    QMenu* const PopupMenu3;
    QAction* const Sair1;

    // Closes the form (a modal showing ends with the Cancel result).
    virtual void B_SairClick();
    // Clicks B_Sair, so the exit runs through the concrete form's handler.
    void Sair1Click();
    // The Enter rule; true when the key is swallowed.
    bool FormKeyPress(QKeyEvent* event);

protected:
    // Processes the events waiting in the application's queue.
    void formCreate() override;
    bool formKeyPreview(QKeyEvent* event) override;
};
