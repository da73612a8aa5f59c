/*
 * Lets paired devices steer the match over WebSocket or single HTTP calls, and sends the WebSocket
 * ones the state. A socket passes from accept() through its hello and the key check to the paired
 * stage, where its messages become commands; an API call has its key checked on every request.
 * Both ways share the command parser, the id memory, the per-device allowance and the ticket
 * table: a command that passes is filed under a ticket and emitted as request(), and answer()
 * finds the asker again by that ticket. Every client leaves the table through forget(), which
 * keeps last-seen times and the paired count in step.
 */
#include "feed/RemoteChannel.h"

#include <algorithm>

#include "feed/FeedContent.h"
#include "feed/FeedNetwork.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Frames larger than this end the connection in the WebSocket layer itself; up to it a message
// is read and refused with a reason.
constexpr qint64 kMaxFrameBytes = 16 * 1024;
// How long a closed client may take to answer the close.
constexpr int kClosingMs = 2000;

// Devices whose command allowance is kept; past it the full (idle) ones are forgotten.
constexpr qsizetype kMaxDevices = 1024;

// A device's address: the same over IPv4 and IPv4-in-IPv6.
QHostAddress deviceAddress(const QHostAddress &address)
{
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ipv4) : address;
}

// A whole number from JSON, or nothing.
std::optional<int> wholeNumber(const QJsonValue &value)
{
    // A number in quotes is a JSON string, so "1" yields nothing, as does a missing value.
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The cast to int cuts the fraction off, so a value that has one differs after the round trip:
    // 2.5 becomes 2 and is refused, 3.0 stays 3.
    if (d != double(int(d)))
        return std::nullopt;
    return int(d);
}

} // namespace

RemoteChannel::RemoteChannel(const Limits &limits, const FeedContent *content, QObject *parent)
    : QObject(parent), m_limits(limits), m_content(content), m_key(limits.wrongKey), m_ids(limits.ids)
{
    if (!m_limits.clock) {
        // The function object may be copied, a QElapsedTimer inside it would then be copied too;
        // the shared pointer makes all copies read the one timer.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_limits.clock = [timer] { return timer->elapsed(); };
    }
}

RemoteChannel::~RemoteChannel()
{
    // Its owner may be half gone already: nobody is told.
    blockSignals(true);
    // Signals have to be blocked before this, since removing paired clients emits the presence and
    // count signals.
    abortAll();
}

// The one time source for the rate window, double taps, allowances, key delays and command ids, so
// their times can be compared. It is unrelated to the wall-clock times in m_lastSeen.
qint64 RemoteChannel::now() const
{
    return m_limits.clock();
}

// Applies the switch and the device list together. It may be called again while on: clients whose
// device is still listed keep their connection, and those still waiting for their key check are
// judged by the new list.
void RemoteChannel::setRemote(bool on, const QList<RemoteDevices::Device> &devices, quint64 generation)
{
    m_generation = generation;
    if (!on) {
        // Cleared before the clients are closed, so an API call whose delay ends later finds the
        // remote off and gets its 404.
        m_on = false;
        // Must come before the device list is emptied: closing a paired client notes when its
        // device was last seen, and seen() ignores devices that are not listed. m_lastSeen itself
        // is kept, so the times are still there when the remote is switched on again.
        closeAll();
        m_devices.clear();
        m_key.setKeyHashes({});
        m_ids.clear();
        return;
    }
    m_on = true;
    m_devices = devices;
    // The hashes go to the key check in the order of m_devices, because the position that
    // m_key.find() returns is used as an index into that list. Both must be replaced together.
    QList<QByteArray> hashes;
    for (const RemoteDevices::Device &d : devices)
        hashes.append(d.keyHash);
    m_key.setKeyHashes(hashes);
    // A device taken off the list loses its connections at once; the others stay.
    const QList<QWebSocket *> sockets = m_clients.keys();
    // Runs over a copy of the keys, as end() takes entries out of m_clients.
    for (QWebSocket *socket : sockets) {
        // A copy, not a reference: the entry is gone once end() has run.
        const Client client = m_clients.value(socket);
        if (client.stage != Stage::Paired || device(client.deviceHash))
            continue;
        seen(client.deviceHash);
        send(socket, {{QStringLiteral("type"), QStringLiteral("refused")}, {QStringLiteral("reason"), QString::fromUtf8(kRefusal)}});
        end(socket, QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("device removed"));
    }
    // Times of devices no longer listed are dropped, so m_lastSeen never holds more than the
    // current list.
    for (auto it = m_lastSeen.begin(); it != m_lastSeen.end();)
        it = device(it.key()) ? std::next(it) : m_lastSeen.erase(it);
    // Sent even when the paired count is unchanged, because the listed devices or their names may
    // have changed.
    emit presenceChanged(presence());
}

