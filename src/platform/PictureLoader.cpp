#include "platform/PictureLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <vector>

namespace {

// The decoder follows the extension, not the content, the way the program has always
// chosen it: JPEG bytes in a ".bmp" file are an error, not a picture.
QByteArray formatForSuffix(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg" || suffix == u"jpe")
        return QByteArrayLiteral("jpeg");
    if (suffix == u"bmp" || suffix == u"dib")
        return QByteArrayLiteral("bmp");
    return suffix.toLatin1();
}

// The extensions that formatForSuffix maps onto another format's name.
const char *const kAliases[][2] = {{"jpg", "jpeg"}, {"jpe", "jpeg"}, {"dib", "bmp"}};

PictureResult failure(const QString &path, const QString &reason)
{
    PictureResult result;
    const QString why = reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
    result.error = QStringLiteral("%1:\n%2").arg(why, QDir::toNativeSeparators(path));
    return result;
}

} // namespace

namespace {

// A reader for the file, its format chosen by the extension; null result with the error
// when the file cannot be opened at all.
PictureResult openReader(const QString &path, QImageReader &reader)
{
    if (path.isEmpty())
        return failure(path, QStringLiteral("No file name"));
    const QFileInfo info(path);
    if (!info.exists())
        return failure(path, QStringLiteral("File not found"));
    if (!info.isFile())
        return failure(path, QStringLiteral("Not a file"));
    reader.setFileName(path);
    const QByteArray format = formatForSuffix(path);
    if (!format.isEmpty()) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    }
    reader.setAutoTransform(true);
    return PictureResult();
}

// An uncompressed 24- or 32-bit bitmap averaged down to `target` straight from the mapped
// file, so that a huge logo never needs its full size in memory (Qt's bitmap reader cannot
// scale while it reads, and refuses pictures over its allocation limit). Null when the file
// is no such bitmap; the caller then reads it the usual way.
QImage shrinkBitmap(const QString &path, QSize target, Qt::AspectRatioMode mode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 54)
        return QImage();
    const uchar *data = file.map(0, file.size());
    if (!data || data[0] != 'B' || data[1] != 'M')
        return QImage();
    const auto u32 = [data](int at) { return qFromLittleEndian<quint32>(data + at); };
    const auto u16 = [data](int at) { return qFromLittleEndian<quint16>(data + at); };
    const quint32 offset = u32(10);
    const quint32 headerSize = u32(14);
    const qint32 width = qint32(u32(18));
    const qint32 rawHeight = qint32(u32(22));
    const int bits = u16(28);
    const quint32 compression = u32(30);
    if (headerSize < 40 || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || (bits != 24 && bits != 32)
        || compression != 0)
        return QImage();
    const bool bottomUp = rawHeight > 0;
    const qint64 height = bottomUp ? rawHeight : -qint64(rawHeight);
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    if (qint64(offset) + stride * height > file.size())
        return QImage(); // truncated: let the usual reader report it
    const int bytes = bits / 8;
    const QSize size = QSize(width, int(height)).scaled(target, mode).expandedTo(QSize(1, 1));
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    std::vector<quint64> sums(size_t(size.width()) * 3);
    std::vector<qint64> xStart(size_t(size.width()) + 1);
    for (int tx = 0; tx <= size.width(); ++tx)
        xStart[size_t(tx)] = qint64(tx) * width / size.width();
    for (int ty = 0; ty < size.height(); ++ty) {
        const qint64 y0 = qint64(ty) * height / size.height();
        const qint64 y1 = std::max(y0 + 1, qint64(ty + 1) * height / size.height());
        std::fill(sums.begin(), sums.end(), 0);
        for (qint64 y = y0; y < y1; ++y) {
            const qint64 fileRow = bottomUp ? height - 1 - y : y;
            const uchar *row = data + offset + fileRow * stride;
            for (int tx = 0; tx < size.width(); ++tx) {
                quint64 *sum = &sums[size_t(tx) * 3];
                const qint64 xEnd = std::max(xStart[size_t(tx)] + 1, xStart[size_t(tx) + 1]);
                for (qint64 x = xStart[size_t(tx)]; x < xEnd; ++x) {
                    const uchar *px = row + x * bytes; // blue, green, red
                    sum[0] += px[2];
                    sum[1] += px[1];
                    sum[2] += px[0];
                }
            }
        }
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(ty));
        for (int tx = 0; tx < size.width(); ++tx) {
            const qint64 w = std::max<qint64>(1, xStart[size_t(tx) + 1] - xStart[size_t(tx)]);
            const quint64 n = quint64(w * (y1 - y0));
            const quint64 *sum = &sums[size_t(tx) * 3];
            line[tx] = qRgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
        }
    }
    return out;
}

} // namespace

PictureResult PictureLoader::loadCentred(const QString &path, QSize visibleSize)
{
    QImageReader reader;
    if (PictureResult opened = openReader(path, reader); !opened.ok())
        return opened;
    // Only a picture stored upright can be clipped before the transformation is known.
    const QSize size = reader.size();
    if (visibleSize.isValid() && !visibleSize.isEmpty() && size.isValid()
        && reader.transformation() == QImageIOHandler::TransformationNone
        && (size.width() > visibleSize.width() || size.height() > visibleSize.height())) {
        const QSize part = size.boundedTo(visibleSize);
        reader.setClipRect(QRect(QPoint((size.width() - part.width()) / 2, (size.height() - part.height()) / 2), part));
    }
    PictureResult result;
    result.image = reader.read();
    if (result.image.isNull())
        return failure(path, reader.errorString());
    return result;
}

PictureResult PictureLoader::load(const QString &path, QSize boundingSize, Qt::AspectRatioMode mode)
{
    QImageReader reader;
    if (PictureResult opened = openReader(path, reader); !opened.ok())
        return opened;

    if (boundingSize.isValid() && !boundingSize.isEmpty()) {
        // With automatic transformation the reader reports, and scales to, the upright size
        // of a picture stored on its side.
        const QSize shown = reader.size();
        if (shown.isValid() && !shown.isEmpty()
            && (shown.width() > boundingSize.width() || shown.height() > boundingSize.height())) {
            if (reader.format() == "bmp") {
                PictureResult shrunk;
                shrunk.image = shrinkBitmap(path, boundingSize, mode);
                if (!shrunk.image.isNull())
                    return shrunk;
            }
            reader.setScaledSize(shown.scaled(boundingSize, mode).expandedTo(QSize(1, 1)));
        }
    }

    PictureResult result;
    result.image = reader.read();
    if (result.image.isNull())
        return failure(path, reader.errorString());
    return result;
}

QStringList PictureLoader::readableSuffixes()
{
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    QStringList suffixes;
    for (const QByteArray &format : formats)
        suffixes.append(QString::fromLatin1(format).toLower());
    for (const auto &alias : kAliases)
        if (formats.contains(QByteArray(alias[1])))
            suffixes.append(QString::fromLatin1(alias[0]));
    suffixes.sort();
    suffixes.removeDuplicates();
    return suffixes;
}
