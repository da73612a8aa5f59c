#include "controls/TextPieces.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

// Qt draws glyphs taller than this (device pixels) from their outlines instead of its glyph
// cache, and the cost of filling one outline path grows far faster than its width: a whole
// advertising line at 112 pixels takes about 75 ms as one path, about 12 ms in pieces of a
// few glyphs, with the same pixels. Cached glyphs are cheap to draw in larger pieces.
constexpr int outlineGlyphPixels = 64;
constexpr qsizetype outlineGlyphsPerPiece = 4;
constexpr qsizetype cachedGlyphsPerPiece = 32;

} // namespace

TextPieces::TextPieces(const QString &text, const QFont &font, QPaintDevice *device)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(1e9);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();

    // drawText puts the baseline one whole-pixel ascent below the cell's top; the layout's
    // own ascent is fractional.
    const QFontMetrics fm(font, device);
    m_baseline = fm.ascent() - line.ascent();
    const QList<QGlyphRun> runs = line.glyphRuns();

    // Pieces would break an underline or strike-out line into segments: such a line is kept
    // whole and drawn clipped.
    if (font.underline() || font.strikeOut() || font.overline()) {
        m_whole = runs;
        return;
    }

    const qreal dpr = device ? device->devicePixelRatioF() : 1.0;
    const qsizetype perPiece =
        QFontInfo(font).pixelSize() * dpr > outlineGlyphPixels ? outlineGlyphsPerPiece : cachedGlyphsPerPiece;
    // A glyph's ink stays within its advance plus a bearing; an italic or a wide swash may
    // overhang by a good part of the font's height.
    const qreal reach = fm.maxWidth() + fm.height();
    for (const QGlyphRun &run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); i += perPiece) {
            const qsizetype n = std::min(perPiece, glyphs.size() - i);
            Piece piece;
            piece.run = run;
            piece.run.setGlyphIndexes(glyphs.mid(i, n));
            const QList<QPointF> at = positions.mid(i, n);
            piece.run.setPositions(at);
            const auto [lo, hi] = std::minmax_element(at.cbegin(), at.cend(),
                                                      [](QPointF a, QPointF b) { return a.x() < b.x(); });
            piece.left = lo->x() - reach;
            piece.right = hi->x() + reach;
            m_pieces.push_back(std::move(piece));
        }
    }
}

void TextPieces::draw(QPainter &painter, QPointF cell, qreal fromX, qreal toX) const
{
    const QPointF origin(cell.x(), cell.y() + m_baseline);
    if (!m_whole.isEmpty()) {
        for (const QGlyphRun &run : m_whole)
            painter.drawGlyphRun(origin, run);
        return;
    }
    for (const Piece &piece : m_pieces) {
        if (piece.right > fromX && piece.left < toX)
            painter.drawGlyphRun(origin, piece.run);
    }
}
