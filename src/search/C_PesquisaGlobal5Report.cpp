// TF_PesquisaGlobal5Report: one use from the parameters to the returned list,
// the active filter, ticks and the grid's columns.
#include "search/C_PesquisaGlobal5Report.h"

#include "search/client_sort.h"
#include "search/query_grid.h"
#include "search/report_columns.h"
#include "search/search_statement.h"
#include "search/search_widgets.h"

#include "platform/data/query.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr int kDataColumns = 9;  // columns 1 to 9

QFrame* makePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    new QHBoxLayout(panel);
    return panel;
}

QCheckBox* addCheckBox(QFrame* panel, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, panel);
    box->setObjectName(name);
    panel->layout()->addWidget(box);
    return box;
}

QToolButton* addStripButton(QFrame* strip, const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(strip);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    strip->layout()->addWidget(button);
    return button;
}

const QKeySequence kFilterKey(Qt::CTRL | Qt::Key_F);
const QKeySequence kSelectAllKey(Qt::CTRL | Qt::Key_T);
const QKeySequence kSelectNoneKey(Qt::CTRL | Qt::Key_D);
const QKeySequence kInvertKey(Qt::CTRL | Qt::Key_I);

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* owner)
    : search::SearchFrame({QStringLiteral("&Localizar"), QStringLiteral("Localizar")}, owner),
      B_Localiza(search::addToolButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                       QStringLiteral("Localiza um registro"))),
      Panel1(new search::SearchPanel(search::comparisons(), this)),
      pnlAtivo(makePanel(this, QStringLiteral("pnlAtivo"))),
      chkAtivos(addCheckBox(pnlAtivo, QStringLiteral("chkAtivos"), QStringLiteral("Ativos"))),
      chkInativos(addCheckBox(pnlAtivo, QStringLiteral("chkInativos"), QStringLiteral("Inativos"))),
      cxGrid1(new search::QueryGrid(
          Query,
          {new search::ReportColumns,
           new search::ClientSort(search::ReportColumns::kSortRole, [this] { return readEveryRow(); })},
          this)),
      pnlMultiplasSelecao(makePanel(this, QStringLiteral("pnlMultiplasSelecao"))),
      b_SelecionarTodos(addStripButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                       QStringLiteral("Todos"), QStringLiteral("Selecionar Todos"))),
      b_DesmarcarTodos(addStripButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                      QStringLiteral("Nenhum"), QStringLiteral("Desmarcar Todos"))),
      b_InverterSelecao(addStripButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                       QStringLiteral("Inverter"), QStringLiteral("Inverter Seleção"))),
      clientSort_(static_cast<search::ClientSort*>(cxGrid1->model())),
      columns_(static_cast<search::ReportColumns*>(clientSort_->sourceModel()))
{
    Query->setCachedUpdates(true);
    B_Localiza->setEnabled(false);
    chkAtivos->setChecked(true);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumnWidth(search::ReportColumns::kTickColumn, 41);
    cxGrid1->horizontalHeader()->setMinimumSectionSize(20);
    // Title clicks are the dialog's own (a click with Shift adds a sort column).
    cxGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    cxGrid1->horizontalHeader()->setSortIndicatorShown(true);
    cxGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    QPalette selected = cxGrid1->palette();
    selected.setColor(QPalette::Highlight, QColor(10, 36, 106));
    selected.setColor(QPalette::HighlightedText, Qt::white);
    cxGrid1->setPalette(selected);

    addBody(Panel1);
    addBody(pnlAtivo);
    addBody(cxGrid1, 1);
    addBody(pnlMultiplasSelecao);
    attachGrid(cxGrid1);

    // The keys of the grid's own filter and of the tick buttons, shown in the menu.
    PopupMenu1->addSeparator();
    FiltrarColuna1 = search::addMenuItem(PopupMenu1, QStringLiteral("FiltrarColuna1"),
                                         QStringLiteral("Filtrar pela coluna..."), kFilterKey);
    SelecionarTodos1 = search::addMenuItem(PopupMenu1, QStringLiteral("SelecionarTodos1"),
                                           QStringLiteral("Selecionar Todos"), kSelectAllKey);
    DesmarcarTodos1 = search::addMenuItem(PopupMenu1, QStringLiteral("DesmarcarTodos1"),
                                          QStringLiteral("Desmarcar Todos"), kSelectNoneKey);
    InverterSelecao1 = search::addMenuItem(PopupMenu1, QStringLiteral("InverterSelecao1"),
                                           QStringLiteral("Inverter Seleção"), kInvertKey);

    search::attachContextMenu(this, PopupMenu1);
    search::attachContextMenu(cxGrid1, PopupMenu1);
    search::attachContextMenu(Panel1->Word_Search, PopupMenu2);

    using F = TF_PesquisaGlobal5Report;
    toolkit::connectGuarded(B_Localiza, &QToolButton::clicked, this, &F::B_LocalizaClick);
    toolkit::connectGuarded(Panel1->Word_Search, &QLineEdit::textChanged, this, &F::Word_SearchChange);
    toolkit::connectGuarded(chkAtivos, &QCheckBox::toggled, this, &F::chkAtivosClick);
    toolkit::connectGuarded(chkInativos, &QCheckBox::toggled, this, &F::chkInativosClick);
    toolkit::connectGuarded(cxGrid1, &QTableView::doubleClicked, this, &F::cxGrid1DBTableView1DblClick);
    toolkit::connectGuarded(cxGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        showSortArrow();  // the header turned its arrow on the click already
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
            addSortColumn(column);
        else
            sortByColumn(column);
    });
    toolkit::connectGuarded(b_SelecionarTodos, &QToolButton::clicked, this, &F::b_SelecionarTodosClick);
    toolkit::connectGuarded(b_DesmarcarTodos, &QToolButton::clicked, this, &F::b_DesmarcarTodosClick);
    toolkit::connectGuarded(b_InverterSelecao, &QToolButton::clicked, this, &F::b_InverterSelecaoClick);
    toolkit::connectGuarded(Pesquisar1, &QAction::triggered, this, &F::Pesquisar1Click);
    toolkit::connectGuarded(Localizar1, &QAction::triggered, this, &F::Localizar1Click);
    toolkit::connectGuarded(FiltrarColuna1, &QAction::triggered, this, [this] {
        if (cxGrid1->currentIndex().column() > search::ReportColumns::kTickColumn)
            askFilterText(cxGrid1->currentIndex().column());
    });
    toolkit::connectGuarded(SelecionarTodos1, &QAction::triggered, this, &F::b_SelecionarTodosClick);
    toolkit::connectGuarded(DesmarcarTodos1, &QAction::triggered, this, &F::b_DesmarcarTodosClick);
    toolkit::connectGuarded(InverterSelecao1, &QAction::triggered, this, &F::b_InverterSelecaoClick);
    cxGrid1->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    toolkit::connectGuarded(cxGrid1->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
                            &F::askColumnFilter);
    // Every search reopens the query and so resets the grid's columns.
    toolkit::connectGuarded(columns_, &QAbstractItemModel::modelReset, this, &F::showColumns);
    // Rows come in as the grid shows them: the widths follow the rows that come
    // into view, never those read for a sort or a filter.
    connect(clientSort_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        if (cxGrid1->rowViewportPosition(first) < cxGrid1->viewport()->height())
            fitColumns(false);
    });
    toolkit::connectGuarded(clientSort_, &search::ClientSort::orderDropped, this, &F::showSortArrow);

    InicializarParametros();
}

