// TF_PesquisaGlobal5 on a real plant database: searches under every comparison
// and case mode, quoting, single-row confirmation, ROWID, ordering, pgSingle,
// keys, bad input.
#include "search/C_PesquisaGlobal5.h"

#include "dialog_driver.h"
#include "search_fixture.h"

#include "support/qt_printers.h"

#include "platform/data/query.h"
#include "platform/toolkit/system.h"
#include "search/query_grid.h"
#include "search/search_statement.h"
#include "search/search_widgets.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

namespace {

const QString kCities = QStringLiteral("select codigo_cidade, nome, uf from kelmo.cidade");

class PesquisaGlobal5 : public SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        form.reset(toolkit::Form::create<TF_PesquisaGlobal5>());
    }
    void TearDown() override
    {
        form.reset();
        SearchFixture::TearDown();
    }

    // Chooses the search column, comparison and case mode and types the value.
    void fill(const QString& column, const QString& comparison, const QString& typed, const char* caseRadio)
    {
        form->Panel1->ComboBox1->setCurrentText(column);
        form->Panel1->ComboBox2->setCurrentText(comparison);
        form->findChild<QRadioButton*>(caseRadio)->setChecked(true);
        form->Panel1->Word_Search->setText(typed);
    }

    // One use of the dialog, answered by `action`.
    data::Value open(test_support::ModalAction action, const QString& sql = kCities, int resultField = 1,
                     int defaultField = 2, int defaultOperator = 3, pgStyle style = pgWordSearch,
                     const QString& orderField = {})
    {
        return answering(std::move(action), [&] {
            return form->Open(sql, resultField, defaultField, defaultOperator, style, orderField);
        });
    }

    void clickTitle(int column) { form->DBGrid1->horizontalHeader()->sectionClicked(column); }

    std::unique_ptr<TF_PesquisaGlobal5> form;
};

struct SearchCase {
    const char* name;
    const char* column;
    const char* comparison;
    const char* typed;
    const char* caseRadio;
    QStringList codes;  // the rows left, by CODIGO_CIDADE; one row confirms the dialog
};

const SearchCase kSearchCases[] = {
    {"StartsWithUpperCased", "NOME", "Iniciado", "san", "RadioMaiuscula", {"2"}},
    {"ContainsUpperCased", "NOME", "Contendo", "an", "RadioMaiuscula", {"2", "4"}},
    {"EndsWithLowerCased", "NOME", "Finalizado", "OS", "RadioMinuscula", {"2"}},
    {"ContainsAsTyped", "NOME", "Contendo", "ab", "RadioIdentico", {"7"}},
    {"ContainsAsTypedMissesOtherCase", "NOME", "Contendo", "AB", "RadioIdentico", {}},
    {"EqualAsTyped", "NOME", "=", "Campinas", "RadioIdentico", {"3"}},
    {"LessThanNumberColumnConvertsTheText", "CODIGO_CIDADE", "<", "3", "RadioIdentico", {"1", "2"}},
    {"AtMostByCodePoint", "NOME", "<=", "Campinas", "RadioIdentico", {"3", "8"}},
    {"GreaterThanByCodePoint", "NOME", ">", "Rio de Janeiro", "RadioIdentico", {"1", "2"}},
    {"AtLeastByCodePoint", "NOME", ">=", "SANTOS", "RadioIdentico", {"1", "2"}},
    {"DifferentSkipsNull", "UF", "<>", "SP", "RadioIdentico", {"4", "5", "6", "7"}},
    {"StartsWithLowerCased", "NOME", "Iniciado", "RI", "RadioMinuscula", {"4"}},
    {"EndsWithAsTyped", "NOME", "Finalizado", "ói", "RadioIdentico", {"6"}},
    {"EqualUpperCased", "NOME", "=", "santos", "RadioMaiuscula", {"2"}},
    {"LessThanLowerCased", "NOME", "<", "C", "RadioMinuscula", {"8"}},
    {"AtMostLowerCased", "NOME", "<=", "CAMPINAS", "RadioMinuscula", {"3", "8"}},
    {"GreaterThanUpperCased", "NOME", ">", "s", "RadioMaiuscula", {"1", "2"}},
    {"AtLeastUpperCased", "NOME", ">=", "sa", "RadioMaiuscula", {"1", "2"}},
    {"DifferentLowerCased", "UF", "<>", "SP", "RadioMinuscula", {"4", "5", "6", "7"}},
    {"TypedValueIsTrimmed", "UF", "=", "  MT  ", "RadioIdentico", {"7"}},
    {"UpperCasingLeavesAccentedLettersAsTyped", "NOME", "Contendo", "são", "RadioMaiuscula", {}},
    {"QuoteInValueMatchedLiterally", "NOME", "Contendo", "d'á", "RadioMinuscula", {"5"}},
    {"EmptyContainsMatchesEveryNonNull", "UF", "Contendo", "", "RadioMaiuscula", {"1", "2", "3", "4", "5", "6", "7"}},
    {"EmptyEqualsMatchesNothing", "UF", "=", "", "RadioIdentico", {}},
    {"PercentKeepsItsLikeMeaning", "NOME", "Iniciado", "c%a", "RadioMaiuscula", {"3", "7"}},
    {"QuoteCannotCloseTheLiteral", "UF", "=", "x' OR '1'='1", "RadioIdentico", {}},
    {"QuoteCannotEndTheStatement", "UF", "=", "SP'); delete from kelmo.cidade --", "RadioIdentico", {}},
    {"PlainFindsAccentedLetters", "NOME", "Iniciado", "sao", "RadioSemAcentos", {"1"}},
    {"PlainFindsCapitalsAndAccentsTyped", "NOME", "Contendo", "ÁVILA", "RadioSemAcentos", {"5"}},
    {"PlainIgnoresCaseAndAccentsBothWays", "NOME", "Contendo", "í", "RadioSemAcentos", {"3", "4", "5", "6", "7", "8"}},
    {"PlainEqualsTheWholeName", "NOME", "=", "cuiaba", "RadioSemAcentos", {"7"}},
    {"PlainKeepsOtherCharacters", "NOME", "Contendo", "d'a", "RadioSemAcentos", {"5"}},
};

