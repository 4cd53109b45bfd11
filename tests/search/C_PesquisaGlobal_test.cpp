// TF_PesquisaGlobal2, TF_PesquisaGlobal and OrdenaGridPorColuna on a real plant
// database.
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"

#include "dialog_driver.h"
#include "search_fixture.h"

#include "support/qt_printers.h"

#include "platform/data/query.h"
#include "platform/toolkit/application.h"
#include "search/query_grid.h"
#include "search/search_widgets.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

namespace {

const QString kCities = QStringLiteral("select codigo_cidade, nome, uf from kelmo.cidade");

class PesquisaGlobal2 : public SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        form.reset(toolkit::Form::create<TF_PesquisaGlobal2>());
    }
    void TearDown() override
    {
        form.reset();
        SearchFixture::TearDown();
    }
    data::Value open(test_support::ModalAction action, const QString& sql = kCities, int resultField = 1,
                     int defaultField = 2, int defaultOperator = 1, pgStyle style = pgWordSearch)
    {
        return answering(std::move(action),
                         [&] { return form->Open(sql, resultField, defaultField, defaultOperator, style); });
    }

    std::unique_ptr<TF_PesquisaGlobal2> form;
};

TEST_F(PesquisaGlobal2, ListsComparisonsFromContainsAndNeverConfirmsBySearching)
{
    const data::Value result = open(steps([&](QWidget*) {
        EXPECT_EQ(form->Panel1->ComboBox2->currentText(), "Contendo");
        EXPECT_EQ(form->size(), QSize(705, 440));
        form->Panel1->Word_Search->setText("santos");
        press(form->Panel1->Word_Search, Qt::Key_Return);
        ASSERT_TRUE(form->isVisible()) << "one match does not close this dialog";
        EXPECT_EQ(columnValues(*form->Query, 1), QStringList({"SANTOS"}));
        EXPECT_TRUE(form->DBGrid1->hasFocus()) << "Enter in the panel searches, then moves to the grid";
        form->Panel1->Word_Search->setText("an");
        form->B_Pesquisa->click();
        EXPECT_EQ(columnValues(*form->Query, 0), QStringList({"2", "4"}));
        form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 1));
        press(form->DBGrid1, Qt::Key_Return);
    }));
    EXPECT_EQ(shown(result), "4");
}

TEST_F(PesquisaGlobal2, RowidIsShownAndOfferedLikeAnyColumn)
{
    open(steps([&](QWidget*) {
             EXPECT_FALSE(form->DBGrid1->isColumnHidden(0));
             EXPECT_EQ(form->Panel1->ComboBox1->itemText(0), "ROWID");
             EXPECT_EQ(form->Panel1->ComboBox1->currentText(), "ROWID");
         }),
         "select rowid, nome from kelmo.cidade", 1, 1);
}

TEST_F(PesquisaGlobal2, SingleStyleHidesThePanelAndIgnoresF3)
{
    const data::Value result = open(steps([&](QWidget*) {
                                        EXPECT_FALSE(form->Panel1->isVisible());
                                        const QStringList before = form->Query->sql().lines();
                                        press(form->DBGrid1, Qt::Key_F3);
                                        EXPECT_EQ(form->Query->sql().lines(), before);
                                        form->DBGrid1->horizontalHeader()->sectionClicked(1);
                                        press(form->DBGrid1, Qt::Key_Return);
                                    }),
                                    kCities, 2, 1, 1, pgSingle);
    EXPECT_EQ(shown(result), "Brasília");
}

class PesquisaGlobal : public SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        form.reset(toolkit::Form::create<TF_PesquisaGlobal>());
        form->Query->sql().setLines({"select codigo_cidade, nome from kelmo.cidade",
                                     " where upper(nome) like :WordSearch order by codigo_cidade"});
        form->ResultField = 1;
        form->WordSearch = true;
    }
    void TearDown() override
    {
        form.reset();
        SearchFixture::TearDown();
    }
    data::Value open(test_support::ModalAction action)
    {
        return answering(std::move(action), [&] { return form->Open(); });
    }

    std::unique_ptr<TF_PesquisaGlobal> form;
};

