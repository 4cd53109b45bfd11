// The search dialogs' shared frame: toolbar, menus, row count, copy and CSV.
#include "search/search_frame.h"

#include "search/long_task.h"
#include "search/query_grid.h"
#include "search/search_widgets.h"

#include "platform/data/query.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/system.h"

#include <QAction>
#include <QSaveFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace search {
namespace {

// Rows read at a time when the whole result is wanted.
constexpr int kRowsPerRead = 20'000;
// Rows written between two looks at the progress window.
constexpr int kRowsPerStep = 5'000;

// As spreadsheets paste a cell: quoted only when it holds a tab, a line break or
// a quote, which would otherwise split the row or the cell.
QString clipboardCell(const QString& text)
{
    static const QRegularExpression special(QStringLiteral("[\t\r\n\"]"));
    if (!text.contains(special))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A cell that starts with = + - @ (or a tab or carriage return) is run as a
// formula when a spreadsheet opens the file; an apostrophe before it keeps it
// text. A plain negative number ("-12", "-1.234,56") cannot run anything and
// stays a number.
QString neutralised(const QString& text)
{
    static const QRegularExpression plainNegative(QStringLiteral("^-[0-9]+([.,][0-9]+)*$"));
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (text.isEmpty() || !formulaStarts.contains(text.front()) || plainNegative.match(text).hasMatch())
        return text;
    return u'\'' + text;
}

QString csvLine(const QStringList& cells)
{
    QStringList fields;
    for (const QString& cell : cells)
        fields << u'"' + neutralised(cell).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return fields.join(u';') + QStringLiteral("\r\n");
}

[[noreturn]] void cannotWrite(const QSaveFile& file)
{
    throw std::runtime_error("Não foi possível gravar " + file.fileName().toStdString() + ": " +
                             file.errorString().toStdString());
}

QLabel* makeRowCount(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblLinhas"));
    label->setContentsMargins(4, 2, 4, 2);
    return label;
}

bool commit(QSaveFile& file)
{
    if (!file.commit())
        cannotWrite(file);
    return true;
}

}  // namespace

SearchFrame::SearchFrame(const MenuCaptions& captions, QWidget* owner)
    : toolkit::Form(owner),
      Query(new data::Query(this)),
      ToolBar1(makeToolBar(this)),
      B_OK(addToolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"))),
      B_Cancela(addToolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"))),
      PopupMenu1(new QMenu(this)),
      Pesquisar1(addMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), captions.pesquisar, QKeySequence(Qt::Key_F3))),
      OK1(addMenuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return))),
      Cancela1(addMenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                           QKeySequence(Qt::Key_Escape))),
      PopupMenu2(new QMenu(this)),
      Localizar1(addMenuItem(PopupMenu2, QStringLiteral("Localizar1"), captions.localizar,
                             QKeySequence(Qt::Key_Return))),
      lblLinhas(makeRowCount(this)),
      layout_(new QVBoxLayout(this))
{
    PopupMenu1->addSeparator();
    Copiar1 = addMenuItem(PopupMenu1, QStringLiteral("Copiar1"), QStringLiteral("Copiar linhas"), QKeySequence::Copy);
    ExportarCsv1 = PopupMenu1->addAction(QStringLiteral("Exportar para CSV..."));
    OrdenarColuna1 = addMenuItem(PopupMenu1, QStringLiteral("OrdenarColuna1"), QStringLiteral("Ordenar pela coluna"),
                                 QKeySequence(Qt::CTRL | Qt::Key_O));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setKeyPreview(true);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    ExportarCsv1->setObjectName(QStringLiteral("ExportarCsv1"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(ToolBar1);
    layout_->addWidget(lblLinhas);

    using F = SearchFrame;
    toolkit::connectGuarded(B_OK, &QToolButton::clicked, this, &F::B_OKClick);
    toolkit::connectGuarded(B_Cancela, &QToolButton::clicked, this, &F::B_CancelaClick);
    toolkit::connectGuarded(OK1, &QAction::triggered, this, &F::OK1Click);
    toolkit::connectGuarded(Cancela1, &QAction::triggered, this, &F::Cancela1Click);
    toolkit::connectGuarded(Copiar1, &QAction::triggered, this, &F::copyRows);
    toolkit::connectGuarded(ExportarCsv1, &QAction::triggered, this, &F::askCsvFile);
    toolkit::connectGuarded(OrdenarColuna1, &QAction::triggered, this, [this] {
        if (grid_ && grid_->currentIndex().isValid())
            sortByColumn(grid_->currentIndex().column());
    });
    toolkit::connectGuarded(Query, &data::Query::closed, this, &F::updateRowCount);
}

SearchFrame::~SearchFrame()
{
    // The query and the grid go with the widget's children, after this part of
    // the dialog: their last signals must not reach it.
    Query->disconnect(this);
    if (grid_)
        grid_->model()->disconnect(this);
}

void SearchFrame::addBody(QWidget* widget, int stretch)
{
    layout_->insertWidget(layout_->indexOf(lblLinhas), widget, stretch);
}

void SearchFrame::attachGrid(QueryGrid* grid)
{
    grid_ = grid;
    QAbstractItemModel* model = grid->model();
    toolkit::connectGuarded(model, &QAbstractItemModel::modelReset, this, &SearchFrame::updateRowCount);
    toolkit::connectGuarded(model, &QAbstractItemModel::layoutChanged, this, &SearchFrame::updateRowCount);
    toolkit::connectGuarded(model, &QAbstractItemModel::rowsInserted, this, &SearchFrame::updateRowCount);
    toolkit::connectGuarded(model, &QAbstractItemModel::rowsRemoved, this, &SearchFrame::updateRowCount);
    toolkit::connectGuarded(model, &QAbstractItemModel::dataChanged, this, &SearchFrame::updateRowCount);
}

void SearchFrame::updateRowCount()
{
    if (!grid_ || !Query->isActive()) {
        lblLinhas->clear();
        return;
    }
    const int shown = grid_->model()->rowCount();
    const int fetched = Query->fetchedRowCount();
    const QString more = Query->allRowsFetched() ? QString() : QStringLiteral("+");
    QString text = shown == fetched ? QString::number(shown) + more
                                    : QStringLiteral("%1 de %2%3").arg(shown).arg(fetched).arg(more);
    text += fetched == 1 && more.isEmpty() ? QStringLiteral(" linha") : QStringLiteral(" linhas");
    lblLinhas->setText(text + countSuffix());
}

void SearchFrame::B_OKClick()
{
    setModalResult(toolkit::ModalResult::Ok);
}

void SearchFrame::B_CancelaClick()
{
    setModalResult(toolkit::ModalResult::Cancel);
}

void SearchFrame::OK1Click()
{
    B_OKClick();
}

void SearchFrame::Cancela1Click()
{
    B_CancelaClick();
}

bool SearchFrame::readEveryRow()
{
    if (!Query->isActive() || Query->allRowsFetched())
        return true;
    LongTask task(this, QStringLiteral("Lendo as linhas"));
    while (!Query->allRowsFetched()) {
        Query->fetchMore(kRowsPerRead);
        if (!task.step(Query->fetchedRowCount()))
            return false;
    }
    return true;
}

QList<int> SearchFrame::shownColumns(QStringList* titles) const
{
    QList<int> columns;
    QAbstractItemModel* model = grid_->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        if (!grid_->isColumnHidden(column) && !title.isEmpty()) {
            columns << column;
            *titles << title;
        }
    }
    return columns;
}

QStringList SearchFrame::rowCells(int row, const QList<int>& columns) const
{
    QStringList cells;
    for (int column : columns)
        cells << grid_->model()->index(row, column).data().toString();
    return cells;
}

void SearchFrame::copyRows()
{
    if (!grid_ || !Query->isActive())
        return;
    QStringList titles;
    const QList<int> columns = shownColumns(&titles);
    QList<int> rows;
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    const auto line = [](const QStringList& cells) {
        QStringList quoted;
        for (const QString& cell : cells)
            quoted << clipboardCell(cell);
        return quoted.join(u'\t') + u'\n';
    };
    QString text = line(titles);
    for (int row : rows)
        text += line(rowCells(row, columns));
    toolkit::setClipboardText(text);
}

bool SearchFrame::exportCsv(const QString& fileName)
{
    // Written aside and put in place at the end: a cancelled or failed export
    // leaves the file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(file);
    if (file.write("\xEF\xBB\xBF") < 0)
        cannotWrite(file);
    if (!grid_ || !Query->isActive())
        return commit(file);
    QStringList titles;
    const QList<int> columns = shownColumns(&titles);
    if (file.write(csvLine(titles).toUtf8()) < 0)
        cannotWrite(file);
    QAbstractItemModel* model = grid_->model();
    LongTask task(this, QStringLiteral("Exportando"));
    // Row by row as the grid shows them, reading further when the rows read so
    // far are written; the file buffers the writes.
    int row = 0;
    while (row < model->rowCount() || !Query->allRowsFetched()) {
        if (row == model->rowCount())
            Query->fetchMore(kRowsPerRead);
        const int end = qMin(model->rowCount(), row + kRowsPerStep);
        for (; row < end; ++row) {
            if (file.write(csvLine(rowCells(row, columns)).toUtf8()) < 0)
                cannotWrite(file);
        }
        if (!task.step(row)) {
            file.cancelWriting();
            return false;
        }
    }
    return commit(file);
}

void SearchFrame::askCsvFile()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar para CSV"),
                                                      QStringLiteral("pesquisa.csv"), QStringLiteral("CSV (*.csv)"));
    if (!file.isEmpty())
        exportCsv(file);
}

bool SearchFrame::formKeyPreview(QKeyEvent* event)
{
    if (toolkit::Form::formKeyPreview(event))
        return true;
    if (!grid_ || focusWidget() != grid_)
        return false;
    if (event->matches(QKeySequence::Copy)) {
        copyRows();
        return true;
    }
    if (event->key() == Qt::Key_O && event->modifiers() == Qt::ControlModifier) {
        OrdenarColuna1->trigger();
        return true;
    }
    return false;
}

}  // namespace search
