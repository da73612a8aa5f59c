#include "feed/RemoteChannel.h"

#include <algorithm>

#include "feed/FeedContent.h"
#include "feed/FeedNetwork.h"

#include <QElapsedTimer>
#include <QJsonDocument>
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
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d != double(int(d)))
        return std::nullopt;
    return int(d);
}

} // namespace

RemoteChannel::RemoteChannel(const Limits &limits, const FeedContent *content, QObject *parent)
    : QObject(parent), m_limits(limits), m_content(content), m_key(limits.wrongKey), m_ids(limits.ids)
{
    if (!m_limits.clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_limits.clock = [timer] { return timer->elapsed(); };
    }
}

RemoteChannel::~RemoteChannel()
{
    // Its owner may be half gone already: nobody is told.
    blockSignals(true);
    abortAll();
}

qint64 RemoteChannel::now() const
{
    return m_limits.clock();
}

void RemoteChannel::setRemote(bool on, const QByteArray &key, quint64 generation)
{
    m_generation = generation;
    if (!on) {
        m_on = false;
        closeAll();
        m_keyText.clear();
        m_key.setKey({});
        m_ids.clear();
        return;
    }
    m_on = true;
    if (key == m_keyText)
        return;
    m_keyText = key;
    m_key.setKey(key);
    m_ids.clear();
    m_pending.clear();
    // Whoever was paired holds the old key: told so, and gone.
    const QList<QWebSocket *> sockets = m_clients.keys();
    for (QWebSocket *socket : sockets) {
        if (m_clients.value(socket).stage != Stage::Paired)
            continue;
        send(socket, {{QStringLiteral("type"), QStringLiteral("refused")}, {QStringLiteral("reason"), QString::fromUtf8(kRefusal)}});
        end(socket, QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("new key"));
    }
}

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
    QTimer::singleShot(m_limits.helloMs, socket, [this, socket] {
        auto it = m_clients.find(socket);
        if (it != m_clients.end() && it->stage == Stage::Hello)
            refuse(socket, *it);
    });
}

void RemoteChannel::received(QWebSocket *socket, const QString &text)
{
    auto it = m_clients.find(socket);
    // A waiting hello is looked at after its delay; nothing else is read meanwhile.
    if (it == m_clients.end() || it->stage == Stage::Refusing || it->stage == Stage::Waiting)
        return;
    Client &client = *it;

    const qint64 t = now();
    if (t - client.windowStart >= 1000) {
        client.windowStart = t;
        client.inWindow = 0;
    }
    if (++client.inWindow > m_limits.maxMessagesPerSecond) {
        error(socket, client, QStringLiteral("Zu viele Nachrichten"));
        return;
    }

    const QByteArray bytes = text.toUtf8();
    QJsonParseError parsed{};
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
    client.key = key.toString();
    // An address that failed waits whatever it sends now: guessing gets no faster by sending
    // the right key in between. Waiting costs a timer, not a look at the key.
    const qint64 wait = m_key.delayMs(client.address, now());
    if (wait <= 0) {
        checkKey(socket, client);
        return;
    }
    client.stage = Stage::Waiting;
    QTimer::singleShot(wait, socket, [this, socket] {
        auto it = m_clients.find(socket);
        if (it != m_clients.end() && it->stage == Stage::Waiting)
            checkKey(socket, *it);
    });
}

void RemoteChannel::checkKey(QWebSocket *socket, Client &client)
{
    const QByteArray key = std::exchange(client.key, QString()).toLatin1();
    if (!m_key.matches(key)) {
        refuse(socket, client, true);
        return;
    }
    client.stage = Stage::Paired;
    emit clientPaired(socket->peerAddress(), socket->peerPort());
    send(socket, {{QStringLiteral("type"), QStringLiteral("welcome")}});
    sendState(socket);
    countPaired();
}

