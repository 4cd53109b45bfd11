// C_PesquisaGlobal: TF_PesquisaGlobal, the oldest search dialog, and the sort
// routine OrdenaGridPorColuna that any grid over a query can use.
//
// The caller writes its statement into Query itself, with the parameter
// :WordSearch where the typed word belongs, and sets ResultField and WordSearch:
//
//   F_PesquisaGlobal->Query->sql().setLines({"select codigo_cidade, nome from kelmo.cidade",
//                                            " where upper(nome) like :WordSearch"});
//   F_PesquisaGlobal->ResultField = 1;
//   F_PesquisaGlobal->WordSearch = true;
//   data::Value code = F_PesquisaGlobal->Open();      // Null: cancelled
//   data::Value name = F_PesquisaGlobal->GetResults(2);
//
// The typed word only ever travels as the bound parameter.
#pragma once

#include "platform/data/driver.h"
#include "search/search_frame.h"

#include <vector>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace search {
class QueryGrid;
}

// Sorts the grid's query by the field shown in `column`: the first click
// ascending, each further click on the same column the other way. The query's
// own WHERE condition and parameters stay. When the rewritten statement fails,
// "Erro no filtro!" is shown, the previous statement is reopened and the handler
// ends with a silent abort. A grid that is not over a query is left alone.
void OrdenaGridPorColuna(QTableView* grid, int column);

class TF_PesquisaGlobal : public search::SearchFrame {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* owner = nullptr);

    // Shows Query's rows modally; on OK returns field ResultField of the chosen
    // row and keeps the whole row for GetResults, on cancel returns Null and
    // keeps the row of the last confirmed use.
    data::Value Open();
    // Column `index` (1-based) of the last confirmed row. Outside the row's
    // columns: Null.
    data::Value GetResults(int index) const;

    int ResultField = 1;
    bool WordSearch = false;
    std::vector<data::Value> Results;

    // Query, ToolBar1, B_OK, B_Cancela, PopupMenu1 (Pesquisar1 "&Pesquisar" F3,
    // OK1, Cancela1), PopupMenu2 (Localizar1 "&Localizar" Enter): the frame's.
    QFrame* const Panel1;
    QRadioButton* const RadioConteudo;
    QRadioButton* const RadioIniciado;
    QRadioButton* const RadioFinalizado;
    QLineEdit* const Word_Search;
    QPushButton* const B_Pesquisa;
    search::QueryGrid* const DBGrid1;

    void FormShow();
    void B_PesquisaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void Pesquisar1Click();
    void Localizar1Click();

protected:
    void formShow() override;
    bool formKeyPreview(QKeyEvent* event) override;
    void sortByColumn(int column) override { DBGrid1TitleClick(column); }

private:
    // The typed word as the parameter takes it: capitals, trimmed, with the
    // wildcards of the search mode.
    QString wordSearchParameter() const;
};
