// TF_PesquisaGlobal5Report on a real plant database: single and multiple
// selection, the active filter, ticks, defaults after every use, bad input.
#include "search/C_PesquisaGlobal5Report.h"

#include "dialog_driver.h"
#include "search_fixture.h"

#include "support/qt_printers.h"

#include "platform/data/query.h"
#include "search/client_sort.h"
#include "search/query_grid.h"
#include "search/report_columns.h"
#include "search/search_widgets.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include <memory>

namespace {

// SP cities are active.
const QString kTickedCities =
    QStringLiteral("select 0 SEL, codigo_cidade, nome, decode(uf, 'SP', 1, 0) ATIVO from kelmo.cidade order by 2");

class PesquisaGlobal5Report : public SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        form.reset(toolkit::Form::create<TF_PesquisaGlobal5Report>());
    }
    void TearDown() override
    {
        form.reset();
        SearchFixture::TearDown();
    }

    std::optional<QStringList> open(test_support::ModalAction action)
    {
        return answering(std::move(action), [&] { return form->Open(); });
    }
    std::optional<QStringList> openMultiple(const QString& sql, test_support::ModalAction action)
    {
        form->parametrosPesquisa.Sql = sql;
        form->parametrosPesquisa.utilizaMultiplasSelecao = true;
        return open(std::move(action));
    }

    QAbstractItemModel* grid() const { return form->cxGrid1->model(); }
    // The rows of the grid, every one fetched.
    int gridRows() const
    {
        while (grid()->canFetchMore({}))
            grid()->fetchMore({});
        return grid()->rowCount();
    }
    // Ticks grid row `row` as a click in the tick box would.
    void tick(int row) { grid()->setData(grid()->index(row, 0), Qt::Checked, Qt::CheckStateRole); }
    QStringList shownColumn(int column) const
    {
        QStringList values;
        for (int row = 0; row < gridRows(); ++row)
            values << grid()->index(row, column).data().toString();
        return values;
    }
    QList<int> shownColumns() const
    {
        QList<int> shown;
        for (int column = 0; column < search::ReportColumns::kColumnCount; ++column) {
            if (!form->cxGrid1->isColumnHidden(column))
                shown << column;
        }
        return shown;
    }
    void expectDefaults() const
    {
        const TParametrosPesquisa& p = form->parametrosPesquisa;
        EXPECT_EQ(p.Sql, "");
        EXPECT_EQ(p.ResultField, 1);
        EXPECT_EQ(p.DefaultField, 2);
        EXPECT_EQ(p.DefaultOperator, 3);
        EXPECT_EQ(p.nomeCampoAtivo, "");
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }

    std::unique_ptr<TF_PesquisaGlobal5Report> form;
};

TEST_F(PesquisaGlobal5Report, MultipleSelectionReturnsTheTickedRowsOfTheActiveOnes)
{
    const auto list = openMultiple(kTickedCities, steps([&](QWidget*) {
        EXPECT_TRUE(form->pnlAtivo->isVisible());
        EXPECT_TRUE(form->pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(shownColumns(), QList<int>({0, 1, 2})) << "the tick box and two data columns";
        EXPECT_EQ(form->Panel1->ComboBox1->count(), 2);
        EXPECT_EQ(form->Panel1->ComboBox1->currentText(), "NOME");
        EXPECT_EQ(form->Panel1->ComboBox2->currentText(), "Contendo");
        EXPECT_EQ(shownColumn(1), QStringList({"1", "2", "3"})) << "shown narrowed to the active rows";
        tick(0);
        tick(2);
        form->B_OK->click();
    }));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QStringList({"1", "3"}));
    expectDefaults();
}

