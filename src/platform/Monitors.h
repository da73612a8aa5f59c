#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

// One monitor: the platform's name for it (stable while it is plugged in and after it comes
// back) and its bounds in desktop coordinates.
struct MonitorInfo
{
    QString name;
    QRect bounds;
};

// The monitors, the first one first; `changed` when one is added, removed or moved.
class Monitors : public QObject
{
    Q_OBJECT
public:
    virtual QList<MonitorInfo> list() const = 0;
    QList<QRect> bounds() const;

    // Lets a window that was given a monitor's whole bounds cover that monitor above task
    // bars and docks (the window manager's full-screen state); nothing where there is no
    // window manager to ask.
    virtual void coverWholeMonitor(QWidget *window, const QRect &bounds);

signals:
    void changed();
};

class ScreenMonitors final : public Monitors
{
    Q_OBJECT
public:
    ScreenMonitors();
    QList<MonitorInfo> list() const override;
    void coverWholeMonitor(QWidget *window, const QRect &bounds) override;
};
