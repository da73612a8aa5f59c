#pragma once

#include "feed/RemoteIds.h"
#include "feed/RemoteKeyCheck.h"
#include "match/Commands.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWebSocketProtocol>
#include <functional>

class FeedContent;
class QWebSocket;

// The remotes' WebSocket clients ("/remote/ws") on the feed's thread. A client first says hello
// with the pairing key; a right key gets the welcome and from then on every state document,
// a wrong one the refusal and the end of the connection. A paired client's commands are
// checked here (known command, arguments the command takes, size and rate) and handed on as
// requests; the console runs them and the answer goes back to the client as the ack.
// A command id seen before under this key runs no second time, and the same command from the
// same client within the double-tap time of the last one that ran counts once.
// An address that has sent a wrong key waits before its next hello is looked at, whatever key
// that one holds; a clean address is never kept waiting. Each device (a paired client's address,
// which a reconnect keeps) may give a few commands a second with a small burst: a volleyball
// rally takes seconds, and a flood of commands would only grow the journal. This computer's own
// loopback address has no such limit, as its keys have none.
class RemoteChannel : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        // A message's most bytes (UTF-8); larger ones are refused with a reason.
        qsizetype maxMessageBytes = 1024;
        // Messages one client may send within a second; the rest are refused.
        int maxMessagesPerSecond = 50;
        // Refused messages after which a client is closed (a flood or a broken client).
        int maxErrors = 20;
        // Time a client has to say hello: the page sends it as soon as it is connected, and a
        // connection that stays silent holds a slot another device may need.
        int helloMs = 3000;
        // Commands one device may run: this many a second on average, up to `commandBurst` at once.
        double commandsPerSecond = 4;
        int commandBurst = 10;
        int doubleTapMs = 300;
        RemoteKeyCheck::Timing wrongKey;
        RemoteIds::Limits ids;
        // Milliseconds on a steady clock, read on the feed's thread; empty: the real one.
        std::function<qint64()> clock;
    };

    static constexpr const char *kRefusal = "Nicht gekoppelt – bitte den QR-Code neu scannen";

    RemoteChannel(const Limits &limits, const FeedContent *content, QObject *parent = nullptr);
    ~RemoteChannel() override;

    // Off closes every client; a new key drops the clients paired with the old one and forgets
    // its command ids. `generation` goes with each request so that the console can tell a
    // request sent under an older setting.
    void setRemote(bool on, const QByteArray &key, quint64 generation);
    bool isOn() const { return m_on; }

    // Takes over a socket upgraded on "/remote/ws".
    void accept(QWebSocket *socket);
    // A new state document for every paired client.
    void publish();
    // The console ran (ok) or refused the request of this ticket.
    void answer(quint64 ticket, bool ok, const QString &reason);
    // Closes every client (they are told), or ends them at once (the server stops).
    void closeAll();
    void abortAll();

    int pairedCount() const { return m_paired; }
    // Messages refused since the start (malformed, oversized, unknown, too many).
    int errorCount() const { return m_errors; }

signals:
    void request(quint64 ticket, quint64 generation, const Commands::Request &request);
    void pairedCountChanged(int count);
    void errorCounted(int count);
    // This client (its peer address and port) is now paired.
    void clientPaired(const QHostAddress &peer, quint16 port);
    // A client from this address was refused: a wrong key, no hello, or something else first.
    void addressFailed(const QHostAddress &peer);

private:
    enum class Stage
    {
        Hello,
        Waiting, // the hello came from an address that failed: looked at after the delay
        Refusing,
        Paired,
    };
    struct Client
    {
        QHostAddress address;
        Stage stage = Stage::Hello;
        int errors = 0;
        qint64 windowStart = 0;
        int inWindow = 0;
        QString lastCommand;
        qint64 lastRun = 0;
        bool ran = false;
        QString key; // the key of a waiting hello
    };
    // A device's command allowance: `tokens` as of `at`.
    struct Allowance
    {
        double tokens = 0;
        qint64 at = 0;
    };
    struct Pending
    {
        QPointer<QWebSocket> socket;
        QString id;
    };

    qint64 now() const;
    void received(QWebSocket *socket, const QString &text);
    void hello(QWebSocket *socket, Client &client, const QJsonObject &message);
    void checkKey(QWebSocket *socket, Client &client);
    // True when the device at this address may run one more command now (and takes it).
    bool allowCommand(const QHostAddress &address);
    void command(QWebSocket *socket, Client &client, const QJsonObject &message);
    // Refuses the client: at once when it has waited already, else after its address's delay.
    void refuse(QWebSocket *socket, Client &client, bool waited = false);
    void error(QWebSocket *socket, Client &client, const QString &reason, const QString &id = {});
    void send(QWebSocket *socket, const QJsonObject &message);
    void sendState(QWebSocket *socket);
    void end(QWebSocket *socket, QWebSocketProtocol::CloseCode code, const QString &reason);
    void drop(QWebSocket *socket);
    bool forget(QWebSocket *socket);
    void countPaired();

    Limits m_limits;
    const FeedContent *m_content;
    RemoteKeyCheck m_key;
    RemoteIds m_ids;
    bool m_on = false;
    QByteArray m_keyText;
    quint64 m_generation = 0;
    QHash<QWebSocket *, Client> m_clients;
    QHash<quint64, Pending> m_pending;
    QHash<QHostAddress, Allowance> m_allowances;
    // Closed by the server and waiting for the client's close.
    QSet<QWebSocket *> m_closing;
    quint64 m_nextTicket = 0;
    int m_paired = 0;
    int m_errors = 0;
};
