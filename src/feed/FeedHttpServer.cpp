/*
 * Decides what each HTTP request gets, and which upgrade requests may become WebSockets. An
 * accepted upgrade is marked in FeedConnections and left to the WebSocket server; a rejected one
 * gets its status from missingHandler. An ordinary request first passes the unread-answer check
 * and resets its connection's request counters, then has its Host checked. After that, API calls
 * go to the remote channel along with the socket, and the rest is answered from FeedContent or the
 * built-in pages.
 */
#include "feed/FeedHttpServer.h"

#include "feed/FeedConnections.h"
#include "feed/FeedContent.h"
#include "feed/RemoteChannel.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>

namespace {

using Status = QHttpServerResponder::StatusCode;

// The built-in pages: request path -> resource. Looked up whole, never joined.
struct Page
{
    const char *path;
    const char *resource;
    const char *type;
};
constexpr Page kPages[] = {
    {"/overlay", ":/feed/overlay.html", "text/html; charset=utf-8"},
    {"/board", ":/feed/board.html", "text/html; charset=utf-8"},
    {"/feed.js", ":/feed/feed.js", "text/javascript; charset=utf-8"},
};
// Served only while the remote is on.
constexpr Page kRemotePages[] = {
    {"/remote", ":/feed/remote.html", "text/html; charset=utf-8"},
    {"/remote.js", ":/feed/remote.js", "text/javascript; charset=utf-8"},
};

QByteArray resource(const char *name)
{
    QFile file(QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Connection may be a list such as "keep-alive, Upgrade", so it is searched for the word, while
// Upgrade has to be exactly "websocket" in any case. Both headers are needed; with one alone the
// request is handled as an ordinary one.
bool isUpgrade(const QHttpServerRequest &request)
{
    return request.value(QByteArrayLiteral("connection")).toLower().contains("upgrade")
        && request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) == 0;
}

} // namespace

FeedHttpServer::FeedHttpServer(FeedContent *content, FeedConnections *connections, QObject *parent)
    : QAbstractHttpServer(parent), m_content(content), m_connections(connections)
{
}

// Ok means no objection. Host is judged first, so a foreign Host gives 421 whatever the Origin
// says. Origin counts here only for upgrades; the API checks it on its own in handleRequest.
QHttpServerResponder::StatusCode FeedHttpServer::refusal(const QHttpServerRequest &request)
{
    if (!m_hosts.hostAllowed(request.value(QByteArrayLiteral("host"))))
        return Status::MisdirectedRequest;
    if (isUpgrade(request) && !m_hosts.originAllowed(request.value(QByteArrayLiteral("origin"))))
        return Status::Forbidden;
    return Status::Ok;
}

bool FeedHttpServer::remoteOriginAllowed(const QHttpServerRequest &request, const QTcpSocket *socket)
{
    const QByteArray origin = request.value(QByteArrayLiteral("origin"));
    if (origin.isEmpty() || !m_hosts.originAllowed(origin))
        return false;
    const QUrl url(QString::fromLatin1(origin), QUrl::StrictMode);
    return url.scheme() == QLatin1String("http") && url.port(80) == socket->localPort();
}

bool FeedHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path(QUrl::FullyEncoded);
    const bool get = request.method() == QHttpServerRequest::Method::Get;

    if (isUpgrade(request)) {
        // True hands the socket to the WebSocket server; false answers through missingHandler
        // and closes it.
        if (!get || refusal(request) != Status::Ok)
            return false;
        const bool remote = m_remoteOn && path == QLatin1String("/remote/ws") && remoteOriginAllowed(request, socket);
        if (path != QLatin1String("/ws") && !remote)
            return false;
        // Has to happen before the handover: from here on the idle sweep and the request limit
        // skip this socket. Left unmarked, a quiet WebSocket would be dropped as an idle HTTP
        // connection.
        m_connections->upgraded(socket);
        return true;
    }

