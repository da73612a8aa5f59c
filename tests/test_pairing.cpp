// Pairing a phone or tablet: the QR code, the pairing window and the console's command.
#include "platform/QrCode.h"

#include <QtTest>

namespace {

bool dark(const QImage &image, int moduleSize, int x, int y)
{
    // The module's centre pixel.
    return image.pixel(x * moduleSize + moduleSize / 2, y * moduleSize + moduleSize / 2) == qRgb(0, 0, 0);
}

// A finder pattern with its top-left module at (x, y) (in modules, the quiet zone counted):
// a dark 7x7 ring, a light ring inside it, a dark 3x3 centre, and the light separator
// around it inside the symbol.
bool finderAt(const QImage &image, int moduleSize, int x, int y)
{
    for (int dy = 0; dy < 7; ++dy) {
        for (int dx = 0; dx < 7; ++dx) {
            const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
            if (dark(image, moduleSize, x + dx, y + dy) != (ring != 2))
                return false;
        }
    }
    return true;
}

} // namespace

class TestPairing : public QObject
{
    Q_OBJECT
private slots:
    // Size per version (17 + 4 * version modules, plus the quiet zone) at level M in byte
    // mode: version 1 holds 14 bytes, version 5 holds 84, version 6 holds 106, version 40
    // holds 2331.
    void qrCodeSizeFollowsTheVersion_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("moduleSize");
        QTest::addColumn<int>("modules"); // 0: no code
        QTest::newRow("one byte, version 1") << 1 << 1 << 21;
        QTest::newRow("14 bytes, version 1 full") << 14 << 3 << 21;
        QTest::newRow("15 bytes, version 2") << 15 << 2 << 25;
        QTest::newRow("remote address, version 5") << 78 << 4 << 37;
        QTest::newRow("85 bytes, version 6") << 85 << 1 << 41;
        QTest::newRow("2331 bytes, version 40") << 2331 << 1 << 177;
        QTest::newRow("2332 bytes fit no version") << 2332 << 1 << 0;
        QTest::newRow("empty") << 0 << 1 << 0;
    }
    void qrCodeSizeFollowsTheVersion()
    {
        QFETCH(int, bytes);
        QFETCH(int, moduleSize);
        QFETCH(int, modules);
        // Bytes outside ASCII and a NUL keep byte mode and the whole length.
        QByteArray text(bytes, 'a');
        if (bytes > 2) {
            text[1] = '\0';
            text[2] = char(0xE4);
        }
        const QImage image = qrCode(text, moduleSize);
        if (modules == 0) {
            QVERIFY(image.isNull());
            return;
        }
        QCOMPARE(image.size(), QSize(modules + 8, modules + 8) * moduleSize);
    }

    // Finder patterns in three corners, none in the fourth, the quiet zone white, the
    // timing patterns alternating between the finders.
    void qrCodeHasTheSymbolsStructure_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("moduleSize");
        QTest::newRow("short, one pixel a module") << QByteArray("HELLO") << 1;
        QTest::newRow("remote address, five pixels a module")
            << QByteArray("http://192.168.178.20:8765/remote#k=00112233445566778899aabbccddeeff") << 5;
    }
    void qrCodeHasTheSymbolsStructure()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, moduleSize);
        const QImage image = qrCode(text, moduleSize);
        QVERIFY(!image.isNull());
        const int side = image.width() / moduleSize;
        const int width = side - 8;
        QVERIFY(finderAt(image, moduleSize, 4, 4));
        QVERIFY(finderAt(image, moduleSize, 4 + width - 7, 4));
        QVERIFY(finderAt(image, moduleSize, 4, 4 + width - 7));
        QVERIFY(!finderAt(image, moduleSize, 4 + width - 7, 4 + width - 7));
        for (int i = 8; i < width - 8; ++i) {
            QCOMPARE(dark(image, moduleSize, 4 + i, 4 + 6), i % 2 == 0);
            QCOMPARE(dark(image, moduleSize, 4 + 6, 4 + i), i % 2 == 0);
        }
        // Every pixel of the quiet zone is white, and only black and white are used.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                const bool quiet = x < 4 * moduleSize || y < 4 * moduleSize || x >= (side - 4) * moduleSize
                                   || y >= (side - 4) * moduleSize;
                if (quiet)
                    QVERIFY2(pixel == qRgb(255, 255, 255), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                else
                    QVERIFY(pixel == qRgb(255, 255, 255) || pixel == qRgb(0, 0, 0));
            }
        }
    }
};

QTEST_MAIN(TestPairing)
#include "test_pairing.moc"
