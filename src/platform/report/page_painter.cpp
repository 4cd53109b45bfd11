// Page layout of a banded report: header on top, rows below, footer at the bottom.
#include "platform/report/page_painter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <stdexcept>

namespace report {
namespace {

constexpr double mmPerInch = 25.4;
constexpr double pointsPerInch = 72;

// One detail row broken into the lines each of its texts prints on.
struct RowLines {
    std::vector<QStringList> lines;   // per text element of the band
    std::vector<double> lineHeights;  // mm, per text element
    int count = 1;                    // lines of the longest text, at least 1
};

QString withoutTrailingSpaces(QString line)
{
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

class PagePainter {
public:
    PagePainter(const PageContent& content, QPainter& painter, QPagedPaintDevice& device)
        : content_(content), painter_(painter), device_(device),
          footerTop_(device.height() * mmPerInch / device.logicalDpiY() - content.footer.height)
    {}

    int run()
    {
        paintBand(content_.header, 0);
        y_ = content_.header.height;
        for (const RowTexts& row : content_.rows)
            placeRow(layOut(row));
        paintBand(content_.footer, footerTop_);
        return page_;
    }

private:
    double x(double mm) const { return mm * device_.logicalDpiX() / mmPerInch; }
    double y(double mm) const { return mm * device_.logicalDpiY() / mmPerInch; }

    double lineHeight(const QFont& font) const
    {
        return QFontMetricsF(font, &device_).lineSpacing() * mmPerInch / device_.logicalDpiY();
    }

    QString textOf(const TextElement& element) const
    {
        switch (element.source) {
        case TextSource::Caption: return element.text;
        case TextSource::PageNumber: return QString::number(page_);
        case TextSource::IssueDate: return content_.issueDate;
        case TextSource::Field: break;
        }
        return {};
    }

    // Words stay whole unless one is wider than the text; line breaks of the
    // text are kept, empty lines included.
    QStringList wrap(const TextElement& element, const QString& text) const
    {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        QTextOption option(element.alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QStringList lines;
        for (const QString& paragraph : text.split(lineBreak)) {
            if (paragraph.isEmpty()) {
                lines << QString();
                continue;
            }
            QTextLayout layout(paragraph, element.font, &device_);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(x(element.width));
                lines << withoutTrailingSpaces(paragraph.mid(line.textStart(), line.textLength()));
            }
            layout.endLayout();
        }
        return lines;
    }

    RowLines layOut(const RowTexts& row) const
    {
        RowLines laidOut;
        const std::vector<TextElement>& texts = content_.detail.texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const QString text = texts[i].source == TextSource::Field && i < row.size() ? row[i] : textOf(texts[i]);
            laidOut.lines.push_back(texts[i].stretches ? wrap(texts[i], text) : QStringList{text});
            laidOut.lineHeights.push_back(lineHeight(texts[i].font));
            laidOut.count = std::max(laidOut.count, int(laidOut.lines.back().size()));
        }
        return laidOut;
    }

    // Height of the row's lines [from, from + count); the first part of a row is
    // at least as high as the band.
    double sliceHeight(const RowLines& row, int from, int count) const
    {
        double height = from == 0 ? content_.detail.height : 0;
        const std::vector<TextElement>& texts = content_.detail.texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const int shown = std::clamp(int(row.lines[i].size()) - from, 0, count);
            if (shown > 0)
                height = std::max(height, texts[i].top + shown * row.lineHeights[i]);
        }
        return height;
    }

    int linesFitting(const RowLines& row, int from, double room) const
    {
        int count = 0;
        while (from + count < row.count && sliceHeight(row, from, count + 1) <= room)
            ++count;
        return count;
    }

    void placeRow(const RowLines& row)
    {
        const double pageRoom = footerTop_ - content_.header.height;
        for (int from = 0;;) {
            const int remaining = row.count - from;
            const double height = sliceHeight(row, from, remaining);
            if (height <= footerTop_ - y_) {
                paintSlice(row, from, remaining);
                y_ += height;
                return;
            }
            const bool pageHasRows = y_ > content_.header.height;
            if (pageHasRows && height <= pageRoom) {
                nextPage();
                continue;
            }
            int fitting = linesFitting(row, from, footerTop_ - y_);
            if (fitting == 0 && pageHasRows) {
                nextPage();
                continue;
            }
            // A line taller than a whole page still prints, cut at the footer.
            fitting = std::max(fitting, 1);
            paintSlice(row, from, fitting);
            from += fitting;
            nextPage();
        }
    }

    void paintSlice(const RowLines& row, int from, int count)
    {
        const std::vector<TextElement>& texts = content_.detail.texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const QStringList& lines = row.lines[i];
            for (int line = from; line < from + count && line < lines.size(); ++line)
                paintText(texts[i], lines[line], y_ + texts[i].top + (line - from) * row.lineHeights[i]);
        }
    }

    void paintBand(const Band& band, double top)
    {
        for (const LineElement& line : band.lines) {
            painter_.setPen(QPen(Qt::black, line.weight * device_.logicalDpiY() / pointsPerInch));
            painter_.drawLine(QPointF(x(line.left), y(top + line.top)),
                              QPointF(x(line.left + line.width), y(top + line.top)));
        }
        for (const TextElement& text : band.texts)
            paintText(text, textOf(text), top + text.top);
    }

    void paintText(const TextElement& element, const QString& text, double top)
    {
        if (text.isEmpty())
            return;
        painter_.setPen(Qt::black);
        painter_.setFont(element.font);
        const QRectF box(x(element.left), y(top), x(element.width), y(lineHeight(element.font)));
        painter_.drawText(box, int(element.alignment | Qt::AlignTop | Qt::TextSingleLine), text);
    }

    void nextPage()
    {
        paintBand(content_.footer, footerTop_);
        if (!device_.newPage())
            throw std::runtime_error("The report's device refused a new page");
        ++page_;
        paintBand(content_.header, 0);
        y_ = content_.header.height;
    }

    const PageContent& content_;
    QPainter& painter_;
    QPagedPaintDevice& device_;
    const double footerTop_;  // mm from the top margin
    double y_ = 0;            // where the next row goes, mm from the top margin
    int page_ = 1;
};

}  // namespace

int paintPages(const PageContent& content, QPainter& painter, QPagedPaintDevice& device)
{
    return PagePainter(content, painter, device).run();
}

}  // namespace report
