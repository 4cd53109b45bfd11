// Test support: the words of a PDF file with their boxes in millimetres, read
// back with poppler's pdftotext -bbox.
//
//   std::vector<PdfWord> words = readPdfWords(file);
//   const PdfWord* w = findWord(words, "Período:");
//   EXPECT_NEAR(w->left, 6.35 + 2.117, 1.0);
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace report_test {

struct PdfWord {
    int page = 0;  // from 1
    QString text;
    double left = 0;    // mm from the page's left edge
    double top = 0;     // mm from the page's top edge
    double right = 0;
    double bottom = 0;
};

// Throws std::runtime_error when pdftotext fails or the file is no PDF.
std::vector<PdfWord> readPdfWords(const QString& pdfFile);

// The first word with exactly this text (on `page` when given), or nullptr.
const PdfWord* findWord(const std::vector<PdfWord>& words, const QString& text, int page = 0);

// The words of one page that lie within [left, right) across, in reading order
// (top to bottom, then left to right), joined by single spaces.
QString textInColumn(const std::vector<PdfWord>& words, int page, double left, double right);

// The texts of the lines of one page whose words start within [left, right),
// one entry per line, top to bottom.
QStringList linesInColumn(const std::vector<PdfWord>& words, int page, double left, double right);

// The words whose boxes lie between top and bottom (mm from the page's top edge).
std::vector<PdfWord> wordsBetween(const std::vector<PdfWord>& words, double top, double bottom);

int pageCount(const std::vector<PdfWord>& words);

}  // namespace report_test
