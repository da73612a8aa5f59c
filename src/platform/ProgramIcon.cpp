#include "platform/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Drawn in a 256-unit square and scaled, so every size shows the same ball.
void paintBall(QPainter &p, int size)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    // Small sizes get a thicker outline so the ball keeps its edge.
    const qreal outline = size <= 16 ? 20.0 : size <= 32 ? 12.0 : 8.0;
    const QRectF ball(outline / 2 + 4, outline / 2 + 4, 248 - outline, 248 - outline);
    const QColor blue(0x1E, 0x50, 0xC8);
    const QColor yellow(0xFF, 0xD2, 0x00);

    QPainterPath clip;
    clip.addEllipse(ball);
    p.save();
    p.setClipPath(clip);
    p.fillRect(ball, Qt::white);

    // Three curved bands, each a piece of a ring whose centre lies outside the ball, so
    // that they sweep through the middle like the seams of a volleyball.
    const QPointF c = ball.center();
    const qreal r = ball.width() / 2;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 120.0);
        const QPointF ringCentre(0, -1.45 * r);
        QPainterPath band;
        band.addEllipse(ringCentre, 1.75 * r, 1.75 * r);
        QPainterPath inner;
        inner.addEllipse(ringCentre, 1.3 * r, 1.3 * r);
        p.setBrush(i == 1 ? blue : yellow);
        p.drawPath(band.subtracted(inner));
        p.restore();
    }
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(blue.darker(140), outline));
    p.drawEllipse(ball);
}

} // namespace

QPixmap programIconPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintBall(painter, size);
    return pixmap;
}

QIcon programIcon()
{
    // Built on each call: a static pixmap would outlive the application object.
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addPixmap(programIconPixmap(size));
    return icon;
}
