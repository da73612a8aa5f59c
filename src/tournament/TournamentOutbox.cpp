/*
 * Turns journal entries into JSON event messages and tracks, per journal, how far they were sent
 * and acknowledged. add() and adoptLeftover() fill the journals; next() hands entries out by
 * moving `sent`, acknowledge() moves `acked`, and rewind() sets `sent` back to `acked`. Beside the
 * events one newest state is kept, rendered by statePayload() and marked for sending by a dirty
 * flag. Acknowledged counts change in memory first and reach the disk only with save().
 */
#include "tournament/TournamentOutbox.h"

#include "feed/FeedView.h"
#include "match/MatchSession.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// Bytes that are not a JSON object give an empty object, so callers read missing fields as
// defaults.
QJsonObject parse(const QByteArray &line)
{
    return QJsonDocument::fromJson(line).object();
}

} // namespace

QJsonObject TournamentOutbox::stateObject(const MatchSnapshot &snapshot) const
{
    // What a feed client reads at /api/state; its own "seq" is replaced by the journal's.
    FeedView view = m_decor;
    view.match = snapshot;
    return parse(feedJson(view, 0));
}

void TournamentOutbox::setFeedView(const FeedView &decor)
{
    m_decor = decor;
    // stateObject() puts in its own match each time, so none is kept here.
    m_decor.match = MatchSnapshot();
    // Without a state there is nothing to send again, so the flag follows m_hasState.
    m_stateDirty = m_hasState;
}

TournamentOutbox::TournamentOutbox(QString ackFile) : m_ackFile(std::move(ackFile))
{
    if (m_ackFile.isEmpty())
        return;
    QFile file(m_ackFile);
    if (file.open(QIODevice::ReadOnly))
        m_ackedOnDisk = parse(file.readAll()).value(QLatin1String("acked")).toObject();
}

void TournamentOutbox::setNames(const QString &tournament, const QString &court)
{
    if (tournament == m_tournament && court == m_court)
        return;
    m_tournament = tournament;
    m_court = court;
    m_stateDirty = m_hasState;
}

QByteArray TournamentOutbox::journalId(const QByteArray &header)
{
    const QString id = parse(header).value(QLatin1String("id")).toString();
    if (!id.isEmpty())
        return id.toUtf8();
    // Journals written before they had an id: their header is unique enough (it holds the start).
    return QCryptographicHash::hash(header, QCryptographicHash::Sha256).toHex().left(16);
}

// The reference points into m_journals: appending another journal can invalidate it.
TournamentOutbox::Journal &TournamentOutbox::journalFor(const QByteArray &id)
{
    for (Journal &journal : m_journals) {
        if (journal.id == id)
            return journal;
    }
    Journal journal;
    journal.id = id;
    // With 5 stored for this id, `acked` and `sent` start at 5 and next() begins with the entry at
    // index 5. An unknown id starts at 0.
    journal.acked = m_ackedOnDisk.value(QString::fromUtf8(id)).toInteger(0);
    journal.sent = journal.acked;
    m_journals.append(journal);
    // Known on the disk from now on, so a crash before the first acknowledgement still sends it.
    if (!m_ackedOnDisk.contains(QString::fromUtf8(id))) {
        m_ackedOnDisk.insert(QString::fromUtf8(id), 0);
        m_ackDirty = true;
    }
    return m_journals.last();
}

void TournamentOutbox::append(Journal &journal, const QByteArray &entry)
{
    const QJsonObject o = parse(entry);
    const bool reset = o.value(QLatin1String("c")).toString() == QLatin1String("reset");
    int seq = journal.seq.isEmpty() ? 1 : journal.seq.last() + 1;
    // A reset that is the journal's first entry opens no new match. For point, point, reset, point
    // the seqs are 1, 2, 1, 2 and the matches id, id, id-1, id-1.
    if (reset && !journal.entries.isEmpty()) {
        ++journal.resets;
        seq = 1;
    }
    const QString match = journal.resets == 0 ? QString::fromUtf8(journal.id)
                                              : QString::fromUtf8(journal.id) + QLatin1Char('-') + QString::number(journal.resets);
    journal.entries.append(entry);
    journal.match.append(match);
    journal.seq.append(seq);

    MatchSnapshot snapshot;
    QString problem;
    // An entry whose state cannot be decoded stays in the outbox as an event; only the newest
    // state remains the former one.
    if (MatchSession::decode(o.value(QLatin1String("s")).toObject(), &snapshot, &problem)) {
        m_stateSnapshot = snapshot;
        m_hasState = true;
        m_stateMatch = match;
        m_stateSeq = seq;
        m_stateDirty = true;
    }
}

void TournamentOutbox::add(const QByteArray &header, qsizetype from, const QList<QByteArray> &entries)
{
    Journal &journal = journalFor(journalId(header));
    // With 5 entries known and `from` 3, i starts at 2: the first two handed over are the known
    // ones at 3 and 4.
    for (qsizetype i = journal.entries.size() - from; i < entries.size(); ++i) {
        if (i >= 0)
            append(journal, entries.at(i));
    }
}

