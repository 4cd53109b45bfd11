// TF_PesquisaGlobal with its bound search word, and OrdenaGridPorColuna, which
// rewrites a query's own WHERE and ORDER BY text.
#include "search/C_PesquisaGlobal.h"

#include "search/query_grid.h"
#include "search/search_statement.h"
#include "search/search_widgets.h"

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
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

data::Query* queryOf(const QTableView* grid)
{
    const QAbstractItemModel* model = grid->model();
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    auto* table = qobject_cast<const data::QueryTableModel*>(model);
    return table ? table->query() : nullptr;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Where the statement's own WHERE and ORDER BY start: the first of each outside
// literals, quoted names, comments and parentheses, so that a subquery or a
// name holding the words does not split the statement.
struct OuterClauses {
    qsizetype where = -1;
    qsizetype orderBy = -1;
    qsizetype orderByEnd = -1;  // just past "by"
};

OuterClauses findOuterClauses(const QString& text)
{
    static const QRegularExpression orderBy(QStringLiteral("\\Gorder\\s+by(?![\\w$#])"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression where(QStringLiteral("\\Gwhere(?![\\w$#])"),
                                          QRegularExpression::CaseInsensitiveOption);
    OuterClauses found;
    int depth = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);  // a doubled quote reopens at once
            i = end < 0 ? text.size() : end + 1;
        } else if (c == u'-' && next == u'-') {
            const qsizetype end = text.indexOf(u'\n', i);
            i = end < 0 ? text.size() : end + 1;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else if (c == u'(' || c == u')') {
            depth += c == u'(' ? 1 : -1;
            ++i;
        } else if (depth == 0 && isNameChar(c) && (i == 0 || !isNameChar(text[i - 1]))) {
            if (found.where < 0 && found.orderBy < 0 && where.match(text, i).hasMatch())
                found.where = i;
            const QRegularExpressionMatch order = orderBy.match(text, i);
            if (found.orderBy < 0 && order.hasMatch()) {
                found.orderBy = i;
                found.orderByEnd = order.capturedEnd();
            }
            while (i < text.size() && isNameChar(text[i]))
                ++i;
        } else {
            ++i;
        }
    }
    return found;
}

// `text` from `from` to `to`, both clamped to the text.
QString slice(const QString& text, qsizetype from, qsizetype to)
{
    from = qBound<qsizetype>(0, from, text.size());
    to = qBound<qsizetype>(from, to, text.size());
    return text.mid(from, to - from);
}

QString sortedText(const QString& text, const QString& fieldName)
{
    const OuterClauses clauses = findOuterClauses(text);
    // The statement's text ends with a line break that the clauses leave out.
    const qsizetype end = text.endsWith(u'\n') ? text.size() - 1 : text.size();
    QString head = text;
    QString condition;
    QString order;
    if (clauses.where >= 0) {
        head = text.left(clauses.where);
        condition = slice(text, clauses.where + 6, clauses.orderBy >= 0 ? clauses.orderBy : end);
    }
    if (clauses.orderBy >= 0) {
        if (clauses.where < 0)
            head = text.left(clauses.orderBy);
        order = slice(text, clauses.orderByEnd + 1, end);
    }

    const QString quoted = search::quotedIdentifier(fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    const QString descending = QStringLiteral(" DESC /* ORDER DESC */");
    // A caller's own "order by <that column>" already sorts it ascending.
    const bool sortedAscending =
        text.contains(QStringLiteral(" order by ") + quoted + ascending) || order.trimmed() == quoted;

    QString sorted = head;
    if (!condition.trimmed().isEmpty())
        sorted += QStringLiteral(" where ") + condition.trimmed();
    // On a line of its own, so that a line comment ending the condition cannot
    // swallow it.
    return sorted + QStringLiteral("\n order by ") + quoted + (sortedAscending ? descending : ascending);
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
    query->sql().setLines({sortedText(query->sql().text(), query->field(column).name())});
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
    : toolkit::Form(owner),
      Query(new data::Query(this)),
      ToolBar1(search::makeToolBar(this)),
      B_OK(search::addToolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"))),
      B_Cancela(search::addToolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"))),
      Panel1(new QFrame(this)),
      RadioConteudo(makeRadio(Panel1, QStringLiteral("RadioConteudo"), QStringLiteral("Conteúdo"),
                              QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"))),
      RadioIniciado(makeRadio(Panel1, QStringLiteral("RadioIniciado"), QStringLiteral("Iniciado por"),
                              QStringLiteral("Considera o início do campo para executar a pesquisa"))),
      RadioFinalizado(makeRadio(Panel1, QStringLiteral("RadioFinalizado"), QStringLiteral("Finalizado por"),
                                QStringLiteral("Considera o final do campo para executar a pesquisa"))),
      Word_Search(new QLineEdit(Panel1)),
      B_Pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), Panel1)),
      DBGrid1(new search::QueryGrid(Query, {}, this)),
      PopupMenu1(new QMenu(this)),
      PopupMenu2(new QMenu(this))
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    setKeyPreview(true);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    RadioConteudo->setChecked(true);

    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->addWidget(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1));
    panelLayout->addWidget(RadioConteudo);
    panelLayout->addWidget(RadioIniciado);
    panelLayout->addWidget(RadioFinalizado);
    panelLayout->addWidget(Word_Search, 1);
    panelLayout->addWidget(B_Pesquisa);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    Pesquisar1 = search::addMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"),
                                     QKeySequence(Qt::Key_F3));
    OK1 = search::addMenuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = search::addMenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                   QKeySequence(Qt::Key_Escape));
    Localizar1 = search::addMenuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                                     QKeySequence(Qt::Key_Return));
    search::attachContextMenu(DBGrid1, PopupMenu1);
    search::attachContextMenu(Panel1, PopupMenu2);

    using F = TF_PesquisaGlobal;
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

void TF_PesquisaGlobal::B_OKClick()
{
    setModalResult(toolkit::ModalResult::Ok);
}

void TF_PesquisaGlobal::B_CancelaClick()
{
    setModalResult(toolkit::ModalResult::Cancel);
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

void TF_PesquisaGlobal::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal::Localizar1Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus();
}

bool TF_PesquisaGlobal::formKeyPreview(QKeyEvent* event)
{
    if (toolkit::Form::formKeyPreview(event))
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
