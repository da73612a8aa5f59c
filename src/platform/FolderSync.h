#pragma once

#include <QString>

// Flushes the folder that holds filePath to disk, so that a file just put in place by a
// rename (an atomic save) is still there after a power cut. False on failure, with errno
// as the system left it. Where folders cannot be synced (Windows) there is nothing to do.
bool syncParentFolder(const QString &filePath);
