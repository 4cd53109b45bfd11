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
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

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
    : toolkit::Form(owner),
      Query(new data::Query(this)),
      ToolBar1(search::makeToolBar(this)),
      B_OK(search::addToolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"))),
      B_Cancela(search::addToolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"))),
      Panel1(new search::SearchPanel(comparisonsFromContains(), this)),
      B_Pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), Panel1)),
      DBGrid1(new search::QueryGrid(Query, {}, this)),
      PopupMenu1(new QMenu(this)),
      PopupMenu2(new QMenu(this))
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(705, 440);
    setKeyPreview(true);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    Panel1->layout()->addWidget(B_Pesquisa);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    Pesquisar1 = search::addMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"),
                                     QKeySequence(Qt::Key_F3));
    OK1 = search::addMenuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = search::addMenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                   QKeySequence(Qt::Key_Escape));
    Localizar1 = search::addMenuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                                     QKeySequence(Qt::Key_Return));
    search::attachContextMenu(this, PopupMenu1);
    search::attachContextMenu(DBGrid1, PopupMenu1);
    search::attachContextMenu(Panel1, PopupMenu2);

    using F = TF_PesquisaGlobal2;
    toolkit::connectGuarded(B_OK, &QToolButton::clicked, this, &F::B_OKClick);
    toolkit::connectGuarded(B_Cancela, &QToolButton::clicked, this, &F::B_CancelaClick);
    toolkit::connectGuarded(B_Pesquisa, &QPushButton::clicked, this, &F::B_PesquisaClick);
    toolkit::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, &F::DBGrid1DblClick);
    toolkit::connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &F::DBGrid1TitleClick);
    toolkit::connectGuarded(Pesquisar1, &QAction::triggered, this, &F::Pesquisar1Click);
    toolkit::connectGuarded(OK1, &QAction::triggered, this, &F::OK1Click);
    toolkit::connectGuarded(Cancela1, &QAction::triggered, this, &F::Cancela1Click);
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

void TF_PesquisaGlobal2::B_OKClick()
{
    setModalResult(toolkit::ModalResult::Ok);
}

void TF_PesquisaGlobal2::B_CancelaClick()
{
    setModalResult(toolkit::ModalResult::Cancel);
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    const search::BusyCursor busy;
    search::placeWhereLine(Query->sql(), Panel1->whereLine());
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
    search::placeOrderBy(Query->sql(), Query->field(column).name());
    Query->open();
}

void TF_PesquisaGlobal2::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal2::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal2::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal2::Localizar1Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

bool TF_PesquisaGlobal2::formKeyPreview(QKeyEvent* event)
{
    if (toolkit::Form::formKeyPreview(event))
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
