// TF_PesquisaGlobal5: wrapping, searching, sorting and the keys of the dialog.
#include "search/C_PesquisaGlobal5.h"

#include "search/query_grid.h"
#include "search/search_statement.h"
#include "search/search_widgets.h"

#include "platform/data/query.h"
#include "platform/toolkit/application.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

bool isRowid(const QString& fieldName)
{
    return fieldName.toUpper() == QLatin1String("ROWID");
}

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner)
    : search::SearchFrame({QStringLiteral("&Localizar"), QStringLiteral("Localizar")}, owner),
      B_Localiza(search::addToolButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                       QStringLiteral("Localiza um registro"))),
      Panel1(new search::SearchPanel(search::comparisons(), this)),
      DBGrid1(new search::QueryGrid(Query, {}, this))
{
    Query->setAfterOpen([this](data::Query&) { QueryAfterOpen(); });
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    B_Localiza->setEnabled(false);
    addBody(Panel1);
    addBody(DBGrid1, 1);
    attachGrid(DBGrid1);

    search::attachContextMenu(this, PopupMenu1);
    search::attachContextMenu(DBGrid1, PopupMenu1);
    search::attachContextMenu(Panel1->Word_Search, PopupMenu2);

    using F = TF_PesquisaGlobal5;
    toolkit::connectGuarded(B_Localiza, &QToolButton::clicked, this, &F::B_LocalizaClick);
    toolkit::connectGuarded(Panel1->Word_Search, &QLineEdit::textChanged, this, &F::Word_SearchChange);
    toolkit::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, &F::DBGrid1DblClick);
    toolkit::connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &F::DBGrid1TitleClick);
    toolkit::connectGuarded(Pesquisar1, &QAction::triggered, this, &F::Pesquisar1Click);
    toolkit::connectGuarded(Localizar1, &QAction::triggered, this, &F::Localizar1Click);
}

data::Value TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                     pgStyle Style, const QString& OrderField)
{
    Query->close();
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), search::kWhereAnchor,
                      search::kOrderByAnchor};
    if (!OrderField.isEmpty())
        lines << QStringLiteral("ORDER BY ") + search::quotedIdentifier(OrderField.trimmed());
    Query->setSql(lines);
    Query->open();
    const search::ClosesQuery closesQuery(*Query);

    wordSearch_ = Style == pgWordSearch;
    B_Localiza->setVisible(wordSearch_);
    Panel1->setVisible(wordSearch_);
    Pesquisar1->setEnabled(wordSearch_);
    if (wordSearch_) {
        QComboBox* columns = Panel1->ComboBox1;
        Panel1->listFields(*Query);
        int rowid = -1;
        for (int i = 0; i < columns->count(); ++i) {
            if (isRowid(columns->itemText(i)))
                rowid = i;
        }
        search::selectPosition(columns, DefaultField);
        if (rowid >= 0) {
            // DefaultField counted the ROWID entry; the chosen entry stays chosen.
            const bool rowidChosen = columns->currentIndex() == rowid;
            columns->removeItem(rowid);
            if (rowidChosen)
                columns->setCurrentIndex(-1);
        }
        search::selectPosition(Panel1->ComboBox2, DefaultOperator);
    }

    if (showModal() != toolkit::ModalResult::Ok)
        return {};
    return Query->field(ResultField - 1).value();
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const
{
    return search::predicate(operador, valor);
}

void TF_PesquisaGlobal5::formShow()
{
    toolkit::Form::formShow();
    FormShow();
}

void TF_PesquisaGlobal5::FormShow()
{
    if (wordSearch_) {
        Panel1->Word_Search->setFocus();
        Panel1->Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    for (int i = 0; i < Query->fieldCount(); ++i)
        DBGrid1->setColumnHidden(i, isRowid(Query->field(i).name()));
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    {
        const search::BusyCursor busy;
        Query->sql().setLines(search::withWhereLine(Query->sql().lines(), Panel1->whereLine()));
        Query->open();
    }
    // Only whether there are none, one or more counts: never read a large result to the end.
    if (Query->isEmpty())
        return;
    if (!Query->moveTo(1)) {
        B_OKClick();
        return;
    }
    Query->first();
    throw toolkit::AbortException();
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    B_Localiza->setEnabled(!Panel1->Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    const search::BusyCursor busy;
    Query->sql().setLines(search::withOrderBy(Query->sql().lines(), Query->field(column).name()));
    Query->open();
}

void TF_PesquisaGlobal5::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5::Localizar1Click()
{
    B_LocalizaClick();
    DBGrid1->setFocus();
}

bool TF_PesquisaGlobal5::formKeyPreview(QKeyEvent* event)
{
    if (search::SearchFrame::formKeyPreview(event))
        return true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Panel1->Word_Search->hasFocus())
            Localizar1Click();
        else
            OK1Click();
        return true;
    case Qt::Key_Escape:
        Cancela1Click();
        return true;
    case Qt::Key_F3:
        if (!Pesquisar1->isEnabled())
            return false;
        Pesquisar1Click();
        return true;
    default:
        return false;
    }
}
