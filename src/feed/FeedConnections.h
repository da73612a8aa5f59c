#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <atomic>

class QTcpSocket;

// The feed's listening socket, in front of the HTTP server: it keeps the limits that the HTTP
// server lacks. It refuses a connection beyond the client limit, or beyond one address's share
// of it, at once; drops a connection whose request grows past the request limit (the HTTP
// server would otherwise buffer a request of any size), whose request is not complete within
// the request time (a client trickling header lines), or which leaves more answers unread than
// the unread limit (a client pipelining requests and never reading would make the server
// buffer every answer); and drops HTTP connections that stay silent (half-open or idle
// keep-alive ones), so they cannot hold the client slots.
// WebSocket connections count as clients too. Every byte queued for a connection (an answer, a
// state message, a pong, a close frame) counts against maxQueuedBytes at the moment it is
// queued: a client that sends pings and never reads is dropped at that line, not later.
// When every slot is taken, a newcomer takes the place of the oldest connection of the address
// that holds the most of them, if that address holds more than the newcomer's own (and, where
// it holds just one more, if that connection has had its 3 s to say hello): paired remotes and
// this machine's own pages (the streaming program's) never give way. An address where a remote paired lately is that phone's: a connection from it takes
// any unpaired one's place and gives way to no one, so a paired phone gets back in however many
// connections other devices hold and however many addresses they use. An address that has sent
// a wrong key lately (or no hello) gives way first, takes no one's place and is no phone's.
class FeedConnections : public QTcpServer
{
    Q_OBJECT
public:
    struct Limits
    {
        int maxClients = 64;
        qint64 maxRequestBytes = 16 * 1024;
        int idleMs = 15000;
        // Connections one address may hold. This machine's own loopback addresses (127.0.0.1,
        // ::1) may take every slot: a streaming program here opens a page per scene.
        int maxPerAddress = 16;
        // From a request's first byte to its end.
        int requestMs = 5000;
        // Answers written and not yet taken by the client; past it the next request drops the
        // connection. One answer (a logo) may be larger: a client that reads has taken the
        // previous answers before it asks again.
        qint64 maxUnreadBytes = 256 * 1024;
        // Bytes queued for one connection and not yet taken by the system; past it the
        // connection is dropped. Above the feed's own backlog check and the largest answer.
        qint64 maxQueuedBytes = 2 * 1024 * 1024;
    };

    // `count` (optional) mirrors the number of open connections for other threads.
    explicit FeedConnections(const Limits &limits, std::atomic<int> *count = nullptr, QObject *parent = nullptr);

    // Open connections, HTTP and WebSocket alike.
    int clientCount() const { return int(m_connections.size()); }
    // Before a request on this socket is answered: false (and the connection dropped) when the
    // client has left too much of the earlier answers unread.
    bool mayAnswer(QTcpSocket *socket);
    // A request on this socket was answered: the next one starts from zero bytes.
    void answered(QTcpSocket *socket);
    // The socket now carries a WebSocket: the request limit and the idle drop end for it.
    void upgraded(QTcpSocket *socket);
    // The connection from this peer now carries a paired remote: it never gives way.
    void paired(const QHostAddress &peer, quint16 port);
    // A remote from this address was refused (a wrong key, no hello, something else first).
    void failedKey(const QHostAddress &peer);
    // Connections dropped to make room for a newcomer, and for queuing too much, since the start.
    int evictedCount() const { return m_evicted; }
    int overflowCount() const { return m_overflows; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection
    {
        QHostAddress address; // null for this machine's loopback, which has no share
        qint64 requestBytes = 0;
        qint64 lastActivity = 0;
        qint64 requestStart = -1; // when the request now being received began; -1: none
        bool webSocket = false;
        bool paired = false;
        qint64 since = 0; // when it was accepted
    };
    friend class FeedConnectionToken;
    friend class FeedSocket;

    void refuse(QTcpSocket *socket);
    void received(QTcpSocket *socket);
    void forget(QTcpSocket *socket);
    void counted()
    {
        if (m_count)
            *m_count = int(m_connections.size());
    }
    void dropSilent();
    // Frees one slot for a newcomer from `address` (null: this machine); false when no
    // connection has to give way to it.
    bool makeRoom(const QHostAddress &address);
    // A remote paired from this address lately (and no wrong key came from it since).
    bool knownDevice(const QHostAddress &address, qint64 now) const;
    void overflowed() { ++m_overflows; }

    Limits m_limits;
    QHash<QTcpSocket *, Connection> m_connections;
    QHash<QHostAddress, int> m_perAddress;
    std::atomic<int> *m_count;
    QElapsedTimer m_clock;
    QTimer m_sweep;
    int m_evicted = 0;
    // Addresses refused by the remote lately, and when.
    QHash<QHostAddress, qint64> m_suspects;
    // Addresses where a remote paired, and when it last did.
    QHash<QHostAddress, qint64> m_knownDevices;
    int m_overflows = 0;
};
