#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// A picture read from a file, or the reason it could not be read.
struct PictureResult
{
    QImage image;
    QString error; // the toolkit's message, with the file name; empty on success
    bool ok() const { return error.isEmpty(); }
};

// Loads bitmaps, JPEGs and the other formats Qt reads, choosing the decoder by the file's
// extension. With a bounding size, a larger picture is decoded straight at a size that fits
// it (keeping its aspect ratio), which is fast for JPEG and avoids Qt's allocation limit.
// With Qt::IgnoreAspectRatio a larger picture is decoded straight at the bounding size, for
// an element that stretches its picture to fill its box.
class PictureLoader
{
public:
    static PictureResult load(const QString &path, QSize boundingSize = QSize(),
                              Qt::AspectRatioMode mode = Qt::KeepAspectRatio);
    // Decodes only the centred part of the picture that a box of `visibleSize` can show when
    // it draws the picture centred at its natural size: what lies outside is never seen.
    static PictureResult loadCentred(const QString &path, QSize visibleSize);
    // The file extensions (lower case, without the dot) of the pictures this loader reads,
    // sorted: what a picture chooser may offer.
    static QStringList readableSuffixes();
};
