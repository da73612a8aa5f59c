#include "toolkit/TImage.h"

#include "imaging/KeyedPicture.h"
#include "platform/PictureLoader.h"
#include "toolkit/BackgroundWork.h"

#include <QFutureWatcher>
#include <QPainter>

namespace {

// Keying and scaling a picture of more pixels than this, counting source and destination,
// takes long enough (about 20 ms for a logo on a 4K board) to stall the running text: it
// goes to a worker thread.
constexpr qint64 maxPixelsScaledInPlace = 256 * 1024;

QImage scaledTo(const QImage &image, QSize size)
{
    return image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The picture in the format a pixmap holds it in on a 24- or 32-bit screen. Converted on the
// worker and then moved into the pixmap, it needs no copy on the user-interface thread: there
// a logo on a 4K board took 7 to 14 ms to copy, most of it in fresh memory's page faults.
QImage pixmapReady(QImage image)
{
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() == format)
        return image;
    return std::move(image).convertToFormat(format);
}

} // namespace

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    resize(105, 105);
}

void TImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    changed();
    if (picture.isNull())
        m_previous = QPixmap(); // nothing is shown now, so nothing to show on later
    emit pictureChanged();
}

void TImage::swapPictures(TImage &a, TImage &b)
{
    // A copy keyed for the other element's transparency would be wrong here: then only the
    // pictures move.
    const bool alike = a.m_transparent == b.m_transparent;
    const QImage keyedA = a.m_keyed, keyedB = b.m_keyed;
    const QPixmap cacheA = a.m_cache, cacheB = b.m_cache;
    const QImage pictureA = a.m_picture;
    a.setPicture(b.m_picture);
    b.setPicture(pictureA);
    if (!alike)
        return;
    const auto take = [](TImage &to, const QImage &keyed, const QPixmap &cache) {
        to.m_keyed = keyed;
        if (cache.isNull())
            return; // still being scaled: the element scales afresh and shows its old one meanwhile
        // A cache of another size is shown stretched until the right one is ready.
        to.m_cache = cache;
        to.m_previous = QPixmap();
    };
    take(a, keyedB, cacheB);
    take(b, keyedA, cacheA);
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
    // A large element keeps showing its old picture until the new one is scaled, rather than
    // blinking empty for a frame (a side change swaps both logos).
    if (!m_cache.isNull())
        m_previous = m_cache;
    m_cache = QPixmap();
    if (m_scaling) {
        m_scaling->disconnect(this);
        m_scaling->deleteLater();
    }
    m_scalingSize = QSize();
    update();
}

void TImage::startScaling(QSize size)
{
    if (m_scaling && m_scalingSize == size)
        return;
    if (m_scaling) {
        m_scaling->disconnect(this);
        m_scaling->deleteLater();
    }
    m_scalingSize = size;
    auto *watcher = new QFutureWatcher<QImage>(this);
    m_scaling = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { takeScaled(watcher); });
    watcher->setFuture(runInBackground(
        [picture = m_picture, transparent = m_transparent, size] {
            return pixmapReady(scaledTo(keyedPicture(picture, transparent), size));
        }));
}

void TImage::takeScaled(QFutureWatcher<QImage> *watcher)
{
    if (watcher != m_scaling)
        return;
    watcher->disconnect(this);
    watcher->deleteLater();
    m_scaling = nullptr;
    // Taken out of the future, so that the pixmap is its only holder and takes it as it is.
    QImage scaled = watcher->future().takeResult();
    if (scaled.size() == destRect().size()) {
        m_cache = QPixmap::fromImage(std::move(scaled));
        m_previous = QPixmap();
    }
    m_scalingSize = QSize();
    update();
}

void TImage::finishScaling()
{
    if (QFutureWatcher<QImage> *watcher = m_scaling) {
        watcher->waitForFinished();
        takeScaled(watcher);
    }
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
    if (m_cache.size() != dest.size()) {
        const qint64 work = qint64(dest.width()) * dest.height()
            + (m_keyed.isNull() ? qint64(m_picture.width()) * m_picture.height() : 0);
        if (work > maxPixelsScaledInPlace) {
            // Until the worker is done the element shows what it showed before, stretched.
            startScaling(dest.size());
            const QPixmap &shown = m_cache.isNull() ? m_previous : m_cache;
            if (!shown.isNull()) {
                QPainter painter(this);
                painter.drawPixmap(dest, shown);
            }
            return;
        }
        if (m_keyed.isNull())
            m_keyed = keyedPicture(m_picture, m_transparent);
        m_cache = QPixmap::fromImage(scaledTo(m_keyed, dest.size()));
        m_previous = QPixmap();
    }
    QPainter painter(this);
    painter.drawPixmap(dest.topLeft(), m_cache);
}
