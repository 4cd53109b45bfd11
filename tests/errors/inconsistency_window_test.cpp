// TF_ProcessarContabilizacaoInconsistencia on the real plant engine: the company
// and period lines, the grid, and the report written to PDF and read back.
#include "errors_fixture.h"

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "pdf_words.h"
#include "platform/grid/data_grid.h"
#include "support/modal.h"
#include "support/qt_printers.h"
#include "platform/format/date_time.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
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
    // fault: only a to z were upper-cased ("FRIGORíFICO SãO JOãO").
    EXPECT_EQ(window->sEmpresaContabil, QStringLiteral("FRIGORÍFICO SÃO JOÃO LTDA"));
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
        {"Empresa:", 0.794, 20.638},  {"FRIGORÍFICO", 15.610, 20.638}, {"Período:", 2.117, 25.400},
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
    EXPECT_EQ(lines[0], QStringLiteral("FRIGORÍFICO SÃO JOÃO LTDA"));
    EXPECT_EQ(lines[1], QStringLiteral("19/10/2024 a 19/10/2024"));
}

// fault: a company name as long as its column (150 characters) wrapped inside the
// header's fixed height and printed over the "Período" line.
TEST_F(InconsistencyWindowTest, ALongCompanyNameGrowsTheHeaderAboveThePeriodAndTheRows)
{
    addInconsistency(1, QStringLiteral("18/10/2024"), QStringLiteral("VENDA"), QStringLiteral("sem conta"));
    auto window = createWindow();
    QStringList name;
    for (int i = 1; name.join(u' ').size() < 150; ++i)
        name << QStringLiteral("FRIGORÍFICO%1").arg(i);
    window->sEmpresaContabil = name.join(u' ').left(150);
    const std::vector<PdfWord> words = printedReport(*window);

    double nameBottom = 0;
    for (const PdfWord& word : words) {
        if (word.text.startsWith(QStringLiteral("FRIGORÍFICO")))
            nameBottom = std::max(nameBottom, word.bottom);
    }
    const PdfWord* period = report_test::findWord(words, QStringLiteral("Período:"));
    const PdfWord* titles = report_test::findWord(words, QStringLiteral("Descrição"));
    const PdfWord* row = report_test::findWord(words, QStringLiteral("VENDA"));
    ASSERT_TRUE(period && titles && row);
    EXPECT_GT(nameBottom, marginTop + 20.638 + 5) << "the name takes more than one line";
    EXPECT_GE(period->top, nameBottom - 0.2);
    EXPECT_GT(titles->top, period->bottom);
    EXPECT_GT(row->top, titles->bottom);
    EXPECT_EQ(report_test::textInColumn(words, 1, marginLeft + 15, marginLeft + 130).count(u'F'),
              name.join(u' ').left(150).count(u'F')) << "the whole name prints";
}

// fault: a key of fifteen digits showed as "99999999…".
TEST_F(InconsistencyWindowTest, NumberColumnsWidenSoThatNoNumberIsCut)
{
    plant_.run("insert into kelmo_fis.inconsistencia_contabilizacao (codigo_empresa, chave, especie)"
               " values (1, 999999999999999, 'E')");
    auto window = createWindow();
    window->show();
    grid::DataGrid& grid = *window->cxGrid1DBTableView1;
    const int chave = window->Q_Inconsistencia->fieldByName(QStringLiteral("CHAVE")).index();
    const QString shown = grid.model()->index(0, chave).data().toString();
    EXPECT_EQ(shown, QStringLiteral("999999999999999"));
    EXPECT_GT(grid.columnWidth(chave), grid.fontMetrics().horizontalAdvance(shown));
    window->hide();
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

TEST_F(InconsistencyWindowTest, ALongReportNumbersItsPagesOfTheTotalAndEndsWithTheRowCount)
{
    // Long numbers and dates with a time, as a plant has them; one block, one commit.
    std::string rows = "BEGIN ";
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        rows += "insert into kelmo_fis.inconsistencia_contabilizacao values (" +
                std::string(i % 3 ? "1" : "1234567890") +
                ", to_date('18/10/2024 14:35:12', 'DD/MM/YYYY HH24:MI:SS'), " + std::to_string(123456789012000LL + i) +
                ", 'E" + std::string(3 - n.size(), '0') + n + " TRANSFERENCIA', 'NFE3524101234567800019055" +
                n + "', 'Conta contábil não informada para o lançamento " + n + " da nota fiscal de entrada');";
    }
    plant_.run(rows + " END;");
    auto window = createWindow();
    const std::vector<PdfWord> words = printedReport(*window);
    // The pages as pictures for the documentation: LABEL_REPORT_PDF=<file>.
    if (const QString copy = qEnvironmentVariable("LABEL_REPORT_PDF"); !copy.isEmpty()) {
        QFile::remove(copy);
        QFile::copy(dir_.filePath(QStringLiteral("relatorio.pdf")), copy);
    }
    const int pages = report_test::pageCount(words);
    ASSERT_GE(pages, 4);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const std::vector<PdfWord> footerWords = report_test::wordsBetween(words, footerTop, footerTop + 5.027);
        const QStringList footer = report_test::linesInColumn(footerWords, page, marginLeft + 178, marginLeft + 203);
        ASSERT_EQ(footer.size(), 1);
        EXPECT_EQ(footer[0], QStringLiteral("Pág. %1 de %2").arg(page).arg(pages));
        double right = 0;
        for (const PdfWord& word : footerWords) {
            if (word.page == page)
                right = std::max(right, word.right);
        }
        // fault: it ended 1.4 mm from the paper's edge, past the printable width.
        EXPECT_NEAR(right, 210.079 - marginLeft, 0.5) << "right-aligned at the printable width's end";
        EXPECT_LE(right, 210.079 - marginLeft);
        EXPECT_NE(report_test::findWord(words, QStringLiteral("Emissão:"), page), nullptr);
        EXPECT_NE(report_test::findWord(words, QStringLiteral("Relação"), page), nullptr);
    }
    const QStringList especies = [&] {
        QStringList all;
        for (int page = 1; page <= pages; ++page)
            all << report_test::linesInColumn(rowWords(words), page, marginLeft + 49, marginLeft + 85);
        return all;
    }();
    ASSERT_EQ(especies.size(), 300);
    EXPECT_EQ(especies.first(), QStringLiteral("E000 TRANSFERENCIA"));
    EXPECT_EQ(especies.last(), QStringLiteral("E299 TRANSFERENCIA"));
    const QString lastPage = report_test::textInColumn(rowWords(words), pages, marginLeft, marginLeft + 60);
    EXPECT_TRUE(lastPage.endsWith(QStringLiteral("Total de linhas: 300"))) << lastPage.toStdString();
}

