#include "feed/FeedContent.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

// The scoreboard's rule for a transparent picture (TImage): the bottom-left pixel's colour is
// cleared, unless the picture has an alpha channel of its own.
QImage keyed(const QImage &picture, bool transparent)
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

} // namespace

void FeedContent::setMessage(const QByteArray &json)
{
    m_json = json;
    m_text = QString::fromUtf8(json);
}

void FeedContent::setLogo(int side, const QImage &logo, bool transparent)
{
    if (side != 1 && side != 2)
        return;
    const std::size_t i = std::size_t(side - 1);
    if (m_logo[i].cacheKey() == logo.cacheKey() && m_transparent[i] == transparent)
        return;
    m_logo[i] = logo;
    m_transparent[i] = transparent;
    m_png[i].clear();
}

QByteArray FeedContent::logoPng(int side)
{
    if (side != 1 && side != 2)
        return {};
    const std::size_t i = std::size_t(side - 1);
    if (m_png[i].isEmpty() && !m_logo[i].isNull()) {
        // Keyed before scaling, as the board does: scaling first would blend the key colour
        // into the edges, where it would no longer match.
        QImage image = keyed(m_logo[i], m_transparent[i]);
        if (image.width() > kMaxLogoEdge || image.height() > kMaxLogoEdge)
            image = image.scaled(kMaxLogoEdge, kMaxLogoEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QBuffer buffer(&m_png[i]);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image))
            m_png[i].clear();
    }
    return m_png[i];
}
