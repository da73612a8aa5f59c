#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QHostAddress>
#include <QList>

// The remote's pairing key and the guard in front of it: the key is compared in constant time
// (the time an answer takes tells nothing about how many digits were right), and an address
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

    void setKey(const QByteArray &key) { m_key = key; }
    // True only for the key itself; an empty key matches nothing.
    bool matches(QByteArrayView candidate) const;

    // How long the refusal of a wrong key from this address waits, given its recent failures
    // (call before `failed`).
    qint64 delayMs(const QHostAddress &from, qint64 nowMs);
    void failed(const QHostAddress &from, qint64 nowMs);

private:
    static QHostAddress plain(const QHostAddress &address);
    void forgetOld(qint64 nowMs, const QHostAddress &address);

    Timing m_timing;
    QByteArray m_key;
    // Per address, the times of its recent failures (oldest first).
    QHash<QHostAddress, QList<qint64>> m_failures;
    qint64 m_lastSweep = -1; // when every address's old failures were last let go
};
