// C_PesquisaGlobal5Report: TF_PesquisaGlobal5Report, the search dialog that
// returns a list: the confirmed row's value, or in multi-selection mode the
// values of every ticked row. Statements with an active flag get the
// "Ativos"/"Inativos" filter and show inactive rows in red.
//
//   F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
//       "select 0 SEL, codigo_cidade, nome, decode(uf, 'SP', 1, 0) ATIVO from kelmo.cidade";
//   F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
//   std::optional<QStringList> codes = F_PesquisaGlobal5Report->Open();  // none: cancelled
//
// After every use the parameters are back at their defaults. The search works as
// TF_PesquisaGlobal5's; ticks are edits of the cached rows, never written.
#pragma once

#include "search/C_PesquisaGlobal5.h"

#include <QStringList>

#include <array>
#include <optional>

class QCheckBox;
class QKeyEvent;
namespace search {
class ClientSort;
class ReportColumns;
}  // namespace search

struct TParametrosPesquisa {
    QString Sql;
    // In multi-selection mode counted from the column after SEL.
    int ResultField = 1;
    // In the column list, which leaves out the active flag and SEL.
    int DefaultField = 2;
    int DefaultOperator = 3;  // "Contendo"
    // Upper-case name of the active-flag column; empty: Open looks for "ATIVO".
    QString nomeCampoAtivo;
    // Kept for the caller: this dialog always has its search panel.
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public search::SearchFrame {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* owner = nullptr);

    // Shows the rows of parametrosPesquisa.Sql modally. Nothing when cancelled.
    // Never raises: a statement the server rejects, one with more columns than
    // the grid holds, or a failure while the list is filled ends the use quietly,
    // with nothing or with the list as far as it got.
    std::optional<QStringList> Open();

    TParametrosPesquisa parametrosPesquisa;

    void InicializarParametros();
    void AbrirConsultaBase();

    // The grid's own filter on the client: only rows whose text in `column`
    // contains `text` literally (any letter case) are shown; an empty text takes
    // the column's filter away. Several columns may be filtered at once; the
    // context menu of the column titles also keeps only empty or non-empty cells. Every search
    // (and so every use) starts without a filter and in the statement's order:
    // its rows are new, and only a result read to the end can be filtered.
    void filterByColumn(int column, const QString& text);
    // Asks for the filter text of `column`, offering the one in force.
    void askFilterText(int column);

    // Query, ToolBar1, B_OK, B_Cancela, PopupMenu1 (Pesquisar1 "&Localizar" F3,
    // OK1, Cancela1), PopupMenu2 (Localizar1 "Localizar" Enter): the frame's.
    QToolButton* const B_Localiza;
    // ComboBox1, ComboBox2, Word_Search and the case-mode radio buttons.
    search::SearchPanel* const Panel1;
    QFrame* const pnlAtivo;
    QCheckBox* const chkAtivos;
    QCheckBox* const chkInativos;
    // Columns by index: 0 the tick box (grdColunSelecionado), 1 to 9 the data
    // columns, 10 the hidden active flag (grdAtivo).
    search::QueryGrid* const cxGrid1;
    QFrame* const pnlMultiplasSelecao;
    QToolButton* const b_SelecionarTodos;
    QToolButton* const b_DesmarcarTodos;
    QToolButton* const b_InverterSelecao;
    // In PopupMenu1 with their keys: the focused column's filter (Ctrl+F) and,
    // in multi-selection mode, the tick buttons (Ctrl+T, Ctrl+D, Ctrl+I).
    QAction* FiltrarColuna1;
    QAction* SelecionarTodos1;
    QAction* DesmarcarTodos1;
    QAction* InverterSelecao1;

    void FormShow();
    // Ends with a silent abort (toolkit::AbortException) when two or more rows match.
    void B_LocalizaClick();
    void Word_SearchChange();
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void Pesquisar1Click();
    void Localizar1Click();

protected:
    void formShow() override;
    void formClose(toolkit::CloseAction& action) override;
    bool formKeyPreview(QKeyEvent* event) override;
    // A title click: ascending, then the other way on the same column.
    void sortByColumn(int column) override;
    // A title click with Shift: `column` sorts the rows equal in the columns
    // sorted by already; on one of them, turns it the other way.
    void addSortColumn(int column);
    // ", n marcadas" in multi-selection mode.
    QString countSuffix() const override;

private:
    QStringList baseLines() const;
    // Everything before showing: panels, the base statement, columns and lists.
    void prepareUse();
    // Lays the statement's fields out on the grid's columns and fills the column
    // list without the active flag and SEL.
    void bindColumns();
    void showColumns();
    // Sizes the shown columns to the rows in view, up to a cap; `fresh` after a
    // new result, otherwise a column only grows.
    void fitColumns(bool fresh);
    // Adds the confirmed value(s) to `list`; a failure leaves what was added.
    void addChosenValues(QStringList& list);
    // Sets every row's tick, in the grid's order, to what `tick` makes of it.
    void setTicks(bool (*tick)(bool ticked));
    bool activeFilterShown() const;
    void askColumnFilter(const QPoint& at);
    // The header's arrow on the first sort column, none when unsorted.
    void showSortArrow();

    search::ClientSort* const clientSort_;
    search::ReportColumns* const columns_;
    std::array<bool, 11> columnShown_{};
    bool fitColumnsToContent_ = false;
    bool showing_ = false;
};
