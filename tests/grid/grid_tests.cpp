// The data-aware widgets on a real SQLite database: a field label, the control
// grid of cards and the read-only table, driven through their data source; and
// the eliding label they show data values with.
#include "platform/data/data_source.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/grid/control_grid.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/data_label.h"
#include "platform/grid/eliding_label.h"

#include "platform/format/format_settings.h"
#include "platform/toolkit/application.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The driver opens existing files only; an empty file is an empty database.
        QFile file(dir_.filePath(QStringLiteral("grid.db")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        database_.setDatabaseName(QStringLiteral("Grid_Base"));
        database_.setDriverName(QStringLiteral("SQLITE"));
        database_.setParameters({QStringLiteral("PATH=") + dir_.filePath(QStringLiteral("grid.db"))});
        run("create table carton (numero text, peso real, usuario text)");
        run("insert into carton values ('A1', 1234.5, 'ana'), ('A2', 0.25, 'bia'), ('A3', 7, 'caio')");
        query_.setDatabaseName(QStringLiteral("Grid_Base"));
        source_.setDataset(&query_);
    }

    void run(const char* statement)
    {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Grid_Base"));
        q.sql().add(QString::fromUtf8(statement));
        q.execSql();
    }

    // Opens the cartons whose number is at most `last`, in number order.
    void openUpTo(const QString& last)
    {
        query_.close();
        query_.setSql({QStringLiteral("select numero, peso, usuario from carton where numero <= :last order by numero")});
        query_.paramByName(QStringLiteral("last")).setAsString(last);
        query_.open();
    }

    QTemporaryDir dir_;
    data::Database database_;
    data::Query query_;
    data::DataSource source_;
};

TEST_F(GridTest, DataLabelFollowsTheCurrentRowThroughTheDisplayFormat)
{
    grid::DataLabel label;
    label.setDataSource(&source_);
    label.setDataField(QStringLiteral("peso"));
    EXPECT_EQ(label.text(), QString());

    openUpTo(QStringLiteral("A3"));
    query_.fieldByName(QStringLiteral("PESO")).setDisplayFormat(QStringLiteral("##,###,##0.000"));
    EXPECT_EQ(label.text(), QStringLiteral("1,234.500"));
    query_.next();
    EXPECT_EQ(label.text(), QStringLiteral("0.250"));

    query_.close();
    EXPECT_EQ(label.text(), QString());
}

TEST_F(GridTest, DataLabelIsEmptyOnAnEmptyResultOrAnUnknownField)
{
    grid::DataLabel label;
    label.setDataSource(&source_);
    label.setDataField(QStringLiteral("USUARIO"));
    openUpTo(QStringLiteral("A0"));
    EXPECT_EQ(label.text(), QString());

    openUpTo(QStringLiteral("A1"));
    EXPECT_EQ(label.text(), QStringLiteral("ana"));
    label.setDataField(QStringLiteral("NO_SUCH_FIELD"));
    EXPECT_EQ(label.text(), QString());
}

// What the operator reads in the tooltip at `at` in `widget`, as plain text.
QString toolTipOf(QWidget* widget, QPoint at = QPoint(2, 2))
{
    // hideText() lets the tip fade out later; a tip still showing would be read as this one.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel"))
            window->hide();
    }
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText() : QString();
}

struct ElisionCase {
    const char* name;
    const char* text;
    int width;
    bool twoLines;  // word-wrapped, two lines high
    bool elided;
};

const ElisionCase kElisionCases[] = {
    {"FitsWhole", "Picanha", 300, false, false},
    {"TooLongEndsShort", "PICANHA BOVINA S/ OSSO RESFRIADA VÁCUO", 120, false, true},
    {"MarkupIsMeasuredAsText", "<h1>Pi</h1>", 60, false, true},
    {"WrapsOntoTheSecondLine", "Cliente: 500 - Mercado Central", 200, true, false},
    {"ElidesTheLastLine", "Cliente: 500 - Mercado Central do Norte e Nordeste Atacadista Ltda", 200, true, true},
};

void PrintTo(const ElisionCase& c, std::ostream* out)
{
    *out << c.name;
}

class ElidingLabelTest : public ::testing::TestWithParam<ElisionCase> {};

