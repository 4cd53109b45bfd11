// ElidingLabel: plain text laid out in the label's room, "…" where it ends short.
#include "platform/grid/eliding_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace grid {

QString plainTextToolTip(const QString& text)
{
    // A tooltip guesses rich text from the markup it sees; escaped text inside a
    // paragraph of our own always reads as written.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QRect ElidingLabel::textRect() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

ElidingLabel::Shown ElidingLabel::layOut() const
{
    const QString full = text();
    const QFontMetrics metrics = fontMetrics();
    const int width = textRect().width();
    const int lineCount = wordWrap() ? std::max(1, textRect().height() / std::max(1, metrics.lineSpacing())) : 1;
    if (!wordWrap() || lineCount == 1) {
        const QString line = metrics.elidedText(full, Qt::ElideRight, width);
        return {{line}, line != full};
    }
    Shown shown;
    QTextLayout layout(full, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (shown.lines.size() + 1 == lineCount) {
            const QString rest = full.mid(line.textStart());
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
            shown.lines << elided;
            shown.elided = elided != rest;
            break;
        }
        shown.lines << full.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown;
}

bool ElidingLabel::isElided() const
{
    return layOut().elided;
}

QSize ElidingLabel::minimumSizeHint() const
{
    const QSize full = QLabel::minimumSizeHint();
    const int m = 2 * margin() + contentsMargins().left() + contentsMargins().right();
    return {std::min(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("W…")) + m), full.height()};
}

bool ElidingLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (isElided())
            QToolTip::showText(help->globalPos(), plainTextToolTip(text()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const Qt::Alignment flags = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, textRect(), int(flags), palette(), isEnabled(), layOut().lines.join(u'\n'),
                          foregroundRole());
}

}  // namespace grid