// The pointer leads into m_devices and holds only until the list is next replaced; null means the
// device is not listed.
const RemoteDevices::Device *RemoteChannel::device(const QByteArray &hash) const
{
    for (const RemoteDevices::Device &d : m_devices) {
        if (d.keyHash == hash)
            return &d;
    }
    return nullptr;
}

// Owns the socket from here on, also when the remote is off, where it is ended and deleted. The
// client starts in the Hello stage and gets no state document until its key has been accepted.
void RemoteChannel::accept(QWebSocket *socket)
{
    if (!m_on) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->setParent(this);
    socket->setMaxAllowedIncomingFrameSize(kMaxFrameBytes);
    socket->setMaxAllowedIncomingMessageSize(kMaxFrameBytes);
    Client client;
    client.address = socket->peerAddress();
    client.windowStart = now();
    m_clients.insert(socket, client);
    // The connections name this object as receiver, which lets forget() cut them all with one
    // disconnect(this). The handlers look the client up afresh, since it may have left the table
    // by then.
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) { received(socket, text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
        auto it = m_clients.find(socket);
        if (it == m_clients.end())
            return;
        if (it->stage == Stage::Hello)
            refuse(socket, *it);
        else if (it->stage == Stage::Paired)
            error(socket, *it, QStringLiteral("Nur Textnachrichten"));
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
    // Tied to the socket, so the timer cannot fire after the socket is deleted. A client that has
    // moved past the Hello stage by then is left alone.
    QTimer::singleShot(m_limits.helloMs, socket, [this, socket] {
        auto it = m_clients.find(socket);
        if (it != m_clients.end() && it->stage == Stage::Hello)
            refuse(socket, *it);
    });
}

// Handles one text message according to the client's stage. Any call to error(), refuse() or a
// handler below may remove the client from the table and leave the reference dangling, so each
// branch returns without touching it again.
void RemoteChannel::received(QWebSocket *socket, const QString &text)
{
    auto it = m_clients.find(socket);
    // A waiting hello is looked at after its delay; nothing else is read meanwhile.
    if (it == m_clients.end() || it->stage == Stage::Refusing || it->stage == Stage::Waiting)
        return;
    Client &client = *it;

    const qint64 t = now();
    // A fixed window, not a sliding one: the first message at least a second after the window's
    // start opens a new one with a count of zero.
    if (t - client.windowStart >= 1000) {
        client.windowStart = t;
        client.inWindow = 0;
    }
    // With the default limits, message 51 of a window is the first refused. Each refusal is also
    // an error, so a client flooding without pause is closed at its 70th message, the 20th error.
    if (++client.inWindow > m_limits.maxMessagesPerSecond) {
        error(socket, client, QStringLiteral("Zu viele Nachrichten"));
        return;
    }

    const QByteArray bytes = text.toUtf8();
    QJsonParseError parsed{};
    // An oversized message is not parsed at all. The null document it leaves makes a hello fail
    // below; a paired client is told the size limit instead.
    const QJsonDocument document = bytes.size() > m_limits.maxMessageBytes ? QJsonDocument() : QJsonDocument::fromJson(bytes, &parsed);
    if (client.stage == Stage::Hello) {
        // The first message is the hello and nothing else.
        if (document.isObject() && document.object().value(QLatin1String("type")) == QLatin1String("hello"))
            hello(socket, client, document.object());
        else
            refuse(socket, client);
        return;
    }
    if (bytes.size() > m_limits.maxMessageBytes) {
        error(socket, client, QStringLiteral("Nachricht zu groß (höchstens %1 Bytes)").arg(m_limits.maxMessageBytes));
        return;
    }
    if (!document.isObject()) {
        error(socket, client, QStringLiteral("Kein JSON-Objekt"));
        return;
    }
    const QJsonObject message = document.object();
    if (message.value(QLatin1String("type")) == QLatin1String("cmd"))
        command(socket, client, message);
    else
        error(socket, client, QStringLiteral("Unbekannte Nachricht"));
}

void RemoteChannel::hello(QWebSocket *socket, Client &client, const QJsonObject &message)
{
    const QJsonValue key = message.value(QLatin1String("key"));
    if (!key.isString()) {
        refuse(socket, client);
        return;
    }
    // Kept in the client because the check may come only after a delay; checkKey() takes it out
    // again.
    client.key = key.toString();
    // An address that failed waits whatever it sends now: guessing gets no faster by sending
    // the right key in between. Waiting costs a timer, not a look at the key.
    const qint64 wait = m_key.delayMs(client.address, now());
    if (wait <= 0) {
        checkKey(socket, client);
        return;
    }
    client.stage = Stage::Waiting;
    // The stage is tested again when the timer fires, since the client may have been removed
    // during the wait.
    QTimer::singleShot(wait, socket, [this, socket] {
        auto it = m_clients.find(socket);
        if (it != m_clients.end() && it->stage == Stage::Waiting)
            checkKey(socket, *it);
    });
}

// Turns a client into a paired one or refuses it. Reached from hello() directly or after the wait,
// so any delay the address owed has already been served.
void RemoteChannel::checkKey(QWebSocket *socket, Client &client)
{
    // Moves the key out of the client, so it is not held longer than the check needs.
    const QByteArray key = std::exchange(client.key, QString()).toLatin1();
    const qsizetype found = m_key.find(key);
    if (found < 0) {
        refuse(socket, client, true);
        return;
    }
    const RemoteDevices::Device &paired = m_devices.at(found);
    // Stage and hash are set before anything is sent or emitted, so that code reached from there
    // already sees a paired client.
    client.stage = Stage::Paired;
    client.deviceHash = paired.keyHash;
    seen(paired.keyHash);
    emit clientPaired(socket->peerAddress(), socket->peerPort());
    send(socket, {{QStringLiteral("type"), QStringLiteral("welcome")},
                  {QStringLiteral("name"), paired.name},
                  {QStringLiteral("role"), RemoteDevices::roleText(paired.role)}});
    // The welcome goes first, then the current state, so a new client need not wait for the next
    // change. sendState() may drop a client with too much unsent data; `client` must not be used
    // after it.
    sendState(socket);
    countPaired();
}

// Shared by WebSocket and API, so both accept the same commands. On failure `reason` holds the
// text for the sender; on success it is left untouched.
std::optional<Commands::Request> RemoteChannel::parseCommand(const QJsonObject &message, QString *reason)
{
    const QString cmd = message.value(QLatin1String("cmd")).toString();
    // A device may give the table's match, running-text and proposal commands; no dialogs, no
    // report, nothing about the screens.
    const QList<Commands::Spec> &table = Commands::table();
    if (std::none_of(table.begin(), table.end(), [&cmd](const Commands::Spec &s) { return s.device && s.id == cmd; })) {
        *reason = QStringLiteral("Unbekannter Befehl");
        return std::nullopt;
    }
    Commands::Args args;
    bool argsOk = true;
    if (message.contains(QLatin1String("side"))) {
        args.side = Commands::sideFromText(message.value(QLatin1String("side")).toString());
        // A side that is given must be a known one; only a side left out altogether stays at its
        // default.
        argsOk = args.side != Commands::Side::None;
    }
    if (message.contains(QLatin1String("delta"))) {
        const std::optional<int> delta = wholeNumber(message.value(QLatin1String("delta")));
        // A delta that is present but not whole, such as 1.5 or "1", spoils the command rather
        // than counting as 0.
        argsOk = argsOk && delta.has_value();
        args.delta = delta.value_or(0);
    }
    // "serve" from a device names the side where the marker goes.
    const Commands::Spec *spec = Commands::find(cmd, args);
    // The device flag is tested again because the first check only matched the id, while find()
    // also takes the arguments into account and may pick another entry with that id.
    if (!argsOk || !spec || !spec->device) {
        *reason = QStringLiteral("Falsche Angaben zum Befehl");
        return std::nullopt;
    }
    return Commands::Request{cmd, args};
}

// Checks run in a fixed order: id, command, role, repeat, double tap, rate. Repeats and double
// taps are answered before the rate check, so they use up none of the device's allowance.
void RemoteChannel::command(QWebSocket *socket, Client &client, const QJsonObject &message)
{
    const QJsonValue idValue = message.value(QLatin1String("id"));
    const QString id = idValue.toString();
    // The id comes back in the ack and is kept in the id memory, hence 1 to 64 characters.
    if (!idValue.isString() || id.isEmpty() || id.size() > 64) {
        error(socket, client, QStringLiteral("Befehl ohne gültige Kennung"));
        return;
    }
    QString reason;
    const std::optional<Commands::Request> asked = parseCommand(message, &reason);
    if (!asked) {
        error(socket, client, reason, id);
        return;
    }
    const auto ack = [&](bool ok, const char *extra, const QJsonValue &value) {
        QJsonObject a{{QStringLiteral("type"), QStringLiteral("ack")}, {QStringLiteral("id"), id}, {QStringLiteral("ok"), ok}};
        if (extra)
            a.insert(QLatin1String(extra), value);
        send(socket, a);
    };
    const RemoteDevices::Device *from = device(client.deviceHash);
    if (!from || from->role != RemoteDevices::Role::Control) {
        // Counted like every refused message, but a page that only shows is no flood: it stays.
        emit errorCounted(++m_errors);
        ack(false, "reason", QString::fromUtf8(kWatchOnly));
        return;
    }

    const qint64 t = now();
    // Ids are the device's own: two devices may well count from the same start.
    const QString deviceId = QString::fromLatin1(client.deviceHash.left(16)) + QLatin1Char('/') + id;
    // Only asks and does not remember yet; the id is stored further down, once the command is
    // really going to run.
    if (m_ids.contains(deviceId, t)) {
        ack(true, "repeat", true);
        return;
    }
    // The delta is part of the comparison, so plus one followed quickly by minus one are two
    // commands and both run.
    const QString what = asked->id + QLatin1Char('/') + Commands::sideText(asked->args.side) + QLatin1Char('/')
                       + QString::number(asked->args.delta);
    // Measured from the last command that ran, and an ignored one does not move that time. With
    // 300 ms, after a run at 1000 a tap at 1200 is ignored, while one at 1300 runs.
    if (client.ran && client.lastCommand == what && t - client.lastRun < m_limits.doubleTapMs) {
        ack(true, "ignored", QStringLiteral("double"));
        return;
    }
    // Not remembered when refused: the page may send it again once the device has waited.
    if (!allowCommand(client.address, client.deviceHash)) {
        ack(false, "reason", QStringLiteral("Zu viele Befehle – bitte kurz warten"));
        return;
    }
    m_ids.seenOrRemember(deviceId, t);
    client.ran = true;
    client.lastCommand = what;
    client.lastRun = t;
    const quint64 ticket = ++m_nextTicket;
    // Filed before the signal goes out, so an answer given while request() is still being handled
    // finds its ticket. Tickets count up from 1 and are not used twice.
    m_pending.insert(ticket, {socket, {}, id});
    emit request(ticket, m_generation, *asked, client.deviceHash);
}

// A token bucket per device: a command takes one token, and tokens flow back with time up to the
// burst. Starting full with the defaults, ten commands pass at once and the eleventh is refused;
// from empty, 250 ms bring 250 * 4 / 1000 = 1 token.
bool RemoteChannel::allowCommand(const QHostAddress &address, const QByteArray &deviceHash)
{
    const qint64 t = now();
    const double burst = m_limits.commandBurst;
    const auto refilled = [&](const Allowance &a) {
        return std::min(burst, a.tokens + double(t - a.at) * m_limits.commandsPerSecond / 1000.0);
    };
    const QHostAddress from = deviceAddress(address);
    // A page on this computer is as much the operator's as its keys, which have no rate either.
    if (from == QHostAddress::LocalHost || from == QHostAddress::LocalHostIPv6)
        return true;
    auto it = m_allowances.find(deviceHash);
    if (it == m_allowances.end()) {
        if (m_allowances.size() >= kMaxDevices)
            m_allowances.removeIf([&](const auto &entry) { return refilled(entry.value()) >= burst; });
        it = m_allowances.insert(deviceHash, Allowance{burst, t});
    }
    // The refill is stored even when the command is refused, so part of a token is not lost: 0.6
    // now becomes 1 after another 100 ms.
    it->tokens = refilled(*it);
    it->at = t;
    if (it->tokens < 1)
        return false;
    it->tokens -= 1;
    return true;
}

void RemoteChannel::answer(quint64 ticket, bool ok, const QString &reason)
{
    // Taking the entry out means a ticket is answered once. An unknown ticket, or one cleared by
    // closeAll(), gives an empty entry with both pointers null, and nothing is sent.
    const Pending pending = m_pending.take(ticket);
    if (pending.http) {
        QJsonObject body{{QStringLiteral("ok"), ok}};
        if (!pending.id.isEmpty())
            body.insert(QStringLiteral("id"), pending.id);
        if (!ok)
            body.insert(QStringLiteral("reason"), reason);
        // Status 200 even when the console refused: the call itself was in order, and "ok" in the
        // body tells the outcome.
        httpAnswer(pending.http, 200, QJsonDocument(body));
        return;
    }
    QWebSocket *socket = pending.socket;
    // A socket no longer in the table yields a default client in the Hello stage, so this also
    // covers one that is closing but not deleted yet.
    if (!socket || m_clients.value(socket).stage != Stage::Paired)
        return;
    QJsonObject ack{{QStringLiteral("type"), QStringLiteral("ack")}, {QStringLiteral("id"), pending.id}, {QStringLiteral("ok"), ok}};
    if (!ok)
        ack.insert(QStringLiteral("reason"), reason);
    send(socket, ack);
}

void RemoteChannel::apiCommand(QTcpSocket *socket, const QByteArray &authorization, const QByteArray &body)
{
    apiCall(socket, authorization, Api::Command, body);
}

void RemoteChannel::apiCommands(QTcpSocket *socket, const QByteArray &authorization)
{
    apiCall(socket, authorization, Api::Commands, {});
}

void RemoteChannel::apiCall(QTcpSocket *socket, const QByteArray &authorization, Api api, const QByteArray &body)
{
    const QByteArray scheme = QByteArrayLiteral("bearer ");
    // The scheme is matched in any letter case. A header without it gives an empty key, which
    // takes the same path as any other key, including the delay.
    const QByteArray key = authorization.left(scheme.size()).toLower() == scheme ? authorization.mid(scheme.size()).trimmed() : QByteArray();
    // As for a hello: an address that failed waits whatever key it holds now.
    const QHostAddress peer = socket->peerAddress();
    const qint64 wait = m_key.delayMs(peer, now());
    if (wait <= 0) {
        apiChecked(socket, key, api, body);
        return;
    }
    // The caller may hang up and its socket be deleted during the wait; the guarded pointer then
    // turns null. The timer belongs to this object, so it does not outlive the channel.
    QPointer<QTcpSocket> held(socket);
    QTimer::singleShot(wait, this, [this, held, key, api, body] {
        if (held && held->state() == QAbstractSocket::ConnectedState)
            apiChecked(held, key, api, body);
    });
}

void RemoteChannel::apiChecked(QTcpSocket *socket, const QByteArray &key, Api api, const QByteArray &body)
{
    // Asked here rather than in apiCall(), since the remote may have been switched off during the
    // wait.
    if (!m_on) {
        httpAnswer(socket, 404, {});
        return;
    }
    const qsizetype found = m_key.find(key);
    if (found < 0) {
        m_key.failed(socket->peerAddress(), now());
        emit addressFailed(socket->peerAddress());
        httpAnswer(socket, 401, QJsonDocument(QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("reason"), QString::fromUtf8(kRefusal)}}));
        return;
    }
    // A copy, so the device stays valid in the calls below even if the list is replaced meanwhile.
    const RemoteDevices::Device paired = m_devices.at(found);
    seen(paired.keyHash);
    // Answered before the role is looked at: a device that only watches may read the command list
    // too.
    if (api == Api::Commands) {
        QJsonArray list;
        for (const Commands::Spec &spec : Commands::table()) {
            if (!spec.device)
                continue;
            QJsonObject args;
            if (spec.args.side != Commands::Side::None)
                args.insert(QStringLiteral("side"), Commands::sideText(spec.args.side));
            // A delta of 0 normally means the command takes none and is left out; for "ticker" it
            // is listed even when 0.
            if (spec.args.delta != 0 || spec.id == QLatin1String("ticker"))
                args.insert(QStringLiteral("delta"), spec.args.delta);
            QJsonArray keys;
            for (const Commands::Key &k : spec.keys) {
                if (!k.key.isEmpty())
                    keys.append(k.key);
            }
            list.append(QJsonObject{{QStringLiteral("id"), spec.id},
                                    {QStringLiteral("args"), args},
                                    {QStringLiteral("caption"), spec.caption},
                                    {QStringLiteral("keys"), keys}});
        }
        httpAnswer(socket, 200, QJsonDocument(list));
        return;
    }
    apiRun(socket, paired, body);
}

