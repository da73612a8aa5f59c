#include "controls/TRunLabel.h"

#include "controls/TextPieces.h"
#include "platform/FontUnits.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Nearest integer, halves to the even neighbour (independent of the FPU rounding mode).
int nearestEven(double v)
{
    // Out-of-range values cannot occur with sane properties; clamping keeps the
    // conversion defined for absurd ones (huge OneStep, negative Steps).
    v = std::clamp(v, -1e9, 1e9);
    double r = std::floor(v);
    const double diff = v - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    return int(r);
}

// The text's tiles kept at once, in bytes. Lines up to about a hundred thousand pixels stay
// cached whole; of longer ones only the tiles in view and next to it are kept.
constexpr qint64 maxTileCacheBytes = 128ll * 1024 * 1024;

// Width of one tile of the text image in device pixels: a few tiles cover a 4K bar, and one
// new tile is quick enough to render during a tick.
constexpr int tileWidth = 512;

} // namespace

TRunString::TRunString(QWidget *parent)
    : QWidget(parent)
{
    // Every pixel is painted from the off-screen frame: Qt need not paint the parent
    // underneath first, which keeps a tick cheap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(192, 20);
    m_steps = 192;

    // The control's classic default is the platform's "System" font, which does not exist
    // here. Arial is the face the scoreboard uses everywhere; on Windows it is the real
    // font, elsewhere fontconfig maps it to the metric-compatible Liberation Sans.
    m_rFont = QFont(QStringLiteral("Arial"));
    setFontPoints(m_rFont, 10, logicalPpi(this));

    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(m_speed);
    connect(m_timer, &QTimer::timeout, this, &TRunString::timerTick);

    measure();
    updateCenters();
}

TRunString::~TRunString() = default;

void TRunString::setLabelStyle(TRLabelStyle value)
{
    if (value == m_labelStyle)
        return;
    m_labelStyle = value;
    updateMetrics();
}

void TRunString::setDepth(int value)
{
    if (value == m_depth)
        return;
    m_depth = value;
    updateMetrics();
}

void TRunString::setSteps(int value)
{
    if (value == 0)
        value = 1;
    m_steps = value;
}

void TRunString::setOneStep(int value)
{
    m_oneStep = value == 0 ? 1 : value;
}

void TRunString::setSpeed(int value)
{
    if (value == m_speed)
        return;
    m_speed = std::clamp(value, 1, 1000);
    m_timer->setInterval(m_speed);
}

void TRunString::setColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    updateMetrics();
}

void TRunString::setColorH(TColor value)
{
    if (value == m_colorH)
        return;
    m_colorH = value;
    updateMetrics();
}

void TRunString::setColorS(TColor value)
{
    if (value == m_colorS)
        return;
    m_colorS = value;
    updateMetrics();
}

void TRunString::setRFont(const QFont &font)
{
    if (font == m_rFont)
        return;
    m_rFont = font;
    updateMetrics();
}

void TRunString::setRFontColor(TColor value)
{
    if (value == m_rFontColor)
        return;
    m_rFontColor = value;
    updateMetrics();
}

void TRunString::setAutoRewind(bool value)
{
    m_autoRewind = value;
}

void TRunString::setDirection(TRDirection value)
{
    // Stored only; the text moves to the new place at the next paint.
    m_direction = value;
}

void TRunString::setRText(const QString &value)
{
    if (value == m_rText)
        return;
    m_rText = value;
    updateMetrics();
}

void TRunString::setStepToView(int value)
{
    // StepToView is a form designer's preview step; without a designer it has no effect.
    Q_UNUSED(value);
}

bool TRunString::running() const
{
    return m_timer->isActive();
}

void TRunString::timerTick()
{
    // A tick already queued when Stop ran does nothing.
    if (!m_timer->isActive())
        return;
    if (m_position == 0 && m_onBegin)
        m_onBegin(this);
    m_position = int(std::clamp<qint64>(qint64(m_position) + m_oneStep, INT_MIN, INT_MAX));
    showStep();
    emit stepShown();
    if (m_onStep)
        m_onStep(this);
    if (m_position < m_steps)
        return;
    if (!m_autoRewind)
        m_timer->stop();
    if (m_onEnd)
        m_onEnd(this);
    m_position = 0;
}