TEST_P(ElidingLabelTest, ShowsWhatFitsAndTheWholeTextInTheTooltip)
{
    const ElisionCase& c = GetParam();
    QFont font;
    font.setPixelSize(15);
    grid::ElidingLabel label;
    label.setFont(font);
    label.setWordWrap(c.twoLines);
    label.setFixedSize(c.width, c.twoLines ? 2 * label.fontMetrics().lineSpacing() : 30);
    label.setText(QString::fromUtf8(c.text));
    label.show();
    EXPECT_EQ(label.isElided(), c.elided);
    EXPECT_EQ(toolTipOf(&label), c.elided ? QString::fromUtf8(c.text) : QString());
    EXPECT_LT(label.minimumSizeHint().width(), 60) << "a layout may give it less than its text";
}

INSTANTIATE_TEST_SUITE_P(Texts, ElidingLabelTest, ::testing::ValuesIn(kElisionCases),
                         [](const auto& info) { return std::string(info.param.name); });

QWidget* makeCard()
{
    auto* card = new QWidget;
    auto* layout = new QVBoxLayout(card);
    for (const char* field : {"NUMERO", "USUARIO"}) {
        auto* label = new QLabel(card);
        label->setObjectName(QString::fromLatin1(field));
        label->setProperty(grid::ControlGrid::dataFieldProperty, QString::fromLatin1(field));
        layout->addWidget(label);
    }
    layout->addWidget(new QLabel(QStringLiteral("fixed caption"), card));
    return card;
}

// Shows the grid 700 pixels wide, its cards shaped by `shape`.
void showCardsShaped(grid::ControlGrid& grid, void (*shape)(QWidget*))
{
    grid.setCardFactory([shape] {
        QWidget* card = makeCard();
        shape(card);
        return card;
    });
    grid.resize(700, 400);
    grid.show();
}

QString cardText(const grid::ControlGrid& grid, int row, const char* field)
{
    return grid.card(row)->findChild<QLabel*>(QString::fromLatin1(field))->text();
}

TEST_F(GridTest, ControlGridShowsOneCardPerRowAndReusesThem)
{
    grid::ControlGrid grid;
    int built = 0;
    grid.setCardFactory([&built] {
        ++built;
        return makeCard();
    });
    grid.setDataSource(&source_);
    EXPECT_EQ(grid.cardCount(), 0);

    openUpTo(QStringLiteral("A3"));
    ASSERT_EQ(grid.cardCount(), 3);
    EXPECT_EQ(cardText(grid, 0, "NUMERO"), QStringLiteral("A1"));
    EXPECT_EQ(cardText(grid, 2, "USUARIO"), QStringLiteral("caio"));
    EXPECT_EQ(grid.card(3), nullptr);

    openUpTo(QStringLiteral("A1"));
    ASSERT_EQ(grid.cardCount(), 1);
    EXPECT_EQ(cardText(grid, 0, "USUARIO"), QStringLiteral("ana"));
    openUpTo(QStringLiteral("A2"));
    EXPECT_EQ(grid.cardCount(), 2);
    EXPECT_EQ(built, 3) << "cards are refilled, not rebuilt";

    query_.close();
    EXPECT_EQ(grid.cardCount(), 0);
}

TEST_F(GridTest, ControlGridRefillsWhenADisplayFormatChanges)
{
    grid::ControlGrid grid;
    grid.setCardFactory([] {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("PESO"));
        label->setProperty(grid::ControlGrid::dataFieldProperty, QStringLiteral("peso"));
        return label;
    });
    grid.setDataSource(&source_);
    openUpTo(QStringLiteral("A1"));
    query_.fieldByName(QStringLiteral("PESO")).setDisplayFormat(QStringLiteral("0.00 'Kg'"));
    EXPECT_EQ(grid.card(0)->property("text").toString(), QStringLiteral("1234.50 Kg"));
}

