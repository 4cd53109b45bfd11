// Page layout of a banded report: header on top, rows below, the summary after
// them, footer at the bottom; every text fitted to its width, and every width
// kept inside the printable area.
#include "platform/report/page_painter.h"

#include "platform/format/number_format.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace report {
namespace {

constexpr double mmPerInch = 25.4;
constexpr double pointsPerInch = 72;
// How far a text that does not fit its width may shrink before it wraps at
// words, and how far a text without blanks (a number) may shrink before it
// breaks anywhere.
constexpr double shrunkScale = 0.75;
constexpr double smallestScale = 0.6;
constexpr double shrinkStep = 0.25;  // points

// A text as it prints: its font and its lines.
struct FittedText {
    QFont font;
    QStringList lines;
    double lineHeight = 0;  // mm
};

// One band's texts laid out for one row (or once, for the other bands).
struct BandLines {
    std::vector<FittedText> texts;  // per text element of the band
    int count = 1;                  // lines of the longest text, at least 1
};

// A band whose texts and lines end at the printable width at the latest.
Band withinWidth(Band band, double printableWidth)
{
    for (TextElement& text : band.texts)
        text.width = std::clamp(printableWidth - text.left, 0.0, text.width);
    for (LineElement& line : band.lines)
        line.width = std::clamp(printableWidth - line.left, 0.0, line.width);
    return band;
}

// Where the texts and lines of a header or footer go once its texts are laid
// out: a text that takes more lines than one pushes down whatever lies below
// its first line, and the band grows by as much.
struct BandPlacement {
    std::vector<double> textTops;
    std::vector<double> lineTops;
    double height = 0;
};

QString withoutTrailingSpaces(QString line)
{
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

class PagePainter {
public:
    PagePainter(const PageContent& content, QPainter* painter, QPagedPaintDevice& device, int pages)
        : content_(content), painter_(painter), device_(device), pages_(pages),
          header_(withinWidth(content.header, printableWidth())),
          detail_(withinWidth(content.detail, printableWidth())),
          footer_(withinWidth(content.footer, printableWidth())),
          summary_(withinWidth(content.summary, printableWidth())),
          headerHeight_(place(header_, layOut(header_, {})).height),
          footerTop_(device.height() * mmPerInch / device.logicalDpiY() - place(footer_, layOut(footer_, {})).height)
    {}

    int run()
    {
        paintBand(header_, 0);
        y_ = headerHeight_;
        for (const RowTexts& row : content_.rows)
            placeRows(detail_, layOut(detail_, row));
        if (!summary_.texts.empty())
            placeRows(summary_, layOut(summary_, {}));
        paintBand(footer_, footerTop_);
        return page_;
    }

private:
    double x(double mm) const { return mm * device_.logicalDpiX() / mmPerInch; }
    double printableWidth() const { return device_.width() * mmPerInch / device_.logicalDpiX(); }
    double y(double mm) const { return mm * device_.logicalDpiY() / mmPerInch; }

    double lineHeight(const QFont& font) const
    {
        return QFontMetricsF(font, &device_).lineSpacing() * mmPerInch / device_.logicalDpiY();
    }

    bool fits(const QFont& font, const QString& text, double widthMm) const
    {
        return QFontMetricsF(font, &device_).horizontalAdvance(text) <= x(widthMm);
    }

    QString textOf(const TextElement& element) const
    {
        switch (element.source) {
        case TextSource::Caption: return element.text;
        case TextSource::PageNumber:
            return element.text.isEmpty() ? QString::number(page_) : element.text.arg(page_).arg(pages_);
        case TextSource::IssueDate: return content_.issueDate;
        case TextSource::RowCount: return format::formatFloat(element.text, double(content_.rows.size()));
        case TextSource::Field: break;
        }
        return {};
    }

    // Line breaks of the text are kept, empty lines included. `anywhere` breaks
    // words too; otherwise a word wider than the text stays whole on its line.
    QStringList wrap(const QFont& font, double widthMm, const QString& text, bool anywhere) const
    {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        QTextOption option;
        option.setWrapMode(anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
        QStringList lines;
        for (const QString& paragraph : text.split(lineBreak)) {
            if (paragraph.isEmpty()) {
                lines << QString();
                continue;
            }
            QTextLayout layout(paragraph, font, &device_);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(x(widthMm));
                lines << withoutTrailingSpaces(paragraph.mid(line.textStart(), line.textLength()));
            }
            layout.endLayout();
        }
        return lines;
    }

    FittedText fitted(const QFont& font, QStringList lines) const
    {
        return {font, std::move(lines), lineHeight(font)};
    }

    // The element's font shrunk in steps until `text` fits the width on one
    // line, down to `scale` of its size; none when even that is too wide.
    std::optional<QFont> shrunk(const TextElement& element, const QString& text, double scale) const
    {
        QFont smaller = element.font;
        const double points = element.font.pointSizeF();
        for (double size = points - shrinkStep; size >= points * scale - 1e-9; size -= shrinkStep) {
            smaller.setPointSizeF(size);
            if (fits(smaller, text, element.width))
                return smaller;
        }
        return std::nullopt;
    }

    // One line in the element's font; else one line a little smaller; else the
    // lines of its words; else one line smaller still (a long number); else
    // broken anywhere, a little smaller.
    FittedText fit(const TextElement& element, const QString& text) const
    {
        const QFont& font = element.font;
        if (element.stretches)
            return fitted(font, wrap(font, element.width, text, true));
        const bool oneLine = !text.contains(u'\n') && !text.contains(u'\r');
        if (oneLine && fits(font, text, element.width))
            return fitted(font, {text});
        if (oneLine) {
            if (const std::optional<QFont> smaller = shrunk(element, text, shrunkScale))
                return fitted(*smaller, {text});
        }
        const QStringList words = wrap(font, element.width, text, false);
        if (std::all_of(words.begin(), words.end(),
                        [&](const QString& line) { return fits(font, line, element.width); }))
            return fitted(font, words);
        if (oneLine) {
            if (const std::optional<QFont> smallest = shrunk(element, text, smallestScale))
                return fitted(*smallest, {text});
        }
        QFont smaller = font;
        smaller.setPointSizeF(font.pointSizeF() * shrunkScale);
        return fitted(smaller, wrap(smaller, element.width, text, true));
    }

    BandLines layOut(const Band& band, const RowTexts& row) const
    {
        BandLines laidOut;
        for (std::size_t i = 0; i < band.texts.size(); ++i) {
            const TextElement& element = band.texts[i];
            const QString text = element.source == TextSource::Field && i < row.size() ? row[i] : textOf(element);
            laidOut.texts.push_back(fit(element, text));
            laidOut.count = std::max(laidOut.count, int(laidOut.texts.back().lines.size()));
        }
        return laidOut;
    }

    BandPlacement place(const Band& band, const BandLines& laidOut) const
    {
        // What each text adds below its first line, and how far it is pushed.
        std::vector<double> added(band.texts.size());
        BandPlacement placement{std::vector<double>(band.texts.size()), std::vector<double>(band.lines.size()),
                                band.height};
        std::vector<std::size_t> byTop(band.texts.size());
        for (std::size_t i = 0; i < byTop.size(); ++i) {
            const FittedText& text = laidOut.texts[i];
            added[i] = std::max(0.0, (int(text.lines.size()) - 1) * text.lineHeight);
            byTop[i] = i;
        }
        std::stable_sort(byTop.begin(), byTop.end(),
                         [&](std::size_t a, std::size_t b) { return band.texts[a].top < band.texts[b].top; });
        // How far something at `top` (mm within the band) moves down.
        const auto pushAt = [&](double top) {
            constexpr double touching = 0.01;  // mm
            double push = 0;
            for (std::size_t i : byTop) {
                const TextElement& element = band.texts[i];
                const double firstLineEnd = element.top + laidOut.texts[i].lineHeight;
                if (firstLineEnd <= top + touching)
                    push = std::max(push, placement.textTops[i] - element.top + added[i]);
            }
            return push;
        };
        for (std::size_t i : byTop) {
            placement.textTops[i] = band.texts[i].top + pushAt(band.texts[i].top);
            placement.height = std::max(placement.height, band.height + placement.textTops[i] - band.texts[i].top +
                                                              added[i]);
        }
        for (std::size_t i = 0; i < band.lines.size(); ++i)
            placement.lineTops[i] = band.lines[i].top + pushAt(band.lines[i].top);
        return placement;
    }

    // Height of the lines [from, from + count); the first part is at least as
    // high as the band.
    double sliceHeight(const Band& band, const BandLines& laidOut, int from, int count) const
    {
        double height = from == 0 ? band.height : 0;
        for (std::size_t i = 0; i < band.texts.size(); ++i) {
            const FittedText& text = laidOut.texts[i];
            const int shown = std::clamp(int(text.lines.size()) - from, 0, count);
            if (shown > 0)
                height = std::max(height, band.texts[i].top + shown * text.lineHeight);
        }
        return height;
    }

    int linesFitting(const Band& band, const BandLines& laidOut, int from, double room) const
    {
        int count = 0;
        while (from + count < laidOut.count && sliceHeight(band, laidOut, from, count + 1) <= room)
            ++count;
        return count;
    }

    // Places a detail row or the summary below what is on the page, going on to
    // the next page where it does not fit.
    void placeRows(const Band& band, const BandLines& laidOut)
    {
        const double pageRoom = footerTop_ - headerHeight_;
        for (int from = 0;;) {
            const int remaining = laidOut.count - from;
            const double height = sliceHeight(band, laidOut, from, remaining);
            if (height <= footerTop_ - y_) {
                paintSlice(band, laidOut, from, remaining);
                y_ += height;
                return;
            }
            const bool pageHasRows = y_ > headerHeight_;
            if (pageHasRows && height <= pageRoom) {
                nextPage();
                continue;
            }
            int fitting = linesFitting(band, laidOut, from, footerTop_ - y_);
            if (fitting == 0 && pageHasRows) {
                nextPage();
                continue;
            }
            // A line taller than a whole page still prints, cut at the footer.
            fitting = std::max(fitting, 1);
            paintSlice(band, laidOut, from, fitting);
            from += fitting;
            nextPage();
        }
    }

    void paintSlice(const Band& band, const BandLines& laidOut, int from, int count)
    {
        for (std::size_t i = 0; i < band.texts.size(); ++i) {
            const FittedText& text = laidOut.texts[i];
            for (int line = from; line < from + count && line < text.lines.size(); ++line)
                paintLine(band.texts[i], text.font, text.lines[line],
                          y_ + band.texts[i].top + (line - from) * text.lineHeight);
        }
    }

    void paintBand(const Band& band, double top)
    {
        if (!painter_)
            return;
        const BandLines laidOut = layOut(band, {});
        const BandPlacement placement = place(band, laidOut);
        for (std::size_t i = 0; i < band.lines.size(); ++i) {
            const LineElement& line = band.lines[i];
            const double lineTop = top + placement.lineTops[i];
            painter_->setPen(QPen(Qt::black, line.weight * device_.logicalDpiY() / pointsPerInch));
            painter_->drawLine(QPointF(x(line.left), y(lineTop)), QPointF(x(line.left + line.width), y(lineTop)));
        }
        for (std::size_t i = 0; i < band.texts.size(); ++i) {
            const FittedText& text = laidOut.texts[i];
            for (int line = 0; line < text.lines.size(); ++line)
                paintLine(band.texts[i], text.font, text.lines[line],
                          top + placement.textTops[i] + line * text.lineHeight);
        }
    }

    void paintLine(const TextElement& element, const QFont& font, const QString& text, double top)
    {
        if (!painter_ || text.isEmpty())
            return;
        painter_->setPen(Qt::black);
        painter_->setFont(font);
        const QRectF box(x(element.left), y(top), x(element.width), y(lineHeight(font)));
        // The text was fitted to the width; a rounding pixel must not cut a glyph.
        painter_->drawText(box, int(element.alignment | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), text);
    }

    void nextPage()
    {
        paintBand(footer_, footerTop_);
        if (painter_ && !device_.newPage())
            throw std::runtime_error("The report's device refused a new page");
        ++page_;
        paintBand(header_, 0);
        y_ = headerHeight_;
    }

    const PageContent& content_;
    QPainter* const painter_;  // none: lay out only, to count the pages
    QPagedPaintDevice& device_;
    const int pages_;
    double y_ = 0;  // where the next row goes, mm from the top margin
    int page_ = 1;
    const Band header_;
    const Band detail_;
    const Band footer_;
    const Band summary_;
    const double headerHeight_;  // mm, with what its texts pushed down
    const double footerTop_;     // mm from the top margin
};

}  // namespace

int paintPages(const PageContent& content, QPainter& painter, QPagedPaintDevice& device)
{
    const int pages = PagePainter(content, nullptr, device, 0).run();
    return PagePainter(content, &painter, device, pages).run();
}

}  // namespace report
