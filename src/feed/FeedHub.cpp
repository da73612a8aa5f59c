/*
 * Gathers the values to show in one view and turns that view into JSON in flush(). Each setter
 * stores its value and ends in changed(), which tells local listeners at once but arms the timer
 * only while active. Every message takes the next sequence number.
 */
#include "feed/FeedHub.h"

FeedHub::FeedHub(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FeedHub::flush);
}

void FeedHub::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active) {
        // Clients that connect at once get the present state, not an empty one.
        flush();
    } else {
        m_timer.stop();
    }
}

void FeedHub::setMatch(const MatchSnapshot &snapshot)
{
    m_view.match = snapshot;
    changed();
}

void FeedHub::setTitle(const QString &title)
{
    if (m_view.title == title)
        return;
    m_view.title = title;
    changed();
}

void FeedHub::setTicker(const QString &text, bool moving)
{
    if (m_view.tickerText == text && m_view.tickerMoving == moving)
        return;
    m_view.tickerText = text;
    m_view.tickerMoving = moving;
    changed();
}

void FeedHub::setClockShown(bool shown)
{
    if (m_view.clockShown == shown)
        return;
    m_view.clockShown = shown;
    changed();
}

void FeedHub::setLogo(int side, const QImage &logo, bool transparent)
{
    if (side != 1 && side != 2)
        return;
    const std::size_t i = std::size_t(side - 1);
    if (m_logo[i].cacheKey() == logo.cacheKey() && m_transparent[i] == transparent)
        return;
    m_logo[i] = logo;
    m_transparent[i] = transparent;
    // One counter serves both sides and never steps back, so a version is not reused: left 1,
    // right 2, left removed 0, left set again 3.
    m_view.logoVersion[i] = logo.isNull() ? 0 : ++m_logoCounter;
    emit logoChanged(side, logo, transparent);
    changed();
}

void FeedHub::changed()
{
    emit viewChanged(m_view);
    if (!m_active || m_timer.isActive())
        return;
    const qint64 since = m_sinceLast.isValid() ? m_sinceLast.elapsed() : kFrameMs;
    // A change 5 ms after the last message waits 11 ms; one 40 ms after it waits 0 and fires on
    // the next pass of the event loop.
    m_timer.start(int(since >= kFrameMs ? 0 : kFrameMs - since));
}

void FeedHub::flush()
{
    m_timer.stop();
    m_json = feedJson(m_view, ++m_sequence);
    m_sinceLast.start();
    emit published(m_json);
}
