/*
 * Wraps one libmosquitto client in Qt's event loop: socket notifiers and a one-second timer call
 * the library's loop functions, and its static callbacks turn what happens there into signals.
 * start() leads to attempt(), which builds a new client, and each later loop result passes through
 * check(). A failed result ends in teardown(), which frees the client and, while m_running holds,
 * plans the next attempt. m_mosq is null between attempts, so methods test it before they touch
 * the library.
 */
#include "tournament/MqttClient.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <mosquitto.h>
#include <mutex>

namespace {

// mosquitto_lib_init() must run before other library calls and is not thread-safe, so call_once
// guards it however many clients are made.
void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// The broker's CONNACK refusals as the operator reads them.
QString refusalText(int rc)
{
    // Codes 4 and 5 share one text, since the operator has the same thing to check for both; codes
    // without a case keep the library's wording in brackets.
    switch (rc) {
    case 1: return QStringLiteral("Broker kennt diese MQTT-Version nicht");
    case 2: return QStringLiteral("Broker weist den Namen des Feldes ab");
    case 3: return QStringLiteral("Broker nicht verfügbar");
    case 4:
    case 5: return QStringLiteral("Broker weist die Anmeldung ab (Benutzer oder Passwort falsch)");
    default: return QStringLiteral("Broker weist die Verbindung ab (%1)").arg(QString::fromUtf8(mosquitto_connack_string(rc)));
    }
}

} // namespace

MqttClient::MqttClient(QObject *parent) : QObject(parent), m_misc(this), m_retry(this)
{
    initLibrary();
    m_misc.setInterval(1000);
    m_retry.setSingleShot(true);
    connect(&m_misc, &QTimer::timeout, this, &MqttClient::misc);
    connect(&m_retry, &QTimer::timeout, this, &MqttClient::attempt);
}

// Unlike stop() this sends no goodbye, so on a live connection the broker publishes the will, if
// one was set. The notifiers go before mosquitto_destroy() closes the socket they watch.
MqttClient::~MqttClient()
{
    m_running = false;
    if (m_mosq) {
        delete m_read;
        delete m_write;
        mosquitto_destroy(m_mosq);
    }
}

void MqttClient::start(const Options &options)
{
    stop();
    m_options = options;
    m_running = true;
    attempt();
}

// Clearing m_running first makes teardown() silent: it then neither starts the retry timer nor
// emits a signal, so the owner has to reset its own state after calling this.
void MqttClient::stop()
{
    m_running = false;
    m_retry.stop();
    if (!m_mosq)
        return;
    if (m_connected) {
        mosquitto_disconnect(m_mosq);
        // Pushes out what is still queued, the goodbye included, because teardown() destroys the
        // client before the event loop could write again.
        mosquitto_loop_write(m_mosq, 1);
    }
    teardown(QString(), false);
}

