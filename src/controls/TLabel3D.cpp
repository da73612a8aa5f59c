#include "controls/TLabel3D.h"

#include "controls/Frame3D.h"
#include "controls/PaintGradient.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// Offsets of the shadow directions, bit 0 first, in units of ShadowSize.
constexpr std::array<QPoint, 8> kShadowDirections = {
    QPoint(1, 1), QPoint(-1, 1), QPoint(-1, -1), QPoint(1, -1),
    QPoint(1, 0), QPoint(0, 1),  QPoint(-1, 0),  QPoint(0, -1),
};

int horizontalFlag(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    case taLeftJustify: break;
    }
    return Qt::AlignLeft;
}

} // namespace

TLabel3D::TLabel3D(QWidget *parent)
    : QLabel(parent)
{
    // The base label's size; the label never sizes itself to its text.
    resize(65, 17);
    setTextFormat(Qt::PlainText);
    updateOpaque();
}

void TLabel3D::updateOpaque()
{
    // A plain label fills its whole rectangle with its colour before the text: its
    // container need not paint what lies behind it. A transparent or gradient label, or
    // one with a border, may leave pixels of the container showing.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_transparent && !m_fillGradient && m_borderStyle == lbNone);
}

template <typename T> void TLabel3D::change(T &field, T value)
{
    if (field == value)
        return;
    field = value;
    requestRepaint();
}

void TLabel3D::requestRepaint()
{
    updateOpaque();
    ++m_repaintRequests;
    update();
}

void TLabel3D::setFirstColor(TColor value) { change(m_firstColor, value); }
void TLabel3D::setLastColor(TColor value) { change(m_lastColor, value); }
void TLabel3D::setFillGradient(bool value) { change(m_fillGradient, value); }
void TLabel3D::setGradientOrientation(TGradientOrientation value) { change(m_gradientOrientation, value); }
void TLabel3D::setHighLightColor(TColor value) { change(m_highLightColor, value); }
void TLabel3D::setShadowColor(TColor value) { change(m_shadowColor, value); }
void TLabel3D::setBevel(TLabel3DBevel value) { change(m_bevel, value); }
void TLabel3D::setShadowSize(std::uint8_t value) { change(m_shadowSize, value); }
void TLabel3D::setBorderColor(TColor value) { change(m_borderColor, value); }
void TLabel3D::setBorderWidth(int value) { change(m_borderWidth, value); }
void TLabel3D::setBorderStyle(TLabel3DBorderStyle value) { change(m_borderStyle, value); }
void TLabel3D::setShadowNapr(int value) { change(m_shadowNapr, value); }

void TLabel3D::setCaption(const QString &caption)
{
    if (text() == caption)
        return;
    setText(caption);
    requestRepaint();
    emit captionChanged(caption);
}

void TLabel3D::setFontColor(TColor value) { change(m_fontColor, value); }
void TLabel3D::setTransparent(bool value) { change(m_transparent, value); }
void TLabel3D::setTextAlignment(TAlignment value) { change(m_alignment, value); }
void TLabel3D::setTextLayout(TTextLayout value) { change(m_layout, value); }
void TLabel3D::setShowAccelChar(bool value) { change(m_showAccelChar, value); }

// Without a colour of its own the label shows its container's background. Qt hands a
// palette set on a container down to every child that sets none, so the parent's Window
// colour is that of the nearest container that has one.
TColor TLabel3D::color() const
{
    if (m_ownColor || !parentWidget())
        return m_color;
    return fromQColor(parentWidget()->palette().color(QPalette::Window));
}

void TLabel3D::setColor(TColor value)
{
    if (m_ownColor && m_color == value)
        return;
    m_color = value;
    m_ownColor = true;
    requestRepaint();
}

QRect TLabel3D::drawText3D(QPainter &painter, const QRect &rect, int flags, bool measure) const
{
    QString caption = text();
    if (measure && (caption.isEmpty() || (m_showAccelChar && caption == QLatin1String("&"))))
        caption += QLatin1Char(' '); // an empty label still measures one line
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic; // without it an ampersand is drawn literally

    painter.setFont(font());
    const auto draw = [&](const QRect &target, TColor color) {
        if (measure) {
            const QRect extent = painter.boundingRect(target, flags, caption);
            return QRect(target.topLeft(), extent.size());
        }
        painter.setPen(toQColor(color));
        painter.drawText(target, flags, caption); // clipped to target
        return QRect();
    };

    if (m_bevel == blNone)
        return draw(rect, m_fontColor);

    if (!wordWrap())
        flags &= ~Qt::TextWordWrap;
    const int size = m_shadowSize;
    TColor second = m_shadowColor;
    if (m_bevel != blShadow) {
        const TColor first = m_bevel == blLowered ? m_shadowColor : m_highLightColor;
        second = m_bevel == blLowered ? m_highLightColor : m_shadowColor;
        if (isEnabled())
            draw(rect.translated(-size, -size), first);
    }
    for (std::size_t bit = 0; bit < kShadowDirections.size(); ++bit) {
        if (m_shadowNapr & (1 << bit))
            draw(rect.translated(kShadowDirections[bit] * size), second);
    }
    return draw(rect, isEnabled() ? m_fontColor : clGrayText);
}