TEST_F(PesquisaGlobal, TheWordTravelsAsABoundParameter)
{
    const data::Value result = open(steps([&](QWidget*) {
        EXPECT_EQ(form->Query->recordCount(), 8) << "the empty box binds %%";
        EXPECT_TRUE(form->Word_Search->hasFocus());
        form->findChild<QRadioButton*>("RadioIniciado")->setChecked(true);
        form->Word_Search->setText(" sa ");
        press(form->Word_Search, Qt::Key_Return);
        EXPECT_EQ(columnValues(*form->Query, 1), QStringList({"SANTOS"})) << "no confirmation by itself";
        EXPECT_TRUE(form->DBGrid1->hasFocus());
        form->findChild<QRadioButton*>("RadioFinalizado")->setChecked(true);
        form->Word_Search->setText("x' or '1'='1");
        form->B_Pesquisa->click();
        EXPECT_EQ(form->Query->recordCount(), 0);
        form->findChild<QRadioButton*>("RadioConteudo")->setChecked(true);
        form->Word_Search->setText("rio");
        form->B_Pesquisa->click();
        press(form->DBGrid1, Qt::Key_Return);
    }));
    EXPECT_EQ(shown(result), "4");
    EXPECT_EQ(shown(form->GetResults(2)), "Rio de Janeiro");
    EXPECT_EQ(shown(form->GetResults(3)), "<null>") << "outside the row";

    form->ResultField = 2;
    EXPECT_EQ(shown(open(steps([&](QWidget*) {
                  EXPECT_EQ(form->Word_Search->text(), "") << "showing clears the box";
                  press(form->Word_Search, Qt::Key_Escape);
                  EXPECT_TRUE(form->isVisible()) << "Esc belongs to the grid's menu";
                  press(form->DBGrid1, Qt::Key_Escape);
              }))),
              "<null>");
    EXPECT_EQ(shown(form->GetResults(2)), "Rio de Janeiro") << "a cancelled use keeps the last confirmed row";
}

TEST_F(PesquisaGlobal, WithoutWordSearchTheCallerBindsTheParameter)
{
    form->WordSearch = false;
    form->Query->paramByName("WordSearch").setAsString("C%");
    const data::Value result = open(steps([&](QWidget*) {
        EXPECT_FALSE(form->Panel1->isVisible());
        EXPECT_EQ(columnValues(*form->Query, 1), QStringList({"Campinas", "Cuiabá"}));
        press(form->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(form->Query->recordCount(), 2) << "F3 is off";
        form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 0));
        form->DBGrid1->doubleClicked(form->DBGrid1->currentIndex());
    }));
    EXPECT_EQ(shown(result), "7");
}

// OrdenaGridPorColuna on a grid over a plain query.
class SortByColumn : public SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        query = std::make_unique<data::Query>();
        query->setDatabaseName("Data_Base");
        grid = std::make_unique<search::QueryGrid>(query.get());
    }
    void TearDown() override
    {
        grid.reset();
        query.reset();
        SearchFixture::TearDown();
    }
    void sort(int column) { toolkit::guard(grid.get(), [&] { OrdenaGridPorColuna(grid.get(), column); }); }

    std::unique_ptr<data::Query> query;
    std::unique_ptr<search::QueryGrid> grid;
};

struct SortCase {
    const char* name;
    QStringList lines;
    QString sorted;  // the text after one click on NOME
};

