#pragma once

#include "feed/FeedHostCheck.h"

#include <QAbstractHttpServer>
#include <QHttpServerResponder>

class FeedConnections;
class FeedContent;

// Answers the feed's HTTP requests from a fixed table of paths: the state as JSON, the two
// logos, the built-in pages and their script. Only GET; every other method gets 405, every
// other path 404. No path ever reaches the file system. A WebSocket upgrade is let through on
// "/ws" only. A request whose Host names another machine gets 421, a WebSocket from a page of
// another site 403 (see FeedHostCheck).
class FeedHttpServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    FeedHttpServer(FeedContent *content, FeedConnections *connections, QObject *parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // The status a request is refused with for where it comes from; Ok when it may be served.
    QHttpServerResponder::StatusCode refusal(const QHttpServerRequest &request);

    FeedHostCheck m_hosts;
    FeedContent *m_content;
    FeedConnections *m_connections;
};