// The API's counterpart to command(), with differences: the id is optional, there is no double-tap
// check, and refusals are HTTP statuses (400 malformed, 403 role, 429 rate).
void RemoteChannel::apiRun(QTcpSocket *socket, const RemoteDevices::Device &paired, const QByteArray &body)
{
    const auto answer = [socket](int status, const QString &reason, const QString &id = {}) {
        QJsonObject o{{QStringLiteral("ok"), false}, {QStringLiteral("reason"), reason}};
        if (!id.isEmpty())
            o.insert(QStringLiteral("id"), id);
        httpAnswer(socket, status, QJsonDocument(o));
    };
    QJsonParseError parsed{};
    const QJsonDocument document = body.size() > m_limits.maxMessageBytes ? QJsonDocument() : QJsonDocument::fromJson(body, &parsed);
    if (body.size() > m_limits.maxMessageBytes) {
        answer(400, QStringLiteral("Nachricht zu groß (höchstens %1 Bytes)").arg(m_limits.maxMessageBytes));
        return;
    }
    if (!document.isObject()) {
        answer(400, QStringLiteral("Kein JSON-Objekt"));
        return;
    }
    const QJsonObject message = document.object();
    const QJsonValue idValue = message.value(QLatin1String("id"));
    const QString id = idValue.toString();
    // Leaving the id out is fine, but one that is present has to be valid: "" or 65 characters
    // gives 400.
    if (message.contains(QLatin1String("id")) && (!idValue.isString() || id.isEmpty() || id.size() > 64)) {
        answer(400, QStringLiteral("Befehl ohne gültige Kennung"));
        return;
    }
    QString reason;
    const std::optional<Commands::Request> asked = parseCommand(message, &reason);
    if (!asked) {
        answer(400, reason, id);
        return;
    }
    if (paired.role != RemoteDevices::Role::Control) {
        emit errorCounted(++m_errors);
        answer(403, QString::fromUtf8(kWatchOnly), id);
        return;
    }
    const qint64 t = now();
    // Built just as in command(), so an id the device already used over WebSocket counts as a
    // repeat here, and the other way round.
    const QString deviceId = QString::fromLatin1(paired.keyHash.left(16)) + QLatin1Char('/') + id;
    if (!id.isEmpty() && m_ids.contains(deviceId, t)) {
        httpAnswer(socket, 200, QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), id}, {QStringLiteral("repeat"), true}}));
        return;
    }
    if (!allowCommand(socket->peerAddress(), paired.keyHash)) {
        answer(429, QStringLiteral("Zu viele Befehle – bitte kurz warten"), id);
        return;
    }
    // A call without an id cannot be recognised as a repeat, so sending it again runs the command
    // again.
    if (!id.isEmpty())
        m_ids.seenOrRemember(deviceId, t);
    const quint64 ticket = ++m_nextTicket;
    m_pending.insert(ticket, {{}, socket, id});
    emit request(ticket, m_generation, *asked, paired.keyHash);
}

