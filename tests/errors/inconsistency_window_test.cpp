// TF_ProcessarContabilizacaoInconsistencia on the real plant engine: the company
// and period lines, the grid, and the report written to PDF and read back.
#include "errors_fixture.h"

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "pdf_words.h"
#include "platform/grid/data_grid.h"
#include "support/qt_printers.h"

#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <string>

namespace errors_test {
namespace {

using report_test::PdfWord;

constexpr double marginLeft = 6.35;
constexpr double marginTop = 6.35;
constexpr double headerBottom = marginTop + 38.1;
constexpr double footerTop = 296.863 - 19.05 - 5.027;  // from the page's top edge

// The words printed by detail rows.
std::vector<PdfWord> rowWords(const std::vector<PdfWord>& words)
{
    return report_test::wordsBetween(words, headerBottom - 0.5, footerTop + 0.5);
}

class InconsistencyWindowTest : public ErrorsFixture {
protected:
    std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> createWindow()
    {
        return std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia>(
            toolkit::Form::create<TF_ProcessarContabilizacaoInconsistencia>());
    }

    std::vector<PdfWord> printedReport(TF_ProcessarContabilizacaoInconsistencia& window)
    {
        const QString file = dir_.filePath(QStringLiteral("relatorio.pdf"));
        window.Relatorio->writePdf(file);
        return report_test::readPdfWords(file);
    }