void TF_PesquisaGlobal5Report::InicializarParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

QStringList TF_PesquisaGlobal5Report::baseLines() const
{
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
            search::kWhereAnchor, search::kOrderByAnchor};
}

void TF_PesquisaGlobal5Report::AbrirConsultaBase()
{
    Query->setSql(baseLines());
    Query->open();
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> list;
    try {
        const search::ClosesQuery closesQuery(*Query);
        prepareUse();
        if (showModal() == toolkit::ModalResult::Ok) {
            list.emplace();
            addChosenValues(*list);
            InicializarParametros();
        }
    } catch (...) {
        InicializarParametros();
    }
    return list;
}

void TF_PesquisaGlobal5Report::prepareUse()
{
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multiple = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multiple);
    for (QAction* item : {SelecionarTodos1, DesmarcarTodos1, InverterSelecao1})
        item->setEnabled(multiple);
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    columns_->setInactiveInRed(!p.nomeCampoAtivo.isEmpty());

    AbrirConsultaBase();
    if (Query->fieldCount() > kDataColumns + (multiple ? 2 : 1))
        throw std::runtime_error("The statement has more columns than the search grid holds");
    if (multiple && Query->field(0).name().toUpper() != QLatin1String("SEL"))
        throw std::runtime_error("A multiple selection needs the tick column SEL first");

    B_Localiza->show();
    Panel1->show();
    Pesquisar1->setEnabled(true);
    bindColumns();
    search::selectPosition(Panel1->ComboBox1, p.DefaultField);
    search::selectPosition(Panel1->ComboBox2, p.DefaultOperator);
}

