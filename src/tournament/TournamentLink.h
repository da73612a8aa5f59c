#pragma once

#include "tournament/MqttClient.h"
#include "tournament/TournamentOutbox.h"
#include "tournament/TournamentSettings.h"

#include <QList>
#include <QObject>

// The publisher's side on its own thread: the outbox and the broker's connection. It sends
// every entry not yet acknowledged, in order, after each (re)connection, keeps what the broker
// acknowledged on the disk, and reports how the connection stands.
class TournamentLink : public QObject
{
    Q_OBJECT
public:
    enum class Status { Off, Connected, Disconnected, Refused };
    Q_ENUM(Status)

    // `journalFolder` empty: acknowledgements are kept in memory only.
    explicit TournamentLink(const QString &journalFolder, QObject *parent = nullptr);

    void configure(const TournamentSettings &settings);
    void add(const QByteArray &header, qsizetype from, const QList<QByteArray> &entries);
    void setLiveState(const MatchSnapshot &snapshot);
    void setFeedView(const FeedView &decor);
    // The end: "0" on the online topic, the acknowledgements written, disconnected.
    void shutdown();

    // The file beside the journal that keeps what the broker acknowledged.
    static QString ackFile(const QString &journalFolder);

signals:
    void statusChanged(TournamentLink::Status status, qsizetype pending, const QString &reason);

private:
    void connected();
    void acknowledged(int mid);
    void pump();
    void report(Status status, const QString &reason = QString());

    struct InFlight
    {
        int mid;
        int journal;
        qsizetype index;
    };

    TournamentOutbox m_outbox;
    MqttClient m_client;
    TournamentSettings m_settings;
    QString m_root;
    QList<InFlight> m_inFlight;
    Status m_status = Status::Off;
    qsizetype m_reportedPending = -1;
    QString m_reason;
    bool m_saveQueued = false;
};
