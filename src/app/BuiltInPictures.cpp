/*
 * Paints small pictures with QPainter at fixed pixel sizes, reading no image files. The QImage
 * functions paint straight onto an image of their own, while the QPixmap functions hand a lambda
 * to glyph, which prepares the surface and runs it once. Nothing is kept between calls, so each
 * call paints afresh. QPixmap needs a QGuiApplication, so the glyph functions can be called only
 * once one exists.
 */
#include "app/BuiltInPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace BuiltInPictures {

namespace {

// A new pixmap holds undefined pixels, so it is cleared first, and whatever draw leaves bare stays
// transparent. The size is passed on so that shapes can be given as fractions of it.
QPixmap glyph(int size, const std::function<void(QPainter &, int)> &draw)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    return pm;
}

} // namespace

QImage background()
{
    QImage img(414, 265, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient floor(0, 0, 0, img.height());
    floor.setColorAt(0, QColor(0xD9, 0x8E, 0x3F));
    floor.setColorAt(1, QColor(0xB5, 0x6B, 0x25));
    // This fill covers every pixel, which a new QImage leaves undefined, so no separate clearing
    // is needed.
    p.fillRect(img.rect(), floor);
    // The court seen from above: side lines, centre line and the two attack lines.
    const QRect court = img.rect().adjusted(18, 14, -18, -14);
    p.setPen(QPen(QColor(0xF5, 0xF0, 0xE6), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(court);
    const int mid = court.center().x();
    p.drawLine(mid, court.top(), mid, court.bottom());
    // A sixth of the court is a third of each half: 378 / 6 = 63, which puts the attack lines at x
    // = 143 and 269 around the middle at 206.
    const int attack = court.width() / 6;
    p.setPen(QPen(QColor(0xF5, 0xF0, 0xE6), 2));
    p.drawLine(mid - attack, court.top(), mid - attack, court.bottom());
    p.drawLine(mid + attack, court.top(), mid + attack, court.bottom());
    // The net.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1, Qt::DotLine));
    // The two lines stand at x = 204 and 208 and run 8 pixels past the court at either end, from y
    // = 6 to 258.
    p.drawLine(mid - 2, court.top() - 8, mid - 2, court.bottom() + 8);
    p.drawLine(mid + 2, court.top() - 8, mid + 2, court.bottom() + 8);
    return img;
}

QImage noLogo()
{
    QImage img(115, 130, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shield(12, 10, 91, 110);
    QPainterPath path;
    path.moveTo(shield.left(), shield.top());
    path.lineTo(shield.right(), shield.top());
    path.lineTo(shield.right(), shield.top() + shield.height() * 0.55);
    // The straight sides end at y = 70.5 (10 + 110 * 0.55); two mirrored curves then meet in the
    // tip at x = 57.5, y = 120.
    path.quadTo(shield.right(), shield.bottom() - 10, shield.center().x(), shield.bottom());
    path.quadTo(shield.left(), shield.bottom() - 10, shield.left(), shield.top() + shield.height() * 0.55);
    path.closeSubpath();
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 3));
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    p.drawPath(path);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x70, 0x70, 0x70));
    // Taking 20 off the bottom lifts the text's centre from y = 65 to 55, away from the narrowing
    // tip.
    p.drawText(shield.adjusted(0, 0, 0, -20), Qt::AlignCenter, QStringLiteral("NO\nLOGO"));
    return img;
}

QImage makerLogo()
{
    QImage img(80, 18, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x10, 0x30, 0x80));
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Quorvane"));
    return img;
}

QPixmap helpGlyph()
{
    return glyph(24, [](QPainter &p, int s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x50, 0xC0));
        p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
        QFont f(QStringLiteral("Arial"));
        // Multiplying first matters in whole numbers: 24 * 2 / 3 = 16, while 2 / 3 alone would be
        // 0.
        f.setPixelSize(s * 2 / 3);
        f.setBold(true);
        p.setFont(f);
        // The disc was painted without a pen, and text drawn with no pen would not appear.
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
    });
}

QPixmap settingsGlyph()
{
    return glyph(24, [](QPainter &p, int s) {
        const QPointF c(s / 2.0, s / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x50, 0x50, 0x50));
        for (int i = 0; i < 8; ++i) {
            // Save and restore keep each tooth's shift and turn from adding to the next one's.
            p.save();
            p.translate(c);
            p.rotate(i * 45.0);
            // For size 24 a tooth reaches from 11 down to 5 pixels from the centre; the disc of
            // radius 7.68 painted next hides the inner ends.
            p.drawRect(QRectF(-2, -s / 2.0 + 1, 4, 6));
            p.restore();
        }
        p.drawEllipse(c, s * 0.32, s * 0.32);
        p.setBrush(QColor(0xD0, 0xD0, 0xD0));
        p.drawEllipse(c, s * 0.13, s * 0.13);
    });
}

QPixmap fontGlyph()
{
    return glyph(24, [](QPainter &p, int s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x80, 0x20));
        p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), 4, 4);
        QFont f(QStringLiteral("Times New Roman"));
        f.setPixelSize(s * 3 / 4);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, QStringLiteral("A"));
    });
}

QPixmap soundGlyph()
{
    return glyph(18, [](QPainter &p, int s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x20, 0x20));
        QPolygonF speaker;
        speaker << QPointF(2, s * 0.35) << QPointF(6, s * 0.35) << QPointF(11, s * 0.1)
                << QPointF(11, s * 0.9) << QPointF(6, s * 0.65) << QPointF(2, s * 0.65);
        p.drawPolygon(speaker);
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.5));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree from three o'clock, so this spans -60 to
        // +60 degrees and bulges to the right, away from the speaker.
        p.drawArc(QRectF(8, s * 0.25, 7, s * 0.5), -60 * 16, 120 * 16);
        p.drawArc(QRectF(8, s * 0.1, 10, s * 0.8), -60 * 16, 120 * 16);
    });
}

QPixmap swapGlyph()
{
    return glyph(18, [](QPainter &p, int s) {
        p.setPen(QPen(QColor(0x10, 0x10, 0x90), 2));
        p.drawLine(QPointF(2, s * 0.33), QPointF(s - 3, s * 0.33));
        // Each arrowhead is a single stroke on the outer side: above the upper line here, below
        // the lower line at the other end.
        p.drawLine(QPointF(s - 3, s * 0.33), QPointF(s - 7, s * 0.13));
        p.drawLine(QPointF(3, s * 0.67), QPointF(s - 2, s * 0.67));
        p.drawLine(QPointF(3, s * 0.67), QPointF(7, s * 0.87));
    });
}

} // namespace BuiltInPictures
