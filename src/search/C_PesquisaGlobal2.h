// C_PesquisaGlobal2: TF_PesquisaGlobal2, the older search dialog over a caller's
// SELECT. It searches and sorts as TF_PesquisaGlobal5 does, with these
// differences: no order column, the comparisons listed from "Contendo", the
// "&Pesquisar" button on the search panel always enabled, ROWID shown and
// offered like any column, no confirmation of a single match, Enter in the grid
// confirming and Enter in the search panel searching.
#pragma once

#include "search/C_PesquisaGlobal5.h"

class QKeyEvent;
class QPushButton;

class TF_PesquisaGlobal2 : public search::SearchFrame {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

    // As TF_PesquisaGlobal5::Open, without an order column.
    data::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    // Query, ToolBar1, B_OK, B_Cancela, PopupMenu1 (Pesquisar1 "&Localizar" F3,
    // OK1, Cancela1), PopupMenu2 (Localizar1 "&Localizar" Enter): the frame's.
    // ComboBox1, ComboBox2, Word_Search, the case-mode radio buttons and B_Pesquisa.
    search::SearchPanel* const Panel1;
    QPushButton* const B_Pesquisa;
    search::QueryGrid* const DBGrid1;

    void FormShow();
    void B_PesquisaClick();
    void DBGrid1DblClick();
    // Enter in the grid confirms; true when the key was taken.
    bool DBGrid1KeyDown(QKeyEvent* event);
    void DBGrid1TitleClick(int column);
    void Pesquisar1Click();
    void Localizar1Click();

protected:
    void formShow() override;
    bool formKeyPreview(QKeyEvent* event) override;
    void sortByColumn(int column) override { DBGrid1TitleClick(column); }
};
