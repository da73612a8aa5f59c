/*
 * Speaks the client side of WebSocket by hand over a plain TCP socket, so a test controls the
 * bytes sent and when replies are read.
 */
#include "support/RawWebSocket.h"

namespace {

QByteArray frame(quint8 opcode, const QByteArray &payload)
{
    QByteArray f;
    f.append(char(0x80 | opcode));
    if (payload.size() < 126) {
        f.append(char(0x80 | payload.size()));
    } else {
        // 126 announces a 16-bit big-endian length: 300 bytes give FE 01 2C. Payloads must stay
        // within 65535 bytes, as higher length bits are dropped.
        f.append(char(0x80 | 126));
        f.append(char((payload.size() >> 8) & 0xff));
        f.append(char(payload.size() & 0xff));
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    f.append(mask, 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        f.append(char(payload.at(i) ^ mask[i % 4]));
    return f;
}

} // namespace

RawWebSocket::RawWebSocket(const QHostAddress &from, quint16 port, const QString &path, qint64 readLimit)
    : socket(std::make_unique<QTcpSocket>())
{
    // Once the capped buffer is full Qt stops reading, so unread data backs up towards the server.
    if (readLimit > 0)
        socket->setReadBufferSize(readLimit);
    socket->bind(from, 0);
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (path.isEmpty())
        return; // a connection that says nothing
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    socket->write("GET " + path.toLatin1() + " HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host
                  + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
}

void RawWebSocket::sendText(const QByteArray &text)
{
    socket->write(frame(0x1, text));
}

void RawWebSocket::sendPings(int count)
{
    // 125 bytes is the most a control frame may carry.
    static const QByteArray ping = frame(0x9, QByteArray(125, 'p'));
    socket->write(ping.repeated(count));
}

QByteArray RawWebSocket::received()
{
    // readAll() drains the socket, so `bytes` keeps what earlier calls read.
    bytes += socket->readAll();
    return bytes;
}
