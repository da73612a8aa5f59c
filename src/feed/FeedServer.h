#pragma once

#include "feed/FeedConnections.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class FeedHub;
class FeedHttpServer;
class QWebSocket;

// The feed's network side: an HTTP server on loopback (or every interface when asked) with
// the pages, the state and the logos, and a WebSocket at "/ws" that sends the state on connect
// and every message the hub publishes. Read-only: nothing a client sends changes the match.
// A WebSocket client whose unsent backlog would grow past kMaxBacklog is dropped, so a client
// that does not read never makes the program wait or grow.
class FeedServer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBacklog = 1024 * 1024;
    // What a client may send on the WebSocket (it has nothing to say; pings are answered).
    static constexpr qint64 kMaxIncomingMessage = 1024;

    explicit FeedServer(FeedHub *hub, QObject *parent = nullptr);
    ~FeedServer() override;

    // The limits of the connections; takes effect at the next start.
    void setLimits(const FeedConnections::Limits &limits) { m_limits = limits; }

    // Starts listening (port 0: any free port). False with the reason when the port cannot be
    // had; the feed then stays off.
    bool start(quint16 port, bool lan, QString *error = nullptr);
    void stop();
    bool isRunning() const { return m_http != nullptr; }
    quint16 port() const { return m_port; }
    // The overlay page's address as a browser on this machine (or, with the LAN option, on
    // another one) reaches it.
    QUrl overlayUrl() const;

    int clientCount() const;
    int webSocketCount() const { return int(m_sockets.size()); }

private:
    void acceptWebSockets();
    void send(QWebSocket *socket);
    void publish(const QByteArray &json);
    void drop(QWebSocket *socket);

    FeedHub *m_hub;
    FeedConnections::Limits m_limits;
    FeedHttpServer *m_http = nullptr;
    FeedConnections *m_connections = nullptr;
    QList<QWebSocket *> m_sockets;
    QString m_message; // the last message as text, shared by every client
    qint64 m_messageBytes = 0;
    quint16 m_port = 0;
    bool m_lan = false;
};
