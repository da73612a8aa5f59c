#pragma once

#include <QColor>
#include <QRect>
#include <Qt>

class QPainter;

// Fills `rect` with a two-colour gradient in one-pixel columns (Qt::Horizontal, colour
// changes from left to right) or rows (Qt::Vertical, from top to bottom). With n the number
// of steps (extent - 1), step i gets ((n - i) * from + i * to) / n per channel, truncated, so
// the first line is exactly `from` and the last exactly `to`. A rect of one line or less
// (n <= 0) paints nothing.
void paintGradient(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to,
                   Qt::Orientation orientation);