TEST_F(PesquisaGlobal5Report, OneRowIsReturnedTickedOrNot)
{
    form->parametrosPesquisa.DefaultField = 1;
    const auto list = openMultiple("select 0 SEL, nome from kelmo.cidade where codigo_cidade = 4",
                                   steps([&](QWidget*) {
                                       EXPECT_TRUE(form->isVisible()) << "a single match while showing stays";
                                       EXPECT_FALSE(form->pnlAtivo->isVisible());
                                       press(form->cxGrid1, Qt::Key_Return);
                                   }));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QStringList{"Rio de Janeiro"});
}

TEST_F(PesquisaGlobal5Report, NoneTickedGivesAnEmptyList)
{
    const auto list = openMultiple(kTickedCities, steps([&](QWidget*) { form->B_OK->click(); }));
    ASSERT_TRUE(list) << "a list, not none";
    EXPECT_EQ(*list, QStringList());
}

TEST_F(PesquisaGlobal5Report, DoubleClickAddsItsRowToTheTickedOnes)
{
    const auto list = openMultiple(kTickedCities, steps([&](QWidget*) {
        tick(0);
        const QModelIndex third = grid()->index(2, 2);
        form->cxGrid1->setCurrentIndex(third);
        form->cxGrid1->doubleClicked(third);
    }));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QStringList({"1", "3"}));
}

TEST_F(PesquisaGlobal5Report, ANewSearchOrFilterDropsTheTicks)
{
    const auto list = openMultiple(kTickedCities, steps([&](QWidget*) {
        tick(0);
        form->chkInativos->click();  // both: every row
        EXPECT_EQ(shownColumn(1), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
        tick(4);
        form->Panel1->Word_Search->setText("i");
        form->B_Localiza->click();
        form->B_OK->click();
    }));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QStringList());
}

TEST_F(PesquisaGlobal5Report, SelectionButtonsWalkTheRowsTheGridShows)
{
    const auto list = openMultiple(kTickedCities, steps([&](QWidget*) {
        form->chkInativos->click();
        form->filterByColumn(2, "s");  // São Paulo, SANTOS, Campinas, Brasília
        EXPECT_EQ(gridRows(), 4);
        form->b_SelecionarTodos->click();
        form->b_InverterSelecao->click();
        form->b_InverterSelecao->click();
        form->filterByColumn(2, "");
        EXPECT_EQ(gridRows(), 8);
        form->B_OK->click();
    }));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QStringList({"1", "2", "3", "8"}));

    const auto none = openMultiple(kTickedCities, steps([&](QWidget*) {
        form->b_SelecionarTodos->click();
        form->b_DesmarcarTodos->click();
        form->B_OK->click();
    }));
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, QStringList());
}

TEST_F(PesquisaGlobal5Report, TitlesSortOnTheClientAndTheChosenRowFollows)
{
    form->parametrosPesquisa.Sql = "select codigo_cidade, nome from kelmo.cidade";
    form->parametrosPesquisa.ResultField = 1;
    const auto list = open(steps([&](QWidget*) {
        gridRows();
        const QStringList lines = form->Query->sql().lines();
        form->cxGrid1->sortByColumn(2, Qt::DescendingOrder);
        EXPECT_EQ(shownColumn(2).first(), "São Paulo");
        EXPECT_EQ(form->Query->sql().lines(), lines) << "no new statement";
        const QModelIndex first = grid()->index(0, 2);
        form->cxGrid1->setCurrentIndex(first);
        form->cxGrid1->doubleClicked(first);
    }));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QStringList{"1"});
}

