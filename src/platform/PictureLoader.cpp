#include "platform/PictureLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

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
            && (shown.width() > boundingSize.width() || shown.height() > boundingSize.height()))
            reader.setScaledSize(shown.scaled(boundingSize, mode).expandedTo(QSize(1, 1)));
    }

    PictureResult result;
    result.image = reader.read();
    if (result.image.isNull())
        return failure(path, reader.errorString());
    return result;
}