void TRunString::showStep()
{
    // Synchronous either way, so every step reaches the screen before the handlers run.
    // Where the pixels on the screen show the text as it was, they are moved by the step and
    // only the uncovered edge is painted: on X11 the display server then moves them within its
    // own memory, and the program no longer paints and hands over the whole bar at every step
    // (on a 4K board its CPU while the text runs fell by about a third). Qt paints the whole
    // control instead where it cannot move the pixels (another element over it, a pending
    // repaint there).
    const QPoint delta = m_shownOrigin ? textOrigin() - *m_shownOrigin : QPoint();
    const bool movable = m_textImageValid && !delta.isNull() && std::abs(delta.x()) < width()
                         && std::abs(delta.y()) < height();
    if (!movable) {
        repaint();
        return;
    }
    scroll(delta.x(), delta.y());
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

void TRunString::updateMetrics()
{
    measure();
    updateCenters();
    // Deliberately not through setSteps: no 0-to-1 rule here.
    m_steps = m_textWidth + width();
    m_textImageValid = false;
    update();
}

void TRunString::measure()
{
    const QFontMetrics fm(m_rFont, this);
    m_textWidth = fm.horizontalAdvance(m_rText) + 2 * m_depth;
    m_textHeight = fm.height() + 2 * m_depth;
    m_ascent = fm.ascent();
}

void TRunString::updateCenters()
{
    m_centerX = m_textWidth < width() ? (width() - m_textWidth) / 2 : 0;
    m_centerY = m_textHeight < height() ? (height() - m_textHeight) / 2 : 0;
}

QPoint TRunString::textOrigin() const
{
    const double f = m_steps != 0 ? double(m_position) / double(m_steps) : 0.0;
    const double spanX = double(m_textWidth) + width();
    const double spanY = double(m_textHeight) + height();
    switch (m_direction) {
    case rdRightToLeft:
        return {nearestEven((1.0 - f) * spanX) - m_textWidth, m_centerY};
    case rdLeftToRight:
        return {nearestEven(f * spanX) - m_textWidth, m_centerY};
    case rdTopToBottom:
        return {m_centerX, nearestEven((1.0 - f) * spanY) - m_textHeight};
    case rdBottomToTop:
        return {m_centerX, nearestEven(f * spanY) - m_textHeight};
    case rdStatic:
        break;
    }
    return {m_centerX, m_centerY};
}

void TRunString::drawStyledText(QPainter &painter, QPointF cell, qreal fromX, qreal toX) const
{
    painter.setBackgroundMode(Qt::TransparentMode);
    const int d = m_depth;
    const auto draw = [&](TColor color, int dx, int dy) {
        painter.setPen(toQColor(color));
        m_pieces->draw(painter, cell + QPointF(dx, dy), fromX - dx, toX - dx);
    };
    if (m_labelStyle == rlRaised) {
        draw(m_colorH, 0, 0);
        draw(m_colorS, 2 * d, 2 * d);
    } else if (m_labelStyle == rlLowered) {
        draw(m_colorS, 0, 0);
        draw(m_colorH, 2 * d, 2 * d);
    }
    draw(m_rFontColor, d, d);
}

void TRunString::layOutText()
{
    m_textImageValid = true;
    m_tiles.clear();
    m_pieces.reset();
    m_textArea = QRect();
    if (m_rText.isEmpty())
        return;

    // Everything the text can touch, relative to its origin: the layout cell and the ink
    // (which may overhang the cell, as italics do), for each of the copies drawn.
    const QFontMetrics fm(m_rFont, this);
    const QRect one = QRect(0, 0, m_textWidth - 2 * m_depth, fm.height())
                          .united(fm.boundingRect(m_rText).translated(0, m_ascent))
                          .united(fm.tightBoundingRect(m_rText).translated(0, m_ascent))
                          .adjusted(-2, -2, 2, 2); // antialiased edges
    const int d = m_depth;
    QRect area = one.translated(d, d);
    if (m_labelStyle != rlNormal)
        area = area.united(one).united(one.translated(2 * d, 2 * d));
    m_textArea = area;
    m_pieces = std::make_shared<TextPieces>(m_rText, m_rFont, this);
}

QImage TRunString::renderTile(int index) const
{
    // A tile covers the device columns [index * tileWidth, (index + 1) * tileWidth) of the
    // text image, whose top-left is m_textArea's.
    const qreal dpr = devicePixelRatioF();
    const int imageWidth = qCeil(m_textArea.width() * dpr);
    const int columns = std::min(tileWidth, imageWidth - index * tileWidth);
    const int rows = qCeil(m_textArea.height() * dpr);
    if (columns <= 0 || qint64(columns) * rows * 4 > maxTileCacheBytes)
        return {};
    QImage tile(columns, rows, QImage::Format_RGB32);
    if (tile.isNull())
        return {};
    tile.setDevicePixelRatio(dpr);
    // The same resolution as the control, so a font sized in points measures alike.
    tile.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    tile.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    // Opaque on the control's colour: a tick then copies it without blending.
    tile.fill(toQColor(m_color));
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_rFont);
    const qreal left = index * tileWidth / dpr; // in the image, logical
    const QPointF cell(-m_textArea.left() - left, -m_textArea.top());
    const qreal fromX = m_textArea.left() + left;
    drawStyledText(painter, cell, fromX, fromX + columns / dpr);
    return tile;
}

