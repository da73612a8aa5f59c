#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QHostAddress>
#include <QList>

// The paired devices' keys and the guard in front of them: a key is hashed and its hash compared
// with every device's in constant time (the time an answer takes tells nothing about how many
// digits were right, nor which device came close), and an address
// that keeps sending wrong keys waits longer for each answer, so guessing from the hall's
// network gets slower with every try.
class RemoteKeyCheck
{
public:
    struct Timing
    {
        // The wait before the answer to the second wrong key within the window; it doubles with
        // each further one, up to maxMs. The first wrong key is answered at once (a typo, an
        // old QR code).
        qint64 stepMs = 500;
        qint64 maxMs = 10000;
        // How long a wrong key counts.
        qint64 windowMs = 10 * 60 * 1000;
    };

    explicit RemoteKeyCheck(const Timing &timing) : m_timing(timing) {}

    // The SHA-256 hashes (lower-case hex) of the paired devices' keys.
    void setKeyHashes(const QList<QByteArray> &hashes) { m_hashes = hashes; }
    // The index of the device whose key this is, or -1; an empty key matches nothing.
    qsizetype find(const QByteArray &candidate) const;

    // How long the refusal of a wrong key from this address waits, given its recent failures
    // (call before `failed`).
    qint64 delayMs(const QHostAddress &from, qint64 nowMs);
    void failed(const QHostAddress &from, qint64 nowMs);

private:
    static QHostAddress plain(const QHostAddress &address);
    void forgetOld(qint64 nowMs, const QHostAddress &address);

    Timing m_timing;
    QList<QByteArray> m_hashes;
    // Per address, the times of its recent failures (oldest first).
    QHash<QHostAddress, QList<qint64>> m_failures;
    qint64 m_lastSweep = -1; // when every address's old failures were last let go
};
