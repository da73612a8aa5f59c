/*
 * Passes help targets to the desktop's own handler, refusing blank ones first.
 */
#include "platform/HelpViewer.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopHelpViewer::openFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopHelpViewer::openUrl(const QString &url)
{
    // Strict parsing rejects a malformed address instead of repairing it.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isEmpty())
        return false;
    return QDesktopServices::openUrl(parsed);
}
