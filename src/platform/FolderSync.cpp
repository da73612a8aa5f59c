/*
 * On Unix, opens the file's folder read-only, trying again when a signal interrupts, and syncs it
 * through that descriptor; elsewhere it reports success at once.
 */
#include "platform/FolderSync.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

bool syncParentFolder(const QString &filePath)
{
#ifdef Q_OS_UNIX
    // open() takes bytes, so the name is put into the file system's encoding.
    const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
    int fd;
    do {
        fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    errno = syncError; // close() must not hide why the sync failed
    return synced;
#else
    Q_UNUSED(filePath);
    return true;
#endif
}
