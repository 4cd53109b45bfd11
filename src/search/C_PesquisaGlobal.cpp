// TF_PesquisaGlobal with its bound search word, and OrdenaGridPorColuna, which
// rewrites a query's own WHERE and ORDER BY text.
#include "search/C_PesquisaGlobal.h"

#include "search/query_grid.h"
#include "search/search_statement.h"
#include "search/search_widgets.h"
#include "search/sort_statement.h"

#include "platform/data/query.h"
#include "platform/data/query_table_model.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/message_box.h"

#include <QAbstractProxyModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

data::Query* queryOf(const QTableView* grid)
{
    const QAbstractItemModel* model = grid->model();
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    auto* table = qobject_cast<const data::QueryTableModel*>(model);
    return table ? table->query() : nullptr;
}

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QRadioButton* makeRadio(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    radio->setToolTip(hint);
    return radio;
}

}  // namespace

void OrdenaGridPorColuna(QTableView* grid, int column)
{
    const search::BusyCursor busy;
    data::Query* query = queryOf(grid);
    if (!query || column < 0 || column >= query->fieldCount())
        return;
    // The layer keeps the values of parameters whose names stay in the text.
    const QStringList previous = query->sql().lines();
    query->sql().setLines({search::sortedStatement(query->sql().text(), query->field(column).name())});
    try {
        query->open();
    } catch (const std::exception&) {
        toolkit::showError(QStringLiteral("Erro no filtro!"));
        query->sql().setLines(previous);
        query->open();
        throw toolkit::AbortException();
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* owner)
    : search::SearchFrame({QStringLiteral("&Pesquisar"), QStringLiteral("&Localizar")}, owner),
      Panel1(new QFrame(this)),
      RadioConteudo(makeRadio(Panel1, QStringLiteral("RadioConteudo"), QStringLiteral("Conteúdo"),
                              QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"))),
      RadioIniciado(makeRadio(Panel1, QStringLiteral("RadioIniciado"), QStringLiteral("Iniciado por"),
                              QStringLiteral("Considera o início do campo para executar a pesquisa"))),
      RadioFinalizado(makeRadio(Panel1, QStringLiteral("RadioFinalizado"), QStringLiteral("Finalizado por"),
                                QStringLiteral("Considera o final do campo para executar a pesquisa"))),
      Word_Search(new QLineEdit(Panel1)),
      B_Pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), Panel1)),
      DBGrid1(new search::QueryGrid(Query, {}, this))
{
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    RadioConteudo->setChecked(true);

    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->addWidget(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1));
    panelLayout->addWidget(RadioConteudo);
    panelLayout->addWidget(RadioIniciado);
    panelLayout->addWidget(RadioFinalizado);
    panelLayout->addWidget(Word_Search, 1);
    panelLayout->addWidget(B_Pesquisa);
    addBody(Panel1);
    addBody(DBGrid1, 1);
    attachGrid(DBGrid1);

    // PopupMenu1 belongs to the grid only.
    search::attachContextMenu(DBGrid1, PopupMenu1);
    search::attachContextMenu(Panel1, PopupMenu2);

    using F = TF_PesquisaGlobal;
    toolkit::connectGuarded(B_Pesquisa, &QPushButton::clicked, this, &F::B_PesquisaClick);
    toolkit::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, &F::DBGrid1DblClick);
    toolkit::connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &F::DBGrid1TitleClick);
    toolkit::connectGuarded(Pesquisar1, &QAction::triggered, this, &F::Pesquisar1Click);
    toolkit::connectGuarded(Localizar1, &QAction::triggered, this, &F::Localizar1Click);
}

data::Value TF_PesquisaGlobal::Open()
{
    const search::ClosesQuery closesQuery(*Query);
    if (showModal() != toolkit::ModalResult::Ok)
        return {};
    std::vector<data::Value> row;
    for (int i = 0; i < Query->fieldCount(); ++i)
        row.push_back(Query->field(i).value());
    const data::Value result = Query->field(ResultField - 1).value();
    Results = std::move(row);
    return result;
}

data::Value TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > int(Results.size()))
        return {};
    return Results[std::size_t(index - 1)];
}

QString TF_PesquisaGlobal::wordSearchParameter() const
{
    const QString word = search::asciiUpper(Word_Search->text()).trimmed();
    if (RadioIniciado->isChecked())
        return word + u'%';
    if (RadioFinalizado->isChecked())
        return u'%' + word;
    return u'%' + word + u'%';
}

void TF_PesquisaGlobal::formShow()
{
    toolkit::Form::formShow();
    FormShow();
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        Query->paramByName(QStringLiteral("WordSearch")).setAsString(wordSearchParameter());
    }
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    Query->paramByName(QStringLiteral("WordSearch")).setAsString(wordSearchParameter());
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenaGridPorColuna(DBGrid1, column);
}

void TF_PesquisaGlobal::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal::Localizar1Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

bool TF_PesquisaGlobal::formKeyPreview(QKeyEvent* event)
{
    if (search::SearchFrame::formKeyPreview(event))
        return true;
    QWidget* focus = focusWidget();
    if (focus && Panel1->isAncestorOf(focus)) {
        if (!isEnter(event))
            return false;
        Localizar1Click();
        return true;
    }
    // PopupMenu1 belongs to the grid: its keys work only there.
    if (focus != DBGrid1)
        return false;
    if (isEnter(event))
        OK1Click();
    else if (event->key() == Qt::Key_Escape)
        Cancela1Click();
    else if (event->key() == Qt::Key_F3 && Pesquisar1->isEnabled())
        Pesquisar1Click();
    else
        return false;
    return true;
}
