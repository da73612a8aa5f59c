/*
 * Answers HTTP requests for the page and the court list, and pushes court changes to WebSocket
 * clients. A request goes to handleRequest, which answers it, hands an upgrade on, or returns
 * false so that missingHandler writes the refusal. An upgraded socket comes back in
 * acceptWebSockets, joins m_sockets and gets the whole list; after that courtChanged sends it
 * single courts. What goes to a WebSocket passes through send, which may end the client through
 * drop.
 */
#include "overview/OverviewServer.h"

#include "overview/OverviewCourts.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QWebSocket>
#include <utility>

namespace {

using Status = QHttpServerResponder::StatusCode;

// Connection can be a list such as "keep-alive, Upgrade", so it is searched for the word; Upgrade
// itself has to be "websocket" and nothing more, in upper or lower case.
bool isUpgrade(const QHttpServerRequest &request)
{
    return request.value(QByteArrayLiteral("connection")).toLower().contains("upgrade")
        && request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) == 0;
}

QByteArray page()
{
    QFile file(QStringLiteral(":/overview/index.html"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The page is a resource of a static library: it is registered by hand.
static void initOverviewResources()
{
    // Q_INIT_RESOURCE does not work inside a namespace, so this function stands outside the
    // anonymous one.
    Q_INIT_RESOURCE(overview);
}

OverviewServer::OverviewServer(const OverviewCourts *courts, QObject *parent) : QAbstractHttpServer(parent), m_courts(courts)
{
    initOverviewResources();
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &OverviewServer::acceptWebSockets);
}

OverviewServer::~OverviewServer()
{
    // The WebSockets first: they point at sockets the HTTP server owns.
    const QList<QWebSocket *> sockets = std::exchange(m_sockets, {});
    for (QWebSocket *socket : sockets) {
        // Cut off before abort(), so that the disconnected handler cannot call drop for a socket
        // this loop is deleting.
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

quint16 OverviewServer::listen(quint16 port, bool lan, QString *error)
{
    // The overview's foyer screens and phones: more viewers than a court's feed has.
    FeedConnections::Limits limits;
    limits.maxClients = 128;
    auto *connections = new FeedConnections(limits);
    if (!connections->listen(lan ? QHostAddress::Any : QHostAddress::LocalHost, port)) {
        if (error)
            *error = connections->errorString();
        delete connections;
        return 0;
    }
    // Kept only once listening has worked, and set before bind so that handleRequest finds it from
    // the first request on.
    m_connections = connections;
    bind(connections); // the HTTP server owns it from here
    // The port really in use, which matters when port 0 asked for a free one; 0 as a result is
    // left to mean failure.
    return connections->serverPort();
}

bool OverviewServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path(QUrl::FullyEncoded);
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool hostOk = m_hosts.hostAllowed(request.value(QByteArrayLiteral("host")));

    if (isUpgrade(request)) {
        // True hands the socket to the WebSocket server; false answers through missingHandler.
        if (!get || !hostOk || !m_hosts.originAllowed(request.value(QByteArrayLiteral("origin"))) || path != QLatin1String("/ws"))
            return false;
        m_connections->upgraded(socket);
        return true;
    }
    // True without an answer still marks the request as handled; false would make missingHandler
    // write one.
    if (!m_connections->mayAnswer(socket))
        return true;
    QHttpServerResponder responder = makeResponder(request, socket);
    m_connections->answered(socket);
    if (!hostOk) {
        responder.write(Status::MisdirectedRequest);
        return true;
    }
    if (!get) {
        responder.write(QByteArray(), {{"Allow", "GET"}}, Status::MethodNotAllowed);
        return true;
    }
    const auto send = [&responder](const QByteArray &body, const QByteArray &type, Status status = Status::Ok) {
        responder.write(body, {{"Content-Type", type}, {"Cache-Control", "no-store"}}, status);
    };
    if (path == QLatin1String("/"))
        send(page(), "text/html; charset=utf-8");
    else if (path == QLatin1String("/api/courts"))
        // A league's own page may read it too; nothing can change it.
        responder.write(m_courts->listJson(),
                        {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}, {"Access-Control-Allow-Origin", "*"}},
                        Status::Ok);
    else if (path == QLatin1String("/ws"))
        send(QByteArray(), "text/plain", Status::UpgradeRequired);
    else
        send(QByteArray(), "text/plain", Status::NotFound);
    return true;
}

// handleRequest returns false only for an upgrade it refuses, so its checks are repeated here to
// find the status: 421 for the host, 403 for the origin, and 404 for what remains, a wrong path or
// a method other than GET.
void OverviewServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Status status = Status::NotFound;
    if (!m_hosts.hostAllowed(request.value(QByteArrayLiteral("host"))))
        status = Status::MisdirectedRequest;
    else if (isUpgrade(request) && !m_hosts.originAllowed(request.value(QByteArrayLiteral("origin"))))
        status = Status::Forbidden;
    makeResponder(request, socket).write(status);
}

void OverviewServer::acceptWebSockets()
{
    while (hasPendingWebSocketConnections()) {
        QWebSocket *socket = nextPendingWebSocketConnection().release();
        if (!socket)
            break;
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(kMaxIncomingMessage);
        socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessage);
        // Listed and connected before the first send: that send may already drop the client, and
        // drop ignores a socket that is not in the list.
        m_sockets.append(socket);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
        send(socket, m_courts->listMessage());
    }
}

void OverviewServer::courtChanged(const QString &key)
{
    const QByteArray message = m_courts->courtMessage(key);
    const QList<QWebSocket *> sockets = m_sockets; // a dropped client leaves the list meanwhile
    for (QWebSocket *socket : sockets)
        send(socket, message);
}

void OverviewServer::send(QWebSocket *socket, const QByteArray &message)
{
    // The new message counts too: with 1,048,000 bytes waiting, 600 more make 1,048,600, above the
    // limit of 1,048,576, and the client is dropped instead of sent to.
    if (socket->bytesToWrite() + message.size() > kMaxBacklog) {
        drop(socket);
        return;
    }
    socket->sendTextMessage(QString::fromUtf8(message));
}

void OverviewServer::drop(QWebSocket *socket)
{
    // Leaving the list comes first, so a second call for the same socket does nothing. deleteLater
    // is needed because this can run inside the socket's own disconnected signal.
    if (!m_sockets.removeOne(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
