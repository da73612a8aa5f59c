#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files that hold one list entry per line ("Werbung.txt", "Mannschaften.txt").
//
// Reading: lines end at CR LF, LF or CR; the last line needs no line end; a NUL byte ends the
// text (a file of NUL bytes is an empty list); empty lines are kept. The bytes are taken as
// UTF-8 when they are valid UTF-8 (a leading BOM is skipped), else as Windows-1252, so a file
// written on Windows keeps its umlauts.
// Writing: UTF-8 without BOM, every line (the last included) followed by CR LF.
namespace LineListCodec {

QStringList decode(const QByteArray &bytes);
QByteArray encode(const QStringList &lines);

// Reads the file into lines. On failure returns false, leaves lines untouched and puts the
// system's message into errorMessage.
bool readFile(const QString &path, QStringList &lines, QString &errorMessage);

// Replaces the file atomically: on failure (read-only folder, full disk, the path is a folder)
// the previous file stays whole, the function returns false and errorMessage holds the
// system's message.
bool writeFile(const QString &path, const QStringList &lines, QString &errorMessage);

} // namespace LineListCodec
