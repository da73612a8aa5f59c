#pragma once

#include <QImage>

// A picture shown transparent has its transparent colour cleared: the bottom-left pixel's
// colour, unless the picture has an alpha channel of its own. The scoreboard and the feed's
// logos follow the same rule. Header only, so the feed uses it without linking widgets.
inline QImage keyedPicture(const QImage &picture, bool transparent)
{
    if (!transparent || picture.isNull() || picture.hasAlphaChannel())
        return picture;
    const QRgb key = picture.pixel(0, picture.height() - 1) & 0xFFFFFFu;
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == key)
                line[x] = 0;
    }
    return image;
}
