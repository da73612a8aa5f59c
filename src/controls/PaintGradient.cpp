/*
 * Steps across the rectangle one pixel at a time, filling each strip with a solid colour blended
 * in integer arithmetic.
 */
#include "controls/PaintGradient.h"

#include <QPainter>

void paintGradient(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to,
                   Qt::Orientation orientation)
{
    const bool horizontal = orientation == Qt::Horizontal;
    const int n = (horizontal ? rect.width() : rect.height()) - 1;
    // Also keeps the division by n in mix away from zero.
    if (n <= 0 || (horizontal ? rect.height() : rect.width()) <= 0)
        return;
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // The weights add up to n, so channels stay within 0..255: 0 to 255 with n = 2 gives 0, 127,
    // 255.
    const auto mix = [n](int first, int last, int i) { return ((n - i) * first + i * last) / n; };
    for (int i = 0; i <= n; ++i) {
        const QColor color(mix(a.red(), b.red(), i), mix(a.green(), b.green(), i),
                           mix(a.blue(), b.blue(), i));
        if (horizontal)
            painter.fillRect(QRect(rect.x() + i, rect.y(), 1, rect.height()), color);
        else
            painter.fillRect(QRect(rect.x(), rect.y() + i, rect.width(), 1), color);
    }
}
