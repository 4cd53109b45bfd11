// The banded report written to real PDF files and read back with pdftotext:
// positions in millimetres, word wrapping, page breaks, page numbers, and the
// failures of its devices.
#include "pdf_words.h"

#include "platform/data/data_source.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/report/report.h"
#include "platform/format/date_time.h"
#include "platform/format/format_settings.h"
#include "support/modal.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using report_test::PdfWord;

constexpr double marginLeft = 6.35;
constexpr double marginTop = 6.35;
constexpr double tolerance = 1.0;  // mm
constexpr double footerTop = 296.863 - 19.05 - 5;

// The words printed by detail rows: below the header, above the footer.
std::vector<PdfWord> rowWords(const std::vector<PdfWord>& words)
{
    return report_test::wordsBetween(words, marginTop + 20 - 0.5, footerTop + 0.5);
}

QFont arial(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

// `count` words "w1 w2 …", each unique, so that order and completeness show.
QString numberedWords(int count)
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("w%1").arg(i);
    return words.join(u' ');
}

// A report over a table (id, name, note) on the SQLITE driver: header with a
// title and a line, detail with id, name and a stretching note, footer with the
// page number and the issue date.
class ReportTest : public testing::Test {
protected:
    ReportTest()
    {
        const QString file = dir_.filePath(QStringLiteral("rows.db"));
        QFile(file).open(QIODevice::WriteOnly);
        database_.setDatabaseName(QStringLiteral("report_rows"));
        database_.setDriverName(QStringLiteral("SQLITE"));
        database_.setParameters({QStringLiteral("PATH=") + file});
        run(QStringLiteral("create table item (id INTEGER, name TEXT, note TEXT)"));
        query_.setDatabaseName(QStringLiteral("report_rows"));
        query_.sql().add(QStringLiteral("select id, name, note from item order by id"));
        source_.setDataset(&query_);

        report_.header.height = 20;
        report_.header.texts = {
            {QStringLiteral("title"), report::TextSource::Caption, QStringLiteral("Cartons"), arial(14), 100, 5, 97,
             Qt::AlignRight},
            {QStringLiteral("left"), report::TextSource::Caption, QStringLiteral("Left:"), arial(9), 2.5, 12, 20},
        };
        report_.header.lines = {{QStringLiteral("rule"), 0, 18, 197}};
        report_.detail.height = 3.704;
        report_.detail.texts = {
            {QStringLiteral("id"), report::TextSource::Field, QStringLiteral("ID"), arial(8), 0, 0, 10, Qt::AlignRight},
            {QStringLiteral("name"), report::TextSource::Field, QStringLiteral("NAME"), arial(8), 20, 0, 40},
            {QStringLiteral("note"), report::TextSource::Field, QStringLiteral("NOTE"), arial(8), 100, 0, 60,
             Qt::AlignLeft, true},
        };
        report_.footer.height = 5;
        report_.footer.texts = {
            {QStringLiteral("page"), report::TextSource::PageNumber, {}, arial(9), 180, 0.5, 15, Qt::AlignRight},
            {QStringLiteral("date"), report::TextSource::IssueDate, {}, arial(9), 150, 0.5, 25},
        };
        report_.setDataSource(&source_);
    }

    void run(const QString& statement)
    {
        data::Query q;
        q.setDatabaseName(QStringLiteral("report_rows"));
        q.sql().add(statement);
        q.execSql();
    }

    void insert(int id, const QString& name, const QString& note)
    {
        data::Query q;
        q.setDatabaseName(QStringLiteral("report_rows"));
        q.sql().add(QStringLiteral("insert into item values (:id, :name, :note)"));
        q.paramByName(QStringLiteral("id")).setAsInteger(id);
        q.paramByName(QStringLiteral("name")).setAsString(name);
        q.paramByName(QStringLiteral("note")).setAsString(note);
        q.execSql();
    }

    std::vector<PdfWord> printed()
    {
        if (!query_.isActive())
            query_.open();
        const QString file = dir_.filePath(QStringLiteral("report.pdf"));
        report_.writePdf(file);
        return report_test::readPdfWords(file);
    }

    QTemporaryDir dir_;
    data::Database database_;
    data::Query query_;
    data::DataSource source_;
    report::Report report_;
};