void TF_PesquisaGlobal5Report::bindColumns()
{
    const TParametrosPesquisa& p = parametrosPesquisa;
    const bool multiple = p.utilizaMultiplasSelecao;
    QComboBox* list = Panel1->ComboBox1;
    Panel1->listFields(*Query);

    // Multiple selection: column i shows field i (SEL first, in the tick column);
    // single: column i + 1 shows field i.
    columns_->unbindAll();
    int activeEntry = -1;
    for (int i = 0; i < Query->fieldCount(); ++i) {
        const QString name = Query->field(i).name().toUpper();
        if (name == p.nomeCampoAtivo)
            activeEntry = i;
        columns_->bind(multiple ? i : i + 1, i);
    }
    const data::Field* active = Query->findField(p.nomeCampoAtivo);
    columns_->bind(search::ReportColumns::kActiveColumn, active && !p.nomeCampoAtivo.isEmpty() ? active->index() : -1);

    if (activeEntry >= 0)
        list->removeItem(activeEntry);
    // The columns shown: those of the entries left, SEL in the tick column.
    const int entries = list->count();
    const int lastShown = multiple ? entries - 1 : entries;
    for (int column = 0; column < search::ReportColumns::kColumnCount; ++column) {
        const bool data = column >= 1 && column <= kDataColumns;
        columnShown_[std::size_t(column)] =
            column == search::ReportColumns::kTickColumn ? multiple : data && column <= lastShown;
    }
    fitColumnsToContent_ = entries > 3;
    showColumns();
    if (multiple)
        list->removeItem(0);  // SEL
}

void TF_PesquisaGlobal5Report::showColumns()
{
    for (int column = 0; column < search::ReportColumns::kColumnCount; ++column)
        cxGrid1->setColumnHidden(column, !columnShown_[std::size_t(column)]);
    QHeaderView* header = cxGrid1->horizontalHeader();
    header->setSectionResizeMode(fitColumnsToContent_ ? QHeaderView::Interactive : QHeaderView::Stretch);
    header->setSectionResizeMode(search::ReportColumns::kTickColumn, QHeaderView::Fixed);
    cxGrid1->setColumnWidth(search::ReportColumns::kTickColumn, 41);
    fitColumns(true);
}

