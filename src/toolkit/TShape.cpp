#include "toolkit/TShape.h"

#include <QPainter>
#include <algorithm>

TShape::TShape(QWidget *parent)
    : QWidget(parent)
{
    resize(65, 65);
}

void TShape::setPenColor(TColor value)
{
    if (m_penColor != value) {
        m_penColor = value;
        update();
    }
}

void TShape::setBrushColor(TColor value)
{
    if (m_brushColor != value) {
        m_brushColor = value;
        update();
    }
}

QRect TShape::circleRect() const
{
    const int d = std::min(width(), height());
    return QRect((width() - d) / 2, (height() - d) / 2, d, d);
}

void TShape::paintEvent(QPaintEvent *)
{
    const QRect box = circleRect();
    if (box.isEmpty())
        return;
    QPainter painter(this);
    QPen pen(toQColor(m_penColor));
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(toQColor(m_brushColor));
    // Aliased, like the classic one-pixel outline; the pen's ring covers the box's last
    // column and row, so the rectangle is one smaller.
    painter.drawEllipse(box.adjusted(0, 0, -1, -1));
}