// Run by start() and by the retry timer. It does nothing once stopped or while a client exists, so
// two connections never overlap.
void MqttClient::attempt()
{
    if (!m_running || m_mosq)
        return;
    // A refusal left from the last attempt would otherwise be given by check() as the reason for
    // an unrelated failure.
    m_refusal.clear();
    const QByteArray id = m_options.clientId.toUtf8();
    // A null id lets the library make one up, which it allows only with a clean session (the true
    // here). The last argument comes back to the callbacks as self.
    m_mosq = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, this);
    if (!m_mosq) {
        teardown(QString::fromLocal8Bit(std::strerror(errno)), false);
        return;
    }
    mosquitto_connect_callback_set(m_mosq, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(m_mosq, &MqttClient::onDisconnect);
    mosquitto_publish_callback_set(m_mosq, &MqttClient::onPublish);
    mosquitto_message_callback_set(m_mosq, &MqttClient::onMessage);
    // The options, login, will and certificates below take effect when connecting, so they all
    // have to be set before mosquitto_connect_async().
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(m_mosq, MOSQ_OPT_TCP_NODELAY, 1);
    // Enough in flight that a backlog after a long break goes out without waiting per message.
    mosquitto_int_option(m_mosq, MOSQ_OPT_SEND_MAXIMUM, 100);
    if (!m_options.user.isEmpty()) {
        const QByteArray user = m_options.user.toUtf8();
        const QByteArray password = m_options.password.toUtf8();
        mosquitto_username_pw_set(m_mosq, user.constData(), password.isEmpty() ? nullptr : password.constData());
    }
    if (!m_options.willTopic.isEmpty()) {
        const QByteArray topic = m_options.willTopic.toUtf8();
        mosquitto_will_set(m_mosq, topic.constData(), int(m_options.willPayload.size()), m_options.willPayload.constData(), 1,
                           m_options.willRetain);
    }
    if (m_options.tls) {
        const QByteArray ca = m_options.caFile.toLocal8Bit();
        if (ca.isEmpty())
            mosquitto_int_option(m_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        else
            mosquitto_tls_set(m_mosq, ca.constData(), nullptr, nullptr, nullptr, nullptr);
    }
    const QByteArray host = m_options.host.toUtf8();
    // Name lookup blocks this thread; the TCP connection itself is made without waiting.
    const int rc = mosquitto_connect_async(m_mosq, host.constData(), m_options.port, m_options.keepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        check(rc);
        return;
    }
    const int fd = mosquitto_socket(m_mosq);
    if (fd < 0) {
        teardown(QStringLiteral("keine Verbindung"), false);
        return;
    }
    // The notifiers are made anew for each attempt, since the socket belongs to this client and
    // closes with it.
    m_read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    m_write = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(m_read, &QSocketNotifier::activated, this, &MqttClient::readable);
    connect(m_write, &QSocketNotifier::activated, this, &MqttClient::writable);
    m_misc.start();
    updateWrite();
}

// Reading runs the callbacks, so slots may publish from inside this call. The write notifier is
// set afterwards, as answers may be queued by then; when check() fails, client and notifiers are
// already gone.
void MqttClient::readable()
{
    if (m_mosq && check(mosquitto_loop_read(m_mosq, 1)))
        updateWrite();
}

void MqttClient::writable()
{
    if (m_mosq && check(mosquitto_loop_write(m_mosq, 1)))
        updateWrite();
}

// Lets the library send its keep-alive pings and notice a silent broker even when the socket has
// no traffic.
void MqttClient::misc()
{
    if (m_mosq && check(mosquitto_loop_misc(m_mosq)))
        updateWrite();
}

// An idle socket is nearly always writable, so a write notifier left on would fire without pause.
// It is on just while the library has something to write.
void MqttClient::updateWrite()
{
    if (m_mosq && m_write)
        m_write->setEnabled(mosquitto_want_write(m_mosq));
}

bool MqttClient::check(int rc)
{
    // A connection still being made is no failure: the notifiers carry it on.
    if (rc == MOSQ_ERR_SUCCESS || rc == MOSQ_ERR_CONN_PENDING)
        return true;
    // onConnect() left this text during the same read. It says more than the library's error code,
    // so it takes precedence.
    if (!m_refusal.isEmpty()) {
        teardown(m_refusal, true);
        return false;
    }
    QString reason;
    if (rc == MOSQ_ERR_ERRNO)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    else if (rc == MOSQ_ERR_TLS || rc == MOSQ_ERR_TLS_HANDSHAKE)
        reason = QStringLiteral("TLS-Verbindung gescheitert (Zertifikat oder Port prüfen)");
    else
        reason = QString::fromUtf8(mosquitto_strerror(rc));
    // TLS failures count as refusals, because a wrong certificate or port will not mend itself
    // within a second either.
    teardown(reason, rc == MOSQ_ERR_TLS || rc == MOSQ_ERR_TLS_HANDSHAKE);
    return false;
}

// The notifiers are deleted before the client closes their socket, and m_mosq becomes null so that
// the next attempt() gets past its guard. The retry timer starts before the signals, so a slot
// that calls stop() still cancels it. With the default 1000 ms a refusal waits 10 seconds.
void MqttClient::teardown(const QString &reason, bool refusal)
{
    m_misc.stop();
    delete m_read;
    m_read = nullptr;
    delete m_write;
    m_write = nullptr;
    if (m_mosq) {
        mosquitto_destroy(m_mosq);
        m_mosq = nullptr;
    }
    m_connected = false;
    if (m_running) {
        // A broker that refuses says the same next second: ask again less often.
        m_retry.start(refusal ? 10 * m_retryMs : m_retryMs);
        if (refusal)
            emit refused(reason);
        else
            emit disconnected(reason);
    }
}

// Refused until the broker has accepted the connection, so no message waits inside the library for
// a later one. The id returned is the one acknowledged() later carries.
int MqttClient::publish(const QString &topic, const QByteArray &payload, int qos, bool retain)
{
    if (!m_mosq || !m_connected)
        return -1;
    int mid = 0;
    const QByteArray t = topic.toUtf8();
    const int rc = mosquitto_publish(m_mosq, &mid, t.constData(), int(payload.size()), payload.constData(), qos, retain);
    if (rc != MOSQ_ERR_SUCCESS)
        return -1;
    updateWrite();
    return mid;
}

// True means that the request was handed over, not that the broker granted it. Sessions are clean,
// so the owner subscribes again after every connected().
bool MqttClient::subscribe(const QString &topic, int qos)
{
    if (!m_mosq || !m_connected)
        return false;
    const QByteArray t = topic.toUtf8();
    const bool ok = mosquitto_subscribe(m_mosq, nullptr, t.constData(), qos) == MOSQ_ERR_SUCCESS;
    updateWrite();
    return ok;
}

void MqttClient::onConnect(mosquitto *, void *self, int rc)
{
    auto *client = static_cast<MqttClient *>(self);
    if (rc != 0) {
        // The library drops the connection after this; check() reports it as a refusal.
        client->m_refusal = refusalText(rc);
        return;
    }
    // Set before the signal, since slots publish straight away and publish() turns them down until
    // this is true.
    client->m_connected = true;
    emit client->connected();
}

// Just clears the flag: destroying the client inside its own callback would pull it from under the
// library. check() cleans up from the loop call's result.
void MqttClient::onDisconnect(mosquitto *, void *self, int)
{
    static_cast<MqttClient *>(self)->m_connected = false;
}

void MqttClient::onPublish(mosquitto *, void *self, int mid)
{
    emit static_cast<MqttClient *>(self)->acknowledged(mid);
}

// Topic and payload are copied, because the library frees the message once the callback returns.
void MqttClient::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    emit static_cast<MqttClient *>(self)->message(
        QString::fromUtf8(message->topic), QByteArray(static_cast<const char *>(message->payload), message->payloadlen));
}