void TournamentOutbox::adoptLeftover(const QByteArray &header, const QList<QByteArray> &entries)
{
    const QByteArray id = journalId(header);
    if (!m_ackedOnDisk.contains(QString::fromUtf8(id)))
        return;
    QList<QByteArray> lines = entries;
    // The end marker is no event. It goes before the counts are compared: 7 entries plus the
    // marker with 7 acknowledged leave nothing to send.
    if (!lines.isEmpty() && lines.last() == MatchJournal::endEntry())
        lines.removeLast();
    if (m_ackedOnDisk.value(QString::fromUtf8(id)).toInteger() >= lines.size())
        return;
    add(header, 0, lines);
}

void TournamentOutbox::setLiveState(const MatchSnapshot &snapshot)
{
    m_stateSnapshot = snapshot;
    m_hasState = true;
    // A live state has no entry of its own, so it borrows match and seq from the newest journal's
    // last entry; without one the former values stay.
    if (!m_journals.isEmpty() && !m_journals.last().entries.isEmpty()) {
        m_stateMatch = m_journals.last().match.last();
        m_stateSeq = m_journals.last().seq.last();
    }
    m_stateDirty = true;
}

QJsonObject TournamentOutbox::meta(const QString &match, int seq) const
{
    return QJsonObject{{QStringLiteral("tournament"), m_tournament},
                       {QStringLiteral("court"), m_court},
                       {QStringLiteral("match"), match},
                       {QStringLiteral("seq"), seq}};
}

// Journals are drained in the order they were added. `sent` moves on at once, so an entry comes
// again only after rewind(). On false `event` is left untouched.
bool TournamentOutbox::next(Event *event)
{
    for (int j = 0; j < m_journals.size(); ++j) {
        Journal &journal = m_journals[j];
        if (journal.sent >= journal.entries.size())
            continue;
        const qsizetype i = journal.sent++;
        const QJsonObject entry = parse(journal.entries.at(i));
        QJsonObject args;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            // These three travel under names of their own (command, time, state); what remains are
            // the command's arguments.
            if (it.key() != QLatin1String("c") && it.key() != QLatin1String("t") && it.key() != QLatin1String("s"))
                args.insert(it.key(), it.value());
        }
        QJsonObject message = meta(journal.match.at(i), journal.seq.at(i));
        message.insert(QStringLiteral("command"), entry.value(QLatin1String("c")));
        message.insert(QStringLiteral("args"), args);
        message.insert(QStringLiteral("time"),
                       QDateTime::fromMSecsSinceEpoch(entry.value(QLatin1String("t")).toInteger(), Qt::UTC).toString(Qt::ISODateWithMs));
        MatchSnapshot snapshot;
        QString problem;
        if (MatchSession::decode(entry.value(QLatin1String("s")).toObject(), &snapshot, &problem)) {
            QJsonObject state = stateObject(snapshot);
            // Inserted after the feed's document, so that these values win over equal keys in it.
            const QJsonObject m = meta(journal.match.at(i), journal.seq.at(i));
            for (auto it = m.begin(); it != m.end(); ++it)
                state.insert(it.key(), it.value());
            message.insert(QStringLiteral("state"), state);
        }
        event->journal = j;
        event->index = i;
        event->payload = QJsonDocument(message).toJson(QJsonDocument::Compact);
        return true;
    }
    return false;
}

void TournamentOutbox::rewind()
{
    for (Journal &journal : m_journals)
        journal.sent = journal.acked;
    m_stateDirty = m_hasState;
}

// The count covers everything up to `index`: with `acked` at 2, index 4 makes it 5, while index 1
// changes nothing.
void TournamentOutbox::acknowledge(int j, qsizetype index)
{
    if (j < 0 || j >= m_journals.size())
        return;
    Journal &journal = m_journals[j];
    if (index + 1 <= journal.acked)
        return;
    journal.acked = index + 1;
    m_ackedOnDisk.insert(QString::fromUtf8(journal.id), journal.acked);
    m_ackDirty = true;
}

qsizetype TournamentOutbox::pending() const
{
    qsizetype n = 0;
    for (const Journal &journal : m_journals)
        n += journal.entries.size() - journal.acked;
    return n;
}

QByteArray TournamentOutbox::statePayload() const
{
    if (!m_hasState)
        return QByteArray();
    QJsonObject state = stateObject(m_stateSnapshot);
    const QJsonObject m = meta(m_stateMatch, m_stateSeq);
    for (auto it = m.begin(); it != m.end(); ++it)
        state.insert(it.key(), it.value());
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

bool TournamentOutbox::save()
{
    if (!m_ackDirty || m_ackFile.isEmpty())
        return true;
    // Only the journals this run knows: older ones are done or gone.
    QJsonObject kept;
    for (const Journal &journal : m_journals)
        kept.insert(QString::fromUtf8(journal.id), journal.acked);
    // From here on the ids of journals not loaded are forgotten, and adoptLeftover() turns those
    // away. Leftovers therefore have to be adopted before a save that writes.
    m_ackedOnDisk = kept;
    // QSaveFile replaces the old file only at commit(), so a failed write leaves the former counts
    // whole. The dirty flag then stays set and the next save() tries again.
    QSaveFile file(m_ackFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("acked"), kept}}).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return false;
    m_ackDirty = false;
    return true;
}
