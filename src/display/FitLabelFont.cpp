#include "display/FitLabelFont.h"

#include "platform/FontUnits.h"

#include <QFontMetrics>
#include <algorithm>

int fitFontPoints(QFont font, const QString &caption, int width, int height, int ppi, int minPoints)
{
    // A character height equal to the label's leaves the line's full height (ascent plus
    // descent, about 1.15 times as much for Arial) taller than the label, and the centred
    // line loses the bottom of its descenders: the full height has to fit too.
    // The search starts at the largest whole point size whose character height is no more
    // than the label's, so the size the label is given in points afterwards is exactly the
    // one measured here, not a pixel larger.
    int start = std::max(minPoints, pixelsToPoints(std::max(1, height), ppi));
    while (start > minPoints && pointsToPixels(start, ppi) > height)
        --start;
    setFontPoints(font, start, ppi);
    const auto fits = [&](const QFont &f) {
        const QFontMetrics metrics(f);
        return metrics.horizontalAdvance(caption) < width && metrics.height() <= height;
    };
    while (!fits(font)) {
        const int points = fontPoints(font, ppi);
        if (points <= minPoints)
            break;
        setFontPoints(font, points - 1, ppi);
    }
    return fontPoints(font, ppi);
}
