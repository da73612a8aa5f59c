#include "feed/FeedConnections.h"

#include <QPointer>
#include <QTcpSocket>

// Lives as a child of each accepted socket and tells the server when the socket is gone,
// whoever deletes it: the HTTP server, the WebSocket server or the feed itself. (A signal
// connection would not do: the HTTP server cuts every connection of a socket it upgrades.)
class FeedConnectionToken : public QObject
{
public:
    FeedConnectionToken(FeedConnections *server, QTcpSocket *socket)
        : QObject(socket), m_server(server), m_socket(socket)
    {
    }
    ~FeedConnectionToken() override
    {
        if (m_server)
            m_server->forget(m_socket);
    }

private:
    QPointer<FeedConnections> m_server;
    QTcpSocket *m_socket; // a key only, never used: it is being destroyed
};

// A connection's socket that counts what is queued for it. Every frame and answer passes
// through writeData, also the pongs and close frames the WebSocket layer writes on its own; one
// that would pass the limit is not kept, and the connection ends once the writer has returned.
class FeedSocket : public QTcpSocket
{
public:
    FeedSocket(FeedConnections *server, qint64 limit) : QTcpSocket(server), m_server(server), m_limit(limit) {}

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_over)
            return length; // going: nothing more is kept for it
        if (bytesToWrite() + length > m_limit) {
            m_over = true;
            if (m_server)
                m_server->overflowed();
            QMetaObject::invokeMethod(this, &QAbstractSocket::abort, Qt::QueuedConnection);
            return length;
        }
        return QTcpSocket::writeData(data, length);
    }

private:
    QPointer<FeedConnections> m_server;
    qint64 m_limit;
    bool m_over = false;
};

namespace {

// How long an address the remote refused gives way first, and how many such are kept.
constexpr qint64 kSuspectMs = 10 * 60 * 1000;
constexpr qsizetype kMaxSuspects = 4096;
// How long an address where a remote paired counts as that phone's, for it to come back (a
// screen that locked, the Wi-Fi roaming) past any crowd; and how many such are kept.
constexpr qint64 kKnownDeviceMs = 12 * 60 * 60 * 1000;
constexpr qsizetype kMaxKnownDevices = 256;
// How long a new connection is safe from a newcomer that would merely take its place: the time
// a remote has to say hello.
constexpr qint64 kSettleMs = 3000;

// Notes when an address was last seen in a list kept to `most` entries: room is made by
// forgetting those older than `keepMs`, else the first one.
void remember(QHash<QHostAddress, qint64> &seen, const QHostAddress &address, qint64 now, qsizetype most, qint64 keepMs)
{
    if (seen.size() >= most && !seen.contains(address)) {
        seen.removeIf([now, keepMs](const auto &entry) { return now - entry.value() >= keepMs; });
        if (seen.size() >= most)
            seen.erase(seen.begin());
    }
    seen.insert(address, now);
}

// The address a connection's share is counted for; null for this machine's own loopback.
QHostAddress shareAddress(QHostAddress peer)
{
    bool v4 = false;
    const quint32 ipv4 = peer.toIPv4Address(&v4); // also an IPv4 address in IPv6 form
    if (v4)
        peer = QHostAddress(ipv4);
    peer.setScopeId(QString());
    if (peer == QHostAddress(QHostAddress::LocalHost) || peer == QHostAddress(QHostAddress::LocalHostIPv6))
        return QHostAddress();
    return peer;
}

} // namespace

FeedConnections::FeedConnections(const Limits &limits, std::atomic<int> *count, QObject *parent)
    : QTcpServer(parent), m_limits(limits), m_count(count)
{
    m_clock.start();
    m_sweep.setInterval(qBound(10, qMin(m_limits.idleMs, m_limits.requestMs) / 4, 1000));
    connect(&m_sweep, &QTimer::timeout, this, &FeedConnections::dropSilent);
    m_sweep.start();
}

void FeedConnections::incomingConnection(qintptr descriptor)
{
    auto *socket = new FeedSocket(this, m_limits.maxQueuedBytes);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const QHostAddress address = shareAddress(socket->peerAddress());
    if ((!address.isNull() && m_perAddress.value(address) >= m_limits.maxPerAddress)
        || (m_connections.size() >= m_limits.maxClients && !makeRoom(address))) {
        refuse(socket);
        return;
    }
    // A request past the limit stops being read: the HTTP server's buffer stays small.
    socket->setReadBufferSize(m_limits.maxRequestBytes);
    // Each message goes out at once instead of waiting for the previous one's acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const qint64 now = m_clock.elapsed();
    m_connections.insert(socket, Connection{address, 0, now, -1, false, false, now});
    if (!address.isNull())
        ++m_perAddress[address];
    counted();
    new FeedConnectionToken(this, socket);
    // Connected before the HTTP server's own handler, so the count runs before it reads.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket); });
    addPendingConnection(socket);
}