TEST_F(ReportTest, TextsSitAtTheirPositionsFromTheMargins)
{
    insert(7, QStringLiteral("Alcatra"), QStringLiteral("ok"));
    const std::vector<PdfWord> words = printed();

    const PdfWord* left = report_test::findWord(words, QStringLiteral("Left:"));
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(left->left, marginLeft + 2.5, tolerance);
    EXPECT_NEAR(left->top, marginTop + 12, tolerance);

    const PdfWord* title = report_test::findWord(words, QStringLiteral("Cartons"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->right, marginLeft + 100 + 97, tolerance);  // right-aligned
    EXPECT_NEAR(title->top, marginTop + 5, tolerance);

    const PdfWord* id = report_test::findWord(words, QStringLiteral("7"));
    ASSERT_NE(id, nullptr);
    EXPECT_NEAR(id->right, marginLeft + 10, tolerance);
    EXPECT_NEAR(id->top, marginTop + 20, tolerance);  // the first row right under the header
}

// fault: a long company name wrapped inside the header's fixed height and
// printed over the line below it.
TEST_F(ReportTest, AHeaderTextOfSeveralLinesPushesDownWhatLiesBelowAndTheHeaderGrows)
{
    report_.header.texts[1].text = QStringLiteral("Left: ") + numberedWords(40);
    report_.header.texts.push_back(
        {QStringLiteral("below"), report::TextSource::Caption, QStringLiteral("Below:"), arial(9), 2.5, 16, 20});
    report_.header.texts.push_back(
        {QStringLiteral("beside"), report::TextSource::Caption, QStringLiteral("Beside"), arial(9), 60, 12, 20});
    insert(7, QStringLiteral("Alcatra"), QStringLiteral("ok"));
    const std::vector<PdfWord> words = printed();

    const PdfWord* last = report_test::findWord(words, QStringLiteral("w40"));
    const PdfWord* below = report_test::findWord(words, QStringLiteral("Below:"));
    const PdfWord* beside = report_test::findWord(words, QStringLiteral("Beside"));
    const PdfWord* row = report_test::findWord(words, QStringLiteral("Alcatra"));
    ASSERT_TRUE(last && below && beside && row);
    EXPECT_GT(report_test::linesInColumn(words, 1, marginLeft + 2, marginLeft + 23).size(), 3);
    EXPECT_GE(below->top, last->bottom - 0.2) << "below the whole text";
    EXPECT_NEAR(beside->top, marginTop + 12, tolerance) << "beside it: stays";
    EXPECT_GE(row->top, below->bottom) << "the rows start under the grown header";
}

TEST_F(ReportTest, EveryTextEndsInsideThePrintableWidth)
{
    report_.footer.texts[0].width = 30;  // would end 12.6 mm past the right margin
    report_.footer.texts[0].text = QStringLiteral("Pág. %1 de %2");
    insert(7, QStringLiteral("Alcatra"), QStringLiteral("ok"));
    const std::vector<PdfWord> words = printed();
    const double printableRight = 210.079 - 6.35;
    const QStringList footer = report_test::linesInColumn(words, 1, marginLeft + 170, 210);
    ASSERT_FALSE(footer.isEmpty());
    EXPECT_EQ(footer.last(), "Pág. 1 de 1");
    for (const PdfWord& word : words)
        EXPECT_LE(word.right, printableRight + 0.2) << word.text.toStdString();
}

TEST_F(ReportTest, StretchingTextWrapsAtWordsAndPrintsWhole)
{
    const QString note = numberedWords(120);
    insert(1, QStringLiteral("Picanha"), note);
    insert(2, QStringLiteral("Fraldinha"), QStringLiteral("after"));
    const std::vector<PdfWord> words = rowWords(printed());

    const QStringList lines = report_test::linesInColumn(words, 1, marginLeft + 99, marginLeft + 161);
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines.mid(0, lines.size() - 1).join(u' '), note);
    EXPECT_EQ(lines.last(), QStringLiteral("after"));
    for (const PdfWord& word : words) {
        if (word.left >= marginLeft + 99) {
            EXPECT_LE(word.right, marginLeft + 160 + 0.2) << word.text.toStdString();
        }
    }
    // The next row starts below the last line of the note.
    const PdfWord* lastOfNote = report_test::findWord(words, QStringLiteral("w120"));
    const PdfWord* nextName = report_test::findWord(words, QStringLiteral("Fraldinha"));
    ASSERT_TRUE(lastOfNote && nextName);
    EXPECT_GT(nextName->top, lastOfNote->bottom - 0.5);
}

TEST_F(ReportTest, EmptyLinesOfATextAreKept)
{
    insert(1, QStringLiteral("x"), QStringLiteral("first\r\n\r\nthird"));
    const std::vector<PdfWord> words = printed();
    const PdfWord* first = report_test::findWord(words, QStringLiteral("first"));
    const PdfWord* third = report_test::findWord(words, QStringLiteral("third"));
    ASSERT_TRUE(first && third);
    const double lineHeight = first->bottom - first->top;
    EXPECT_NEAR(third->top - first->top, 2 * lineHeight, lineHeight * 0.4);
}