class PesquisaGlobal5Search : public PesquisaGlobal5, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(PesquisaGlobal5Search, NarrowsTheRowsOnTheServer)
{
    const SearchCase& c = GetParam();
    QStringList left;
    const data::Value result = open(steps([&](QWidget*) {
        fill(QString::fromUtf8(c.column), QString::fromUtf8(c.comparison), QString::fromUtf8(c.typed), c.caseRadio);
        press(form->Panel1->Word_Search, Qt::Key_F3);
        if (form->isVisible())
            left = columnValues(*form->Query, 0);
    }));
    if (c.codes.size() == 1) {
        EXPECT_EQ(shown(result), c.codes.front()) << "one match confirms the dialog";
    } else {
        EXPECT_EQ(left, c.codes);
        EXPECT_EQ(shown(result), "<null>");
    }
    // The cities are all still there, whatever was typed.
    data::Query count;
    count.setDatabaseName("Data_Base");
    count.sql().add("select count(*) from kelmo.cidade");
    count.open();
    EXPECT_EQ(shown(count.field(0).value()), "8");
}

INSTANTIATE_TEST_SUITE_P(Comparisons, PesquisaGlobal5Search, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PesquisaGlobal5, OpenWrapsTheStatementBetweenTheAnchors)
{
    open(steps([&](QWidget*) {
             EXPECT_EQ(form->Query->sql().lines(),
                       QStringList({"SELECT * FROM (", kCities, ")", search::kWhereAnchor, search::kOrderByAnchor,
                                    "ORDER BY \"NOME\""}));
             EXPECT_EQ(columnValues(*form->Query, 1).first(), "Brasília");
             EXPECT_EQ(form->Panel1->ComboBox1->currentText(), "UF");
             EXPECT_EQ(form->Panel1->ComboBox2->currentText(), "<>");
             EXPECT_TRUE(form->Panel1->isVisible());
             EXPECT_TRUE(form->Panel1->Word_Search->hasFocus());
         }),
         kCities, 1, 3, 9, pgWordSearch, "  NOME ");
    EXPECT_FALSE(form->Query->isActive()) << "the query is closed after a use";
}

