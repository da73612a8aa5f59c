#pragma once

#include "feed/RemoteDevices.h"
#include "feed/RemoteIds.h"
#include "feed/RemoteKeyCheck.h"
#include "match/Commands.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWebSocketProtocol>
#include <functional>
#include <optional>

class FeedContent;
class QJsonDocument;
class QTcpSocket;
class QWebSocket;

// The remotes' WebSocket clients ("/remote/ws") and the control API's calls on the feed's
// thread. A client first says hello with its device's key; a key of a paired device gets the
// welcome (with the device's name and role) and from then on every state document, any other
// key the refusal and the end of the connection. A paired client's commands are checked here
// (known command, arguments the command takes, size, the device's role and rate) and handed on
// as requests naming the device; the console runs them and the answer goes back to the client
// as the ack. A device that only watches ("anzeige") has every command refused here.
// A command id seen before from the same device runs no second time, and the same command from
// the same client within the double-tap time of the last one that ran counts once.
// An address that has sent a wrong key waits before its next hello (or API call) is looked at,
// whatever key that one holds; a clean address is never kept waiting. Each device may give a
// few commands a second with a small burst, however many pages or scripts hold its key: a
// volleyball rally takes seconds, and a flood of commands would only grow the journal. This
// computer's own loopback address has no such limit, as its keys have none.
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

    static constexpr const char *kWatchOnly = "Nur Anzeige – dieses Gerät darf nichts ändern";

    // Off closes every client; a device no longer in the list has its clients refused and
    // closed at once, the others stay. `generation` goes with each request so that the console
    // can tell a request sent before the remote was switched off.
    void setRemote(bool on, const QList<RemoteDevices::Device> &devices, quint64 generation);
    bool isOn() const { return m_on; }

    // Takes over a socket upgraded on "/remote/ws".
    void accept(QWebSocket *socket);
    // A new state document for every paired client.
    void publish();
    // The console ran (ok) or refused the request of this ticket.
    void answer(quint64 ticket, bool ok, const QString &reason);

    // The control API: `POST /api/command` and `GET /api/commands` with `Authorization: Bearer
    // <key>`. Answered on the socket, at once or (a command that runs) after the console ran it;
    // the connection closes after the answer.
    void apiCommand(QTcpSocket *socket, const QByteArray &authorization, const QByteArray &body);
    void apiCommands(QTcpSocket *socket, const QByteArray &authorization);
    // Closes every client (they are told), or ends them at once (the server stops).
    void closeAll();
    void abortAll();

    int pairedCount() const { return m_paired; }
    // Every paired device: connected now, or when it was last seen.
    QList<RemoteDevices::Presence> presence() const;
    // Messages refused since the start (malformed, oversized, unknown, too many).
    int errorCount() const { return m_errors; }

signals:
    void request(quint64 ticket, quint64 generation, const Commands::Request &request, const QByteArray &deviceHash);
    void pairedCountChanged(int count);
    void presenceChanged(const QList<RemoteDevices::Presence> &presence);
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
        QString key;          // the key of a waiting hello
        QByteArray deviceHash; // the device it is paired as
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
        QPointer<QTcpSocket> http; // an API call waiting for its answer
        QString id;
    };
    // What the API's caller asked for once its key is looked at.
    enum class Api
    {
        Command,
        Commands,
    };

    qint64 now() const;
    void received(QWebSocket *socket, const QString &text);
    void hello(QWebSocket *socket, Client &client, const QJsonObject &message);
    void checkKey(QWebSocket *socket, Client &client);
    // True when the device may run one more command now (and takes it).
    bool allowCommand(const QHostAddress &address, const QByteArray &deviceHash);
    void command(QWebSocket *socket, Client &client, const QJsonObject &message);
    // The command a message names, checked against the table; empty with the reason if none.
    static std::optional<Commands::Request> parseCommand(const QJsonObject &message, QString *reason);
    const RemoteDevices::Device *device(const QByteArray &hash) const;
    void apiCall(QTcpSocket *socket, const QByteArray &authorization, Api api, const QByteArray &body);
    void apiChecked(QTcpSocket *socket, const QByteArray &key, Api api, const QByteArray &body);
    void apiRun(QTcpSocket *socket, const RemoteDevices::Device &device, const QByteArray &body);
    static void httpAnswer(QTcpSocket *socket, int status, const QJsonDocument &body);
    // Refuses the client: at once when it has waited already, else after its address's delay.
    void refuse(QWebSocket *socket, Client &client, bool waited = false);
    void error(QWebSocket *socket, Client &client, const QString &reason, const QString &id = {});
    void send(QWebSocket *socket, const QJsonObject &message);
    void sendState(QWebSocket *socket);
    void end(QWebSocket *socket, QWebSocketProtocol::CloseCode code, const QString &reason);
    void drop(QWebSocket *socket);
    bool forget(QWebSocket *socket);
    void countPaired();
    void seen(const QByteArray &deviceHash);

    Limits m_limits;
    const FeedContent *m_content;
    RemoteKeyCheck m_key;
    RemoteIds m_ids;
    bool m_on = false;
    QList<RemoteDevices::Device> m_devices;
    QHash<QByteArray, QDateTime> m_lastSeen;
    quint64 m_generation = 0;
    QHash<QWebSocket *, Client> m_clients;
    QHash<quint64, Pending> m_pending;
    QHash<QByteArray, Allowance> m_allowances;
    // Closed by the server and waiting for the client's close.
    QSet<QWebSocket *> m_closing;
    quint64 m_nextTicket = 0;
    int m_paired = 0;
    int m_errors = 0;
};