void RemoteChannel::command(QWebSocket *socket, Client &client, const QJsonObject &message)
{
    const QJsonValue idValue = message.value(QLatin1String("id"));
    const QString id = idValue.toString();
    if (!idValue.isString() || id.isEmpty() || id.size() > 64) {
        error(socket, client, QStringLiteral("Befehl ohne gültige Kennung"));
        return;
    }
    const QString cmd = message.value(QLatin1String("cmd")).toString();
    // A device may give the table's match, running-text and proposal commands; no dialogs, no
    // report, nothing about the screens.
    const QList<Commands::Spec> &table = Commands::table();
    if (std::none_of(table.begin(), table.end(), [&cmd](const Commands::Spec &s) { return s.device && s.id == cmd; })) {
        error(socket, client, QStringLiteral("Unbekannter Befehl"), id);
        return;
    }

    Commands::Args args;
    bool argsOk = true;
    if (message.contains(QLatin1String("side"))) {
        args.side = Commands::sideFromText(message.value(QLatin1String("side")).toString());
        argsOk = args.side != Commands::Side::None;
    }
    if (message.contains(QLatin1String("delta"))) {
        const std::optional<int> delta = wholeNumber(message.value(QLatin1String("delta")));
        argsOk = argsOk && delta.has_value();
        args.delta = delta.value_or(0);
    }
    // "serve" from a device names the side where the marker goes.
    const Commands::Spec *spec = Commands::find(cmd, args);
    const bool known = spec && spec->device;
    if (!argsOk || !known) {
        error(socket, client, QStringLiteral("Falsche Angaben zum Befehl"), id);
        return;
    }

    const qint64 t = now();
    if (m_ids.contains(id, t)) {
        send(socket, {{QStringLiteral("type"), QStringLiteral("ack")}, {QStringLiteral("id"), id}, {QStringLiteral("ok"), true},
                      {QStringLiteral("repeat"), true}});
        return;
    }
    const QString what = cmd + QLatin1Char('/') + Commands::sideText(args.side) + QLatin1Char('/') + QString::number(args.delta);
    if (client.ran && client.lastCommand == what && t - client.lastRun < m_limits.doubleTapMs) {
        send(socket, {{QStringLiteral("type"), QStringLiteral("ack")}, {QStringLiteral("id"), id}, {QStringLiteral("ok"), true},
                      {QStringLiteral("ignored"), QStringLiteral("double")}});
        return;
    }
    // Not remembered when refused: the page may send it again once the device has waited.
    if (!allowCommand(client.address)) {
        send(socket, {{QStringLiteral("type"), QStringLiteral("ack")}, {QStringLiteral("id"), id}, {QStringLiteral("ok"), false},
                      {QStringLiteral("reason"), QStringLiteral("Zu viele Befehle – bitte kurz warten")}});
        return;
    }
    m_ids.seenOrRemember(id, t);
    client.ran = true;
    client.lastCommand = what;
    client.lastRun = t;
    const quint64 ticket = ++m_nextTicket;
    m_pending.insert(ticket, {socket, id});
    emit request(ticket, m_generation, Commands::Request{cmd, args});
}

bool RemoteChannel::allowCommand(const QHostAddress &address)
{
    const qint64 t = now();
    const double burst = m_limits.commandBurst;
    const auto refilled = [&](const Allowance &a) {
        return std::min(burst, a.tokens + double(t - a.at) * m_limits.commandsPerSecond / 1000.0);
    };
    const QHostAddress device = deviceAddress(address);
    // A page on this computer is as much the operator's as its keys, which have no rate either.
    if (device == QHostAddress::LocalHost || device == QHostAddress::LocalHostIPv6)
        return true;
    auto it = m_allowances.find(device);
    if (it == m_allowances.end()) {
        if (m_allowances.size() >= kMaxDevices)
            m_allowances.removeIf([&](const auto &entry) { return refilled(entry.value()) >= burst; });
        it = m_allowances.insert(device, Allowance{burst, t});
    }
    it->tokens = refilled(*it);
    it->at = t;
    if (it->tokens < 1)
        return false;
    it->tokens -= 1;
    return true;
}

void RemoteChannel::answer(quint64 ticket, bool ok, const QString &reason)
{
    const Pending pending = m_pending.take(ticket);
    QWebSocket *socket = pending.socket;
    if (!socket || m_clients.value(socket).stage != Stage::Paired)
        return;
    QJsonObject ack{{QStringLiteral("type"), QStringLiteral("ack")}, {QStringLiteral("id"), pending.id}, {QStringLiteral("ok"), ok}};
    if (!ok)
        ack.insert(QStringLiteral("reason"), reason);
    send(socket, ack);
}

void RemoteChannel::refuse(QWebSocket *socket, Client &client, bool waited)
{
    client.stage = Stage::Refusing;
    const qint64 t = now();
    const qint64 delay = waited ? 0 : m_key.delayMs(client.address, t);
    m_key.failed(client.address, t);
    emit addressFailed(client.address);
    const auto answer = [this, socket] {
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
    m_pending.clear();
}

void RemoteChannel::abortAll()
{
    const QList<QWebSocket *> sockets = m_clients.keys();
    for (QWebSocket *socket : sockets) {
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

void RemoteChannel::end(QWebSocket *socket, QWebSocketProtocol::CloseCode code, const QString &reason)
{
    forget(socket);
    // What was sent before still goes out, then the close; the socket goes when the client has
    // closed too, or soon in any case.
    socket->close(code, reason);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    m_closing.insert(socket);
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
    socket->deleteLater();
}

bool RemoteChannel::forget(QWebSocket *socket)
{
    if (!m_clients.remove(socket))
        return false;
    socket->disconnect(this);
    countPaired();
    return true;
}

void RemoteChannel::countPaired()
{
    int paired = 0;
    for (const Client &client : std::as_const(m_clients))
        paired += client.stage == Stage::Paired ? 1 : 0;
    if (paired == m_paired)
        return;
    m_paired = paired;
    emit pairedCountChanged(paired);
}