TEST_F(GridTest, ControlGridPutsAsManyCardsSideBySideAsTheWidthHolds)
{
    grid::ControlGrid grid;
    showCardsShaped(grid, [](QWidget* card) { card->setFixedSize(300, 100); });
    grid.setDataSource(&source_);
    openUpTo(QStringLiteral("A3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.card(1)->y(), grid.card(0)->y());
    EXPECT_GT(grid.card(1)->x(), grid.card(0)->x());
    EXPECT_GT(grid.card(2)->y(), grid.card(0)->y()) << "two columns fit in 700 pixels";

    grid.resize(400, 400);
    QCoreApplication::processEvents();
    EXPECT_GT(grid.card(1)->y(), grid.card(0)->y()) << "one column";
}

TEST_F(GridTest, ControlGridCardsShareTheWidthAndShowDataAsPlainText)
{
    run("update carton set usuario = '<b>ana</b>' where numero = 'A1'");
    grid::ControlGrid grid;
    showCardsShaped(grid, [](QWidget* card) { card->setMinimumWidth(200); });
    grid.setDataSource(&source_);
    openUpTo(QStringLiteral("A3"));
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.card(2)->y(), grid.card(0)->y()) << "three columns fit in 700 pixels";
    EXPECT_EQ(grid.card(1)->width(), grid.card(0)->width());
    EXPECT_GT(grid.card(2)->geometry().right(), grid.viewport()->width() - 20) << "the cards fill the width";

    auto* user = grid.card(0)->findChild<QLabel*>(QStringLiteral("USUARIO"));
    EXPECT_EQ(user->text(), QStringLiteral("<b>ana</b>"));
    EXPECT_EQ(user->textFormat(), Qt::PlainText);
}

TEST_F(GridTest, DataGridShowsTheListedFieldsWithTheirCaptions)
{
    grid::DataGrid grid;
    grid.setColumns({{QStringLiteral("numero"), QStringLiteral("Número")},
                     {QStringLiteral("USUARIO"), QStringLiteral("Usuário")}});
    grid.setDataSource(&source_);
    grid.show();
    openUpTo(QStringLiteral("A3"));
    QCoreApplication::processEvents();  // the view fetches what it shows

    ASSERT_EQ(grid.visibleColumnCount(), 2);
    EXPECT_EQ(grid.columnCaption(0), QStringLiteral("Número"));
    EXPECT_EQ(grid.columnCaption(1), QStringLiteral("Usuário"));
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.model()->index(1, 2).data().toString(), QStringLiteral("bia"));
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    openUpTo(QStringLiteral("A1"));
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(grid.visibleColumnCount(), 2);
}

// Painted from the host's loop, outside any call into the library, the cells
// still follow the library's settings, not the host's.
TEST_F(GridTest, DataGridPaintsWithTheLibrarysFormatSettings)
{
    class RecordingDelegate : public QStyledItemDelegate {
    public:
        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            painted << index.data().toString();
            QStyledItemDelegate::paint(painter, option, index);
        }
        mutable QStringList painted;
    };
    toolkit::Application library;
    library.formatSettings().decimalSeparator = u',';
    library.formatSettings().thousandSeparator = u'.';
    grid::DataGrid grid;
    RecordingDelegate delegate;
    grid.setItemDelegate(&delegate);
    grid.setColumns({{QStringLiteral("PESO"), QStringLiteral("Peso")}});
    grid.setDataSource(&source_);
    openUpTo(QStringLiteral("A1"));
    query_.fieldByName(QStringLiteral("PESO")).setDisplayFormat(QStringLiteral("##,###,##0.000"));

    grid.grab();

    EXPECT_TRUE(delegate.painted.contains(QStringLiteral("1.234,500"))) << delegate.painted.join(u'|').toStdString();
    EXPECT_EQ(format::formatSettings().decimalSeparator, u'.');
}

TEST_F(GridTest, DataGridCellCutShortShowsItsWholeTextInTheTooltip)
{
    const QString name = QStringLiteral("<b>Ana</b> Maria da Silva Albuquerque Pereira");
    run("update carton set usuario = '<b>Ana</b> Maria da Silva Albuquerque Pereira' where numero = 'A1'");
    grid::DataGrid grid;
    grid.setColumns({{QStringLiteral("numero"), QStringLiteral("Número")},
                     {QStringLiteral("usuario"), QStringLiteral("Usuário")}});
    grid.setDataSource(&source_);
    grid.resize(200, 150);
    grid.show();
    openUpTo(QStringLiteral("A2"));
    QCoreApplication::processEvents();
    const QModelIndex user = grid.model()->index(0, 2);
    const QModelIndex number = grid.model()->index(0, 0);
    EXPECT_EQ(toolTipOf(grid.viewport(), grid.visualRect(user).center()), name);
    EXPECT_EQ(toolTipOf(grid.viewport(), grid.visualRect(number).center()), QString()) << "a cell that fits has none";
}

}  // namespace

int main(int argc, char** argv)
{
    // Listing the tests (test discovery) runs without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
