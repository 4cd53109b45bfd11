// Report: a small banded report on QPainter, laid out in millimetres: a header band
// at the top of every page, one detail band per row of a data source's dataset, a
// footer band at the bottom of every page, and a summary band once after the last
// row. Shown in a print preview (from which the operator chooses a printer or
// saves a PDF), printed on a printer, or written to a PDF file.
//
//   report::Report r;
//   r.header.height = 38.1;
//   r.header.texts.push_back({"ppLabel1", report::TextSource::Caption, "Title", font, 99.7, 11.4, 97.1,
//                             Qt::AlignRight});
//   r.detail.texts.push_back({"ppDBMemo1", report::TextSource::Field, "DESCRICAO_ERRO", font, 108, 0, 85.5,
//                             Qt::AlignLeft, true});
//   r.setDataSource(&DS_Inconsistencia);
//   r.setBeforePrint([&] { r.text("pplbEmpresa").text = empresa; });
//   r.writePdf("/tmp/out.pdf");   // or r.print() on the chosen device
//
// Positions are left, top and width in millimetres within the band; bands stack
// from the page's top margin, the footer ends at the bottom margin. A stretching
// text wraps at words (a word longer than its width is broken) and grows its band
// downwards; a row taller than the room left on a page goes to the next page, and
// one taller than a whole page continues line by line on the pages that follow.
// Every other text is one line in its font when it fits its width; otherwise its
// font shrinks, down to three quarters; then it wraps at words when they fit;
// then a text without blanks (a long number) shrinks down to 60 %; only then is
// it broken anywhere. The band grows with the lines: a cell never loses
// characters, so a number is never printed short. In the header and footer, a
// text that takes more than one line pushes down what lies below its first line.
// A text or line that would reach past the printable width ends at it.
//
// Rows are read from the dataset without moving its current row; cells print as
// their fields display them. Failures (no printer, a printer or file that cannot
// be written, a field the dataset lacks) are std::runtime_error naming the cause.
// GUI thread only.
#pragma once

#include "platform/data/data_source.h"
#include "platform/data/query.h"  // data_source.h needs Query complete

#include <QFont>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace report {

// Where a text element's text comes from.
enum class TextSource {
    Caption,     // `text` itself
    Field,       // the field named by `text`, at the row being printed
    PageNumber,  // the page's number, from 1; with a `text` pattern, %1 the page and %2 the pages
    IssueDate,   // the day the report is produced, in the short date format
    RowCount,    // the number of rows, through the FormatFloat pattern in `text`
};

struct TextElement {
    QString name;
    TextSource source = TextSource::Caption;
    QString text;
    QFont font;
    double left = 0;
    double top = 0;
    double width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool stretches = false;
};

// A horizontal line; `weight` in points.
struct LineElement {
    QString name;
    double left = 0;
    double top = 0;
    double width = 0;
    double weight = 0.75;
};

struct Band {
    double height = 0;
    std::vector<TextElement> texts;
    std::vector<LineElement> lines;
};

struct PageSetup {
    QSizeF paper{210.079, 296.863};          // A4 portrait
    QMarginsF margins{6.35, 6.35, 6.35, 19.05};  // left, top, right, bottom
};

enum class Device { Screen, Printer };

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);

    PageSetup page;
    Band header;
    Band detail;
    Band footer;
    Band summary;  // after the last row

    // The text element of that name in any band; std::invalid_argument when none.
    TextElement& text(const QString& name);

    void setDataSource(data::DataSource* source) { source_ = source; }
    data::DataSource* dataSource() const { return source_; }

    // Where print() sends the report: a preview on screen (the default) or a printer.
    void setDevice(Device device) { device_ = device; }
    Device device() const { return device_; }
    // The printer print() uses; empty means the system's default printer.
    void setPrinterName(const QString& name) { printerName_ = name; }
    QString printerName() const { return printerName_; }

    // The day the report is issued on (a day count); unset, the workstation's date.
    void setIssueDate(double day) { issueDate_ = day; }

    // Runs before each print() and writePdf(), before any page is laid out.
    void setBeforePrint(std::function<void()> handler) { beforePrint_ = std::move(handler); }

    // Sends the report to the device. The preview is modal and returns when
    // closed; its print button offers the printers and a PDF file.
    void print();
    // Writes the report as a PDF file, replacing one that exists.
    void writePdf(const QString& fileName);
    // Paints every page on a device whose page layout is already set; returns the
    // number of pages.
    int render(QPagedPaintDevice& device) const;

private:
    void preview();
    void printOnPrinter();
    void applyPageSetup(QPagedPaintDevice& device) const;
    // Paints every page; failureMessage is the error when the device cannot be
    // painted on or its output cannot be completed.
    int paintOn(QPagedPaintDevice& device, const QString& failureMessage) const;

    QPointer<data::DataSource> source_;
    Device device_ = Device::Screen;
    QString printerName_;
    std::function<void()> beforePrint_;
    std::optional<double> issueDate_;
};

}  // namespace report
