#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <vector>

class QPaintDevice;
class QPainter;

// One line of text laid out once and kept as pieces of a few glyphs, each with the horizontal
// span its ink can reach, so that any stretch of a very long line can be drawn without laying
// out or drawing the rest of it. The pixels are those of QPainter::drawText with the cell's
// top-left at the same point.
class TextPieces
{
public:
    TextPieces() = default;
    TextPieces(const QString &text, const QFont &font, QPaintDevice *device);

    bool isEmpty() const { return m_pieces.empty() && m_whole.isEmpty(); }

    // Draws, in the painter's pen colour, the pieces whose ink may reach the columns
    // [fromX, toX) of the line (relative to the cell's left edge); the cell's top-left is at
    // `cell`. Ink of a piece that starts inside the span is drawn whole, so a caller that
    // needs exact edges clips the painter.
    void draw(QPainter &painter, QPointF cell, qreal fromX, qreal toX) const;

private:
    struct Piece
    {
        QGlyphRun run;
        qreal left = 0;  // the leftmost column its ink may touch
        qreal right = 0; // one past the rightmost
    };
    std::vector<Piece> m_pieces; // in the order of the text, not necessarily of x
    QList<QGlyphRun> m_whole;    // the line's runs whole, for text with lines under or through it
    qreal m_baseline = 0;        // from the cell's top edge
};
