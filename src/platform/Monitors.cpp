#include "platform/Monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QList<QRect> Monitors::bounds() const
{
    QList<QRect> result;
    for (const MonitorInfo &monitor : list())
        result.append(monitor.bounds);
    return result;
}

void Monitors::coverWholeMonitor(QWidget *, const QRect &) {}

ScreenMonitors::ScreenMonitors()
{
    const auto watch = [this](QScreen *screen) {
        connect(screen, &QScreen::geometryChanged, this, &Monitors::changed);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
        watch(screen);
        emit changed();
    });
    // Qt removes the screen from its list only after this signal; report once it is gone.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &Monitors::changed, Qt::QueuedConnection);
}

QList<MonitorInfo> ScreenMonitors::list() const
{
    // Qt's own order; the primary screen is not necessarily the first one.
    QList<MonitorInfo> result;
    const QList<QScreen *> screens = QGuiApplication::screens();
    result.reserve(screens.size());
    for (const QScreen *screen : screens)
        result.append({screen->name(), screen->geometry()});
    return result;
}

void ScreenMonitors::coverWholeMonitor(QWidget *window, const QRect &bounds)
{
    // Without a window manager the bounds alone cover the monitor.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QScreen *screen = QGuiApplication::screenAt(bounds.center());
    window->winId(); // a native window to put on that screen
    if (screen && window->windowHandle())
        window->windowHandle()->setScreen(screen);
    // The window manager puts a full-screen window over the monitor it stands on; leaving the
    // state first makes it take the new place when the window moves to another monitor.
    if (window->windowState() & Qt::WindowFullScreen)
        window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    window->setGeometry(bounds);
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
}