void RemoteChannel::httpAnswer(QTcpSocket *socket, int status, const QJsonDocument &body)
{
    static const QHash<int, QByteArray> reasons{{200, "OK"}, {400, "Bad Request"}, {401, "Unauthorized"}, {403, "Forbidden"},
                                                {404, "Not Found"}, {429, "Too Many Requests"}};
    // A null document means no body: the 404 goes out with a length of 0 and no content type.
    const QByteArray content = body.isNull() ? QByteArray() : body.toJson(QJsonDocument::Compact);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasons.value(status, "Error") + "\r\n";
    if (!content.isEmpty())
        head += "Content-Type: application/json\r\n";
    if (status == 401)
        head += "WWW-Authenticate: Bearer\r\n";
    head += "Cache-Control: no-store\r\nContent-Length: " + QByteArray::number(content.size()) + "\r\nConnection: close\r\n\r\n";
    // One answer per connection: a script's next call opens the next one.
    socket->write(head + content);
    // Qt closes only after the written data has gone out, so the answer is not cut off.
    socket->disconnectFromHost();
}

void RemoteChannel::refuse(QWebSocket *socket, Client &client, bool waited)
{
    // Set first, so messages arriving and the hello timer firing before a delayed answer leave
    // this client alone.
    client.stage = Stage::Refusing;
    const qint64 t = now();
    // Read before the failure is recorded below, so a failure does not delay its own answer, only
    // what the address sends later.
    const qint64 delay = waited ? 0 : m_key.delayMs(client.address, t);
    m_key.failed(client.address, t);
    emit addressFailed(client.address);
    const auto answer = [this, socket] {
        // The client may have been removed while the answer was waiting.
        if (!m_clients.contains(socket))
            return;
        send(socket, {{QStringLiteral("type"), QStringLiteral("refused")}, {QStringLiteral("reason"), QString::fromUtf8(kRefusal)}});
        end(socket, QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("not paired"));
    };
    if (delay > 0)
        QTimer::singleShot(delay, socket, answer);
    else
        answer();
}

