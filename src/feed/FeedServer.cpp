#include "feed/FeedServer.h"

#include "feed/FeedHub.h"
#include "feed/FeedNetwork.h"

#include <QNetworkInterface>
#include <QThread>

static void initFeedResources()
{
    Q_INIT_RESOURCE(feed);
}

FeedServer::FeedServer(FeedHub *hub, QObject *parent)
    : QObject(parent), m_hub(hub)
{
    initFeedResources();
}

FeedServer::~FeedServer()
{
    stop();
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

bool FeedServer::start(quint16 port, bool lan, QString *error)
{
    stop();
    if (!m_hub)
        return false;
    if (!m_thread) {
        m_thread = new QThread(this);
        m_thread->setObjectName(QStringLiteral("feed"));
        m_thread->start();
    }
    m_hub->setActive(true);
    m_network = new FeedNetwork(m_limits);
    m_network->moveToThread(m_thread);
    // Queued: the hub lives on this thread, the network on its own.
    connect(m_hub, &FeedHub::published, m_network, &FeedNetwork::publish);
    connect(m_hub, &FeedHub::logoChanged, m_network, &FeedNetwork::setLogo);
    quint16 listening = 0;
    QString reason;
    const QByteArray json = m_hub->json();
    const QImage left = m_hub->logo(1);
    const QImage right = m_hub->logo(2);
    const bool leftTransparent = m_hub->logoTransparent(1);
    const bool rightTransparent = m_hub->logoTransparent(2);
    // Blocking: the operator's command waits for the answer (port or reason), nothing else.
    QMetaObject::invokeMethod(m_network, [&] {
        m_network->setLogo(1, left, leftTransparent);
        m_network->setLogo(2, right, rightTransparent);
        listening = m_network->listen(port, lan, json, &reason);
    }, Qt::BlockingQueuedConnection);
    if (listening == 0) {
        if (error)
            *error = reason;
        stop();
        return false;
    }
    m_port = listening;
    m_lan = lan;
    return true;
}

void FeedServer::stop()
{
    if (m_hub) {
        m_hub->setActive(false);
        if (m_network)
            disconnect(m_hub, nullptr, m_network, nullptr);
    }
    if (!m_network)
        return;
    FeedNetwork *network = std::exchange(m_network, nullptr);
    // Its sockets belong to the feed's thread: closed and deleted there.
    QMetaObject::invokeMethod(network, [network] { delete network; }, Qt::BlockingQueuedConnection);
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
    return m_network ? m_network->clientCount() : 0;
}

int FeedServer::webSocketCount() const
{
    return m_network ? m_network->webSocketCount() : 0;
}

QUrl FeedServer::remoteUrl(const QString &host) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(m_port);
    url.setPath(QStringLiteral("/remote"));
    url.setFragment(QStringLiteral("k=") + QString::fromLatin1(m_remoteKey));
    return url;
}

QStringList FeedServer::lanAddresses()
{
    QStringList v4;
    QStringList v6;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.isLoopback() || a.isLinkLocal())
            continue;
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            v4 << a.toString();
        else if (a.protocol() == QAbstractSocket::IPv6Protocol)
            v6 << a.toString();
    }
    return v4 + v6;
}
