// Reads pdftotext's XHTML word boxes (points) and turns them into millimetres.
#include "pdf_words.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace report_test {
namespace {

constexpr double mmPerPoint = 25.4 / 72;

// Words whose tops differ by less than this share a line.
constexpr double lineTolerance = 1.0;

// The words of the column grouped into lines, top to bottom, each left to right.
std::vector<std::vector<PdfWord>> linesOfColumn(const std::vector<PdfWord>& words, int page, double left,
                                                double right)
{
    std::vector<PdfWord> found;
    std::copy_if(words.begin(), words.end(), std::back_inserter(found),
                 [&](const PdfWord& w) { return w.page == page && w.left >= left && w.left < right; });
    std::stable_sort(found.begin(), found.end(), [](const PdfWord& a, const PdfWord& b) { return a.top < b.top; });
    std::vector<std::vector<PdfWord>> lines;
    for (const PdfWord& word : found) {
        if (lines.empty() || word.top - lines.back().front().top >= lineTolerance)
            lines.emplace_back();
        lines.back().push_back(word);
    }
    for (std::vector<PdfWord>& line : lines)
        std::stable_sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
    return lines;
}

}  // namespace

std::vector<PdfWord> readPdfWords(const QString& pdfFile)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral(PDFTOTEXT), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitStatus() != QProcess::NormalExit
        || pdftotext.exitCode() != 0)
        throw std::runtime_error("pdftotext failed on " + pdfFile.toStdString() + ": "
                                 + pdftotext.readAllStandardError().toStdString());

    std::vector<PdfWord> words;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const QXmlStreamAttributes a = xml.attributes();
            PdfWord word;
            word.page = page;
            word.left = a.value(QLatin1String("xMin")).toDouble() * mmPerPoint;
            word.top = a.value(QLatin1String("yMin")).toDouble() * mmPerPoint;
            word.right = a.value(QLatin1String("xMax")).toDouble() * mmPerPoint;
            word.bottom = a.value(QLatin1String("yMax")).toDouble() * mmPerPoint;
            word.text = xml.readElementText();
            words.push_back(word);
        }
    }
    if (xml.hasError())
        throw std::runtime_error("unreadable pdftotext output: " + xml.errorString().toStdString());
    return words;
}

const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text, int page)
{
    for (const PdfWord& word : words) {
        if (word.text == text && (page == 0 || word.page == page))
            return &word;
    }
    return nullptr;
}

QString textInColumn(const std::vector<PdfWord>& words, int page, double left, double right)
{
    return linesInColumn(words, page, left, right).join(u' ');
}

QStringList linesInColumn(const std::vector<PdfWord>& words, int page, double left, double right)
{
    QStringList lines;
    for (const std::vector<PdfWord>& line : linesOfColumn(words, page, left, right)) {
        QStringList texts;
        for (const PdfWord& word : line)
            texts << word.text;
        lines << texts.join(u' ');
    }
    return lines;
}

std::vector<PdfWord> wordsBetween(const std::vector<PdfWord>& words, double top, double bottom)
{
    std::vector<PdfWord> found;
    std::copy_if(words.begin(), words.end(), std::back_inserter(found),
                 [&](const PdfWord& w) { return w.top >= top && w.bottom <= bottom; });
    return found;
}

int pageCount(const std::vector<PdfWord>& words)
{
    int pages = 0;
    for (const PdfWord& word : words)
        pages = std::max(pages, word.page);
    return pages;
}

}  // namespace report_test