// Errors add up over the whole connection and are not reset by valid messages. Reaching the limit
// removes the client, so callers must not use `client` after this.
void RemoteChannel::error(QWebSocket *socket, Client &client, const QString &reason, const QString &id)
{
    emit errorCounted(++m_errors);
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("reason"), reason}};
    if (!id.isEmpty())
        message.insert(QStringLiteral("id"), id);
    send(socket, message);
    if (++client.errors >= m_limits.maxErrors) {
        end(socket, QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("too many errors"));
    }
}

void RemoteChannel::send(QWebSocket *socket, const QJsonObject &message)
{
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void RemoteChannel::sendState(QWebSocket *socket)
{
    // A client that does not read is dropped before it makes the feed grow.
    if (socket->bytesToWrite() + m_content->json().size() > FeedNetwork::kMaxBacklog) {
        socket->abort();
        drop(socket);
        return;
    }
    socket->sendTextMessage(m_content->text());
}

void RemoteChannel::publish()
{
    // A copy of the keys, because sendState() may drop a client in the middle of the loop.
    const QList<QWebSocket *> sockets = m_clients.keys();
    for (QWebSocket *socket : sockets) {
        if (m_clients.value(socket).stage == Stage::Paired)
            sendState(socket);
    }
}

void RemoteChannel::closeAll()
{
    const QList<QWebSocket *> sockets = m_clients.keys();
    for (QWebSocket *socket : sockets)
        end(socket, QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("remote off"));
    // An API call waiting for its answer gets none now: its connection ends rather than hangs.
    for (const Pending &pending : std::as_const(m_pending)) {
        if (pending.http)
            pending.http->disconnectFromHost();
    }
    // An answer from the console that arrives after this finds no ticket and goes nowhere.
    m_pending.clear();
}

void RemoteChannel::abortAll()
{
    const QList<QWebSocket *> sockets = m_clients.keys();
    for (QWebSocket *socket : sockets) {
        // Forgetting first cuts the socket's signals; otherwise abort() would report the
        // disconnect and drop() would handle a socket deleted right here.
        forget(socket);
        socket->abort();
        delete socket;
    }
    // Those still closing go too: their TCP sockets must not outlive the HTTP server.
    const QSet<QWebSocket *> closing = std::exchange(m_closing, {});
    for (QWebSocket *socket : closing) {
        socket->disconnect(this);
        delete socket;
    }
    m_pending.clear();
}

// Closes politely. The client leaves the table at once and no longer counts as paired, while its
// socket may live on for up to kClosingMs.
void RemoteChannel::end(QWebSocket *socket, QWebSocketProtocol::CloseCode code, const QString &reason)
{
    forget(socket);
    // What was sent before still goes out, then the close; the socket goes when the client has
    // closed too, or soon in any case.
    socket->close(code, reason);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    m_closing.insert(socket);
    // Has to come after forget(), whose disconnect(this) would remove this connection too. It
    // keeps m_closing free of deleted sockets.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_closing.remove(socket); });
    QTimer::singleShot(kClosingMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void RemoteChannel::drop(QWebSocket *socket)
{
    forget(socket);
    socket->abort();
    // Deleted later, not now: this often runs inside the socket's own disconnected signal, where
    // deleting the sender is not allowed.
    socket->deleteLater();
}

// The only place that takes a client out of the table. It neither closes nor deletes the socket,
// which is up to the caller; false means the socket was not in the table.
bool RemoteChannel::forget(QWebSocket *socket)
{
    const auto it = m_clients.constFind(socket);
    if (it == m_clients.constEnd())
        return false;
    // Copied before the erase, which makes the iterator invalid. Clients that never paired have no
    // device to note as seen.
    const QByteArray deviceHash = it->stage == Stage::Paired ? it->deviceHash : QByteArray();
    m_clients.erase(it);
    if (!deviceHash.isEmpty())
        seen(deviceHash);
    socket->disconnect(this);
    countPaired();
    return true;
}

// Counts afresh from the table instead of adding and subtracting, so it can be called after any
// change. It counts connections: two pages of one device make 2.
void RemoteChannel::countPaired()
{
    int paired = 0;
    for (const Client &client : std::as_const(m_clients))
        paired += client.stage == Stage::Paired ? 1 : 0;
    if (paired == m_paired)
        return;
    // Stored before the signals, so a receiver that asks pairedCount() gets the new number.
    m_paired = paired;
    emit presenceChanged(presence());
    emit pairedCountChanged(paired);
}

void RemoteChannel::seen(const QByteArray &deviceHash)
{
    // Without the test, a client of a device just taken off the list would bring its entry back
    // when it leaves.
    if (device(deviceHash))
        m_lastSeen.insert(deviceHash, QDateTime::currentDateTime());
}

QList<RemoteDevices::Presence> RemoteChannel::presence() const
{
    QList<RemoteDevices::Presence> list;
    for (const RemoteDevices::Device &d : m_devices) {
        // A device not seen yet has an invalid date here. For a connected one the time is that of
        // its latest pairing, API call or closed connection, not of its last command over
        // WebSocket.
        RemoteDevices::Presence p{d.keyHash, d.name, 0, m_lastSeen.value(d.keyHash)};
        for (const Client &client : m_clients)
            p.connections += client.stage == Stage::Paired && client.deviceHash == d.keyHash ? 1 : 0;
        list.append(p);
    }
    return list;
}
