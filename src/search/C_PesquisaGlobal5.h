// C_PesquisaGlobal5: TF_PesquisaGlobal5, the search dialog over a caller's SELECT.
// The statement is wrapped between anchor lines; a search puts one WHERE line
// after the WHERE anchor and a title click replaces the ORDER BY, each a new
// query on the server. The confirmed row's column `ResultField` is returned.
//
//   data::Value code = F_PesquisaGlobal5->Open(
//       "select rowid, codigo_cidade, nome from kelmo.cidade", 2, 3, 3, pgWordSearch, "NOME");
//   if (!std::holds_alternative<std::monostate>(code)) ...   // Null: cancelled
//
// The one instance is reused: the typed word, the lists' choices and the case
// mode carry over from one use to the next.
#pragma once

#include "platform/data/driver.h"
#include "search/search_frame.h"

#include <QString>

class QToolButton;

namespace search {
class QueryGrid;
class SearchPanel;
}  // namespace search

// A plain list, or a list with the search panel. TF_PesquisaGlobal2 and
// TF_PesquisaGlobal5Report take the same values.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

class TF_PesquisaGlobal5 : public search::SearchFrame {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

    // Shows the rows of `SQL` modally. Null when cancelled. A statement the server
    // rejects raises before the dialog shows; a ResultField outside the result's
    // columns raises after it has closed. Positions are 1-based; DefaultField
    // counts a ROWID column that the list does not offer.
    data::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                     const QString& OrderField);

    QString Predicado(const QString& operador, const QString& valor) const;

    // Query, ToolBar1, B_OK, B_Cancela, PopupMenu1 (Pesquisar1 "&Localizar" F3,
    // OK1, Cancela1), PopupMenu2 (Localizar1 "Localizar" Enter): the frame's.
    QToolButton* const B_Localiza;
    // ComboBox1, ComboBox2, Word_Search and the case-mode radio buttons.
    search::SearchPanel* const Panel1;
    search::QueryGrid* const DBGrid1;

    void FormShow();
    // Ends with a silent abort (toolkit::AbortException) when two or more rows match.
    void B_LocalizaClick();
    void Word_SearchChange();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void QueryAfterOpen();
    void Pesquisar1Click();
    void Localizar1Click();

protected:
    void formShow() override;
    bool formKeyPreview(QKeyEvent* event) override;
    void sortByColumn(int column) override { DBGrid1TitleClick(column); }

private:
    // The form's tag: whether the current use has the search panel.
    bool wordSearch_ = false;
};
