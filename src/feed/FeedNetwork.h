#pragma once

#include "feed/FeedConnections.h"
#include "feed/FeedContent.h"
#include "feed/RemoteChannel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <atomic>

class FeedHttpServer;
class QWebSocket;

// The feed's network side, living on the feed's own thread: the listening socket, the HTTP
// server and the WebSocket clients. It gets each message and logo from the hub by queued
// signals and sends the message to every client; nothing of it runs on the operator's thread.
// A WebSocket client whose unsent backlog would pass kMaxBacklog is dropped, so a client that
// does not read never makes the feed grow. The remotes' sockets ("/remote/ws") go to the
// remote channel, whose requests it hands on to the console and whose answers it takes back.
class FeedNetwork : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxBacklog = 1024 * 1024;
    // What a client may send on the WebSocket (it has nothing to say; pings are answered).
    static constexpr qint64 kMaxIncomingMessage = 1024;

    FeedNetwork(const FeedConnections::Limits &limits, const RemoteChannel::Limits &remoteLimits);
    ~FeedNetwork() override;

    // On the feed's thread. The port listened on, 0 with the reason on failure.
    quint16 listen(quint16 port, bool lan, const QByteArray &json, QString *error);
    // Closes every connection and stops listening.
    void close();

    void publish(const QByteArray &json);
    void setLogo(int side, const QImage &logo, bool transparent);
    // See RemoteChannel; also opens or closes the remote's pages.
    void setRemote(bool on, const QList<RemoteDevices::Device> &devices, quint64 generation);
    void answerRemote(quint64 ticket, bool ok, const QString &reason);

    // Readable from any thread.
    int clientCount() const { return m_clientCount.load(); }
    int webSocketCount() const { return m_webSocketCount.load(); }
    int remoteCount() const { return m_remoteCount.load(); }
    int remoteErrorCount() const { return m_remoteErrors.load(); }

signals:
    void remoteRequest(quint64 ticket, quint64 generation, const Commands::Request &request, const QByteArray &deviceHash);
    void remoteCountChanged(int count);
    void remotePresenceChanged(const QList<RemoteDevices::Presence> &presence);

private:
    void acceptWebSockets();
    void send(QWebSocket *socket);
    void drop(QWebSocket *socket);

    FeedConnections::Limits m_limits;
    FeedContent m_content;
    FeedHttpServer *m_http = nullptr;
    QPointer<FeedConnections> m_connections; // owned by the HTTP server
    std::atomic<int> m_clientCount{0};
    QList<QWebSocket *> m_sockets;
    std::atomic<int> m_webSocketCount{0};
    RemoteChannel *m_remote;
    std::atomic<int> m_remoteCount{0};
    std::atomic<int> m_remoteErrors{0};
};
