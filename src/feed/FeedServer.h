#pragma once

#include "feed/FeedConnections.h"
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
// changes the match. The network work runs on a thread of its own, started with the first
// start, so a change costs the operator's thread only the hub's one serialisation.
class FeedServer : public QObject
{
    Q_OBJECT
public:
    explicit FeedServer(FeedHub *hub, QObject *parent = nullptr);
    ~FeedServer() override;

    // The limits of the connections; takes effect at the next start.
    void setLimits(const FeedConnections::Limits &limits) { m_limits = limits; }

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

    // The remote (stand-in until the server side lands: stores, answers, counts none).
    void setRemote(bool on, const QByteArray &key)
    {
        m_remoteOn = on;
        m_remoteKey = key;
    }
    bool remoteOn() const { return m_remoteOn; }
    void setCommandRunner(Commands::Runner *runner) { m_runner = runner; }
    int remoteCount() const { return 0; }
    QUrl remoteUrl(const QString &host) const;
    static QStringList lanAddresses();

signals:
    void remoteCountChanged(int count);

private:
    bool m_remoteOn = false;
    QByteArray m_remoteKey;
    Commands::Runner *m_runner = nullptr;
    QPointer<FeedHub> m_hub; // may go first when both are children of one window
    FeedConnections::Limits m_limits;
    QThread *m_thread = nullptr;
    FeedNetwork *m_network = nullptr;
    quint16 m_port = 0;
    bool m_lan = false;
};