namespace {
// Qt's glyph cache holds glyphs up to this many pixels; larger ones are drawn as outlines.
constexpr int kCachedGlyphLimit = 64;
} // namespace

TLabel3D::LookKey TLabel3D::lookKey() const
{
    LookKey key;
    key.size = size();
    key.dpr = devicePixelRatioF();
    key.caption = text();
    key.font = font();
    key.colors = {m_firstColor, m_lastColor, m_highLightColor, m_shadowColor, m_borderColor, m_fontColor, color()};
    // One slot each: ShadowNapr may carry any bits, so nothing can be packed beside it.
    key.values = {m_fillGradient, m_gradientOrientation, m_bevel, m_shadowSize, m_borderWidth,
                  m_borderStyle, m_shadowNapr, m_transparent, m_alignment, m_layout,
                  m_showAccelChar, isEnabled(), wordWrap()};
    return key;
}

void TLabel3D::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (font().pixelSize() <= kCachedGlyphLimit) {
        m_cache = QImage();
        paintLabel(painter);
        return;
    }
    LookKey key = lookKey();
    if (m_cache.isNull() || !(key == m_cacheKey)) {
        // A new caption of the same size draws into the same memory: a picture of a 4K
        // element is megabytes, and fresh pages cost more to map in than the text costs to draw.
        const QSize pixels = (QSizeF(size()) * key.dpr).toSize();
        if (m_cache.size() != pixels)
            m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cache.setDevicePixelRatio(key.dpr);
        m_cache.fill(Qt::transparent);
        QPainter cachePainter(&m_cache);
        paintLabel(cachePainter);
        m_cacheKey = std::move(key);
    }
    painter.drawImage(0, 0, m_cache);
}

void TLabel3D::paintLabel(QPainter &painter) const
{
    QRect r = rect();

    switch (m_borderStyle) {
    case lbNone:
        break;
    case lbNormal:
        drawFrame3D(painter, r, toQColor(m_borderColor), toQColor(m_borderColor), m_borderWidth);
        break;
    case lbLowered:
        drawFrame3D(painter, r, toQColor(clBtnShadow), toQColor(clBtnHighlight), m_borderWidth);
        break;
    case lbRaised:
        drawFrame3D(painter, r, toQColor(clBtnHighlight), toQColor(clBtnShadow), m_borderWidth);
        break;
    case lbInn:
        drawFrame3D(painter, r, toQColor(clBtnShadow), toQColor(clBtnHighlight), m_borderWidth);
        drawFrame3D(painter, r, toQColor(clBtnHighlight), toQColor(clBtnShadow), m_borderWidth);
        break;
    case lbOut:
        drawFrame3D(painter, r, toQColor(clBtnHighlight), toQColor(clBtnShadow), m_borderWidth);
        drawFrame3D(painter, r, toQColor(clBtnShadow), toQColor(clBtnHighlight), m_borderWidth);
        break;
    }

    if (m_fillGradient) {
        paintGradient(painter, r, toQColor(m_firstColor), toQColor(m_lastColor),
                      m_gradientOrientation == goVertical ? Qt::Vertical : Qt::Horizontal);
    } else if (!m_transparent && r.width() > 0 && r.height() > 0) {
        painter.fillRect(r, toQColor(color()));
    }

    if (r.width() <= 0)
        return; // no room left inside the border
    const int flags = horizontalFlag(m_alignment) | Qt::TextExpandTabs | Qt::TextWordWrap;
    if (m_layout != tlTop) {
        const QRect c = drawText3D(painter, r, flags, true);
        const int d = r.height() - c.height();
        r.translate(0, m_layout == tlCenter ? d / 2 : d);
        if (c.height() > r.height()) {
            // A text taller than the label: keep it whole in the rectangle, so it is cut by
            // the label's edges only.
            const int top = std::min(r.top(), c.top());
            const int bottom = std::max(r.y() + r.height(), c.y() + c.height());
            r = QRect(r.x(), top, r.width(), bottom - top);
        }
    }
    if (r.height() > 0)
        drawText3D(painter, r, flags, false);
}

void TLabel3D::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void TLabel3D::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    const bool wasPressed = m_pressed;
    m_pressed = false;
    event->accept();
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit clicked();
}
