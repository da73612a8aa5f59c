/*
 * Reads the whole original into memory, then writes it through a temporary file, so a failure
 * leaves any earlier copy intact.
 */
#include "platform/KeptCopy.h"

#include "platform/FolderSync.h"

#include <QFile>
#include <QSaveFile>

bool keepCopy(const QString &path, const QString &copyPath, QString &error, bool *readFailed)
{
    QFile original(path);
    const bool read = original.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? original.readAll() : QByteArray();
    // readAll returns whatever it got even after an error, so only the error state reveals a short
    // read.
    if (readFailed)
        *readFailed = !read || original.error() != QFileDevice::NoError;
    if (!read || original.error() != QFileDevice::NoError) {
        error = original.errorString();
        return false;
    }
    QSaveFile copy(copyPath);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit()) {
        error = copy.errorString();
        return false;
    }
    syncParentFolder(copyPath);
    return true;
}
