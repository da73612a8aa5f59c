#include "platform/Monitors.h"

#include <QGuiApplication>
#include <QScreen>

QList<QRect> ScreenMonitors::bounds() const
{
    // Qt's own order; the primary screen is not necessarily the first one.
    QList<QRect> result;
    const QList<QScreen *> screens = QGuiApplication::screens();
    result.reserve(screens.size());
    for (const QScreen *screen : screens)
        result.append(screen->geometry());
    return result;
}