// fault: a column filter and the sort arrow carried over into the next use,
// which then showed 0 of 8 rows without a marker.
TEST_F(PesquisaGlobal5Report, EveryUseStartsWithoutTheGridsFilterAndSort)
{
    openMultiple(kTickedCities, steps([&](QWidget*) {
        form->chkInativos->click();
        form->filterByColumn(2, "Rio");
        form->cxGrid1->sortByColumn(1, Qt::DescendingOrder);
        EXPECT_EQ(gridRows(), 1);
        EXPECT_EQ(grid()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), "Filtro: Rio");
    }));
    form->parametrosPesquisa.Sql = "select codigo_cidade, nome from kelmo.cidade order by 1";
    open(steps([&](QWidget*) {
        EXPECT_EQ(shownColumn(1), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
        EXPECT_EQ(form->cxGrid1->horizontalHeader()->sortIndicatorSection(), -1);
        EXPECT_FALSE(grid()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }));
}

// fault: a title sorted only the rows fetched so far (257 of 512).
TEST_F(PesquisaGlobal5Report, ATitleSortsEveryRowOfTheResult)
{
    form->parametrosPesquisa.DefaultField = 1;
    const QString cubed = "select 0 SEL, a.codigo_cidade * 100 + b.codigo_cidade * 10 + c.codigo_cidade N"
                          " from kelmo.cidade a, kelmo.cidade b, kelmo.cidade c";
    openMultiple(cubed, steps([&](QWidget*) {
        ASSERT_LT(grid()->rowCount(), 512) << "the grid fetches as it shows";
        form->cxGrid1->sortByColumn(1, Qt::DescendingOrder);
        const QStringList values = shownColumn(1);
        ASSERT_EQ(values.size(), 512);
        EXPECT_EQ(values.first(), "888");
        EXPECT_EQ(values.last(), "111");
        for (int row = 1; row < values.size(); ++row)
            ASSERT_GT(values[row - 1].toInt(), values[row].toInt()) << "row " << row;
    }));
}

// fault: a column filter stayed in force over the next search, whose first 256
// rows held no match ("0 de 256+ linhas"); a sort stayed under its arrow while
// the next search's rows came in the statement's order.
TEST_F(PesquisaGlobal5Report, ANewSearchShowsItsOwnRowsUnfilteredInTheStatementsOrder)
{
    form->parametrosPesquisa.DefaultField = 1;
    const QString cubed = "select 0 SEL, a.codigo_cidade * 100 + b.codigo_cidade * 10 + c.codigo_cidade N"
                          " from kelmo.cidade a, kelmo.cidade b, kelmo.cidade c";
    const auto expectResultsOwnRows = [&] {
        EXPECT_EQ(form->cxGrid1->horizontalHeader()->sortIndicatorSection(), -1);
        EXPECT_FALSE(grid()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid()) << "no filter marked";
        const QStringList shown = shownColumn(1);
        ASSERT_EQ(shown.size(), 512);
        EXPECT_EQ(shown, columnValues(*form->Query, 1)) << "the grid shows the result in its own order";
    };
    openMultiple(cubed, steps([&](QWidget*) {
        form->filterByColumn(1, "888");
        ASSERT_EQ(shownColumn(1), QStringList{"888"});
        press(form->cxGrid1, Qt::Key_F3);
        EXPECT_NE(form->lblLinhas->text().left(2), "0 ");
        expectResultsOwnRows();

        form->cxGrid1->sortByColumn(1, Qt::DescendingOrder);
        ASSERT_EQ(shownColumn(1).first(), "888");
        press(form->cxGrid1, Qt::Key_F3);
        expectResultsOwnRows();

        // Both at once, on a search that narrows the rows.
        form->filterByColumn(1, "1");
        form->cxGrid1->sortByColumn(1, Qt::AscendingOrder);
        form->Panel1->Word_Search->setText("8");
        press(form->Panel1->Word_Search, Qt::Key_Return);
        EXPECT_EQ(form->cxGrid1->horizontalHeader()->sortIndicatorSection(), -1);
        EXPECT_EQ(shownColumn(1), columnValues(*form->Query, 1));
        EXPECT_EQ(shownColumn(1).size(), 512 - 7 * 7 * 7);
    }));
}

// The sort compares values: numbers as numbers, empty values last ascending
// and first descending (as the server orders), equal values in the result's order.
TEST_F(PesquisaGlobal5Report, ATitleSortsValuesAsTheServerOrdersThem)
{
    form->parametrosPesquisa.Sql =
        "select codigo_cidade * 5 - 20 n, uf, nome from kelmo.cidade order by codigo_cidade";
    form->parametrosPesquisa.DefaultField = 3;
    open(steps([&](QWidget*) {
        form->cxGrid1->sortByColumn(1, Qt::AscendingOrder);
        EXPECT_EQ(shownColumn(1), QStringList({"-15", "-10", "-5", "0", "5", "10", "15", "20"}));
        form->cxGrid1->sortByColumn(2, Qt::AscendingOrder);
        EXPECT_EQ(shownColumn(3), QStringList({"D'Ávila", "Cuiabá", "Rio de Janeiro", "Niterói", "São Paulo",
                                               "SANTOS", "Campinas", "Brasília"}));
        form->cxGrid1->sortByColumn(2, Qt::DescendingOrder);
        EXPECT_EQ(shownColumn(2).first(), "");
        EXPECT_EQ(shownColumn(2).last(), "BA");
    }));
}

TEST_F(PesquisaGlobal5Report, FiltersOnSeveralColumnsKeepTheRowsThatPassThemAll)
{
    using Keep = search::ClientSort::Keep;
    form->parametrosPesquisa.Sql = "select codigo_cidade, nome, uf from kelmo.cidade order by 1";
    form->parametrosPesquisa.DefaultField = 2;
    open(steps([&](QWidget*) {
        auto* filters = static_cast<search::ClientSort*>(grid());
        form->filterByColumn(2, "a");
        EXPECT_EQ(shownColumn(1), QStringList({"1", "2", "3", "4", "5", "7", "8"}));
        filters->filterByEmptiness(3, Keep::NotEmpty);
        EXPECT_EQ(shownColumn(1), QStringList({"1", "2", "3", "4", "5", "7"}));
        form->filterByColumn(3, "sp");  // in place of the column's own filter
        EXPECT_EQ(shownColumn(1), QStringList({"1", "2", "3"}));
        EXPECT_EQ(grid()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), "Filtro: a");
        EXPECT_EQ(form->lblLinhas->text(), "3 de 8 linhas");

        filters->clearFilters();
        filters->filterByEmptiness(3, Keep::Empty);
        EXPECT_EQ(shownColumn(1), QStringList{"8"});
        EXPECT_EQ(grid()->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), "Filtro: vazias");
        EXPECT_FALSE(grid()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }));
}