bool FeedConnections::makeRoom(const QHostAddress &address)
{
    // Per address, the connections that may give way and the oldest of them.
    struct Holder
    {
        int count = 0;
        QTcpSocket *oldest = nullptr;
        qint64 since = 0;
    };
    const qint64 now = m_clock.elapsed();
    const auto suspect = [&](const QHostAddress &a) {
        const auto it = m_suspects.constFind(a);
        return it != m_suspects.cend() && now - *it < kSuspectMs;
    };
    // A guesser takes no one's place.
    if (!address.isNull() && suspect(address))
        return false;
    const bool known = knownDevice(address, now);
    QHash<QHostAddress, Holder> holders;
    QTcpSocket *guesser = nullptr;
    qint64 guesserSince = 0;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        // A known phone's connection is its way back in: it gives way to no one.
        if (it->address.isNull() || it->paired || knownDevice(it->address, now))
            continue;
        if (suspect(it->address)) {
            if (!guesser || it->since < guesserSince) {
                guesser = it.key();
                guesserSince = it->since;
            }
            continue;
        }
        Holder &h = holders[it->address];
        ++h.count;
        if (!h.oldest || it->since < h.since) {
            h.oldest = it.key();
            h.since = it->since;
        }
    }
    const Holder *most = nullptr;
    for (const Holder &h : std::as_const(holders)) {
        if (!most || h.count > most->count || (h.count == most->count && h.since < most->since))
            most = &h;
    }
    // This machine's own pages and a phone paired here lately always have room; another address
    // only against one that holds more. Where the two would merely change places (one slot
    // against none), only a connection that has had its time to say hello gives way: otherwise
    // a crowd of new addresses pushes every newcomer out, a phone among them, before its hello.
    const int own = address.isNull() || known ? -1 : m_perAddress.value(address);
    QTcpSocket *victim = guesser;
    if (!victim) {
        if (!most || most->count <= own || (most->count == own + 1 && now - most->since < kSettleMs))
            return false;
        victim = most->oldest;
    }
    forget(victim);
    ++m_evicted;
    // Not under the listening socket's handler: the owners of the socket hear of it next.
    QMetaObject::invokeMethod(victim, &QAbstractSocket::abort, Qt::QueuedConnection);
    return true;
}

bool FeedConnections::knownDevice(const QHostAddress &address, qint64 now) const
{
    if (address.isNull())
        return false;
    const auto it = m_knownDevices.constFind(address);
    return it != m_knownDevices.cend() && now - *it < kKnownDeviceMs;
}

void FeedConnections::paired(const QHostAddress &peer, quint16 port)
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it.key()->peerPort() == port && it.key()->peerAddress().isEqual(peer, QHostAddress::TolerantConversion)) {
            it->paired = true;
            break;
        }
    }
    const QHostAddress address = shareAddress(peer);
    if (address.isNull())
        return;
    remember(m_knownDevices, address, m_clock.elapsed(), kMaxKnownDevices, kKnownDeviceMs);
}

void FeedConnections::failedKey(const QHostAddress &peer)
{
    const QHostAddress address = shareAddress(peer);
    if (address.isNull())
        return;
    // Whoever sends a wrong key from it now is not the phone that paired there.
    m_knownDevices.remove(address);
    remember(m_suspects, address, m_clock.elapsed(), kMaxSuspects, kSuspectMs);
}

void FeedConnections::refuse(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

void FeedConnections::received(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end() || it->webSocket)
        return;
    it->lastActivity = m_clock.elapsed();
    if (it->requestStart < 0)
        it->requestStart = it->lastActivity;
    it->requestBytes += socket->bytesAvailable();
    if (it->requestBytes >= m_limits.maxRequestBytes) {
        // Dropped once the HTTP server's handler for this data has run, not under it.
        QMetaObject::invokeMethod(socket, &QAbstractSocket::abort, Qt::QueuedConnection);
    }
}

void FeedConnections::forget(QTcpSocket *socket)
{
    const auto it = m_connections.constFind(socket);
    if (it == m_connections.cend())
        return;
    if (!it->address.isNull()) {
        const auto share = m_perAddress.find(it->address);
        if (share != m_perAddress.end() && --*share <= 0)
            m_perAddress.erase(share);
    }
    m_connections.erase(it);
    counted();
}

bool FeedConnections::mayAnswer(QTcpSocket *socket)
{
    // What the system takes now is not unread: a client that reads has room for it, even when
    // the previous answer was written within this same pass of the event loop.
    socket->flush();
    if (socket->bytesToWrite() <= m_limits.maxUnreadBytes)
        return true;
    // The HTTP server deletes the socket once the request's handler has returned.
    socket->abort();
    return false;
}

void FeedConnections::answered(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    it->requestBytes = 0;
    it->lastActivity = m_clock.elapsed();
    // A pipelined request already waiting starts its time now.
    it->requestStart = socket->bytesAvailable() > 0 ? it->lastActivity : -1;
}

void FeedConnections::upgraded(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it != m_connections.end())
        it->webSocket = true;
}

void FeedConnections::dropSilent()
{
    const qint64 now = m_clock.elapsed();
    QList<QTcpSocket *> silent;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (it->webSocket)
            continue;
        if (now - it->lastActivity > m_limits.idleMs || (it->requestStart >= 0 && now - it->requestStart > m_limits.requestMs))
            silent.append(it.key());
    }
    for (QTcpSocket *socket : silent)
        socket->abort();
}