const SortCase kSortCases[] = {
    {"NoClauses", {"select codigo_cidade, nome from kelmo.cidade"},
     "select codigo_cidade, nome from kelmo.cidade\n\n order by \"NOME\" ASC /* ORDER ASC */"},
    {"WhereKept", {"select codigo_cidade, nome from kelmo.cidade", "where uf = 'SP'"},
     "select codigo_cidade, nome from kelmo.cidade\n where uf = 'SP'\n order by \"NOME\" ASC /* ORDER ASC */"},
    {"OrderReplaced", {"select codigo_cidade, nome from kelmo.cidade where uf = 'SP' order by codigo_cidade"},
     "select codigo_cidade, nome from kelmo.cidade  where uf = 'SP'\n order by \"NOME\" ASC /* ORDER ASC */"},
    {"OnlyOrderReplaced", {"select codigo_cidade, nome from kelmo.cidade", "ORDER  BY 1"},
     "select codigo_cidade, nome from kelmo.cidade\n\n order by \"NOME\" ASC /* ORDER ASC */"},
    {"CallersOrderOnTheColumnCountsAsAscending", {"select codigo_cidade, nome from kelmo.cidade order by \"NOME\""},
     "select codigo_cidade, nome from kelmo.cidade \n order by \"NOME\" DESC /* ORDER DESC */"},
    {"SubqueryAndQuotedWordsLeftAlone",
     {"select codigo_cidade, nome from kelmo.cidade c", "where nome <> 'where x order by y' and codigo_cidade in",
      "(select codigo_cidade from kelmo.cidade where uf is not null order by 1) -- where"},
     "select codigo_cidade, nome from kelmo.cidade c\n where nome <> 'where x order by y' and codigo_cidade in\n"
     "(select codigo_cidade from kelmo.cidade where uf is not null order by 1) -- where\n order by \"NOME\" ASC /* "
     "ORDER ASC */"},
    // fault: the condition was taken from a fixed offset past "where", eating
    // the parenthesis or the comment's slash ("Erro no filtro!").
    {"WhereRightBeforeAParenthesis", {"select codigo_cidade, nome from kelmo.cidade where(uf = 'RJ')"},
     "select codigo_cidade, nome from kelmo.cidade  where (uf = 'RJ')\n order by \"NOME\" ASC /* ORDER ASC */"},
    {"WhereRightBeforeAComment", {"select codigo_cidade, nome from kelmo.cidade where/* só RJ */uf = 'RJ'"},
     "select codigo_cidade, nome from kelmo.cidade  where /* só RJ */uf = 'RJ'\n order by \"NOME\" ASC /* ORDER ASC */"},
    {"OrderByRightBeforeAParenthesis", {"select codigo_cidade, nome from kelmo.cidade order by(codigo_cidade)"},
     "select codigo_cidade, nome from kelmo.cidade \n order by \"NOME\" ASC /* ORDER ASC */"},
};

class SortByColumnText : public SortByColumn, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortByColumnText, RewritesTheQuerysOwnClauses)
{
    query->sql().setLines(GetParam().lines);
    query->open();
    sort(1);
    EXPECT_EQ(query->sql().lines(), QStringList{GetParam().sorted});
    EXPECT_TRUE(query->isActive());
}

INSTANTIATE_TEST_SUITE_P(Statements, SortByColumnText, ::testing::ValuesIn(kSortCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SortByColumn, EachClickOnTheSameColumnFlipsTheDirectionAndParametersStay)
{
    query->sql().setLines({"select codigo_cidade, nome from kelmo.cidade where uf = :uf"});
    query->paramByName("uf").setAsString("RJ");
    query->open();
    sort(1);
    EXPECT_EQ(columnValues(*query, 1), QStringList({"Niterói", "Rio de Janeiro"}));
    sort(1);
    EXPECT_EQ(columnValues(*query, 1), QStringList({"Rio de Janeiro", "Niterói"}));
    sort(1);
    EXPECT_EQ(columnValues(*query, 1), QStringList({"Niterói", "Rio de Janeiro"}));
    sort(0);
    EXPECT_EQ(columnValues(*query, 0), QStringList({"4", "6"}));
}

TEST_F(SortByColumn, AFailingSortShowsErrorNoFiltroAndReopensThePreviousStatement)
{
    const QStringList lines{"select uf, count(*) from kelmo.cidade group by uf"};
    query->sql().setLines(lines);
    query->open();
    test_support::ModalAnswerer answerer;
    answerer.then(test_support::pressButton(QMessageBox::Ok));
    sort(1);
    EXPECT_EQ(answerer.texts(), QStringList{"Erro no filtro!"});
    EXPECT_EQ(query->sql().lines(), lines);
    EXPECT_TRUE(query->isActive());
    EXPECT_EQ(takeHandledErrors(), QStringList()) << "ends with the silent abort";
}

TEST_F(SortByColumn, AGridOverSomethingElseIsLeftAlone)
{
    QTableView plain;
    OrdenaGridPorColuna(&plain, 0);
    EXPECT_EQ(plain.model(), nullptr);
}

}  // namespace