TEST_F(PesquisaGlobal5Report, ATitleClickedWithShiftSortsTheRowsEqualInTheColumnsBefore)
{
    form->parametrosPesquisa.Sql = "select codigo_cidade, nome, uf from kelmo.cidade order by 1";
    form->parametrosPesquisa.DefaultField = 2;
    open(steps([&](QWidget*) {
        QHeaderView* header = form->cxGrid1->horizontalHeader();
        const auto clickTitle = [&](int column, Qt::KeyboardModifiers modifiers) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers,
                              QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        clickTitle(3, Qt::NoModifier);
        EXPECT_EQ(shownColumn(1), QStringList({"5", "7", "4", "6", "1", "2", "3", "8"}));
        clickTitle(2, Qt::ShiftModifier);
        EXPECT_EQ(shownColumn(1), QStringList({"5", "7", "6", "4", "3", "2", "1", "8"}));
        clickTitle(2, Qt::ShiftModifier);
        EXPECT_EQ(shownColumn(1), QStringList({"5", "7", "4", "6", "1", "2", "3", "8"}));
        EXPECT_EQ(header->sortIndicatorSection(), 3);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
        EXPECT_EQ(grid()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
                  "Ordem: 2ª coluna, decrescente");

        clickTitle(2, Qt::NoModifier);  // by that column alone
        EXPECT_EQ(shownColumn(1), QStringList({"8", "3", "7", "5", "6", "4", "2", "1"}));
        EXPECT_EQ(header->sortIndicatorSection(), 2);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
        EXPECT_FALSE(grid()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());
        clickTitle(2, Qt::NoModifier);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_EQ(shownColumn(1).first(), "1");
    }));
}

