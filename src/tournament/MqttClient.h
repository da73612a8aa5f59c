#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

struct mosquitto;
struct mosquitto_message;
class QSocketNotifier;

// One connection to an MQTT broker through libmosquitto, driven by the event loop of the
// thread the object lives on (socket notifiers, no thread of libmosquitto's own), so every
// callback arrives on that thread. A lost connection, or a broker that cannot be reached,
// is tried again every retryMs. Each attempt starts from a fresh client: nothing the library
// held for the last connection is sent again behind the owner's back; the owner decides what
// to send again.
class MqttClient : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString host;
        int port = 1883;
        bool tls = false;
        QString caFile; // TLS: a CA file of one's own; empty: the system's certificates
        QString user;
        QString password;
        QString clientId;
        int keepAliveSeconds = 10;
        // The last will, sent by the broker when the connection breaks without a goodbye.
        QString willTopic;
        QByteArray willPayload;
        bool willRetain = true;
    };

    explicit MqttClient(QObject *parent = nullptr);
    ~MqttClient() override;

    // How soon a lost connection is tried again; a refusal waits ten times as long.
    void setRetryMs(int ms) { m_retryMs = ms; }
    // Connects, and again after every loss, until stop().
    void start(const Options &options);
    // Says goodbye (no will is sent) and stays disconnected.
    void stop();
    bool isConnected() const { return m_connected; }

    // The message id, or -1 when it could not be handed to the connection.
    int publish(const QString &topic, const QByteArray &payload, int qos, bool retain);
    bool subscribe(const QString &topic, int qos);

signals:
    void connected();
    // A connection ended or an attempt failed; the reason in the operator's words.
    void disconnected(const QString &reason);
    // The broker answered the connection with a refusal (credentials, authorisation).
    void refused(const QString &reason);
    // The broker has a QoS 1 message of ours (PUBACK).
    void acknowledged(int mid);
    void message(const QString &topic, const QByteArray &payload);

private:
    static void onConnect(mosquitto *, void *self, int rc);
    static void onDisconnect(mosquitto *, void *self, int rc);
    static void onPublish(mosquitto *, void *self, int mid);
    static void onMessage(mosquitto *, void *self, const mosquitto_message *message);

    void attempt();
    void readable();
    void writable();
    void misc();
    // Checks a library call's result; false when the connection is gone.
    bool check(int rc);
    void updateWrite();
    void teardown(const QString &reason, bool refusal);

    Options m_options;
    mosquitto *m_mosq = nullptr;
    QSocketNotifier *m_read = nullptr;
    QSocketNotifier *m_write = nullptr;
    QTimer m_misc;
    QTimer m_retry;
    int m_retryMs = 1000;
    bool m_running = false;
    bool m_connected = false;
    QString m_refusal;
};
