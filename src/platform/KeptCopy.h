#pragma once

#include <QString>

// Keeps a copy of the file at `path` as `copyPath` before the file is replaced: the copy is
// written atomically (whole or not there) and its folder synced. On failure `error` holds the
// system's reason and `readFailed`, when given, tells whether reading the file failed (else
// writing the copy did).
bool keepCopy(const QString &path, const QString &copyPath, QString &error, bool *readFailed = nullptr);
