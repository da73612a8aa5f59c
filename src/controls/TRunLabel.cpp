#include "controls/TRunLabel.h"

#include "platform/FontUnits.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <climits>
#include <cmath>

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

// A cached text image above this size (bytes) is not kept; the text is then drawn
// straight into each frame. Only an absurdly long line at a huge font gets there.
constexpr qint64 maxTextImageBytes = 128ll * 1024 * 1024;

// Qt draws glyphs taller than this (device pixels) from their outlines instead of its glyph
// cache, and the cost of filling one outline path grows far faster than its width: a whole
// advertising line at 112 pixels takes about 75 ms as one path, about 12 ms in pieces of a
// few glyphs, with the same pixels.
constexpr int outlineGlyphPixels = 64;
constexpr qsizetype glyphsPerPiece = 4;

// Draws text whose cell top-left is at (x, y), baseline one ascent below, in the pen colour.
class LineDrawer
{
public:
    LineDrawer(QPainter &painter, const QString &text, int ascent)
        : m_painter(painter), m_text(text), m_ascent(ascent)
    {
        const QFont &font = painter.font();
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // Pieces would break an underline or strike-out line into segments.
        const bool decorated = font.underline() || font.strikeOut() || font.overline();
        if (decorated || QFontInfo(font).pixelSize() * dpr <= outlineGlyphPixels)
            return;
        QTextLayout layout(text, font, painter.device());
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1e7);
            line.setPosition(QPointF(0, 0));
            m_layoutAscent = line.ascent();
        }
        layout.endLayout();
        m_runs = layout.glyphRuns();
        m_pieces = true;
    }

    void draw(int x, int y)
    {
        if (!m_pieces) {
            m_painter.drawText(QPoint(x, y + m_ascent), m_text);
            return;
        }
        // The layout's baseline is fractional; drawText puts it on the whole-pixel ascent.
        const QPointF origin(x, y + m_ascent - m_layoutAscent);
        for (const QGlyphRun &run : m_runs) {
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); i += glyphsPerPiece) {
                const qsizetype n = std::min(glyphsPerPiece, glyphs.size() - i);
                QGlyphRun piece(run);
                piece.setGlyphIndexes(glyphs.mid(i, n));
                piece.setPositions(positions.mid(i, n));
                m_painter.drawGlyphRun(origin, piece);
            }
        }
    }

private:
    QPainter &m_painter;
    const QString &m_text;
    int m_ascent;
    bool m_pieces = false;
    qreal m_layoutAscent = 0;
    QList<QGlyphRun> m_runs;
};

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
    // Synchronous, so every step reaches the screen before the handlers run.
    repaint();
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

void TRunString::drawStyledText(QPainter &painter, int x, int y) const
{
    painter.setFont(m_rFont);
    painter.setBackgroundMode(Qt::TransparentMode);
    const int d = m_depth;
    LineDrawer line(painter, m_rText, m_ascent);
    const auto draw = [&](TColor color, int dx, int dy) {
        painter.setPen(toQColor(color));
        line.draw(x + dx, y + dy);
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

void TRunString::renderText()
{
    m_textImageValid = true;
    m_drawDirect = false;
    m_textImage = QImage();
    if (m_rText.isEmpty())
        return;

    // Everything the text can touch, relative to its origin: the layout cell and the ink
    // (which may overhang the cell, as italics do), for each of the copies drawn.
    const QFontMetrics fm(m_rFont, this);
    const QRect one = QRect(0, 0, fm.horizontalAdvance(m_rText), fm.height())
                          .united(fm.boundingRect(m_rText).translated(0, m_ascent))
                          .united(fm.tightBoundingRect(m_rText).translated(0, m_ascent))
                          .adjusted(-2, -2, 2, 2); // antialiased edges
    const int d = m_depth;
    QRect area = one.translated(d, d);
    if (m_labelStyle != rlNormal)
        area = area.united(one).united(one.translated(2 * d, 2 * d));

    const qreal dpr = devicePixelRatioF();
    const QSize pixels(qCeil(area.width() * dpr), qCeil(area.height() * dpr));
    if (qint64(pixels.width()) * pixels.height() * 4 > maxTextImageBytes) {
        m_drawDirect = true;
        return;
    }
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) {
        m_drawDirect = true;
        return;
    }
    image.setDevicePixelRatio(dpr);
    // The same resolution as the control, so a font sized in points measures alike.
    image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    // Opaque on the control's colour: a tick then copies it without blending.
    image.fill(toQColor(m_color));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawStyledText(painter, -area.left(), -area.top());
    painter.end();
    m_textImage = image;
    m_textImageOffset = area.topLeft();
}

void TRunString::composeFrame()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(qCeil(width() * dpr), qCeil(height() * dpr));
    if (m_frame.size() != pixels || m_frame.devicePixelRatio() != dpr) {
        m_frame = QImage(pixels, QImage::Format_RGB32);
        m_frame.setDevicePixelRatio(dpr);
    }
    if (m_frame.isNull())
        return;

    const QColor background = toQColor(m_color);
    const QPoint origin = textOrigin();
    const QRect all = rect();
    QPainter painter(&m_frame);
    if (m_drawDirect) {
        painter.fillRect(all, background);
        drawStyledText(painter, origin.x(), origin.y());
        return;
    }
    const QRect target = m_textImage.isNull()
        ? QRect()
        : QRect(origin + m_textImageOffset, m_textImage.deviceIndependentSize().toSize());
    const QRect covered = target & all;
    if (covered.isEmpty()) {
        painter.fillRect(all, background);
        return;
    }
    // Fill only what the opaque text image leaves uncovered.
    painter.fillRect(QRect(all.left(), all.top(), all.width(), covered.top() - all.top()), background);
    painter.fillRect(QRect(all.left(), covered.bottom() + 1, all.width(), all.bottom() - covered.bottom()),
                     background);
    painter.fillRect(QRect(all.left(), covered.top(), covered.left() - all.left(), covered.height()), background);
    painter.fillRect(QRect(covered.right() + 1, covered.top(), all.right() - covered.right(), covered.height()),
                     background);
    painter.drawImage(target.topLeft(), m_textImage);
}

void TRunString::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // The extent was measured when text, font or depth last changed; the size may have
    // changed since, so the centres are taken afresh. Steps stays as it is.
    updateCenters();
    if (!m_textImageValid)
        renderText();
    composeFrame();
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame);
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