// The words of one row's cell, and whether each lies inside the cell's width.
struct CellCase {
    const char* name;
    const char* column;    // the field the row sets
    const char* value;     // SQL expression
    const char* printed;   // the cell's text
    double left;
    double width;
};

class ReportCellTest : public InconsistencyWindowTest, public testing::WithParamInterface<CellCase> {};

// fault: right-aligned numbers lost their leading digits, a date with a time ran
// into the next column, long texts were cut mid-character.
TEST_P(ReportCellTest, AValuePrintsWholeInsideItsCell)
{
    const CellCase& c = GetParam();
    plant_.run("insert into kelmo_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento,"
               " descricao_erro) values (1, to_date('18/10/2024', 'DD/MM/YYYY'), 77, 'E', 'D', 'x');"
               "update kelmo_fis.inconsistencia_contabilizacao set " + std::string(c.column) + " = " + c.value + ";");
    auto window = createWindow();
    const std::vector<PdfWord> words = rowWords(printedReport(*window));
    const PdfWord* total = report_test::findWord(words, QStringLiteral("Total"));
    ASSERT_NE(total, nullptr);
    std::vector<PdfWord> cell;  // the row's words in the cell's width, the total line below left out
    for (const PdfWord& word : words) {
        if (word.top < total->top - 0.5 && word.right > marginLeft + c.left - 0.3 &&
            word.left < marginLeft + c.left + c.width + 0.3)
            cell.push_back(word);
    }
    QStringList texts;
    for (const PdfWord& word : cell) {
        texts << word.text;
        EXPECT_GE(word.left, marginLeft + c.left - 0.3) << word.text.toStdString();
        EXPECT_LE(word.right, marginLeft + c.left + c.width + 0.3) << word.text.toStdString();
    }
    // Every character, in order: a value may wrap, at blanks or within a word.
    EXPECT_EQ(texts.join(QString()), QString::fromUtf8(c.printed).remove(u' '));
}

const CellCase cellCases[] = {
    {"FifteenDigitChave", "chave", "123456789012345", "123456789012345", 30.956, 17.463},
    {"TenDigitCompany", "codigo_empresa", "1234567890", "1234567890", 0.529, 11.113},
    {"DateWithTime", "data", "to_date('18/10/2024 14:35:12', 'DD/MM/YYYY HH24:MI:SS')", "18/10/2024 14:35:12",
     13.229, 16.933},
    {"LongEspecie", "especie", "'TRANSFERENCIA ENTRE FILIAIS XY'", "TRANSFERENCIA ENTRE FILIAIS XY", 49.213, 35.983},
    {"LongDocumento", "documento", "'NFE35241012345678000190550010000012341000012345'",
     "NFE35241012345678000190550010000012341000012345", 86.519, 20.638},
};
INSTANTIATE_TEST_SUITE_P(Cells, ReportCellTest, testing::ValuesIn(cellCases),
                         [](const auto& info) { return std::string(info.param.name); });

// fault: Emissão read the workstation's clock while Período read the server's.
TEST_F(InconsistencyWindowTest, IssueDateComesFromTheServerClock)
{
    addInconsistency(1, QStringLiteral("18/10/2024"), QStringLiteral("VENDA"), QStringLiteral("x"));
    const format::FrozenClock workstation(QDateTime(QDate(2031, 1, 2), QTime(8, 0)));
    auto window = createWindow();
    const std::vector<PdfWord> words = printedReport(*window);
    const PdfWord* emissao = report_test::findWord(words, QStringLiteral("Emissão:"));
    ASSERT_NE(emissao, nullptr);
    const QString issued = report_test::textInColumn(report_test::wordsBetween(words, footerTop, footerTop + 5.027),
                                                     1, marginLeft + 153, marginLeft + 178);
    EXPECT_EQ(issued, QStringLiteral("19/10/2024"));
}

TEST_F(InconsistencyWindowTest, ImprimeOpensThePreviewWithPrinterChoiceAndPdf)
{
    addInconsistency(1, QStringLiteral("18/10/2024"), QStringLiteral("VENDA"), QStringLiteral("x"));
    auto window = createWindow();
    bool savePdfOffered = false;
    QString shown;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        shown = modal->metaObject()->className();
        savePdfOffered = modal->findChild<QAction*>(QStringLiteral("reportSavePdf")) != nullptr;
        modal->close();
    });
    window->B_Imprime->click();
    EXPECT_EQ(shown, QStringLiteral("QPrintPreviewDialog"));
    EXPECT_TRUE(savePdfOffered);
    EXPECT_EQ(answerer.unexpected(), 0);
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
