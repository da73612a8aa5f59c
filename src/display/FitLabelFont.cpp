#include "display/FitLabelFont.h"

#include "platform/FontUnits.h"

#include <QFontMetrics>
#include <algorithm>

int fitFontPoints(QFont font, const QString &caption, int width, int height, int ppi, int minPoints)
{
    font.setPixelSize(std::max(1, height));
    while (QFontMetrics(font).horizontalAdvance(caption) >= width) {
        const int points = fontPoints(font, ppi);
        if (points <= minPoints)
            break;
        setFontPoints(font, points - 1, ppi);
    }
    return fontPoints(font, ppi);
}
