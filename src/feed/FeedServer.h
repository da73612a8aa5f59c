#pragma once

#include "feed/FeedConnections.h"
#include "feed/RemoteChannel.h"
#include "match/Commands.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class FeedHub;
class FeedNetwork;
class QThread;

// The feed's server as the console sees it: an HTTP server on loopback (or every interface
// when asked) with the pages, the state and the logos, and a WebSocket at "/ws" that sends the
// state on connect and every message the hub publishes. Read-only: nothing a client sends
// there changes the match. Only the remote (off by default) takes commands: a page at
// "/remote" that pairs with a device's key on "/remote/ws", and the control API; their commands
// run on this thread through the command runner, as the console's own keys run them, with the
// device's name as their origin. The network work runs on a thread of its own, started with the first
// start, so a change costs the operator's thread only the hub's one serialisation.
class FeedServer : public QObject
{
    Q_OBJECT
public:
    explicit FeedServer(FeedHub *hub, QObject *parent = nullptr);
    ~FeedServer() override;

    // The limits of the connections; takes effect at the next start.
    void setLimits(const FeedConnections::Limits &limits) { m_limits = limits; }
    void setRemoteLimits(const RemoteChannel::Limits &limits) { m_remoteLimits = limits; }

    // Starts listening (port 0: any free port). False with the reason when the port cannot be
    // had; the feed then stays off.
    bool start(quint16 port, bool lan, QString *error = nullptr);
    void stop();
    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // The overlay page's address as a browser on this machine (or, with the LAN option, on
    // another one) reaches it.
    QUrl overlayUrl() const;

    // Open connections (HTTP and WebSocket), and WebSocket clients alone.
    int clientCount() const;
    int webSocketCount() const;

    // The remote: off by default. Takes effect at once while running (off closes every remote
    // connection and /remote answers 404) and is kept for the next start(). `key`, from the
    // time of one shared key, pairs as one device "Fernbedienung" with every command as long
    // as no list of devices was handed over (setRemoteDevices); from then on it is not looked at.
    void setRemote(bool on, const QByteArray &key = {});
    bool remoteOn() const { return m_remoteOn; }
    // The paired devices, each with the hash of its key and its role. Takes effect at once: a
    // device no longer listed has its connections closed, its commands on their way do not run.
    void setRemoteDevices(const QList<RemoteDevices::Device> &devices);
    const QList<RemoteDevices::Device> &remoteDevices() const { return m_devices; }
    // Each paired device: connections now, last seen.
    QList<RemoteDevices::Presence> remotePresence() const { return m_presence; }
    // Commands from the remote run through this runner on this thread. Not owned; may be null
    // (commands are then refused).
    void setCommandRunner(Commands::Runner *runner) { m_runner = runner; }
    // Paired remotes connected now.
    int remoteCount() const;
    // Messages from remotes refused since the start (malformed, oversized, unknown, too many).
    int remoteErrorCount() const;
    // The remote page's address for a host and a device's key, e.g.
    // "http://192.168.1.20:8765/remote#k=<key>".
    QUrl remoteUrl(const QString &host, const QByteArray &key) const;
    // The addresses another machine on the LAN can reach (IPv4 first, no loopback/link-local).
    static QStringList lanAddresses();

signals:
    void remoteCountChanged(int count);
    void remotePresenceChanged();

private:
    void runRemote(quint64 ticket, quint64 generation, const Commands::Request &request, const QByteArray &deviceHash);
    // The command's outcome: empty when it ran (or had nothing to do), else why not.
    QString runRemoteCommand(const Commands::Request &request, const RemoteDevices::Device &device);
    void handRemoteToNetwork();

    QPointer<FeedHub> m_hub; // may go first when both are children of one window
    FeedConnections::Limits m_limits;
    QThread *m_thread = nullptr;
    FeedNetwork *m_network = nullptr;
    quint16 m_port = 0;
    bool m_lan = false;
    RemoteChannel::Limits m_remoteLimits;
    bool m_remoteOn = false;
    QList<RemoteDevices::Device> m_devices;
    bool m_devicesHanded = false;
    QList<RemoteDevices::Presence> m_presence;
    // Grows each time the remote goes off: requests sent before do not run.
    quint64 m_remoteGeneration = 0;
    Commands::Runner *m_runner = nullptr;
    int m_remoteCount = 0;
};
