#include "controls/Frame3D.h"

#include <QPainter>
#include <algorithm>

void drawFrame3D(QPainter &painter, QRect &rect, const QColor &topColor, const QColor &bottomColor,
                 int width)
{
    if (width <= 0)
        return;
    // Inclusive edges of the current ring.
    int left = rect.x();
    int top = rect.y();
    int right = rect.x() + rect.width() - 1;
    int bottom = rect.y() + rect.height() - 1;
    // Rings past the middle enclose no pixel. Shrinking by one more than that leaves the
    // rectangle just as empty, and keeps a huge width from looping for ages or overflowing.
    const int rings = std::min(width, std::max(1, std::max(rect.width(), rect.height()) / 2 + 1));
    for (int ring = 0; ring < rings; ++ring) {
        if (left <= right && top <= bottom) {
            painter.fillRect(QRect(left, top, 1, bottom - top + 1), topColor);
            painter.fillRect(QRect(left, top, right - left, 1), topColor);
            painter.fillRect(QRect(right, top, 1, bottom - top + 1), bottomColor);
            painter.fillRect(QRect(left, bottom, right - left + 1, 1), bottomColor);
        }
        ++left;
        ++top;
        --right;
        --bottom;
    }
    rect = QRect(left, top, right + 1 - left, bottom + 1 - top);
}
