// TF_PesquisaGlobal2: the older search dialog; searching and sorting as in
// TF_PesquisaGlobal5, without confirming a single match by itself.
#include "search/C_PesquisaGlobal2.h"

#include "search/query_grid.h"
#include "search/search_statement.h"
#include "search/search_widgets.h"

#include "platform/data/query.h"
#include "platform/toolkit/application.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QStringList& comparisonsFromContains()
{
    static const QStringList list{QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                                  QStringLiteral("Finalizado"), QStringLiteral("="),
                                  QStringLiteral("<"),        QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),
                                  QStringLiteral("<>")};
    return list;
}

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner)
    : search::SearchFrame({QStringLiteral("&Localizar"), QStringLiteral("&Localizar")}, owner),
      Panel1(new search::SearchPanel(comparisonsFromContains(), this)),
      B_Pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), Panel1)),
      DBGrid1(new search::QueryGrid(Query, {}, this))
{
    resize(705, 440);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    Panel1->layout()->addWidget(B_Pesquisa);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    addBody(Panel1);
    addBody(DBGrid1, 1);
    attachGrid(DBGrid1);

    search::attachContextMenu(this, PopupMenu1);
    search::attachContextMenu(DBGrid1, PopupMenu1);
    search::attachContextMenu(Panel1, PopupMenu2);

    using F = TF_PesquisaGlobal2;
    toolkit::connectGuarded(B_Pesquisa, &QPushButton::clicked, this, &F::B_PesquisaClick);
    toolkit::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, &F::DBGrid1DblClick);
    toolkit::connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &F::DBGrid1TitleClick);
    toolkit::connectGuarded(Pesquisar1, &QAction::triggered, this, &F::Pesquisar1Click);
    toolkit::connectGuarded(Localizar1, &QAction::triggered, this, &F::Localizar1Click);
}

data::Value TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                     pgStyle Style)
{
    Query->close();
    Query->setSql({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), search::kWhereAnchor,
                   search::kOrderByAnchor});
    Query->open();
    const search::ClosesQuery closesQuery(*Query);

    const bool wordSearch = Style == pgWordSearch;
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        Panel1->listFields(*Query);
        search::selectPosition(Panel1->ComboBox1, DefaultField);
        search::selectPosition(Panel1->ComboBox2, DefaultOperator);
    }

    if (showModal() != toolkit::ModalResult::Ok)
        return {};
    return Query->field(ResultField - 1).value();
}

void TF_PesquisaGlobal2::formShow()
{
    toolkit::Form::formShow();
    FormShow();
}

void TF_PesquisaGlobal2::FormShow()
{
    if (Panel1->Word_Search->isVisibleTo(this) && Panel1->Word_Search->isEnabled())
        Panel1->Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    const search::BusyCursor busy;
    Query->sql().setLines(search::withWhereLine(Query->sql().lines(), Panel1->whereLine()));
    Query->open();
}

void TF_PesquisaGlobal2::DBGrid1DblClick()
{
    B_OKClick();
}

bool TF_PesquisaGlobal2::DBGrid1KeyDown(QKeyEvent* event)
{
    if (!isEnter(event))
        return false;
    B_OKClick();
    return true;
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column)
{
    const search::BusyCursor busy;
    Query->sql().setLines(search::withOrderBy(Query->sql().lines(), Query->field(column).name()));
    Query->open();
}

void TF_PesquisaGlobal2::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal2::Localizar1Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

bool TF_PesquisaGlobal2::formKeyPreview(QKeyEvent* event)
{
    if (search::SearchFrame::formKeyPreview(event))
        return true;
    QWidget* focus = focusWidget();
    if (isEnter(event)) {
        if (focus && Panel1->isAncestorOf(focus))
            Localizar1Click();
        else if (focus == DBGrid1)
            DBGrid1KeyDown(event);
        else
            OK1Click();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        Cancela1Click();
        return true;
    }
    if (event->key() == Qt::Key_F3 && Pesquisar1->isEnabled()) {
        Pesquisar1Click();
        return true;
    }
    return false;
}
