// C_Form5: the exit button, Esc, the context menu and Enter-as-Tab of the
// library's screens.
#include "forms/base/C_Form5.h"

#include "platform/grid/data_grid.h"
#include "platform/toolkit/application.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

// The control itself or the grid it edits a cell of.
template <class T>
T* controlOrOwner(QWidget* control, QWidget* form)
{
    for (QWidget* w = control; w && w != form; w = w->parentWidget())
        if (auto* found = qobject_cast<T*>(w))
            return found;
    return nullptr;
}

bool isMultiLineTextBox(QWidget* control)
{
    return qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control);
}

// A data grid whose Enter selects the next column. The grid suite's table views
// (grid::DataGrid) are not: Enter leaves them as it leaves an edit box.
QTableView* columnStepGrid(QWidget* control, QWidget* form)
{
    auto* grid = controlOrOwner<QTableView>(control, form);
    return qobject_cast<grid::DataGrid*>(grid) ? nullptr : grid;
}

// The next column on screen to the right, hidden ones skipped; after the last
// one the first.
void selectNextColumn(QTableView& grid)
{
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    std::vector<int> shown;
    for (int visual = 0; visual < grid.horizontalHeader()->count(); ++visual) {
        const int column = grid.horizontalHeader()->logicalIndex(visual);
        if (!grid.isColumnHidden(column))
            shown.push_back(column);
    }
    if (shown.empty())
        return;
    const QModelIndex current = grid.currentIndex();
    const auto at = std::find(shown.begin(), shown.end(), current.isValid() ? current.column() : -1);
    const int next = at == shown.end() || at + 1 == shown.end() ? shown.front() : *(at + 1);
    grid.setCurrentIndex(model->index(current.isValid() ? current.row() : 0, next));
}

}  // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent),
      B_Sair(new QToolButton(ToolBar1)),
      PopupMenu3(new QMenu(this)),
      Sair1(new QAction(QStringLiteral("&Sair"), this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::WindowText, Qt::black);
    setPalette(formPalette);
    setKeyPreview(true);

    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    B_Sair->setAutoRaise(true);
    // A speed button: neither Tab nor Enter-as-Tab nor a click ever gives it the focus.
    B_Sair->setFocusPolicy(Qt::NoFocus);
    B_Sair->setFixedSize(65, 26);
    QFont buttonFont(QStringLiteral("MS Sans Serif"), 8);
    buttonFont.setBold(true);
    B_Sair->setFont(buttonFont);
    QPalette buttonPalette = B_Sair->palette();
    buttonPalette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_Sair->setPalette(buttonPalette);
    ToolBar1->addWidget(B_Sair);  // right after the 1-pixel separator: x = 1
    toolkit::connectGuarded(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1);  // so that Esc reaches it from every control of the form
    toolkit::connectGuarded(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    toolkit::connectGuarded(this, &QWidget::customContextMenuRequested, this,
                            [this](const QPoint& position) { PopupMenu3->popup(mapToGlobal(position)); });
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

bool TF_Single_Form5::FormKeyPress(QKeyEvent* event)
{
    // Ctrl+Enter types a line feed, not the carriage return this rule is about.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->modifiers().testFlag(Qt::ControlModifier))
        return false;
    QWidget* control = focusWidget();
    if (auto* grid = columnStepGrid(control, this)) {
        selectNextColumn(*grid);
        return false;
    }
    if (isMultiLineTextBox(control))
        return false;
    focusNextChild();
    return true;
}

void TF_Single_Form5::formCreate()
{
    TF_Global_Form5::formCreate();
    QCoreApplication::processEvents();
}

bool TF_Single_Form5::formKeyPreview(QKeyEvent* event)
{
    return TF_Global_Form5::formKeyPreview(event) || FormKeyPress(event);
}
