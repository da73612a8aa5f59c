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
// WebSocket connections count as clients too; the feed server watches their backlog.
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
    };
    friend class FeedConnectionToken;

    void refuse(QTcpSocket *socket);
    void received(QTcpSocket *socket);
    void forget(QTcpSocket *socket);
    void counted()
    {
        if (m_count)
            *m_count = int(m_connections.size());
    }
    void dropSilent();

    Limits m_limits;
    QHash<QTcpSocket *, Connection> m_connections;
    QHash<QHostAddress, int> m_perAddress;
    std::atomic<int> *m_count;
    QElapsedTimer m_clock;
    QTimer m_sweep;
};
