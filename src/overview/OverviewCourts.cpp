/*
 * Keeps the last known online flag and state of a tournament's courts and turns them into JSON.
 * Each message goes through take(), which updates the court map and returns the key of the changed
 * court, or an empty string when there is nothing to pass on. That key suits courtMessage(), which
 * describes one change, while listMessage() describes all courts. Both build their entries with
 * court(), so a court looks the same in either.
 */
#include "overview/OverviewCourts.h"

#include "tournament/TournamentTopics.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

OverviewCourts::OverviewCourts(QString tournament) : m_tournament(std::move(tournament)) {}

QString OverviewCourts::stateTopic() const
{
    return TournamentTopics::allCourts(m_tournament, QStringLiteral("state"));
}

QString OverviewCourts::onlineTopic() const
{
    return TournamentTopics::allCourts(m_tournament, QStringLiteral("online"));
}

QString OverviewCourts::take(const QString &topic, const QByteArray &payload)
{
    const QStringList levels = topic.split(QLatin1Char('/'));
    if (levels.size() != 4 || levels.at(0) != QLatin1String("brantelo") || levels.at(1) != TournamentTopics::topicSafe(m_tournament))
        return QString();
    const QString &key = levels.at(2);
    if (levels.at(3) == QLatin1String("online")) {
        // An empty retained message clears the court (a court taken off the tournament).
        if (payload.isEmpty()) {
            return m_courts.remove(key) ? key : QString();
        }
        Court &court = m_courts[key];
        if (court.name.isEmpty())
            court.name = key;
        const bool online = payload == "1";
        // A repeated flag is dropped only once a state is known; until then each online message
        // reports the court.
        if (court.online == online && !court.state.isEmpty())
            return QString();
        court.online = online;
        return key;
    }
    if (levels.at(3) != QLatin1String("state"))
        return QString();
    // An empty or malformed payload parses to an empty object and is ignored, so only an empty
    // "online" message removes a court.
    const QJsonObject state = QJsonDocument::fromJson(payload).object();
    if (state.isEmpty())
        return QString();
    Court &court = m_courts[key];
    const QJsonObject &old = court.state;
    // Within one match a late message must not turn the score back: with seq 12 stored, 11 is
    // dropped, while 12 again is taken. Another match may restart at a lower seq.
    if (!old.isEmpty() && old.value(QLatin1String("match")) == state.value(QLatin1String("match"))
        && old.value(QLatin1String("seq")).toInteger() > state.value(QLatin1String("seq")).toInteger())
        return QString();
    court.state = state;
    const QString name = state.value(QLatin1String("court")).toString();
    court.name = name.isEmpty() ? key : name;
    return key;
}

QJsonObject OverviewCourts::court(const QString &key) const
{
    const auto it = m_courts.constFind(key);
    // After take() has removed a court, its key still gives a valid entry here, which tells the
    // receiver to drop it.
    if (it == m_courts.constEnd())
        return QJsonObject{{QStringLiteral("id"), key}, {QStringLiteral("removed"), true}};
    return QJsonObject{{QStringLiteral("id"), key},
                       {QStringLiteral("court"), it->name},
                       {QStringLiteral("online"), it->online},
                       {QStringLiteral("state"), it->state.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(it->state)}};
}

QByteArray OverviewCourts::listJson() const
{
    QStringList keys = m_courts.keys();
    // "Feld 2" before "Feld 10".
    QCollator collator(QLocale(QLocale::German));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(keys.begin(), keys.end(),
              [&](const QString &a, const QString &b) { return collator.compare(m_courts.value(a).name, m_courts.value(b).name) < 0; });
    QJsonArray list;
    for (const QString &key : keys)
        list.append(court(key));
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QByteArray OverviewCourts::listMessage() const
{
    // A JSON document holds an array or object, not a bare string, so the name is escaped inside
    // an array and the brackets are cut off: ["Cup"] becomes "Cup".
    return QByteArrayLiteral("{\"tournament\":") + QJsonDocument(QJsonArray{m_tournament}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
        + QByteArrayLiteral(",\"courts\":") + listJson() + '}';
}

QByteArray OverviewCourts::courtMessage(const QString &key) const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("change"), court(key)}}).toJson(QJsonDocument::Compact);
}
