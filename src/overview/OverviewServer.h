#pragma once

#include "feed/FeedConnections.h"
#include "feed/FeedHostCheck.h"

#include <QAbstractHttpServer>
#include <QList>

class OverviewCourts;
class QWebSocket;

// The overview's web side: "/" (the page), "/api/courts" (JSON) and "/ws" (the list, then each
// change), with the feed's limits (FeedConnections) and its Host and Origin checks
// (FeedHostCheck). Only GET; other methods get 405, other paths 404.
class OverviewServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    // As the feed's: a client that does not read is dropped before its backlog passes this.
    static constexpr qint64 kMaxBacklog = 1024 * 1024;
    static constexpr qint64 kMaxIncomingMessage = 1024;

    OverviewServer(const OverviewCourts *courts, QObject *parent = nullptr);
    ~OverviewServer() override;

    // 0 with the reason on failure; `lan`: every interface, else this machine only.
    quint16 listen(quint16 port, bool lan, QString *error);
    // A court changed: every WebSocket client hears of it.
    void courtChanged(const QString &key);
    int webSocketCount() const { return int(m_sockets.size()); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void acceptWebSockets();
    void send(QWebSocket *socket, const QByteArray &message);
    void drop(QWebSocket *socket);

    const OverviewCourts *m_courts;
    FeedHostCheck m_hosts;
    FeedConnections *m_connections = nullptr;
    QList<QWebSocket *> m_sockets;
};
