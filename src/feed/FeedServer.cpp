#include "feed/FeedServer.h"

#include "feed/FeedHttpServer.h"
#include "feed/FeedHub.h"

#include <QNetworkInterface>
#include <QWebSocket>

static void initFeedResources()
{
    Q_INIT_RESOURCE(feed);
}

FeedServer::FeedServer(FeedHub *hub, QObject *parent)
    : QObject(parent), m_hub(hub)
{
    initFeedResources();
    connect(m_hub, &FeedHub::published, this, &FeedServer::publish);
}

FeedServer::~FeedServer()
{
    stop();
}

bool FeedServer::start(quint16 port, bool lan, QString *error)
{
    stop();
    auto *connections = new FeedConnections(m_limits);
    if (!connections->listen(lan ? QHostAddress::Any : QHostAddress::LocalHost, port)) {
        if (error)
            *error = connections->errorString();
        delete connections;
        return false;
    }
    m_connections = connections;
    m_http = new FeedHttpServer(m_hub, connections, this);
    m_http->bind(connections);
    connect(m_http, &FeedHttpServer::newWebSocketConnection, this, &FeedServer::acceptWebSockets);
    m_port = connections->serverPort();
    m_lan = lan;
    m_hub->setActive(true);
    m_message = QString::fromUtf8(m_hub->json());
    m_messageBytes = m_hub->json().size();
    return true;
}

void FeedServer::stop()
{
    if (!m_http)
        return;
    m_hub->setActive(false);
    // The WebSockets first: they point at sockets the HTTP server owns.
    const QList<QWebSocket *> sockets = std::exchange(m_sockets, {});
    for (QWebSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    delete std::exchange(m_http, nullptr);
    m_connections = nullptr;
    m_port = 0;
}

QUrl FeedServer::overlayUrl() const
{
    QString host = QStringLiteral("127.0.0.1");
    if (m_lan) {
        // The first address another machine can reach; loopback when there is none.
        const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
        for (const QHostAddress &a : addresses) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal()) {
                host = a.toString();
                break;
            }
        }
    }
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(m_port);
    url.setPath(QStringLiteral("/overlay"));
    return url;
}

int FeedServer::clientCount() const
{
    return m_connections ? m_connections->clientCount() : 0;
}

void FeedServer::acceptWebSockets()
{
    while (m_http && m_http->hasPendingWebSocketConnections()) {
        QWebSocket *socket = m_http->nextPendingWebSocketConnection().release();
        if (!socket)
            break;
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(kMaxIncomingMessage);
        socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessage);
        m_sockets.append(socket);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
        send(socket);
    }
}

void FeedServer::send(QWebSocket *socket)
{
    if (socket->bytesToWrite() + m_messageBytes > kMaxBacklog) {
        drop(socket);
        return;
    }
    socket->sendTextMessage(m_message);
}

void FeedServer::publish(const QByteArray &json)
{
    m_message = QString::fromUtf8(json);
    m_messageBytes = json.size();
    // A copy: a dropped client leaves the list meanwhile.
    const QList<QWebSocket *> sockets = m_sockets;
    for (QWebSocket *socket : sockets)
        send(socket);
}

void FeedServer::drop(QWebSocket *socket)
{
    if (!m_sockets.removeOne(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
