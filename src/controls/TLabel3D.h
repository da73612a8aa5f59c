#pragma once

#include "platform/Colors.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <array>
#include <cstdint>

enum TLabel3DBevel { blNone, blLowered, blRaised, blShadow };
enum TGradientOrientation { goHorizontal, goVertical };
enum TLabel3DBorderStyle { lbNone, lbNormal, lbLowered, lbRaised, lbInn, lbOut };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The 3D and gradient text label of both windows: the plain label plus bevel and shadow
// passes, shadow directions, a two-colour gradient background and a border of six styles.
// It never resizes itself to its text. The caption is QLabel's text; the font's size is its
// pixel size (character height); the font colour, background colour, transparency,
// alignment and layout are kept here because a QFont carries no colour. WordWrap and
// Enabled are QLabel's wordWrap() and QWidget's isEnabled().
class TLabel3D : public QLabel
{
    Q_OBJECT
public:
    explicit TLabel3D(QWidget *parent = nullptr);

    // The twelve look properties; a setter repaints only when the value really changes.
    TColor firstColor() const { return m_firstColor; }
    void setFirstColor(TColor value);
    TColor lastColor() const { return m_lastColor; }
    void setLastColor(TColor value);
    bool fillGradient() const { return m_fillGradient; }
    void setFillGradient(bool value);
    TGradientOrientation gradientOrientation() const { return m_gradientOrientation; }
    void setGradientOrientation(TGradientOrientation value);
    TColor highLightColor() const { return m_highLightColor; }
    void setHighLightColor(TColor value);
    TColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(TColor value);
    TLabel3DBevel bevel() const { return m_bevel; }
    void setBevel(TLabel3DBevel value);
    std::uint8_t shadowSize() const { return m_shadowSize; }
    void setShadowSize(std::uint8_t value);
    TColor borderColor() const { return m_borderColor; }
    void setBorderColor(TColor value);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int value);
    TLabel3DBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TLabel3DBorderStyle value);
    int shadowNapr() const { return m_shadowNapr; }
    void setShadowNapr(int value);

    // Label state in the program's own terms.
    QString caption() const { return text(); }
    void setCaption(const QString &caption);
    TColor fontColor() const { return m_fontColor; }
    void setFontColor(TColor value);
    // Background colour: its own once set, else the nearest container's background, read as
    // the parent widget's palette Window colour (Qt hands a container's palette down to
    // children that set none); without a parent, clBtnFace.
    TColor color() const;
    void setColor(TColor value);
    bool hasOwnColor() const { return m_ownColor; }
    bool transparent() const { return m_transparent; }
    void setTransparent(bool value);
    TAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TAlignment value);
    TTextLayout textLayout() const { return m_layout; }
    void setTextLayout(TTextLayout value);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool value);

    // How many repaints the setters have requested; lets tests see that an equal value
    // requests none.
    int repaintRequests() const { return m_repaintRequests; }

signals:
    void clicked();
    // The caption changed (the live feed follows the title this way).
    void captionChanged(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void requestRepaint();
    // Marks the label opaque to Qt while it paints every pixel of its rectangle.
    void updateOpaque();
    // Stores a new value and requests a repaint; an equal value does nothing.
    template <typename T> void change(T &field, T value);
    // Draws the caption with the bevel passes into `rect`, or, with `measure`, draws nothing
    // and returns the extent of the final text call (top-left at `rect`'s top-left).
    QRect drawText3D(QPainter &painter, const QRect &rect, int flags, bool measure) const;
    void paintLabel(QPainter &painter) const;

    // Everything the picture depends on; the cached picture is reused while it stays equal.
    struct LookKey
    {
        QSize size;
        qreal dpr = 1;
        QString caption;
        QFont font;
        std::array<TColor, 7> colors{};
        std::array<int, 13> values{};
        bool operator==(const LookKey &) const = default;
    };
    LookKey lookKey() const;

    TColor m_firstColor = clWhite;
    TColor m_lastColor = clTeal;
    bool m_fillGradient = false;
    TGradientOrientation m_gradientOrientation = goHorizontal;
    TColor m_highLightColor = clBtnHighlight;
    TColor m_shadowColor = clBtnShadow;
    TLabel3DBevel m_bevel = blRaised;
    std::uint8_t m_shadowSize = 1;
    TColor m_borderColor = clBlack;
    int m_borderWidth = 1;
    TLabel3DBorderStyle m_borderStyle = lbNone;
    int m_shadowNapr = 1;

    TColor m_fontColor = clWindowText;
    TColor m_color = clBtnFace;
    bool m_ownColor = false;
    bool m_transparent = false;
    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_layout = tlTop;
    bool m_showAccelChar = true;
    bool m_pressed = false;
    int m_repaintRequests = 0;
    // Text larger than Qt's glyph cache is drawn as outlines, several times per bevel: such a
    // label keeps its picture and repaints by copying it unless something it shows changed.
    QImage m_cache;
    LookKey m_cacheKey;
};