TEST_F(ReportTest, RowsFlowOverPagesWithHeaderFooterAndPageNumbers)
{
    for (int id = 1; id <= 150; ++id)
        insert(id, QStringLiteral("n%1").arg(id), QStringLiteral("note"));
    format::FrozenClock clock(QDateTime(QDate(2024, 10, 19), QTime(9, 30)));
    format::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    const std::vector<PdfWord> words = printed();

    const int pages = report_test::pageCount(words);
    ASSERT_GE(pages, 3);
    QStringList names;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        ASSERT_NE(report_test::findWord(words, QStringLiteral("Cartons"), page), nullptr);
        EXPECT_NE(report_test::findWord(words, QStringLiteral("19/10/2024"), page), nullptr);
        const QStringList footer = report_test::linesInColumn(words, page, marginLeft + 180, marginLeft + 196);
        ASSERT_FALSE(footer.isEmpty());
        EXPECT_EQ(footer.last(), QString::number(page));
        names << report_test::linesInColumn(words, page, marginLeft + 19, marginLeft + 61);
    }
    QStringList expected;
    for (int id = 1; id <= 150; ++id)
        expected << QStringLiteral("n%1").arg(id);
    EXPECT_EQ(names, expected);
}

TEST_F(ReportTest, ARowTallerThanAPageContinuesOnTheNextPages)
{
    report_.detail.texts[2].width = 12;
    const QString note = numberedWords(700);
    insert(1, QStringLiteral("long"), note);
    insert(2, QStringLiteral("short"), QStringLiteral("end"));
    const std::vector<PdfWord> words = printed();

    const int pages = report_test::pageCount(words);
    ASSERT_GE(pages, 2);
    // Every word of the note lies between header and footer: nothing is cut off.
    const std::vector<PdfWord> between = rowWords(words);
    EXPECT_EQ(std::count_if(between.begin(), between.end(), [](const PdfWord& w) { return w.text.startsWith(u'w'); }),
              700);
    QStringList printedNote;
    for (int page = 1; page <= pages; ++page)
        printedNote << report_test::linesInColumn(words, page, marginLeft + 99, marginLeft + 113);
    EXPECT_EQ(printedNote.join(u' '), note + QStringLiteral(" end"));
}

TEST_F(ReportTest, ARowOfNullsPrintsEmptyCells)
{
    run(QStringLiteral("insert into item values (null, null, null)"));
    insert(2, QStringLiteral("after"), QStringLiteral("note"));
    const std::vector<PdfWord> words = printed();
    EXPECT_NE(report_test::findWord(words, QStringLiteral("after")), nullptr);
}

TEST_F(ReportTest, BeforePrintRunsFirstAndRowsLeaveTheCurrentRowAlone)
{
    insert(1, QStringLiteral("a"), {});
    insert(2, QStringLiteral("b"), {});
    query_.open();
    query_.next();
    report_.setBeforePrint([this] { report_.text(QStringLiteral("left")).text = QStringLiteral("Set:"); });
    const std::vector<PdfWord> words = printed();
    EXPECT_NE(report_test::findWord(words, QStringLiteral("Set:")), nullptr);
    EXPECT_EQ(query_.recNo(), 1);
}

TEST_F(ReportTest, AClosedDatasetPrintsHeaderAndFooterOnly)
{
    const QString file = dir_.filePath(QStringLiteral("empty.pdf"));
    report_.writePdf(file);
    const std::vector<PdfWord> words = report_test::readPdfWords(file);
    EXPECT_EQ(report_test::pageCount(words), 1);
    EXPECT_NE(report_test::findWord(words, QStringLiteral("Cartons")), nullptr);
}

TEST_F(ReportTest, FailuresNameTheirCause)
{
    query_.open();
    EXPECT_THAT([&] { report_.writePdf(dir_.filePath(QStringLiteral("missing/folder/report.pdf"))); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("Cannot write the report to")));

    report_.setDevice(report::Device::Printer);
    report_.setPrinterName(QStringLiteral("no-such-printer"));
    EXPECT_THAT([&] { report_.print(); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("\"no-such-printer\" is not installed")));

    if (QPrinterInfo::defaultPrinter().isNull()) {
        report_.setPrinterName({});
        EXPECT_THAT([&] { report_.print(); },
                    testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("No printer is installed")));
    }

    report_.detail.texts[1].text = QStringLiteral("NO_SUCH_FIELD");
    EXPECT_THAT([&] { printed(); }, testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("NO_SUCH_FIELD")));
    EXPECT_THROW(report_.text(QStringLiteral("nothing")), std::invalid_argument);
}

TEST_F(ReportTest, ScreenDeviceShowsAPreview)
{
    insert(1, QStringLiteral("a"), {});
    query_.open();
    int previews = 0;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        previews += qobject_cast<QPrintPreviewDialog*>(modal) != nullptr;
        modal->close();
    });
    report_.print();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(answerer.unexpected(), 0);
}

}  // namespace