// fault: the prompt offered the regex-escaped text ("Rio\\ de"), which then hid
// every row.
TEST_F(PesquisaGlobal5Report, TheFilterPromptOffersTheTextAsTypedAndMatchesItLiterally)
{
    QString offered;
    form->parametrosPesquisa.Sql = kTickedCities;
    form->parametrosPesquisa.utilizaMultiplasSelecao = true;
    test_support::ModalAnswerer answerer;
    answerer
        .then(steps([&](QWidget*) {
            form->chkInativos->click();
            form->filterByColumn(2, "Rio de");
            form->askFilterText(2);
            EXPECT_EQ(shownColumn(2), QStringList{"Rio de Janeiro"});
            form->filterByColumn(2, ".");  // a dot is a dot: no city holds one
            EXPECT_EQ(gridRows(), 0);
        }))
        .then([&](QWidget* prompt) {
            offered = prompt->findChild<QLineEdit*>()->text();
            static_cast<QDialog*>(prompt)->accept();
        });
    form->Open();
    EXPECT_EQ(offered, "Rio de");
    EXPECT_EQ(answerer.unexpected(), 0);
}

// fault: the columns were sized from the first row only ("Campin…").
TEST_F(PesquisaGlobal5Report, FittedColumnsAreAsWideAsTheRowsShown)
{
    form->parametrosPesquisa.Sql = "select codigo_cidade, uf, nome, 1 um from kelmo.cidade order by 1";
    form->parametrosPesquisa.DefaultField = 3;
    open(steps([&](QWidget*) {
        QCoreApplication::processEvents();
        ASSERT_EQ(shownColumns(), QList<int>({1, 2, 3, 4}));
        const QFontMetrics metrics(form->cxGrid1->font());
        EXPECT_GE(form->cxGrid1->columnWidth(3), metrics.horizontalAdvance("Rio de Janeiro"));
    }));
}

TEST_F(PesquisaGlobal5Report, CountsTheRowsShownAndTheTickedOnes)
{
    openMultiple(kTickedCities, steps([&](QWidget*) {
        EXPECT_EQ(form->lblLinhas->text(), "3 linhas, 0 marcadas");
        tick(0);
        EXPECT_EQ(form->lblLinhas->text(), "3 linhas, 1 marcada");
        form->filterByColumn(2, "paulo");
        EXPECT_EQ(form->lblLinhas->text(), "1 de 3 linhas, 1 marcada");
    }));
}

TEST_F(PesquisaGlobal5Report, KeyboardSortsFiltersAndTicksWithoutTheMouse)
{
    QString prompt;
    form->parametrosPesquisa.Sql = kTickedCities;
    form->parametrosPesquisa.utilizaMultiplasSelecao = true;
    test_support::ModalAnswerer answerer;
    answerer
        .then(steps([&](QWidget*) {
            form->chkInativos->click();
            form->cxGrid1->setCurrentIndex(grid()->index(0, 2));
            form->cxGrid1->setFocus();
            QTest::keyClick(form->cxGrid1, Qt::Key_O, Qt::ControlModifier);
            EXPECT_EQ(shownColumn(2).first(), "Brasília");
            QTest::keyClick(form->cxGrid1, Qt::Key_O, Qt::ControlModifier);
            EXPECT_EQ(shownColumn(2).first(), "São Paulo") << "the same column again: the other way";
            QTest::keyClick(form->cxGrid1, Qt::Key_F, Qt::ControlModifier);  // answered below
            EXPECT_EQ(shownColumn(2), QStringList({"Campinas", "Brasília"}));
            QTest::keyClick(form->cxGrid1, Qt::Key_T, Qt::ControlModifier);
            EXPECT_EQ(form->lblLinhas->text(), "2 de 8 linhas, 2 marcadas");
            QTest::keyClick(form->cxGrid1, Qt::Key_I, Qt::ControlModifier);
            EXPECT_EQ(form->lblLinhas->text(), "2 de 8 linhas, 0 marcadas");
            QTest::keyClick(form->cxGrid1, Qt::Key_T, Qt::ControlModifier);
            QTest::keyClick(form->cxGrid1, Qt::Key_D, Qt::ControlModifier);
            EXPECT_EQ(form->lblLinhas->text(), "2 de 8 linhas, 0 marcadas");
        }))
        .then([&](QWidget* dialog) {
            prompt = dialog->findChild<QLabel*>() ? dialog->findChild<QLabel*>()->text() : QString();
            dialog->findChild<QLineEdit*>()->setText("as");
            static_cast<QDialog*>(dialog)->accept();
        });
    form->Open();
    EXPECT_EQ(prompt, "NOME");
    EXPECT_EQ(answerer.unexpected(), 0);
}

