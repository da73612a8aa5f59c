#pragma once

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QStringList>

// Whether a request's Host and a WebSocket's Origin name this machine. A web page elsewhere
// can point a name of its own at this machine (DNS rebinding) and so reach the feed from the
// viewer's browser; its requests then carry that foreign name in Host and its own site in
// Origin. This machine's names are its host name (also with its domain and ".local"),
// "localhost", and the addresses of its interfaces, each with or without a port.
class FeedHostCheck
{
public:
    FeedHostCheck();

    // A Host header's value; none sent (an old HTTP/1.0 tool) names no other host and passes.
    bool hostAllowed(QByteArrayView host);
    // A WebSocket's Origin header; none sent (a streaming program's browser source, a
    // non-browser client) passes. "null" (a sandboxed or local page) does not.
    bool originAllowed(QByteArrayView origin);

private:
    bool namesThisMachine(const QString &host);
    void readAddresses();

    QStringList m_names;
    QList<QHostAddress> m_addresses;
    QElapsedTimer m_addressesRead;
};
