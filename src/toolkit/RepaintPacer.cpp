#include "toolkit/RepaintPacer.h"

#include <algorithm>
#include <utility>

RepaintPacer::RepaintPacer(QObject *parent)
    : QObject(parent)
{
    m_fallback.setSingleShot(true);
    m_fallback.setInterval(kLongestWaitMs);
    connect(&m_fallback, &QTimer::timeout, this, [this] { releaseAll(false); });
}

void RepaintPacer::request(QWidget *widget)
{
    if (!widget)
        return;
    if (!m_running || !m_running()) {
        widget->update();
        return;
    }
    if (std::find(m_waiting.begin(), m_waiting.end(), widget) == m_waiting.end())
        m_waiting.emplace_back(widget);
    if (!m_fallback.isActive())
        m_fallback.start();
}

void RepaintPacer::stepShown()
{
    // Called at every step of the running text: nothing to do most of the time.
    if (!m_waiting.empty())
        releaseAll(true);
}

void RepaintPacer::releaseAll(bool now)
{
    m_fallback.stop();
    // Taken first: a repaint may ask again.
    const std::vector<QPointer<QWidget>> waiting = std::exchange(m_waiting, {});
    for (const QPointer<QWidget> &widget : waiting) {
        if (!widget)
            continue;
        if (now)
            widget->repaint();
        else
            widget->update();
    }
}
