#include "display/TabloPictures.h"

#include <QPainter>

namespace TabloPictures {

QImage advertisingPlaceholder()
{
    // Black like its panel: stretched over the area it reads as "no picture yet", where a
    // drawn motif would blur into a smudge.
    QImage image(28, 28, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 0));
    return image;
}

QImage makerFlag()
{
    // A plain horizontal tricolour with a thin dark edge.
    QImage image(44, 29, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 44, 10, QColor(0x00, 0x6B, 0x5E));
    painter.fillRect(0, 10, 44, 9, QColor(0xFF, 0xFF, 0xFF));
    painter.fillRect(0, 19, 44, 10, QColor(0x1E, 0x3A, 0x8A));
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(0, 0, 43, 28);
    return image;
}

} // namespace TabloPictures
