// The error form's pictures: a white card with a navy side band and a red
// warning sign, drawn with antialiasing so they stay clean at any scale.
#include "errors/error_pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor navy(0x1f, 0x3a, 0x68);
const QColor warningRed(0xc6, 0x28, 0x28);

}  // namespace

QPixmap errorFormBackground()
{
    QPixmap picture(479, 209);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient side(0, 0, 0, 209);
    side.setColorAt(0, navy.lighter(135));
    side.setColorAt(1, navy);
    painter.fillRect(QRectF(0, 0, 146, 209), side);

    // A large, faint exclamation mark on the band.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawRoundedRect(QRectF(62, 40, 22, 86), 11, 11);
    painter.drawEllipse(QRectF(61, 140, 24, 24));

    painter.setPen(navy);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(18);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(228, 24, 240, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Mensagem"));

    painter.setPen(QPen(QColor(0xd0, 0xd7, 0xe2), 1));
    painter.drawLine(QPointF(159, 66.5), QPointF(464, 66.5));
    painter.drawLine(QPointF(159, 163.5), QPointF(464, 163.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, 478, 208));
    return picture;
}

QPixmap errorFormIcon()
{
    QPixmap picture(48, 49);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath triangle;
    triangle.moveTo(24, 3);
    triangle.lineTo(46, 44);
    triangle.lineTo(2, 44);
    triangle.closeSubpath();
    painter.setPen(QPen(warningRed.darker(120), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(warningRed);
    painter.drawPath(triangle);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(21.5, 15, 5, 17), 2.5, 2.5);
    painter.drawEllipse(QRectF(21.5, 35, 5, 5));
    return picture;
}