TEST_F(PesquisaGlobal5, SearchKeepsOneWhereLineAndTheClickedOrder)
{
    open(steps([&](QWidget*) {
             clickTitle(0);  // replaces the order by NOME
             fill("UF", "=", "sp", "RadioMaiuscula");
             form->B_Localiza->click();
             fill("UF", "=", "rj", "RadioMaiuscula");
             form->B_Localiza->click();
             EXPECT_EQ(form->Query->sql().lines(),
                       QStringList({"SELECT * FROM (", kCities, ")", search::kWhereAnchor,
                                    "WHERE Upper(\"UF\") = 'RJ'", search::kOrderByAnchor,
                                    "ORDER BY \"CODIGO_CIDADE\""}));
             EXPECT_EQ(columnValues(*form->Query, 0), QStringList({"4", "6"}));
             clickTitle(1);
             EXPECT_EQ(columnValues(*form->Query, 1), QStringList({"Niterói", "Rio de Janeiro"}))
                 << "a title click keeps the search";
             clickTitle(1);
             EXPECT_EQ(columnValues(*form->Query, 1), QStringList({"Niterói", "Rio de Janeiro"}))
                 << "a second click sorts ascending again";
         }),
         kCities, 1, 2, 3, pgWordSearch, "NOME");
}

TEST_F(PesquisaGlobal5, TwoOrMoreMatchesStopOnTheFirstRowAndKeepTheFocusInTheBox)
{
    const data::Value result = open(steps([&](QWidget*) {
        fill("UF", "=", "RJ", "RadioMaiuscula");
        clickTitle(1);
        press(form->Panel1->Word_Search, Qt::Key_Return);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->Query->recNo(), 0);
        EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
        EXPECT_TRUE(form->Panel1->Word_Search->hasFocus()) << "the silent abort leaves the focus in the box";
        fill("UF", "=", "XX", "RadioMaiuscula");
        press(form->Panel1->Word_Search, Qt::Key_Return);
        EXPECT_TRUE(form->DBGrid1->hasFocus()) << "a search without matches moves on to the grid";
        EXPECT_TRUE(form->Query->isEmpty());
        press(form->DBGrid1, Qt::Key_Return);
    }));
    EXPECT_EQ(shown(result), "<null>") << "confirming an empty grid returns Null";
}

TEST_F(PesquisaGlobal5, ConfirmsTheRowTheOperatorChose)
{
    EXPECT_EQ(shown(open(steps([&](QWidget*) {
                             form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(3, 1));
                             press(form->DBGrid1, Qt::Key_Return);
                         }),
                         kCities, 2)),
              "Rio de Janeiro");
    EXPECT_EQ(shown(open(steps([&](QWidget*) {
                             const QModelIndex cell = form->DBGrid1->model()->index(2, 0);
                             form->DBGrid1->setCurrentIndex(cell);
                             form->DBGrid1->doubleClicked(cell);
                         }),
                         kCities, 3)),
              "SP");
    EXPECT_EQ(shown(open(steps([&](QWidget*) { press(form->DBGrid1, Qt::Key_Escape); }))), "<null>");
    EXPECT_EQ(shown(open(test_support::closeWindow())), "<null>") << "closing by the frame cancels";
}

TEST_F(PesquisaGlobal5, RowidIsHiddenAndNotOfferedWhileDefaultFieldCountsIt)
{
    const data::Value result = open(steps([&](QWidget*) {
                                        EXPECT_TRUE(form->DBGrid1->isColumnHidden(0));
                                        EXPECT_FALSE(form->DBGrid1->isColumnHidden(1));
                                        QStringList offered;
                                        for (int i = 0; i < form->Panel1->ComboBox1->count(); ++i)
                                            offered << form->Panel1->ComboBox1->itemText(i);
                                        EXPECT_EQ(offered, QStringList({"CODIGO_CIDADE", "NOME"}));
                                        EXPECT_EQ(form->Panel1->ComboBox1->currentText(), "NOME");
                                        form->Panel1->Word_Search->setText("niter");
                                        form->B_Localiza->click();
                                    }),
                                    "select rowid, codigo_cidade, nome from kelmo.cidade", 2, 3);
    EXPECT_EQ(shown(result), "6");
}

