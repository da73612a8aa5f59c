#pragma once

#include "feed/FeedHostCheck.h"

#include <QAbstractHttpServer>
#include <QHttpServerResponder>

class FeedConnections;
class FeedContent;
class RemoteChannel;

// Answers the feed's HTTP requests from a fixed table of paths: the state as JSON, the two
// logos, the built-in pages and their script. Only GET; every other method gets 405, every
// other path 404. No path ever reaches the file system. A WebSocket upgrade is let through on
// "/ws" only, and on "/remote/ws" while the remote is on. A request whose Host names another
// machine gets 421, a WebSocket from a page of another site 403 (see FeedHostCheck). The
// remote's WebSocket must also say where it comes from: only this server's own page (same
// port) may open it. While the remote is off its paths are unknown paths. While it is on, the
// control API ("POST /api/command", "GET /api/commands") goes to the remote's channel, which
// checks the device's key; a request that names an Origin must come from this server's own
// page, and no answer allows another site to read it.
class FeedHttpServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    FeedHttpServer(FeedContent *content, FeedConnections *connections, QObject *parent = nullptr);

    void setRemoteOn(bool on) { m_remoteOn = on; }
    void setRemoteChannel(RemoteChannel *remote) { m_remote = remote; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // The status a request is refused with for where it comes from; Ok when it may be served.
    QHttpServerResponder::StatusCode refusal(const QHttpServerRequest &request);
    // The remote's WebSocket: an Origin naming this machine on the port the request came in on.
    bool remoteOriginAllowed(const QHttpServerRequest &request, const QTcpSocket *socket);

    FeedHostCheck m_hosts;
    FeedContent *m_content;
    FeedConnections *m_connections;
    bool m_remoteOn = false;
    RemoteChannel *m_remote = nullptr;
};
