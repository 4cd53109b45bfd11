// Pieces the search dialogs share: the hourglass cursor, closing the query at
// the end of a use, toolbar buttons, the search line and context menus with
// their key texts. Each dialog wires its own handlers to them.
#pragma once

#include "search/search_statement.h"

#include <QFrame>
#include <QKeySequence>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class QWidget;

namespace data {
class Query;
}

namespace search {

// The hourglass cursor for the lifetime of the object, also when a step fails.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Closes the query when a dialog's use ends, whichever way it ends.
class ClosesQuery {
public:
    explicit ClosesQuery(data::Query& query) : query_(query) {}
    ~ClosesQuery();
    ClosesQuery(const ClosesQuery&) = delete;
    ClosesQuery& operator=(const ClosesQuery&) = delete;

private:
    data::Query& query_;
};

// A white toolbar across the top of a dialog, named ToolBar1; its buttons can
// be hidden one by one.
QFrame* makeToolBar(QWidget* parent);
QToolButton* addToolButton(QFrame* bar, const QString& name, const QString& caption, const QString& hint = {});

// The search line: column list ComboBox1, comparison list ComboBox2, the box
// Word_Search and the case mode, "&Maiúsculas" (checked when created),
// "Mi&núsculas", "&Idêntico" or "Sem &acentos" (neither accents nor letter
// case count). A dialog may add its own controls to layout().
class SearchPanel : public QFrame {
    Q_OBJECT
public:
    SearchPanel(const QStringList& comparisonOrder, QWidget* parent);

    CaseMode caseMode() const;
    // The WHERE line for the chosen column, comparison, typed text and case mode.
    QString whereLine() const;
    // Refills the column list with the query's field names.
    void listFields(data::Query& query);

    QComboBox* const ComboBox1;
    QComboBox* const ComboBox2;
    QLineEdit* const Word_Search;
    QRadioButton* const RadioMaiuscula;
    QRadioButton* const RadioMinuscula;
    QRadioButton* const RadioIdentico;
    QRadioButton* const RadioSemAcentos;
};

// A context-menu item. Its key is shown in the menu; the dialogs handle the keys
// themselves, since one key means different things in different controls.
QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key);

// Shows `menu` as the context menu of `widget`.
void attachContextMenu(QWidget* widget, QMenu* menu);

// Selects entry `position` (1-based) of the list; outside it, no entry.
void selectPosition(QComboBox* list, int position);

}  // namespace search