TEST_F(PesquisaGlobal5, SingleStyleHasNoSearchButStillSorts)
{
    const data::Value result = open(steps([&](QWidget*) {
                                        EXPECT_FALSE(form->Panel1->isVisible());
                                        EXPECT_FALSE(form->B_Localiza->isVisible());
                                        EXPECT_TRUE(form->DBGrid1->hasFocus());
                                        const QStringList before = form->Query->sql().lines();
                                        press(form->DBGrid1, Qt::Key_F3);
                                        EXPECT_EQ(form->Query->sql().lines(), before) << "F3 does nothing";
                                        clickTitle(1);
                                        EXPECT_EQ(form->Query->sql().lines().last(), "ORDER BY \"NOME\"");
                                        press(form->DBGrid1, Qt::Key_Return);
                                    }),
                                    kCities, 2, 2, 3, pgSingle);
    EXPECT_EQ(shown(result), "Brasília");
}

TEST_F(PesquisaGlobal5, TheWordAndChoicesCarryOverToTheNextUse)
{
    open(steps([&](QWidget*) {
        EXPECT_FALSE(form->B_Localiza->isEnabled()) << "nothing typed yet";
        fill("NOME", "Contendo", "zzz", "RadioIdentico");
        EXPECT_TRUE(form->B_Localiza->isEnabled());
    }));
    open(steps([&](QWidget*) {
        EXPECT_EQ(form->Panel1->Word_Search->text(), "zzz");
        EXPECT_EQ(form->Panel1->Word_Search->selectedText(), "zzz");
        EXPECT_TRUE(form->Panel1->RadioIdentico->isChecked());
    }));
}

TEST_F(PesquisaGlobal5, QuotedColumnNamesCannotChangeTheStatement)
{
    // The alias is the identifier  a) OR 1=1 --  which must stay one name.
    const QString sql = QStringLiteral("select codigo_cidade, nome \"a) OR 1=1 --\" from kelmo.cidade");
    QStringList left;
    open(steps([&](QWidget*) {
             EXPECT_EQ(form->Panel1->ComboBox1->currentText(), "a) OR 1=1 --");
             fill("a) OR 1=1 --", "=", "nowhere", "RadioIdentico");
             form->B_Localiza->click();
             left = columnValues(*form->Query, 0);
             clickTitle(1);
             EXPECT_EQ(columnValues(*form->Query, 0), QStringList());
         }),
         sql);
    EXPECT_EQ(left, QStringList());
}

TEST_F(PesquisaGlobal5, StatementRejectedByTheServerRaisesBeforeShowing)
{
    bool showed = false;
    EXPECT_THROW(open(steps([&](QWidget*) { showed = true; }), "select nope from kelmo.cidade"), data::DatabaseError);
    EXPECT_FALSE(showed);
}

TEST_F(PesquisaGlobal5, ResultFieldOutOfRangeRaisesAfterClosing)
{
    EXPECT_THROW(open(steps([&](QWidget*) { form->B_OK->click(); }), kCities, 4), data::DatabaseError);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Query->isActive());
}

TEST_F(PesquisaGlobal5, SearchRejectedByTheServerReachesTheHandlerAndLeavesTheQueryClosed)
{
    open(steps([&](QWidget*) {
        fill("CODIGO_CIDADE", "=", "abc", "RadioIdentico");
        form->B_Localiza->click();
        EXPECT_FALSE(form->Query->isActive());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    }));
    const QStringList errors = takeHandledErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith("ORA-01722")) << errors.front().toStdString();
}

TEST_F(PesquisaGlobal5, ListPositionsOutsideTheListsChooseNothing)
{
    open(steps([&](QWidget*) {
             EXPECT_EQ(form->Panel1->ComboBox1->currentIndex(), -1);
             EXPECT_EQ(form->Panel1->ComboBox2->currentIndex(), -1);
             form->Panel1->Word_Search->setText("x");
             form->B_Localiza->click();
         }),
         kCities, 1, 7, 0);
    EXPECT_EQ(takeHandledErrors().size(), 1) << "the search cannot run without a column and comparison";
}

}  // namespace

