#include "toolkit/TImage.h"

#include "platform/PictureLoader.h"

#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    resize(105, 105);
}

void TImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    changed();
    emit pictureChanged();
}

bool TImage::loadFromFile(const QString &path, QString *error, QSize boundingSize)
{
    PictureResult result = PictureLoader::load(path, boundingSize);
    if (!result.ok() || result.image.isNull()) {
        if (error)
            *error = result.error.isEmpty() ? path : result.error;
        return false;
    }
    setPicture(result.image);
    if (error)
        error->clear();
    return true;
}

void TImage::setStretch(bool value)
{
    if (m_stretch != value) {
        m_stretch = value;
        changed();
    }
}

void TImage::setProportional(bool value)
{
    if (m_proportional != value) {
        m_proportional = value;
        changed();
    }
}

void TImage::setCenter(bool value)
{
    if (m_center != value) {
        m_center = value;
        changed();
    }
}

void TImage::setTransparent(bool value)
{
    if (m_transparent != value) {
        m_transparent = value;
        changed();
    }
}

void TImage::changed()
{
    m_keyed = QImage();
    m_cache = QPixmap();
    update();
}

QRect TImage::destRect() const
{
    int w = m_picture.width(), h = m_picture.height();
    const int cw = width(), ch = height();
    if (m_stretch || (m_proportional && (w > cw || h > ch))) {
        if (m_proportional && w > 0 && h > 0) {
            const double aspect = double(w) / h;
            if (w > h) {
                w = cw;
                h = int(cw / aspect);
                if (h > ch) {
                    h = ch;
                    w = int(ch * aspect);
                }
            } else {
                h = ch;
                w = int(ch * aspect);
                if (w > cw) {
                    w = cw;
                    h = int(cw / aspect);
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    int x = 0, y = 0;
    if (m_center) {
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return QRect(x, y, w, h);
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    const QRect dest = destRect();
    if (dest.isEmpty())
        return;
    if (m_keyed.isNull()) {
        m_keyed = m_picture;
        if (m_transparent && !m_keyed.hasAlphaChannel()) {
            const QRgb key = m_keyed.pixel(0, m_keyed.height() - 1) & 0xFFFFFFu;
            m_keyed = m_keyed.convertToFormat(QImage::Format_ARGB32);
            for (int yy = 0; yy < m_keyed.height(); ++yy) {
                auto *line = reinterpret_cast<QRgb *>(m_keyed.scanLine(yy));
                for (int xx = 0; xx < m_keyed.width(); ++xx)
                    if ((line[xx] & 0xFFFFFFu) == key)
                        line[xx] = 0;
            }
        }
    }
    if (m_cache.size() != dest.size()) {
        QImage source = m_keyed;
        if (source.size() != dest.size())
            source = source.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_cache = QPixmap::fromImage(source);
    }
    QPainter painter(this);
    painter.drawPixmap(dest.topLeft(), m_cache);
}
