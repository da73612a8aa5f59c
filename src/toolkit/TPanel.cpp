#include "toolkit/TPanel.h"

#include "toolkit/DockLayout.h"

#include <QPainter>
#include <algorithm>

namespace {

// One bevel frame of `width` rings; returns the rectangle inside it.
QRect drawBevel(QPainter &painter, QRect r, TBevelCut cut, int width)
{
    if (cut == bvNone)
        return r;
    const QColor light = toQColor(clBtnHighlight), dark = toQColor(clBtnShadow);
    const QColor topLeft = cut == bvRaised ? light : dark;
    const QColor bottomRight = cut == bvRaised ? dark : light;
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
    return r;
}

} // namespace

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    // Every pixel is painted (colour, then bevels): what lies behind need not be painted
    // first, and the panel's container leaves out the area the panel covers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    DockLayout::setWindowed(this, true);
    DockLayout::of(this);
}

TColor TPanel::color() const
{
    return m_ownColor ? m_color : fromQColor(palette().color(QPalette::Window));
}

void TPanel::setColor(TColor value)
{
    if (m_ownColor && m_color == value)
        return;
    m_color = value;
    m_ownColor = true;
    // Children without a colour of their own inherit the palette's window colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(value));
    setPalette(pal);
    update();
}

int TPanel::borderWidth() const { return DockLayout::borderWidth(this); }

void TPanel::setBorderWidth(int value)
{
    if (value == borderWidth())
        return;
    DockLayout::setBorderWidth(this, value);
    update();
}

void TPanel::setBevelOuter(TBevelCut value)
{
    if (m_bevelOuter == value)
        return;
    m_bevelOuter = value;
    updateInset();
}

void TPanel::setBevelInner(TBevelCut value)
{
    if (m_bevelInner == value)
        return;
    m_bevelInner = value;
    updateInset();
}

void TPanel::setBevelWidth(int value)
{
    value = std::max(1, value);
    if (m_bevelWidth == value)
        return;
    m_bevelWidth = value;
    updateInset();
}

void TPanel::setFontColor(TColor value)
{
    if (m_fontColor == value)
        return;
    m_fontColor = value;
    update();
}

void TPanel::updateInset()
{
    const int frames = (m_bevelOuter != bvNone ? 1 : 0) + (m_bevelInner != bvNone ? 1 : 0);
    DockLayout::setBevelWidth(this, frames * m_bevelWidth);
    update();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect r = rect();
    painter.fillRect(r, toQColor(color()));
    r = drawBevel(painter, r, m_bevelOuter, m_bevelWidth);
    // The border width lies between the two bevels.
    r.adjust(borderWidth(), borderWidth(), -borderWidth(), -borderWidth());
    drawBevel(painter, r, m_bevelInner, m_bevelWidth);
}
