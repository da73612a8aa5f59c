// The scoreboard's start and end, and its place on a monitor.
#include "display/TFormTablo.h"

#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "display/TabloHost.h"
#include "platform/Monitors.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

void TFormTablo::FormCreate(TabloHost &host)
{
    m_host = &host;
    setMonitors(host.monitors());
    host.refreshClock();
    setVersionCaption(host.consoleCaption());
    Image1->setPicture(host.noLogoPicture());
    Image2->setPicture(host.noLogoPicture());
    host.readDisplaySettings(*this);
    RunLabel->setColor(Panel3->color());
    const int stored = host.monitorIndex();
    const int used = PlaceOnMonitor(stored);
    if (used != stored)
        host.setMonitorIndex(used);
    ApplyTitleMode(host.titleMode(), host.titleLogoFile());
    Label2->setVisible(host.clockShown());
    setCursor(Qt::BlankCursor);
    host.loadTeamFolders();
}

void TFormTablo::FormDestroy()
{
    if (m_destroyed || !m_host)
        return;
    m_destroyed = true;
    m_host->writeDisplaySettings(*this);
}

void TFormTablo::setMonitors(Monitors *monitors)
{
    if (m_monitors)
        disconnect(m_monitors, nullptr, this, nullptr);
    m_monitors = monitors;
    if (monitors)
        connect(monitors, &Monitors::changed, this, &TFormTablo::monitorsChanged);
    // The program's other windows decide whether the board stays over the panels.
    if (monitors)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

int TFormTablo::PlaceOnMonitor(int index)
{
    const int count = m_monitors ? int(m_monitors->list().size()) : 0;
    // A negative index is no monitor either; the program never stores one.
    if (index > count - 1 || index < 0)
        index = 0;
    if (count > 0)
        coverMonitor(index);
    return index;
}

void TFormTablo::coverMonitor(int index)
{
    const MonitorInfo monitor = m_monitors->list().at(index);
    m_placedName = monitor.name;
    m_placedIndex = index;
    setFormBounds(monitor.bounds);
    m_aboveDocks = wantsAboveDocks();
    m_monitors->coverWholeMonitor(this, monitor.bounds, m_aboveDocks);
}

void TFormTablo::monitorsChanged()
{
    // A projector switched off takes the board to the first monitor; switched on again, the
    // board goes back. The stored monitor index stays as it is.
    const QList<MonitorInfo> monitors = m_monitors->list();
    if (monitors.isEmpty())
        return;
    int target = -1;
    for (int i = 0; i < monitors.size() && target < 0; ++i) {
        if (m_placedName.isEmpty() ? i == m_placedIndex : monitors.at(i).name == m_placedName)
            target = i;
    }
    const QRect bounds = monitors.at(target < 0 ? 0 : target).bounds;
    if (geometry() == bounds)
        return;
    setFormBounds(bounds);
    m_aboveDocks = wantsAboveDocks();
    m_monitors->coverWholeMonitor(this, bounds, m_aboveDocks);
}

bool TFormTablo::wantsAboveDocks() const
{
    // Over the panels all evening, whichever window has the focus, but only on a monitor of
    // its own: where the console or one of its dialogs stands on the board's monitor, the
    // board must not hide it.
    if (!m_monitors || m_monitors->list().size() < 2)
        return false;
    const QRect mine = geometry();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (w == this || !w->isVisible())
            continue;
        if (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog)
            continue; // menus and hints open and close on their own
        if (mine.contains(w->frameGeometry().center()))
            return false;
    }
    return true;
}

void TFormTablo::updateStacking()
{
    m_stackingQueued = false;
    if (!m_monitors || m_monitors->list().isEmpty() || !windowHandle())
        return;
    const bool above = wantsAboveDocks();
    if (above == m_aboveDocks)
        return;
    m_aboveDocks = above;
    m_monitors->coverWholeMonitor(this, geometry(), above);
}

bool TFormTablo::eventFilter(QObject *watched, QEvent *event)
{
    // Another window of the program shown, hidden or moved may now stand on the board's
    // monitor, or have left it. Checked once the events of the moment are handled.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (watched != this && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()
            && !m_stackingQueued) {
            m_stackingQueued = true;
            QTimer::singleShot(0, this, &TFormTablo::updateStacking);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
