#include "platform/FontUnits.h"

#include <QFont>
#include <QWidget>
#include <cmath>

namespace {
int roundHalfAway(double v) { return int(std::lround(v)); }
} // namespace

int pointsToPixels(int points, int ppi) { return roundHalfAway(double(points) * ppi / 72.0); }
int pixelsToPoints(int pixels, int ppi) { return roundHalfAway(double(pixels) * 72.0 / ppi); }

int logicalPpi(const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiY() : 96;
    return dpi > 0 ? dpi : 96;
}

int fontPoints(const QFont &font, int ppi)
{
    if (font.pixelSize() > 0)
        return pixelsToPoints(font.pixelSize(), ppi);
    return roundHalfAway(font.pointSizeF());
}

void setFontPoints(QFont &font, int points, int ppi)
{
    // Qt refuses a pixel size below 1; a size of 0 points or less still draws at 1 pixel.
    const int pixels = pointsToPixels(points, ppi);
    font.setPixelSize(pixels > 0 ? pixels : 1);
}
