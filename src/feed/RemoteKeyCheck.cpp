#include "feed/RemoteKeyCheck.h"

#include "feed/RemoteDevices.h"

#include <algorithm>

namespace {

// Kept per address and addresses kept at all: a flood of wrong keys cannot make the list grow.
constexpr qsizetype kMaxFailuresPerAddress = 64;
constexpr qsizetype kMaxAddresses = 4096;

} // namespace

qsizetype RemoteKeyCheck::find(const QByteArray &candidate) const
{
    if (candidate.isEmpty())
        return -1;
    const QByteArray hash = RemoteDevices::hashKey(candidate);
    // Every device's hash is looked at in full whatever the candidate holds.
    qsizetype found = -1;
    for (qsizetype d = 0; d < m_hashes.size(); ++d) {
        const QByteArray &stored = m_hashes.at(d);
        unsigned char difference = stored.size() == hash.size() ? 0 : 1;
        for (qsizetype i = 0; i < hash.size(); ++i) {
            const unsigned char c = i < stored.size() ? static_cast<unsigned char>(stored[i]) : 0;
            difference |= static_cast<unsigned char>(c ^ static_cast<unsigned char>(hash[i]));
        }
        // Without a branch on the digits: the last match wins, and hashes are unique anyway.
        const qsizetype equal = qsizetype(difference == 0);
        found = equal * d + (1 - equal) * found;
    }
    return found;
}

QHostAddress RemoteKeyCheck::plain(const QHostAddress &address)
{
    // A client on IPv4 reaches a dual-stack socket as "::ffff:a.b.c.d": the same address.
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ipv4) : address;
}

void RemoteKeyCheck::forgetOld(qint64 nowMs, const QHostAddress &address)
{
    const auto old = [&](QList<qint64> &times) {
        times.erase(times.begin(), std::find_if(times.begin(), times.end(), [&](qint64 t) { return nowMs - t < m_timing.windowMs; }));
        return times.isEmpty();
    };
    // The address asked about now; every address at most once a second, so a flood of hellos
    // from many addresses costs a look at one list each.
    if (const auto it = m_failures.find(address); it != m_failures.end() && old(it.value()))
        m_failures.erase(it);
    if (m_lastSweep >= 0 && nowMs - m_lastSweep < 1000 && nowMs >= m_lastSweep)
        return;
    m_lastSweep = nowMs;
    for (auto it = m_failures.begin(); it != m_failures.end();)
        it = old(it.value()) ? m_failures.erase(it) : std::next(it);
}

qint64 RemoteKeyCheck::delayMs(const QHostAddress &from, qint64 nowMs)
{
    const QHostAddress address = plain(from);
    forgetOld(nowMs, address);
    const qsizetype recent = m_failures.value(address).size();
    if (recent == 0)
        return 0;
    qint64 delay = m_timing.stepMs;
    for (qsizetype i = 1; i < recent && delay < m_timing.maxMs; ++i)
        delay *= 2;
    return std::min(delay, m_timing.maxMs);
}

void RemoteKeyCheck::failed(const QHostAddress &from, qint64 nowMs)
{
    const QHostAddress address = plain(from);
    forgetOld(nowMs, address);
    if (!m_failures.contains(address) && m_failures.size() >= kMaxAddresses)
        m_failures.erase(m_failures.begin());
    QList<qint64> &times = m_failures[address];
    times.append(nowMs);
    if (times.size() > kMaxFailuresPerAddress)
        times.removeFirst();
}
