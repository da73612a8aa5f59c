#pragma once

// Small file helpers the tests share: writing fixtures, reading results, encoding pictures.

#include <QByteArray>
#include <QImage>
#include <QString>

// Writes the bytes to a new file (replacing one there); true when all of them were written.
bool writeBytes(const QString &path, const QByteArray &bytes);
// The whole file, or nothing when it cannot be read.
QByteArray readBytes(const QString &path);
// The picture as a file of that format ("jpeg", "bmp", "png") would hold it.
QByteArray encoded(const QImage &image, const char *format);
