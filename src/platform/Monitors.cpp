#include "platform/Monitors.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace {

// Puts a window into the full-screen state when it is first exposed, then goes.
class FullScreenWhenExposed final : public QObject
{
public:
    explicit FullScreenWhenExposed(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed() && !m_done) {
            m_done = true;
            m_window->setWindowState(m_window->windowState() | Qt::WindowFullScreen);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_done = false;
};

} // namespace

QList<QRect> Monitors::bounds() const
{
    QList<QRect> result;
    for (const MonitorInfo &monitor : list())
        result.append(monitor.bounds);
    return result;
}

void Monitors::coverWholeMonitor(QWidget *, const QRect &, bool) {}

QString monitorLabel(int index, const MonitorInfo &monitor)
{
    QStringList parts;
    for (const QString &part : {monitor.name.trimmed(), monitor.model.trimmed()}) {
        if (!part.isEmpty() && !parts.contains(part))
            parts.append(part);
    }
    parts.append(QStringLiteral("%1 \u00d7 %2").arg(monitor.bounds.width()).arg(monitor.bounds.height()));
    return QStringLiteral("%1: ").arg(index) + parts.join(QStringLiteral(" \u2013 "));
}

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
    {
        // Many monitors report their maker inside the model already ("DELL U2412M").
        QString model = screen->model().trimmed();
        const QString maker = screen->manufacturer().trimmed();
        if (!maker.isEmpty() && !model.startsWith(maker, Qt::CaseInsensitive))
            model = model.isEmpty() ? maker : maker + QLatin1Char(' ') + model;
        result.append({screen->name(), screen->geometry(), model});
    }
    return result;
}

void ScreenMonitors::coverWholeMonitor(QWidget *window, const QRect &bounds, bool aboveDocks)
{
    // Without a window manager the bounds alone cover the monitor.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QScreen *screen = QGuiApplication::screenAt(bounds.center());
    window->winId(); // a native window to put on that screen
    QWindow *handle = window->windowHandle();
    const Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowStaysOnTopHint;
    if (!aboveDocks && handle && window->isVisible() && (window->windowState() & Qt::WindowFullScreen)
        && window->geometry() == bounds) {
        // Only stepping back: leaving and entering the full-screen state again would put the
        // window, unfocused, into xfwm4's full-screen layer over the very window it makes
        // room for.
        handle->setFlags(flags);
        window->overrideWindowFlags(flags);
        return;
    }
    if (screen && handle)
        handle->setScreen(screen);
    // The window manager puts a full-screen window over the monitor it stands on; leaving the
    // state first makes it take the new place when the window moves to another monitor.
    if (window->windowState() & Qt::WindowFullScreen)
        window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    // xfwm4 puts a full-screen window that loses the focus back into the layer it had when
    // it went full screen: the stays-on-top state is given (anew, so the window manager
    // takes it even when it thinks it set) before the window goes full screen, so that layer
    // is the one above the panels. Told to the native window directly: a widget whose flags
    // change is hidden and shown again.
    if (handle) {
        handle->setFlags(flags);
        if (aboveDocks)
            handle->setFlags(flags | Qt::WindowStaysOnTopHint);
    }
    window->overrideWindowFlags(aboveDocks ? flags | Qt::WindowStaysOnTopHint : flags);
    window->setGeometry(bounds);
    if (window->isVisible() || !handle || !aboveDocks) {
        window->setWindowState(window->windowState() | Qt::WindowFullScreen);
        return;
    }
    // Not shown yet: mapped with both states at once, xfwm4 takes the full-screen state first
    // and remembers the layer below the panels. The window is mapped stays-on-top, and goes
    // full screen once the window manager has it on the screen (its first exposure; before
    // that the toolkit would only rewrite the state the window is mapped with). Only then:
    // a window that goes full screen later is raised by openbox over the console that has
    // come up meanwhile.
    handle->installEventFilter(new FullScreenWhenExposed(window));
}
