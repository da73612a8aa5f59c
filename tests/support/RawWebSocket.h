#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <memory>

// A WebSocket client written by hand over a plain TCP socket, as a hostile device would be:
// from any loopback address (127.0.0.2 counts as another device), free to send pings and
// never read, or to send a hello and look for the answer in the raw bytes.
struct RawWebSocket
{
    // Connects from `from` to the feed on 127.0.0.1:port and asks for the upgrade on `path`
    // (with this server's own page as Origin); an empty path sends nothing at all. `readLimit` > 0: the client reads no more than
    // that many bytes, so the server's answers stay unread.
    RawWebSocket(const QHostAddress &from, quint16 port, const QString &path, qint64 readLimit = 0);

    bool connected() const { return socket->state() == QAbstractSocket::ConnectedState; }
    bool gone() const { return socket->state() == QAbstractSocket::UnconnectedState; }
    // Masked frames as a client must send them.
    void sendText(const QByteArray &text);
    void sendPings(int count);
    // What the server sent so far (frames unparsed).
    QByteArray received();

    std::unique_ptr<QTcpSocket> socket;
    QByteArray bytes;
};