void TF_PesquisaGlobal5Report::fitColumns(bool fresh)
{
    if (!fitColumnsToContent_)
        return;
    for (int column = search::ReportColumns::kTickColumn + 1; column < search::ReportColumns::kColumnCount; ++column) {
        if (cxGrid1->isColumnHidden(column))
            continue;
        const int wanted = cxGrid1->fittedWidth(column);
        if (fresh || wanted > cxGrid1->columnWidth(column))
            cxGrid1->setColumnWidth(column, wanted);
    }
}

void TF_PesquisaGlobal5Report::addChosenValues(QStringList& list)
{
    const TParametrosPesquisa& p = parametrosPesquisa;
    if (!p.utilizaMultiplasSelecao) {
        list << Query->field(p.ResultField - 1).asString();
        return;
    }
    // Counted from the column after SEL.
    data::Field& result = Query->field(p.ResultField);
    if (Query->isEmpty())
        return;
    Query->first();
    if (!Query->moveTo(1)) {
        list << result.displayTextOf(Query->valueAt(0, result.index()));
        return;
    }
    const int rows = Query->recordCount();
    for (int row = 0; row < rows; ++row) {
        if (columns_->isTicked(row))
            list << result.displayTextOf(Query->valueAt(row, result.index()));
    }
}

void TF_PesquisaGlobal5Report::formShow()
{
    toolkit::Form::formShow();
    FormShow();
}