TEST_F(PesquisaGlobal5Report, CancelReturnsNothingAndRestoresTheDefaults)
{
    form->parametrosPesquisa.DefaultOperator = 4;
    const auto list = openMultiple(kTickedCities, steps([&](QWidget*) { press(form->cxGrid1, Qt::Key_Escape); }));
    EXPECT_FALSE(list);
    expectDefaults();
}

TEST_F(PesquisaGlobal5Report, SingleSelectionSearchConfirmsOneMatch)
{
    form->parametrosPesquisa.Sql = "select codigo_cidade, nome, uf from kelmo.cidade";
    form->parametrosPesquisa.ResultField = 2;
    const auto list = open(steps([&](QWidget*) {
        EXPECT_FALSE(form->pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(form->pnlAtivo->isVisible());
        EXPECT_EQ(shownColumns(), QList<int>({1, 2, 3}));
        form->Panel1->ComboBox2->setCurrentText("=");
        form->Panel1->Word_Search->setText("campinas");
        press(form->Panel1->Word_Search, Qt::Key_Return);
    }));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QStringList{"Campinas"});
    expectDefaults();
}

TEST_F(PesquisaGlobal5Report, ShowingNarrowsByTheWordLeftInTheBox)
{
    const QString cities = "select codigo_cidade, nome, uf from kelmo.cidade";
    form->parametrosPesquisa.Sql = cities;
    form->parametrosPesquisa.DefaultField = 3;
    open(steps([&](QWidget*) {
        EXPECT_EQ(gridRows(), 7) << "an empty word under Contendo drops the city without a state";
        form->Panel1->Word_Search->setText("j");
    }));
    form->parametrosPesquisa.Sql = cities;
    form->parametrosPesquisa.ResultField = 2;
    const auto list = open(steps([&](QWidget*) {
        EXPECT_EQ(shownColumn(2), QStringList({"Rio de Janeiro"})) << "the word of the last use, on NOME";
        form->B_OK->click();
    }));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QStringList{"Rio de Janeiro"});
}

TEST_F(PesquisaGlobal5Report, AtivoInsideAnotherWordTurnsTheFilterOnWithColumnAtivo)
{
    form->parametrosPesquisa.Sql = "select codigo_cidade, nome \"NOME_INATIVO\" from kelmo.cidade";
    const auto list = open(steps([&](QWidget*) { EXPECT_TRUE(form->pnlAtivo->isVisible()); }));
    EXPECT_FALSE(list);
    const QStringList errors = takeHandledErrors();
    ASSERT_FALSE(errors.isEmpty()) << "the filter names a column the statement lacks";
    EXPECT_TRUE(errors.front().startsWith("ORA-00904")) << errors.front().toStdString();
}

