#include "platform/LineListCodec.h"

#include "platform/FolderSync.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace LineListCodec {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five bytes Windows leaves
// undefined map to the C1 controls of the same value, as Windows itself decodes them.
// A table of our own keeps the result the same on every platform, with or without ICU.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing
// above U+10FFFF, no sequence cut off at the end. Stops at the first bad byte, so a
// Windows-1252 file costs little more than its first umlaut.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                lo = 0xA0; // overlong
            else if (b == 0xED)
                hi = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0)
                lo = 0x90; // overlong
            else if (b == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += more + 1;
    }
    return true;
}

QString decodeLine(QByteArrayView bytes)
{
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : decodeWindows1252(bytes);
}

// True when something other than NUL follows position `nul`: the text there would be dropped.
template <typename View>
bool textAfter(View view, qsizetype nul)
{
    for (qsizetype i = nul + 1; i < view.size(); ++i) {
        if (view[i] != 0)
            return true;
    }
    return false;
}

// Splits at CR LF, LF or CR; the last line needs no line end.
template <typename View, typename Decode>
QStringList splitLines(View text, Decode decodeOne)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(decodeOne(text.sliced(start, i - start)));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(decodeOne(text.sliced(start)));
    return lines;
}

// A file saved as "Unicode" on Windows: UTF-16 with its byte-order mark.
QStringList decodeUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding, bool *cutAtNul)
{
    QStringDecoder decoder(encoding);
    const QString text = decoder.decode(bytes);
    QStringView view(text);
    const qsizetype nul = view.indexOf(QChar(0));
    if (nul >= 0) {
        if (cutAtNul)
            *cutAtNul = textAfter(view, nul);
        view = view.first(nul);
    }
    return splitLines(view, [](QStringView line) { return line.toString(); });
}

} // namespace

QStringList decode(const QByteArray &bytes, bool *cutAtNul)
{
    if (cutAtNul)
        *cutAtNul = false;
    QByteArrayView view(bytes);
    if (view.startsWith("\xFF\xFE"))
        return decodeUtf16(view.sliced(2), QStringConverter::Utf16LE, cutAtNul);
    if (view.startsWith("\xFE\xFF"))
        return decodeUtf16(view.sliced(2), QStringConverter::Utf16BE, cutAtNul);
    const bool utf8Bom = view.startsWith("\xEF\xBB\xBF");
    if (utf8Bom)
        view = view.sliced(3);
    const qsizetype nul = view.indexOf('\0');
    if (nul >= 0) {
        if (cutAtNul)
            *cutAtNul = textAfter(view, nul);
        view = view.first(nul);
    }
    if (utf8Bom)
        return splitLines(view, [](QByteArrayView line) { return QString::fromUtf8(line); });
    // Line by line, so one line in Windows-1252 garbles no UTF-8 umlaut elsewhere.
    return splitLines(view, decodeLine);
}
QByteArray encode(const QStringList &lines)
{
    QByteArray bytes;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    bytes.reserve(size);
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

bool readFile(const QString &path, QStringList &lines, QString &errorMessage, bool *cutAtNul)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorMessage = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        errorMessage = file.errorString();
        return false;
    }
    lines = decode(bytes, cutAtNul);
    return true;
}

bool writeFile(const QString &path, const QStringList &lines, QString &errorMessage)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        errorMessage = file.errorString();
        return false;
    }
    const QByteArray bytes = encode(lines);
    if (file.write(bytes) != bytes.size()) {
        errorMessage = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        errorMessage = file.errorString();
        return false;
    }
    // The new file is in place; a folder that cannot be synced (some network file systems)
    // changes nothing about that, so a failure here is no failed save.
    syncParentFolder(path);
    return true;
}

} // namespace LineListCodec
