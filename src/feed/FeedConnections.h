#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QTcpServer>
#include <QTimer>
#include <atomic>

class QTcpSocket;

// The feed's listening socket, in front of the HTTP server: it keeps the limits that the HTTP
// server lacks. It refuses a connection beyond the client limit at once, drops a connection
// whose request grows past the request limit (the HTTP server would otherwise buffer a request
// of any size, reading it byte by byte on the UI thread) and drops HTTP connections that stay
// silent (half-open or idle keep-alive ones), so they cannot hold the client slots.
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
    };

    // `count` (optional) mirrors the number of open connections for other threads.
    explicit FeedConnections(const Limits &limits, std::atomic<int> *count = nullptr, QObject *parent = nullptr);

    // Open connections, HTTP and WebSocket alike.
    int clientCount() const { return int(m_connections.size()); }
    // A request on this socket was answered: the next one starts from zero bytes.
    void answered(QTcpSocket *socket);
    // The socket now carries a WebSocket: the request limit and the idle drop end for it.
    void upgraded(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection
    {
        qint64 requestBytes = 0;
        qint64 lastActivity = 0;
        bool webSocket = false;
    };
    friend class FeedConnectionToken;

    void refuse(qintptr descriptor);
    void received(QTcpSocket *socket);
    void forget(QTcpSocket *socket)
    {
        m_connections.remove(socket);
        counted();
    }
    void counted()
    {
        if (m_count)
            *m_count = int(m_connections.size());
    }
    void dropSilent();

    Limits m_limits;
    QHash<QTcpSocket *, Connection> m_connections;
    std::atomic<int> *m_count;
    QElapsedTimer m_clock;
    QTimer m_sweep;
};