    QTemporaryDir dir_;
};

TEST_F(InconsistencyWindowTest, CompanyAndPeriodLinesComeFromTheSession)
{
    auto window = createWindow();
    EXPECT_EQ(window->sEmpresaContabil, QStringLiteral("FRIGORíFICO SãO JOãO LTDA"));
    EXPECT_EQ(window->sPeriodoContabil, QStringLiteral("19/10/2024 a 19/10/2024"));
}

TEST_F(InconsistencyWindowTest, CompanyZeroReadsTodasInTheReport)
{
    test_plant::runOnDataBase(QStringLiteral("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(0); END;"));
    auto window = createWindow();
    EXPECT_EQ(window->sEmpresaContabil, QStringLiteral("<Todas>"));
    const std::vector<PdfWord> words = printedReport(*window);
    const PdfWord* empresa = report_test::findWord(words, QStringLiteral("<Todas>"));
    ASSERT_NE(empresa, nullptr);
    EXPECT_NEAR(empresa->left, marginLeft + 15.610, 1.0);
}

TEST_F(InconsistencyWindowTest, GridShowsItsColumnsWithWidthsAndTheFooterCount)
{
    // One block, one commit: a statement per row would take seconds.
    std::string rows = "BEGIN ";
    for (int i = 0; i < 1234; ++i)
        rows += "insert into kelmo_fis.inconsistencia_contabilizacao (codigo_empresa, especie, descricao_erro)"
                " values (1, 'E" + std::to_string(i) + "', '" + std::string(600, 'x') + "');";
    plant_.run(rows + " END;");
    auto window = createWindow();
    window->show();
    grid::DataGrid& grid = *window->cxGrid1DBTableView1;

    QStringList captions;
    for (int i = 0; i < grid.visibleColumnCount(); ++i)
        captions << grid.columnCaption(i);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Empresa"), QStringLiteral("Data"), QStringLiteral("Chave"),
                                     QStringLiteral("Espécie"), QStringLiteral("Documento"),
                                     QStringLiteral("Descrição")}));
    const QHeaderView* header = grid.horizontalHeader();
    data::Query& q = *window->Q_Inconsistencia;
    auto width = [&](const char* field) {
        return header->sectionSize(q.fieldByName(QString::fromLatin1(field)).index());
    };
    EXPECT_EQ(width("CODIGO_EMPRESA"), 76);
    EXPECT_EQ(width("DATA"), 74);
    EXPECT_EQ(width("CHAVE"), 69);
    EXPECT_EQ(width("ESPECIE"), 126);
    EXPECT_EQ(width("DOCUMENTO"), 146);
    EXPECT_EQ(header->defaultAlignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    const int descricao = q.fieldByName(QStringLiteral("DESCRICAO")).index();
    EXPECT_EQ(grid.model()->index(0, descricao).data().toString().size(), 250);
    EXPECT_EQ(window->cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:1,234"));

    // Reopened, as Translate does: the widths hold.
    window->Q_Inconsistencia->close();
    window->Q_Inconsistencia->open();
    EXPECT_EQ(width("ESPECIE"), 126);
    window->hide();
}

TEST_F(InconsistencyWindowTest, ToolbarHoldsTheImprimeButton)
{
    auto window = createWindow();
    EXPECT_EQ(window->B_Imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(window->B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
    EXPECT_EQ(window->B_Imprime->size(), QSize(65, 26));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(window->Relatorio->device(), report::Device::Screen);
}

struct HeaderPosition {
    const char* word;
    double left;
    double top;
};

// Header texts (the first word of each) at their places, within a millimetre.
TEST_F(InconsistencyWindowTest, ReportHeaderTextsSitAtTheirPositions)
{
    addInconsistency(1, QStringLiteral("18/10/2024"), QStringLiteral("VENDA"), QStringLiteral("sem conta"));
    auto window = createWindow();
    const std::vector<PdfWord> words = printedReport(*window);

    const HeaderPosition positions[] = {
        {"Empresa:", 0.794, 20.638},  {"FRIGORíFICO", 15.610, 20.638}, {"Período:", 2.117, 25.400},
        {"19/10/2024", 15.610, 25.400}, {"Empresa", 0.794, 33.338},    {"Data", 13.229, 33.338},
        {"Chave", 40.217, 33.338},      {"Espécie", 49.477, 33.338},   {"Documento", 86.519, 33.338},
        {"Descrição", 107.950, 33.338},
    };
    for (const HeaderPosition& p : positions) {
        SCOPED_TRACE(p.word);
        const PdfWord* word = report_test::findWord(words, QString::fromUtf8(p.word));
        ASSERT_NE(word, nullptr);
        EXPECT_NEAR(word->left, marginLeft + p.left, 1.0);
        EXPECT_NEAR(word->top, marginTop + p.top, 1.0);
    }
    // The title is right-aligned in its box.
    const PdfWord* title = report_test::findWord(words, QStringLiteral("Contabilização"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->right, marginLeft + 99.748 + 97.102, 1.0);
    EXPECT_NEAR(title->top, marginTop + 11.377, 1.0);
    const QStringList lines =
        report_test::linesInColumn(report_test::wordsBetween(words, 0, headerBottom), 1, marginLeft + 15, marginLeft + 100);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("FRIGORíFICO SãO JOãO LTDA"));
    EXPECT_EQ(lines[1], QStringLiteral("19/10/2024 a 19/10/2024"));
}

TEST_F(InconsistencyWindowTest, ReportRowsFollowDataThenEspecieAndPrintTheWholeDescription)
{
    QStringList words600;
    for (int i = 0; words600.join(u' ').size() < 600; ++i)
        words600 << QStringLiteral("palavra%1").arg(i);
    const QString description = words600.join(u' ').left(599) + u'z';  // no trailing blank
    ASSERT_EQ(description.size(), 600);
    addInconsistency(1, QStringLiteral("18/10/2024"), QStringLiteral("VENDA"), QStringLiteral("b"));
    addInconsistency(1, QStringLiteral("17/10/2024"), QStringLiteral("VENDA"), description);
    addInconsistency(1, QStringLiteral("18/10/2024"), QStringLiteral("COMPRA"), QStringLiteral("a"));
    auto window = createWindow();
    const std::vector<PdfWord> words = rowWords(printedReport(*window));

    const QStringList especies = report_test::linesInColumn(words, 1, marginLeft + 49, marginLeft + 85);
    EXPECT_EQ(especies, (QStringList{QStringLiteral("VENDA"), QStringLiteral("COMPRA"), QStringLiteral("VENDA")}));
    const QStringList lines = report_test::linesInColumn(words, 1, marginLeft + 107.5, marginLeft + 194);
    ASSERT_GT(lines.size(), 4);  // the long description takes several lines
    EXPECT_EQ(lines.mid(0, lines.size() - 2).join(u' '), description);
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(InconsistencyWindowTest, ALongReportNumbersItsPages)
{
    for (int i = 0; i < 120; ++i)
        addInconsistency(1, QStringLiteral("18/10/2024"), QStringLiteral("E%1").arg(i, 3, 10, QChar(u'0')),
                         QStringLiteral("linha"));
    auto window = createWindow();
    const std::vector<PdfWord> words = printedReport(*window);
    const int pages = report_test::pageCount(words);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const PdfWord* label = report_test::findWord(words, QStringLiteral("Pag.:"), page);
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->left, marginLeft + 178.859, 1.0);
        EXPECT_NEAR(label->top, footerTop + 0.529, 1.0);
        const QStringList number = report_test::linesInColumn(words, page, marginLeft + 194, marginLeft + 203);
        ASSERT_FALSE(number.isEmpty());
        EXPECT_EQ(number.last(), QString::number(page));
        EXPECT_NE(report_test::findWord(words, QStringLiteral("Emissão:"), page), nullptr);
        EXPECT_NE(report_test::findWord(words, QStringLiteral("Relação"), page), nullptr);
    }
}

TEST_F(InconsistencyWindowTest, ARowOfNullsPrints)
{
    test_plant::runOnDataBase(
        QStringLiteral("insert into kelmo_fis.inconsistencia_contabilizacao values (null, null, null, null, null, null)"));
    addInconsistency(1, QStringLiteral("18/10/2024"), QStringLiteral("VENDA"), QStringLiteral("depois"));
    auto window = createWindow();
    const std::vector<PdfWord> words = printedReport(*window);
    EXPECT_NE(report_test::findWord(words, QStringLiteral("depois")), nullptr);
}

}  // namespace
}  // namespace errors_test