void TF_PesquisaGlobal5Report::FormShow()
{
    Panel1->Word_Search->setFocus();
    Panel1->Word_Search->selectAll();
    // The modal loop starts without a result: a single match found while
    // showing does not close the dialog.
    struct Showing {
        bool& flag;
        explicit Showing(bool& f) : flag(f) { flag = true; }
        ~Showing() { flag = false; }
    } showing(showing_);
    {
        // Set quietly and searched once below: a box's own search would run with
        // neither box checked when the last use left only "Inativos".
        const QSignalBlocker quietActive(chkAtivos);
        const QSignalBlocker quietInactive(chkInativos);
        chkInativos->setChecked(false);
        chkAtivos->setChecked(true);
    }
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::formClose(toolkit::CloseAction& action)
{
    toolkit::Form::formClose(action);
    if (modalResult() != toolkit::ModalResult::Ok)
        InicializarParametros();
}

bool TF_PesquisaGlobal5Report::activeFilterShown() const
{
    return !pnlAtivo->isHidden();
}

void TF_PesquisaGlobal5Report::filterByColumn(int column, const QString& text)
{
    clientSort_->filterByColumn(column, text);
}

void TF_PesquisaGlobal5Report::askColumnFilter(const QPoint& at)
{
    const int column = cxGrid1->horizontalHeader()->logicalIndexAt(at);
    if (column <= search::ReportColumns::kTickColumn)
        return;
    using Keep = search::ClientSort::Keep;
    QMenu menu;
    QAction* filter = menu.addAction(QStringLiteral("Filtrar..."));
    QAction* empty = menu.addAction(QStringLiteral("Somente vazias"));
    QAction* notEmpty = menu.addAction(QStringLiteral("Somente não vazias"));
    QAction* clear = menu.addAction(QStringLiteral("Remover filtro"));
    QAction* clearAll = menu.addAction(QStringLiteral("Remover todos os filtros"));
    QAction* chosen = menu.exec(cxGrid1->horizontalHeader()->mapToGlobal(at));
    if (chosen == filter)
        askFilterText(column);
    else if (chosen == empty || chosen == notEmpty)
        clientSort_->filterByEmptiness(column, chosen == empty ? Keep::Empty : Keep::NotEmpty);
    else if (chosen == clear)
        filterByColumn(column, {});
    else if (chosen == clearAll)
        clientSort_->clearFilters();
}

void TF_PesquisaGlobal5Report::askFilterText(int column)
{
    const QString caption = columns_->headerData(column, Qt::Horizontal).toString();
    // The text as typed last time on this column, never an escaped pattern.
    const QString current = clientSort_->filterText(column);
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Filtrar"), caption, QLineEdit::Normal, current, &ok);
    if (ok)
        filterByColumn(column, text);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    const bool activeFilter = activeFilterShown();
    if (activeFilter && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        toolkit::showInformation(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    {
        const search::BusyCursor busy;
        QStringList lines = search::withWhereLine(baseLines(), Panel1->whereLine());
        if (activeFilter) {
            lines << search::activeFilterLine(parametrosPesquisa.nomeCampoAtivo.toUpper(), chkAtivos->isChecked(),
                                              chkInativos->isChecked());
        }
        Query->sql().setLines(lines);
        Query->open();
    }
    if (Query->isEmpty())
        return;
    if (!Query->moveTo(1)) {
        if (!showing_)
            B_OKClick();
        return;
    }
    Query->first();
    throw toolkit::AbortException();
}

void TF_PesquisaGlobal5Report::Word_SearchChange()
{
    B_Localiza->setEnabled(!Panel1->Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    if (Query->isEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        columns_->setTicked(Query->recNo(), true);
    B_OKClick();
}

void TF_PesquisaGlobal5Report::setTicks(bool (*tick)(bool ticked))
{
    // The grid's order and filter cover every row.
    if (Query->isEmpty() || !readEveryRow())
        return;
    std::vector<int> rows(std::size_t(clientSort_->rowCount()));
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row] = cxGrid1->queryRow(clientSort_->index(int(row), 0));
    columns_->setTicks(rows, tick);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    setTicks([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    setTicks([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    setTicks([](bool ticked) { return !ticked; });
}

void TF_PesquisaGlobal5Report::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::Localizar1Click()
{
    B_LocalizaClick();
    cxGrid1->setFocus();
}

bool TF_PesquisaGlobal5Report::formKeyPreview(QKeyEvent* event)
{
    if (search::SearchFrame::formKeyPreview(event))
        return true;
    const QKeySequence pressed(event->keyCombination());
    const std::pair<QKeySequence, QAction*> keyed[] = {{kFilterKey, FiltrarColuna1},
                                                       {kSelectAllKey, SelecionarTodos1},
                                                       {kSelectNoneKey, DesmarcarTodos1},
                                                       {kInvertKey, InverterSelecao1}};
    for (const auto& [key, item] : keyed) {
        if (pressed == key && item->isEnabled()) {
            item->trigger();
            return true;
        }
    }
    if (isEnter(event)) {
        if (Panel1->Word_Search->hasFocus())
            Localizar1Click();
        else
            OK1Click();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        Cancela1Click();
        return true;
    }
    if (event->key() == Qt::Key_F3) {
        Pesquisar1Click();
        return true;
    }
    return false;
}

void TF_PesquisaGlobal5Report::sortByColumn(int column)
{
    if (column <= search::ReportColumns::kTickColumn)
        return;
    const bool ascending = clientSort_->sortColumn() != column || clientSort_->sortOrder() == Qt::DescendingOrder;
    cxGrid1->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    showSortArrow();
}

void TF_PesquisaGlobal5Report::showSortArrow()
{
    QHeaderView* header = cxGrid1->horizontalHeader();
    const QSignalBlocker quiet(header);
    header->setSortIndicator(clientSort_->sortColumn(), clientSort_->sortOrder());
}

void TF_PesquisaGlobal5Report::addSortColumn(int column)
{
    if (column <= search::ReportColumns::kTickColumn)
        return;
    if (clientSort_->sortColumn() < 0) {
        sortByColumn(column);
        return;
    }
    clientSort_->addSortColumn(column);
    showSortArrow();
}

QString TF_PesquisaGlobal5Report::countSuffix() const
{
    if (pnlMultiplasSelecao->isHidden())
        return {};
    const int ticked = columns_->tickedCount();
    return QStringLiteral(", %1 marcada%2").arg(ticked).arg(ticked == 1 ? QString() : QStringLiteral("s"));
}
