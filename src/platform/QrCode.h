#pragma once

#include <QByteArray>
#include <QImage>

// The QR code of `text` (byte mode, error correction level M, the smallest version that holds
// it) as black modules on white, `moduleSize` pixels each, with the quiet zone of four modules
// on every side that scanners need. A null image for an empty text or one that fits no version.
QImage qrCode(const QByteArray &text, int moduleSize);
