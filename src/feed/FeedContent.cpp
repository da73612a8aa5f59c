/*
 * Keeps the current message and the two logos ready for serving. The setters only store, and a
 * logo is encoded when logoPng is first asked for it; the PNG then stays until setLogo sees a
 * change.
 */
#include "feed/FeedContent.h"

#include "imaging/KeyedPicture.h"

#include <QBuffer>
#include <QImageWriter>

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
    // Copies of one QImage share a cache key, so setting the same picture again keeps its PNG,
    // while the same file loaded anew is encoded again.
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
        QImage image = keyedPicture(m_logo[i], m_transparent[i]);
        // A 2000x1000 logo becomes 512x256; a smaller one is never enlarged.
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
