#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files that hold one list entry per line ("Werbung.txt", "Mannschaften.txt").
//
// Reading: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE (files Windows saves as
// "Unicode"); without one each line is UTF-8 when it is valid UTF-8, else Windows-1252, so a
// file written on Windows keeps its umlauts and one such line garbles no other. Lines end at
// CR LF, LF or CR; the last line needs no line end; a NUL character ends the text (a file of
// NUL bytes is an empty list); empty lines are kept.
// Writing: UTF-8 without BOM, every line (the last included) followed by CR LF; the folder is
// synced after the replacement, so the new file survives a power cut.
namespace LineListCodec {

// cutAtNul, when given, tells whether text followed the NUL that ended the text: the list then
// holds only part of the file.
QStringList decode(const QByteArray &bytes, bool *cutAtNul = nullptr);
QByteArray encode(const QStringList &lines);

// Reads the file into lines. On failure returns false, leaves lines untouched and puts the
// system's message into errorMessage.
bool readFile(const QString &path, QStringList &lines, QString &errorMessage, bool *cutAtNul = nullptr);

// Replaces the file atomically: on failure (read-only folder, full disk, the path is a folder)
// the previous file stays whole, the function returns false and errorMessage holds the
// system's message.
bool writeFile(const QString &path, const QStringList &lines, QString &errorMessage);

} // namespace LineListCodec
