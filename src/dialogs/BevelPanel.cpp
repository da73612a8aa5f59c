/*
 * Draws the nested frame by hand as one-pixel rings, shrinking a single rectangle as it goes, so
 * the inner bevel starts exactly where the outer one stopped.
 */
#include "dialogs/BevelPanel.h"

#include "platform/Colors.h"

#include <QPainter>

BevelPanel::BevelPanel(int bevelWidth, QWidget *parent)
    : QFrame(parent)
    , m_bevelWidth(bevelWidth)
{
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor shadow = toQColor(clBtnShadow);
    const QColor light = toQColor(clBtnHighlight);
    QRect r = rect();
    for (int bevel = 0; bevel < 2; ++bevel) {
        // The size test ends the rings once the rectangle is at most one pixel wide or high, so a
        // tiny panel gets no inverted lines.
        for (int i = 0; i < m_bevelWidth && r.width() > 1 && r.height() > 1; ++i) {
            p.setPen(shadow);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(light);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            r.adjust(1, 1, -1, -1);
        }
    }
}