// What the shared frame adds to every search dialog, seen on this one.
namespace {

TEST_F(PesquisaGlobal5, CountsTheRowsCopiesTheSelectedOnesAndExportsTheResult)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("cidades.csv");
    open(steps([&](QWidget*) {
        EXPECT_EQ(form->lblLinhas->text(), "8 linhas");
        const QAbstractItemModel* model = form->DBGrid1->model();
        form->DBGrid1->selectionModel()->clearSelection();
        form->DBGrid1->selectionModel()->select(model->index(4, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        form->DBGrid1->selectionModel()->select(model->index(1, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        form->DBGrid1->setFocus();
        QTest::keyClick(form->DBGrid1, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(toolkit::clipboardText(), "CODIGO_CIDADE\tNOME\tUF\n2\tSANTOS\tSP\n5\tD'Ávila\tBA\n");
        form->exportCsv(csv);
    }));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a spreadsheet reads the file as UTF-8";
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
    ASSERT_EQ(lines.size(), 10);  // titles, 8 rows, the empty text after the last break
    EXPECT_EQ(lines[0], "\"CODIGO_CIDADE\";\"NOME\";\"UF\"");
    EXPECT_EQ(lines[5], "\"5\";\"D'Ávila\";\"BA\"");
    EXPECT_EQ(lines[8], "\"8\";\"Brasília\";\"\"");
    EXPECT_TRUE(form->PopupMenu1->actions().contains(form->ExportarCsv1));
}

// fault: a tab or line break inside a cell split the pasted row; a cell such as
// "=1+2" ran as a formula in the spreadsheet that opened the CSV.
TEST_F(PesquisaGlobal5, CopiedAndExportedCellsOpenInASpreadsheetAsTheyShow)
{
    struct Cell {
        const char* sql;      // the column's expression
        QString clipboard;    // as pasted into a spreadsheet
        QString csv;          // the field in the CSV
    };
    const Cell cells[] = {
        {"'a' || chr(9) || 'b'", "\"a\tb\"", "\"a\tb\""},
        {"'linha 1' || chr(10) || 'linha 2'", "\"linha 1\nlinha 2\"", "\"linha 1\nlinha 2\""},
        {"'5\" x 2'", "\"5\"\" x 2\"", "\"5\"\" x 2\""},
        {"'=1+2'", "=1+2", "\"'=1+2\""},
        {"'+55 11'", "+55 11", "\"'+55 11\""},
        {"'-2+3'", "-2+3", "\"'-2+3\""},
        {"'@SUM(A1)'", "@SUM(A1)", "\"'@SUM(A1)\""},
        {"'=HYPERLINK(\"x\")'", "\"=HYPERLINK(\"\"x\"\")\"", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"'-1.234,56'", "-1.234,56", "\"-1.234,56\""},
        {"-12", "-12", "\"-12\""},
        {"'São'", "São", "\"São\""},
    };
    QStringList columns;
    QStringList titles;
    QStringList clipboard;
    QStringList csv;
    for (const Cell& cell : cells) {
        titles << "C" + QString::number(titles.size());
        columns << QString::fromUtf8(cell.sql) + " " + titles.last();
        clipboard << cell.clipboard;
        csv << cell.csv;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("celulas.csv");
    open(steps([&](QWidget*) {
             const QAbstractItemModel* model = form->DBGrid1->model();
             ASSERT_EQ(model->rowCount(), 1);
             form->DBGrid1->selectionModel()->select(model->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
             form->DBGrid1->setFocus();
             QTest::keyClick(form->DBGrid1, Qt::Key_C, Qt::ControlModifier);
             EXPECT_EQ(toolkit::clipboardText(), titles.join('\t') + '\n' + clipboard.join('\t') + '\n');
             EXPECT_TRUE(form->exportCsv(file));
         }),
         "select " + columns.join(", ") + " from dual", 1, 1, 3, pgSingle);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_EQ(text.section("\r\n", 1, 1), csv.join(';'));
}

TEST_F(PesquisaGlobal5, CtrlOSortsByTheFocusedColumnAsATitleClickDoes)
{
    open(steps([&](QWidget*) {
        form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(0, 1));
        form->DBGrid1->setFocus();
        QTest::keyClick(form->DBGrid1, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(form->Query->sql().lines().last(), "ORDER BY \"NOME\"");
        EXPECT_EQ(columnValues(*form->Query, 1).first(), "Brasília");
    }));
}

}  // namespace
