#include "ticker/CyclicSwitchPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

QPixmap cyclicSwitchPicture(bool down, int side)
{
    side = qMax(side, 8);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal pen = qMax<qreal>(1.5, side / 9.0);
    const qreal margin = pen * 1.5;
    const QRectF ring(margin, margin, side - 2 * margin, side - 2 * margin);

    // An open ring from 60 degrees round to 360 (counter-clockwise, Qt's sense), its head at
    // the open end pointing on round the circle.
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), pen, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(ring, 60 * 16, 300 * 16);

    const QPointF centre = ring.center();
    const qreal r = ring.width() / 2;
    const qreal end = qDegreesToRadians(0.0); // the arc ends at 360 = 0 degrees
    const QPointF tip(centre.x() + r * qCos(end), centre.y() - r * qSin(end));
    const qreal head = pen * 2.2;
    QPainterPath arrow;
    // Tangent at the end of a counter-clockwise arc at 0 degrees points straight up.
    arrow.moveTo(tip.x() - head, tip.y());
    arrow.lineTo(tip.x() + head, tip.y());
    arrow.lineTo(tip.x(), tip.y() - head * 1.3);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x10, 0x10));
    p.drawPath(arrow);

    if (down) {
        p.setPen(QPen(QColor(0xE0, 0x00, 0x00), pen * 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(margin, margin), QPointF(side - margin, side - margin));
        p.drawLine(QPointF(side - margin, margin), QPointF(margin, side - margin));
    }
    return pixmap;
}
