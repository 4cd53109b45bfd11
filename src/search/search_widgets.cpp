// The search dialogs' shared pieces.
#include "search/search_widgets.h"

#include "platform/data/query.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

namespace search {

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

ClosesQuery::~ClosesQuery()
{
    query_.close();
}

QFrame* makeToolBar(QWidget* parent)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, Qt::white);
    bar->setPalette(palette);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addStretch();
    return bar;
}

QToolButton* addToolButton(QFrame* bar, const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    auto* layout = static_cast<QHBoxLayout*>(bar->layout());
    layout->insertWidget(layout->count() - 1, button);  // before the closing stretch
    return button;
}

namespace {

QComboBox* makeDropDownList(QWidget* parent, const QString& name, const QStringList& items = {})
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    list->addItems(items);
    return list;
}

QRadioButton* makeRadio(QWidget* parent, const QString& name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    return radio;
}

}  // namespace

SearchPanel::SearchPanel(const QStringList& comparisonOrder, QWidget* parent)
    : QFrame(parent),
      ComboBox1(makeDropDownList(this, QStringLiteral("ComboBox1"))),
      ComboBox2(makeDropDownList(this, QStringLiteral("ComboBox2"), comparisonOrder)),
      Word_Search(new QLineEdit(this)),
      RadioMaiuscula(makeRadio(this, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"))),
      RadioMinuscula(makeRadio(this, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"))),
      RadioIdentico(makeRadio(this, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"))),
      RadioSemAcentos(makeRadio(this, QStringLiteral("RadioSemAcentos"), QStringLiteral("Sem &acentos")))
{
    setObjectName(QStringLiteral("Panel1"));
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula->setChecked(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ComboBox1);
    layout->addWidget(ComboBox2);
    layout->addWidget(Word_Search, 1);
    layout->addWidget(RadioMaiuscula);
    layout->addWidget(RadioMinuscula);
    layout->addWidget(RadioIdentico);
    layout->addWidget(RadioSemAcentos);
}

CaseMode SearchPanel::caseMode() const
{
    if (RadioMinuscula->isChecked())
        return CaseMode::Lower;
    if (RadioIdentico->isChecked())
        return CaseMode::Identical;
    if (RadioSemAcentos->isChecked())
        return CaseMode::Plain;
    return CaseMode::Upper;
}

QString SearchPanel::whereLine() const
{
    return search::whereLine(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), caseMode());
}

void SearchPanel::listFields(data::Query& query)
{
    ComboBox1->clear();
    for (int i = 0; i < query.fieldCount(); ++i)
        ComboBox1->addItem(query.field(i).name());
}

QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key)
{
    QAction* item = menu->addAction(caption + u'\t' + key.toString(QKeySequence::NativeText));
    // The key is shown only: the dialogs interpret keys themselves.
    item->setObjectName(name);
    return item;
}

void attachContextMenu(QWidget* widget, QMenu* menu)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
}

void selectPosition(QComboBox* list, int position)
{
    list->setCurrentIndex(position >= 1 && position <= list->count() ? position - 1 : -1);
}

}  // namespace search
