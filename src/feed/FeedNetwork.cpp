/*
 * Holds the current message and logos once, in m_content, for the HTTP server, the remote channel
 * and the feed's own WebSocket clients. listen() builds the connections and the HTTP server anew
 * and close() tears them down, while the remote channel lasts as long as this object. New
 * WebSockets are sorted by path: the remote's go to the channel, the others into m_sockets, where
 * publish() reaches them.
 */
#include "feed/FeedNetwork.h"

#include "feed/FeedHttpServer.h"

#include <QWebSocket>
#include <utility>

FeedNetwork::FeedNetwork(const FeedConnections::Limits &limits, const RemoteChannel::Limits &remoteLimits)
    : m_limits(limits), m_remote(new RemoteChannel(remoteLimits, &m_content, this))
{
    connect(m_remote, &RemoteChannel::request, this, &FeedNetwork::remoteRequest);
    connect(m_remote, &RemoteChannel::pairedCountChanged, this, [this](int count) {
        m_remoteCount = count;
        emit remoteCountChanged(count);
    });
    connect(m_remote, &RemoteChannel::presenceChanged, this, &FeedNetwork::remotePresenceChanged);
    connect(m_remote, &RemoteChannel::errorCounted, this, [this](int count) { m_remoteErrors = count; });
    // A paired remote keeps its slot when the server is full.
    connect(m_remote, &RemoteChannel::clientPaired, this, [this](const QHostAddress &peer, quint16 port) {
        if (m_connections)
            m_connections->paired(peer, port);
    });
    // A guessing address gives way first when the server is full.
    connect(m_remote, &RemoteChannel::addressFailed, this, [this](const QHostAddress &peer) {
        if (m_connections)
            m_connections->failedKey(peer);
    });
}

FeedNetwork::~FeedNetwork()
{
    close();
}

quint16 FeedNetwork::listen(quint16 port, bool lan, const QByteArray &json, QString *error)
{
    close();
    m_content.setMessage(json);
    auto *connections = new FeedConnections(m_limits, &m_clientCount);
    // A flood of connections refused one by one fills the system's queue of new ones; past it a
    // phone's connection is dropped and tried again only a second later.
    connections->setListenBacklogSize(1024);
    if (!connections->listen(lan ? QHostAddress::Any : QHostAddress::LocalHost, port)) {
        if (error)
            *error = connections->errorString();
        // Nothing owns the object before bind(), so a failed listen must delete it here.
        delete connections;
        return 0;
    }
    m_http = new FeedHttpServer(&m_content, connections, this);
    m_http->bind(connections); // the HTTP server owns it from here
    m_connections = connections;
    // A new HTTP server starts with the remote off, so the state held by the channel is carried
    // over.
    m_http->setRemoteOn(m_remote->isOn());
    m_http->setRemoteChannel(m_remote);
    connect(m_http, &FeedHttpServer::newWebSocketConnection, this, &FeedNetwork::acceptWebSockets);
    return connections->serverPort();
}

void FeedNetwork::close()
{
    // The WebSockets first: they point at sockets the HTTP server owns.
    m_remote->abortAll();
    // The list is emptied and each socket disconnected before abort(), which can emit disconnected
    // and would otherwise lead back into drop().
    const QList<QWebSocket *> sockets = std::exchange(m_sockets, {});
    for (QWebSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    delete std::exchange(m_http, nullptr);
    m_webSocketCount = 0;
    // Reset last: the connections object, gone with the HTTP server, held a pointer to this count.
    m_clientCount = 0;
}

void FeedNetwork::setLogo(int side, const QImage &logo, bool transparent)
{
    m_content.setLogo(side, logo, transparent);
}

void FeedNetwork::setRemote(bool on, const QList<RemoteDevices::Device> &devices, quint64 generation)
{
    m_remote->setRemote(on, devices, generation);
    if (m_http)
        m_http->setRemoteOn(on);
}

void FeedNetwork::answerRemote(quint64 ticket, bool ok, const QString &reason)
{
    m_remote->answer(ticket, ok, reason);
}

void FeedNetwork::publish(const QByteArray &json)
{
    m_content.setMessage(json);
    m_remote->publish();
    // A copy: a dropped client leaves the list meanwhile.
    const QList<QWebSocket *> sockets = m_sockets;
    for (QWebSocket *socket : sockets)
        send(socket);
}

void FeedNetwork::acceptWebSockets()
{
    while (m_http && m_http->hasPendingWebSocketConnections()) {
        QWebSocket *socket = m_http->nextPendingWebSocketConnection().release();
        if (!socket)
            break;
        if (socket->requestUrl().path() == QLatin1String("/remote/ws")) {
            m_remote->accept(socket);
            continue;
        }
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(kMaxIncomingMessage);
        socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessage);
        m_sockets.append(socket);
        m_webSocketCount = int(m_sockets.size());
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
        // A new client gets the present message at once instead of waiting for the next change.
        send(socket);
    }
}

void FeedNetwork::send(QWebSocket *socket)
{
    // The limit counts the message about to be sent: with 1,048,000 bytes unsent, one of 500 bytes
    // still goes out, one of 600 passes 1,048,576 and the client is dropped.
    if (socket->bytesToWrite() + m_content.json().size() > kMaxBacklog) {
        drop(socket);
        return;
    }
    socket->sendTextMessage(m_content.text());
}

void FeedNetwork::drop(QWebSocket *socket)
{
    // A second call for the same socket ends here, so a socket is counted out and deleted once.
    if (!m_sockets.removeOne(socket))
        return;
    m_webSocketCount = int(m_sockets.size());
    socket->disconnect(this);
    socket->abort();
    // drop() can run from the socket's own disconnected signal, so deletion waits for the event
    // loop.
    socket->deleteLater();
}