TEST_F(PesquisaGlobal5Report, LowerCaseActiveColumnStaysInTheListAndInactiveRowsAreRed)
{
    form->parametrosPesquisa.Sql = "select codigo_cidade, nome, decode(uf, 'SP', 1, 0) ATIVO from kelmo.cidade";
    form->parametrosPesquisa.nomeCampoAtivo = "ativo";
    open(steps([&](QWidget*) {
        EXPECT_EQ(form->Panel1->ComboBox1->count(), 3) << "ATIVO is still offered";
        EXPECT_EQ(gridRows(), 3);
        form->chkInativos->click();
        form->chkAtivos->click();
        EXPECT_EQ(shownColumn(1), QStringList({"4", "5", "6", "7", "8"}));
        EXPECT_EQ(grid()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        form->chkAtivos->click();
        EXPECT_EQ(grid()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    }));
}

TEST_F(PesquisaGlobal5Report, NeitherStateCheckedShowsAMessageAndKeepsTheRows)
{
    form->parametrosPesquisa.Sql = kTickedCities;
    test_support::ModalAnswerer answerer;
    answerer
        .then([&](QWidget*) {
            form->chkAtivos->click();
            EXPECT_EQ(gridRows(), 3) << "the grid keeps its rows";
            form->B_Cancela->click();
        })
        .then(test_support::pressButton(QMessageBox::Ok));
    form->Open();
    EXPECT_EQ(answerer.texts().value(1), "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
    EXPECT_EQ(answerer.unexpected(), 0);
}

TEST_F(PesquisaGlobal5Report, ShowingResetsTheStatesToActiveOnlyWithoutAMessage)
{
    form->parametrosPesquisa.Sql = kTickedCities;
    open(steps([&](QWidget*) {
        form->chkInativos->click();
        form->chkAtivos->click();
        EXPECT_EQ(gridRows(), 5) << "inactive only";
    }));
    form->parametrosPesquisa.Sql = kTickedCities;
    open(steps([&](QWidget*) {
        EXPECT_TRUE(form->chkAtivos->isChecked());
        EXPECT_FALSE(form->chkInativos->isChecked());
        EXPECT_EQ(gridRows(), 3);
    }));
}

TEST_F(PesquisaGlobal5Report, ASecondUseWithMoreColumnsShowsThemAll)
{
    form->parametrosPesquisa.Sql = "select codigo_cidade, nome from kelmo.cidade";
    open(steps([&](QWidget*) { EXPECT_EQ(shownColumns(), QList<int>({1, 2})); }));
    openMultiple("select 0 SEL, codigo_cidade, nome, uf, codigo_cidade * 10 DEZ from kelmo.cidade",
                 steps([&](QWidget*) { EXPECT_EQ(shownColumns(), QList<int>({0, 1, 2, 3, 4})); }));
}

TEST_F(PesquisaGlobal5Report, BadStatementsEndTheUseQuietly)
{
    const QString tenPlusOne = "select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k from dual";
    for (const QString& sql : {QStringLiteral("select nope from kelmo.cidade"), tenPlusOne}) {
        bool showed = false;
        form->parametrosPesquisa.Sql = sql;
        form->parametrosPesquisa.DefaultField = 1;
        EXPECT_FALSE(open(steps([&](QWidget*) { showed = true; }))) << sql.toStdString();
        EXPECT_FALSE(showed);
        expectDefaults();
    }
    // A multiple selection without SEL first.
    EXPECT_FALSE(openMultiple("select nome from kelmo.cidade", steps([](QWidget*) {})));
}

TEST_F(PesquisaGlobal5Report, ResultFieldOutOfRangeGivesTheListAsFarAsItGot)
{
    form->parametrosPesquisa.ResultField = 9;
    const auto list = openMultiple(kTickedCities, steps([&](QWidget*) {
        tick(0);
        form->B_OK->click();
    }));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QStringList());
    expectDefaults();
}

}  // namespace
