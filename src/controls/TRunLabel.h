#pragma once

#include "platform/Colors.h"

#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QPainter;
class QTimer;
class TextPieces;

enum TRLabelStyle { rlNormal = 0, rlRaised = 1, rlLowered = 2 };
enum TRDirection { rdStatic = 0, rdRightToLeft = 1, rdLeftToRight = 2, rdTopToBottom = 3, rdBottomToTop = 4 };

// A line of text moved across the control in fixed steps by its own timer, drawn with a
// raised or lowered look, with events at the start of a pass, at every step and at the end.
// The styled text is laid out once whenever text, font, colours, depth or style change and
// rendered into an image in tiles as they come into view; a tick paints the tiles in view
// at the new position straight into the window, so a line of any length costs the same.
class TRunString : public QWidget
{
    Q_OBJECT
public:
    using Notify = std::function<void(TRunString *sender)>;

    explicit TRunString(QWidget *parent = nullptr);
    ~TRunString() override;

    TRLabelStyle labelStyle() const { return m_labelStyle; }
    void setLabelStyle(TRLabelStyle value);
    int depth() const { return m_depth; }
    void setDepth(int value);
    int steps() const { return m_steps; }
    virtual void setSteps(int value);
    int oneStep() const { return m_oneStep; }
    void setOneStep(int value);
    int speed() const { return m_speed; }
    void setSpeed(int value);
    TColor color() const { return m_color; }
    void setColor(TColor value);
    TColor colorH() const { return m_colorH; }
    void setColorH(TColor value);
    TColor colorS() const { return m_colorS; }
    void setColorS(TColor value);
    // The text font and its colour; any change of either runs UpdateMetrics.
    QFont rFont() const { return m_rFont; }
    void setRFont(const QFont &font);
    TColor rFontColor() const { return m_rFontColor; }
    void setRFontColor(TColor value);
    bool autoRewind() const { return m_autoRewind; }
    void setAutoRewind(bool value);
    TRDirection direction() const { return m_direction; }
    void setDirection(TRDirection value);
    QString rText() const { return m_rText; }
    void setRText(const QString &value);
    int stepToView() const { return m_stepToView; }
    void setStepToView(int value);
    int tag() const { return m_tag; }
    void setTag(int value) { m_tag = value; }

    void setOnBegin(Notify handler) { m_onBegin = std::move(handler); }
    void setOnStep(Notify handler) { m_onStep = std::move(handler); }
    void setOnEnd(Notify handler) { m_onEnd = std::move(handler); }
    // After every paint of the control (for measurements; unset, it costs nothing).
    void setOnPaint(Notify handler) { m_onPaint = std::move(handler); }

    int position() const { return m_position; }
    int textWidth() const { return m_textWidth; }
    int textHeight() const { return m_textHeight; }
    int centerX() const { return m_centerX; }
    int centerY() const { return m_centerY; }
    bool running() const;

    // One timer event; public so tests and benchmarks drive it without waiting.
    void timerTick();

signals:
    // A step of the timer has been drawn and handed to the screen.
    void stepShown();

protected:
    void updateMetrics();
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QTimer *m_timer = nullptr;
    int m_position = 0;

private:
    // Text extent of RText in RFont plus 2 x Depth, and the font's ascent.
    void measure();
    // CenterX and CenterY from the text extent and the current size.
    void updateCenters();
    // Lays the text out into pieces and sets the extent of its image; tiles are made later.
    void layOutText();
    // Tile `index` of the styled text's image (on Color); null if too large to keep.
    QImage renderTile(int index) const;
    const QImage &tile(int index);
    // Keeps the tile cache within its limit by dropping tiles away from [first, last].
    void dropTilesOutside(int first, int last);
    // Where the text's cell starts for the current Position and Direction.
    QPoint textOrigin() const;
    // Brings the step just taken to the screen.
    void showStep();
    // The copies of the styled text whose ink may reach the columns [fromX, toX) of the
    // text (relative to its cell), the cell's top-left at `cell`.
    void drawStyledText(QPainter &painter, QPointF cell, qreal fromX, qreal toX) const;

    TRLabelStyle m_labelStyle = rlRaised;
    int m_depth = 1;
    int m_steps = 192;
    int m_oneStep = 1;
    int m_speed = 10;
    TColor m_color = clBlack;
    TColor m_colorH = clBlue;
    TColor m_colorS = clBlue;
    QFont m_rFont;
    TColor m_rFontColor = clWhite;
    bool m_autoRewind = true;
    TRDirection m_direction = rdRightToLeft;
    QString m_rText = QStringLiteral("Running label");
    int m_stepToView = 96;
    int m_tag = 0;
    int m_textWidth = 0;
    int m_textHeight = 0;
    int m_centerX = 0;
    int m_centerY = 0;
    int m_ascent = 0;
    std::shared_ptr<const TextPieces> m_pieces; // the text laid out, once per change
    QRect m_textArea; // the styled text's image relative to the text origin
    std::map<int, QImage> m_tiles; // rendered tiles of that image, by index from its left
    bool m_textImageValid = false;
    // The text origin the control's pixels were last painted for (every paint paints for the
    // current one, and every step paints at once); none before the first paint.
    std::optional<QPoint> m_shownOrigin;
    Notify m_onBegin;
    Notify m_onStep;
    Notify m_onEnd;
    Notify m_onPaint;
};

// The control placed on forms: adds starting and stopping.
class TRunLabel : public TRunString
{
    Q_OBJECT
public:
    explicit TRunLabel(QWidget *parent = nullptr);
    // Position := step when 0 <= step <= Steps; the timer runs in either case.
    void startAt(int step);
    // Stops the timer and returns Position, which stays.
    int stop();
};
