#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// The classic 3D frame: `width` one-pixel rings, each with its left column and top row in
// `topColor` and its right column and bottom row in `bottomColor` (the top-right and
// bottom-left corner pixels take `bottomColor`). `rect` shrinks by `width` on every side; a
// frame wider than needed to empty `rect` shrinks it only until it is empty both ways.
// Rings that no longer enclose any pixel are skipped, so a frame wider than its box never
// draws outside it.
void drawFrame3D(QPainter &painter, QRect &rect, const QColor &topColor, const QColor &bottomColor,
                 int width);