const QImage &TRunString::tile(int index)
{
    auto found = m_tiles.find(index);
    if (found == m_tiles.end())
        found = m_tiles.emplace(index, renderTile(index)).first;
    return found->second;
}

void TRunString::dropTilesOutside(int first, int last)
{
    qint64 bytes = 0;
    for (const auto &[index, image] : m_tiles)
        bytes += image.sizeInBytes();
    if (bytes <= maxTileCacheBytes)
        return;
    // Over the limit only with very long lines: keep what is in view and one tile either
    // side, which the next ticks reach first in either direction.
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (it->first < first - 1 || it->first > last + 1)
            it = m_tiles.erase(it);
        else
            ++it;
    }
}

void TRunString::paintEvent(QPaintEvent *event)
{
    // The extent was measured when text, font or depth last changed; the size may have
    // changed since, so the centres are taken afresh. Steps stays as it is.
    updateCenters();
    if (!m_textImageValid)
        layOutText();

    // Straight into the window's backing store: the background only where the text image
    // leaves it uncovered, then the text image's tiles in view, each copied once.
    QPainter painter(this);
    const QColor background = toQColor(m_color);
    const QRect all = rect() & event->rect();
    const QPoint origin = textOrigin();
    m_shownOrigin = origin;
    const QRect target = m_textArea.isEmpty() ? QRect() : m_textArea.translated(origin);
    const QRect covered = target & all;
    if (covered.isEmpty()) {
        painter.fillRect(all, background);
        if (m_onPaint)
            m_onPaint(this);
        return;
    }
    painter.fillRect(QRect(all.left(), all.top(), all.width(), covered.top() - all.top()), background);
    painter.fillRect(QRect(all.left(), covered.bottom() + 1, all.width(), all.bottom() - covered.bottom()),
                     background);
    painter.fillRect(QRect(all.left(), covered.top(), covered.left() - all.left(), covered.height()), background);
    painter.fillRect(QRect(covered.right() + 1, covered.top(), all.right() - covered.right(), covered.height()),
                     background);

    const qreal dpr = devicePixelRatioF();
    const int first = int(std::floor((covered.left() - target.left()) * dpr / tileWidth));
    const int last = int(std::floor(((covered.right() + 1 - target.left()) * dpr - 1) / tileWidth));
    for (int index = first; index <= last; ++index) {
        const QImage &image = tile(index);
        const QPointF at(target.left() + index * tileWidth / dpr, target.top());
        if (!image.isNull()) {
            painter.drawImage(at, image);
            continue;
        }
        // A tile too tall to keep (an absurd font): its text is drawn in place instead.
        const QRectF column(at, QSizeF(tileWidth / dpr, target.height()));
        painter.save();
        painter.setClipRect(column & QRectF(covered));
        painter.fillRect(column, background);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(m_rFont);
        drawStyledText(painter, QPointF(origin), column.left() - origin.x(), column.right() - origin.x());
        painter.restore();
    }
    dropTilesOutside(first, last);
    if (m_onPaint)
        m_onPaint(this);
}

void TRunString::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize alone leaves Steps alone; only the centres follow the new size.
    updateCenters();
}

TRunLabel::TRunLabel(QWidget *parent)
    : TRunString(parent)
{
}

void TRunLabel::startAt(int step)
{
    if (step >= 0 && step <= steps())
        m_position = step;
    m_timer->start();
}

int TRunLabel::stop()
{
    m_timer->stop();
    return m_position;
}
