/*
 * Keeps a hash for the lookup and a queue for the age in step, dropping from the queue's old end
 * before each answer.
 */
#include "feed/RemoteIds.h"

bool RemoteIds::contains(const QString &id, qint64 nowMs)
{
    forgetOld(nowMs);
    return m_ids.contains(id);
}

void RemoteIds::forgetOld(qint64 nowMs)
{
    while (!m_order.isEmpty()
           && (m_order.size() > m_limits.most || (m_order.size() > m_limits.keep && nowMs - m_order.head().at >= m_limits.recentMs))) {
        const Entry old = m_order.dequeue();
        // The same id may have come again later; only its latest entry names it.
        if (m_ids.value(old.id) == old.at)
            m_ids.remove(old.id);
    }
}

bool RemoteIds::seenOrRemember(const QString &id, qint64 nowMs)
{
    forgetOld(nowMs);
    // A repeat is not queued again, so an id ages from its first arrival.
    if (m_ids.contains(id))
        return true;
    m_ids.insert(id, nowMs);
    m_order.enqueue({id, nowMs});
    // forgetOld left at most `most` entries, so one more needs a single dequeue.
    if (m_order.size() > m_limits.most) {
        const Entry old = m_order.dequeue();
        if (m_ids.value(old.id) == old.at)
            m_ids.remove(old.id);
    }
    return false;
}

void RemoteIds::clear()
{
    m_ids.clear();
    m_order.clear();
}
