#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

// The courts of one tournament as the broker tells them: each court's retained state and
// whether it is online, keyed by the court's topic level.
class OverviewCourts
{
public:
    explicit OverviewCourts(QString tournament);

    // brantelo/<tournament>/+/state and brantelo/<tournament>/+/online.
    QString stateTopic() const;
    QString onlineTopic() const;

    // A message from the broker. Returns the court's key when that court changed, else empty.
    // A state older than the one held (same match, lower seq) changes nothing.
    QString take(const QString &topic, const QByteArray &payload);

    // {"court", "online", "state"} of one court; the list of all, ordered by name.
    QJsonObject court(const QString &key) const;
    QByteArray listJson() const;
    // What a WebSocket client gets: the whole list, or one court's change.
    QByteArray listMessage() const;
    QByteArray courtMessage(const QString &key) const;
    int count() const { return int(m_courts.size()); }

private:
    struct Court
    {
        QString name;
        bool online = false;
        QJsonObject state;
    };
    QString m_tournament;
    QMap<QString, Court> m_courts;
};
