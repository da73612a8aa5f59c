/*
 * Starts and stops the feed from the console's thread and keeps the settings that must outlast a
 * stop. start() makes a new network object, moves it to the feed's thread and fills it in one
 * blocking call; stop() deletes it there but leaves the thread running for the next start. A
 * remote's command arrives by queued signal in runRemote(), runs here, and its outcome goes back
 * under the same ticket. Apart from atomic counts, the network object is reached only through
 * queued signals and invoked lambdas.
 */
#include "feed/FeedServer.h"

#include "feed/FeedHub.h"
#include "feed/FeedNetwork.h"

#include <QNetworkInterface>
#include <QThread>
#include <algorithm>
#include <utility>

// Q_INIT_RESOURCE must not stand inside a namespace, hence a plain function; it registers
// resources that a static library would not register by itself.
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
    // Destroyed as a child of the console, which is half gone by then: its handlers must not
    // hear of the remotes' end.
    blockSignals(true);
    stop();
    // The thread may end only now: stop() needed its event loop to delete the network. Destroying
    // a QThread that still runs ends the program, hence wait().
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
    // stop() has left the hub inactive, so this publishes afresh and json() below is current. It
    // comes before the connect, so the network does not get that message a second time.
    m_hub->setActive(true);
    // Made without a parent, because moveToThread() refuses an object that has one.
    m_network = new FeedNetwork(m_limits, m_remoteLimits);
    m_network->moveToThread(m_thread);
    connect(m_network, &FeedNetwork::remoteRequest, this, &FeedServer::runRemote);
    connect(m_network, &FeedNetwork::remotePresenceChanged, this, [this](const QList<RemoteDevices::Presence> &presence) {
        // A queued signal can still arrive after stop() has cleared m_network; it must not bring
        // back the presence list emptied there.
        if (!m_network || presence == m_presence)
            return;
        m_presence = presence;
        emit remotePresenceChanged();
    });
    connect(m_network, &FeedNetwork::remoteCountChanged, this, [this](int count) {
        // Queued: the network's count may have moved on since; the signal carries the latest.
        if (!m_network || count == m_remoteCount)
            return;
        m_remoteCount = count;
        emit remoteCountChanged(count);
    });
    // Queued: the hub lives on this thread, the network on its own.
    connect(m_hub, &FeedHub::published, m_network, &FeedNetwork::publish);
    connect(m_hub, &FeedHub::logoChanged, m_network, &FeedNetwork::setLogo);
    // The lambda below captures these locals by reference, which holds only because the call
    // blocks until it has run.
    quint16 listening = 0;
    QString reason;
    const QByteArray json = m_hub->json();
    const QImage left = m_hub->logo(1);
    const QImage right = m_hub->logo(2);
    const bool leftTransparent = m_hub->logoTransparent(1);
    const bool rightTransparent = m_hub->logoTransparent(2);
    const bool remoteOn = m_remoteOn;
    const QList<RemoteDevices::Device> devices = m_devices;
    const quint64 generation = m_remoteGeneration;
    // Blocking: the operator's command waits for the answer (port or reason), nothing else.
    QMetaObject::invokeMethod(m_network, [&] {
        // Logos and remote settings go in before listen(), so the first client already finds them.
        m_network->setLogo(1, left, leftTransparent);
        m_network->setLogo(2, right, rightTransparent);
        m_network->setRemote(remoteOn, devices, generation);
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
    // What the network reports while it is being deleted comes queued and is ignored once
    // m_network is null, so the fall to zero is announced here.
    if (m_remoteCount != 0) {
        m_remoteCount = 0;
        emit remoteCountChanged(0);
    }
    if (!m_presence.isEmpty()) {
        m_presence.clear();
        emit remotePresenceChanged();
    }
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

int FeedServer::remoteCount() const
{
    // Read straight from the atomic, so it can be ahead of m_remoteCount, which follows by queued
    // signal.
    return m_network ? m_network->remoteCount() : 0;
}

int FeedServer::remoteErrorCount() const
{
    return m_network ? m_network->remoteErrorCount() : 0;
}

void FeedServer::setRemote(bool on, const QByteArray &key)
{
    QList<RemoteDevices::Device> devices = m_devices;
    if (!m_devicesHanded)
        devices = key.isEmpty() ? QList<RemoteDevices::Device>()
                                : QList<RemoteDevices::Device>{{QStringLiteral("Fernbedienung"), RemoteDevices::Role::Control,
                                                                RemoteDevices::hashKey(key)}};
    if (on == m_remoteOn && devices == m_devices)
        return;
    // A request sent under generation 3 stays refused after the remote goes off and on again: the
    // number is then 4, although m_remoteOn is true.
    if (!on)
        ++m_remoteGeneration;
    m_remoteOn = on;
    m_devices = devices;
    handRemoteToNetwork();
}

void FeedServer::setRemoteDevices(const QList<RemoteDevices::Device> &devices)
{
    // Set even when the list is unchanged, so that setRemote() stops looking at its key from now
    // on.
    m_devicesHanded = true;
    if (devices == m_devices)
        return;
    m_devices = devices;
    handRemoteToNetwork();
}

// Does nothing while stopped, since start() passes the stored values on. Must not be called on the
// feed's thread, which would wait for itself forever.
void FeedServer::handRemoteToNetwork()
{
    if (!m_network)
        return;
    const quint64 generation = m_remoteGeneration;
    FeedNetwork *network = m_network;
    const bool on = m_remoteOn;
    const QList<RemoteDevices::Device> devices = m_devices;
    // Blocking: when this returns, no removed device is connected any more.
    QMetaObject::invokeMethod(network, [network, on, devices, generation] { network->setRemote(on, devices, generation); },
                              Qt::BlockingQueuedConnection);
}

void FeedServer::runRemote(quint64 ticket, quint64 generation, const Commands::Request &request, const QByteArray &deviceHash)
{
    if (!m_network)
        return;
    QString reason;
    // A device removed (or made read-only) since it sent the command: it does not run.
    const auto device = std::find_if(m_devices.cbegin(), m_devices.cend(),
                                     [&deviceHash](const RemoteDevices::Device &d) { return d.keyHash == deviceHash; });
    if (!m_remoteOn || generation != m_remoteGeneration || device == m_devices.cend())
        reason = QStringLiteral("Nicht gekoppelt");
    else
        reason = runRemoteCommand(request, *device);
    FeedNetwork *network = m_network;
    const bool ok = reason.isEmpty();
    // Queued, so this thread does not wait for the network to deliver the answer.
    QMetaObject::invokeMethod(network, [network, ticket, ok, reason] { network->answerRemote(ticket, ok, reason); },
                              Qt::QueuedConnection);
}

QString FeedServer::runRemoteCommand(const Commands::Request &request, const RemoteDevices::Device &device)
{
    if (!m_runner)
        return QStringLiteral("Keine Steuerung angeschlossen");
    // The same table and path as a key press; the controller knows which device gave it.
    const Commands::Origin origin = device.role == RemoteDevices::Role::Control ? Commands::Origin::named(device.name)
                                                                                 : Commands::Origin::watching(device.name);
    // The role is not checked here: a device without Control goes on with a watching origin, and
    // the runner's outcome decides.
    const Commands::Outcome outcome = m_runner->run(request.id, request.args, origin);
    return outcome.ok ? QString() : outcome.reason;
}

QUrl FeedServer::remoteUrl(const QString &host, const QByteArray &key) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(m_port);
    url.setPath(QStringLiteral("/remote"));
    // A browser keeps the fragment to itself, so the key is not part of the request for the page.
    url.setFragment(QStringLiteral("k=") + QString::fromLatin1(key));
    return url;
}

QStringList FeedServer::lanAddresses()
{
    QStringList v4;
    QStringList v6;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress a = entry.ip();
            if (a.isLoopback() || a.isLinkLocal() || a.isNull())
                continue;
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                v4.append(a.toString());
            else if (a.protocol() == QAbstractSocket::IPv6Protocol)
                v6.append(a.toString());
        }
    }
    v4.removeDuplicates();
    v6.removeDuplicates();
    return v4 + v6;
}
