/*
 * Draws a raised or sunken oval with an optional picture and caption, and limits mouse hits to
 * that shape. Pressing, toggling and the clicked signal come from QAbstractButton, which asks
 * hitButton() whether a position counts; paintEvent() reads the resulting state afresh each time.
 * The appearance setters here store their value and schedule a repaint.
 */
#include "toolkit/OvalButton.h"

#include <QPainter>
#include <QPainterPath>

OvalButton::OvalButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Commands run through menu shortcuts; a button must not keep the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    setTag(0);
}

void OvalButton::setColor(TColor value)
{
    if (m_color == value)
        return;
    m_color = value;
    update();
}

void OvalButton::setFontColor(TColor value)
{
    if (m_fontColor == value)
        return;
    m_fontColor = value;
    update();
}

void OvalButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void OvalButton::setPictureDown(const QPixmap &picture)
{
    m_pictureDown = picture;
    update();
}

void OvalButton::setHandPointer(bool value)
{
    m_handPointer = value;
    // Unsetting, rather than choosing an arrow, lets the parent's cursor show again.
    if (value)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

int OvalButton::tag() const
{
    // The property is the only storage, so a value set through setProperty() is seen here too.
    return property("Tag").toInt();
}

void OvalButton::setTag(int value)
{
    setProperty("Tag", value);
}

QSize OvalButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // With a font height of 16 and a caption 60 wide this gives 92 by 32; a 40 by 40 picture makes
    // it 132 by 48.
    int w = fm.horizontalAdvance(text()) + fm.height() * 2;
    int h = fm.height() * 2;
    if (!m_picture.isNull()) {
        w += m_picture.width();
        h = qMax(h, m_picture.height() + 8);
    }
    return QSize(qMax(w, 24), qMax(h, 16));
}

bool OvalButton::hitButton(const QPoint &pos) const
{
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    // Scales the pixel's centre so that the oval becomes a unit circle. At 100 by 40, the corner
    // pixel gives -1 and -1, a sum of 2, and misses. The check above keeps the divisors from being
    // zero.
    const double dx = (pos.x() + 0.5 - r.center().x()) / (r.width() / 2);
    const double dy = (pos.y() + 0.5 - r.center().y()) / (r.height() / 2);
    return dx * dx + dy * dy <= 1.0;
}

void OvalButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const bool sunken = isDown() || isChecked();
    const QColor base = toQColor(m_color);
    const QRectF oval = QRectF(rect()).adjusted(1, 1, -1, -1);

    // A lit top and a shaded bottom make the oval look raised; pressed, the light flips.
    QLinearGradient fill(oval.topLeft(), oval.bottomLeft());
    const QColor light = base.lighter(150);
    const QColor dark = base.darker(140);
    fill.setColorAt(0.0, sunken ? dark : light);
    fill.setColorAt(0.45, base);
    fill.setColorAt(1.0, sunken ? light : dark);
    p.setPen(QPen(base.darker(220), 1.0));
    p.setBrush(fill);
    p.drawEllipse(oval);

    const int shift = sunken ? 1 : 0;
    QRect content = rect().adjusted(shift, shift, shift, shift);

    // The second picture needs the checked state; a button merely held down looks sunken but keeps
    // the first.
    const QPixmap &pic = (isChecked() && !m_pictureDown.isNull()) ? m_pictureDown : m_picture;
    if (!pic.isNull()) {
        // Fits the picture into 80% of the area but never enlarges it: at 100 by 50, a 60 by 60
        // picture shrinks to 40 by 40, while a 20 by 20 one stays.
        const QSize ps = pic.size().scaled(content.size() * 0.8, Qt::KeepAspectRatio)
                              .boundedTo(pic.size());
        const int textWidth = text().isEmpty() ? 0 : p.fontMetrics().horizontalAdvance(text()) + 4;
        // Centres picture and caption as one block: 100 wide with a picture of 40 and a text width
        // of 30 starts at 15, and the caption's area at 59.
        const int x = content.left() + (content.width() - ps.width() - textWidth) / 2;
        const int y = content.top() + (content.height() - ps.height()) / 2;
        p.drawPixmap(QRect(QPoint(x, y), ps), pic);
        content.setLeft(x + ps.width() + 4);
        content.setWidth(textWidth);
    }

    if (!text().isEmpty()) {
        p.setPen(isEnabled() ? toQColor(m_fontColor) : toQColor(clGrayText));
        p.setFont(font());
        p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}