    // On false the socket is already aborted, so the request is reported as handled and nothing
    // more is written to it.
    if (!m_connections->mayAnswer(socket))
        return true;
    // The request has been received in full, so its byte count and time end here, once for all the
    // return paths below.
    m_connections->answered(socket);
    const Status refused = refusal(request);
    const bool api = path == QLatin1String("/api/command") || path == QLatin1String("/api/commands");
    // With the remote off, the API paths fall through to the ordinary rules: a GET ends in 404,
    // another method in 405.
    if (refused == Status::Ok && api && m_remoteOn && m_remote) {
        const QByteArray authorization = request.value(QByteArrayLiteral("authorization"));
        const bool post = request.method() == QHttpServerRequest::Method::Post;
        // Scripts and Companion send no Origin; a page of another site always does.
        if (!request.value(QByteArrayLiteral("origin")).isEmpty() && !remoteOriginAllowed(request, socket))
            makeResponder(request, socket).write(Status::Forbidden);
        else if (path == QLatin1String("/api/command") && post)
            m_remote->apiCommand(socket, authorization, request.body());
        else if (path == QLatin1String("/api/commands") && get)
            m_remote->apiCommands(socket, authorization);
        else
            makeResponder(request, socket).write(QByteArray(), {{"Allow", post ? "GET" : "POST"}}, Status::MethodNotAllowed);
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    if (refused != Status::Ok) {
        responder.write(refused);
        return true;
    }
    // Logos change under an unchanged path, so a stored copy could show the previous one.
    const auto send = [&responder](const QByteArray &body, const QByteArray &type, Status status = Status::Ok) {
        responder.write(body, {{"Content-Type", type}, {"Cache-Control", "no-store"}}, status);
    };

    // Everything below is read-only and answers GET alone; HEAD is turned away too.
    if (!get) {
        responder.write(QByteArray(), {{"Allow", "GET"}}, Status::MethodNotAllowed);
        return true;
    }
    if (path == QLatin1String("/api/state")) {
        // Other pages (a stream layout of one's own) may read the score too; nothing can change it.
        responder.write(m_content->json(),
                        {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}, {"Access-Control-Allow-Origin", "*"}},
                        Status::Ok);
        return true;
    }
    if (path == QLatin1String("/api/logo/left") || path == QLatin1String("/api/logo/right")) {
        const QByteArray png = m_content->logoPng(path.endsWith(QLatin1String("left")) ? 1 : 2);
        // Empty when the side has no logo, and also when encoding it failed.
        if (png.isEmpty())
            send(QByteArray(), "text/plain", Status::NotFound);
        else
            send(png, "image/png");
        return true;
    }
    // Real upgrades were dealt with at the top, so this is a plain GET on the WebSocket path.
    if (path == QLatin1String("/ws")) {
        send(QByteArray(), "text/plain", Status::UpgradeRequired);
        return true;
    }
    if (m_remoteOn && path == QLatin1String("/remote/ws")) {
        send(QByteArray(), "text/plain", Status::UpgradeRequired);
        return true;
    }
    for (const Page &page : kPages) {
        if (path == QLatin1String(page.path)) {
            send(resource(page.resource), page.type);
            return true;
        }
    }
    // With the remote off these paths end in the same 404 as unknown ones, as does "/remote/ws"
    // above.
    for (const Page &page : kRemotePages) {
        if (m_remoteOn && path == QLatin1String(page.path)) {
            send(resource(page.resource), page.type);
            return true;
        }
    }
    send(QByteArray(), "text/plain", Status::NotFound);
    return true;
}

// Runs after handleRequest has returned false, which it does only for upgrades. That bool carries
// no reason, so the status is worked out again here: 421 for a foreign Host, 403 for a foreign
// Origin, 404 for a path that takes no WebSocket.
void FeedHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Status refused = refusal(request);
    // The remote's WebSocket turned away for its Origin (none, or not this page).
    if (refused == Status::Ok && m_remoteOn && isUpgrade(request) && request.url().path() == QLatin1String("/remote/ws"))
        refused = Status::Forbidden;
    makeResponder(request, socket).write(refused != Status::Ok ? refused : Status::NotFound);
}
