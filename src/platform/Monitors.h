#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

// One monitor: the platform's name for it (stable while it is plugged in and after it comes
// back), its bounds in desktop coordinates, and the maker and model it reports (empty where
// the platform does not know them).
struct MonitorInfo
{
    QString name;
    QRect bounds;
    QString model;
};

// The monitor as the desktop names it, for a list to choose from: its position in the list,
// name, model and size, e.g. "1: HDMI-1 – Samsung S24 – 1920 × 1080". Parts that are not
// known are left out.
QString monitorLabel(int index, const MonitorInfo &monitor);

// The monitors, the first one first; `changed` when one is added, removed or moved.
class Monitors : public QObject
{
    Q_OBJECT
public:
    virtual QList<MonitorInfo> list() const = 0;
    QList<QRect> bounds() const;

    // Lets a window that was given a monitor's whole bounds cover that monitor above task
    // bars and docks (the window manager's full-screen state); nothing where there is no
    // window manager to ask. Window managers keep a full-screen window over the panels only
    // while it has the focus; `aboveDocks` keeps it there also while another window has it
    // (the stays-on-top state).
    virtual void coverWholeMonitor(QWidget *window, const QRect &bounds, bool aboveDocks);

signals:
    void changed();
};

class ScreenMonitors final : public Monitors
{
    Q_OBJECT
public:
    ScreenMonitors();
    QList<MonitorInfo> list() const override;
    void coverWholeMonitor(QWidget *window, const QRect &bounds, bool aboveDocks) override;
};
