/*
 * Carries match events and the live state from the outbox to the broker under the court's root
 * topic. New data goes into m_outbox, and pump() publishes what is due while connected. m_inFlight
 * ties each message id to its journal entry until the acknowledgement comes back and the outbox
 * can tick it off. Whenever a connection ends or begins, m_inFlight is cleared and the outbox
 * rewound together, so unacknowledged entries go out again.
 */
#include "tournament/TournamentLink.h"

#include "match/MatchJournal.h"
#include "tournament/TournamentTopics.h"

#include <QDir>
#include <QTimer>

// Without a journal folder the path is empty too. A folder "/data" gives
// "/data/Spiel.journal.turnier".
QString TournamentLink::ackFile(const QString &journalFolder)
{
    return journalFolder.isEmpty() ? QString() : QDir(journalFolder).filePath(QStringLiteral("Spiel.journal.turnier"));
}

TournamentLink::TournamentLink(const QString &journalFolder, QObject *parent)
    : QObject(parent), m_outbox(ackFile(journalFolder)), m_client(this)
{
    // A journal an earlier run left with entries the broker never had.
    if (!journalFolder.isEmpty()) {
        const MatchJournal journal(journalFolder);
        const MatchJournal::Found found = journal.read();
        if (found.kind == MatchJournal::Found::Unfinished || found.kind == MatchJournal::Found::Finished)
            m_outbox.adoptLeftover(found.header, found.entries);
    }
    connect(&m_client, &MqttClient::connected, this, &TournamentLink::connected);
    connect(&m_client, &MqttClient::acknowledged, this, &TournamentLink::acknowledged);
    // The ids belong to the lost client. The next one counts afresh, so an old id left in
    // m_inFlight could be taken for a new message's acknowledgement.
    connect(&m_client, &MqttClient::disconnected, this, [this](const QString &reason) {
        m_inFlight.clear();
        m_outbox.rewind();
        report(Status::Disconnected, reason);
    });
    connect(&m_client, &MqttClient::refused, this, [this](const QString &reason) {
        m_inFlight.clear();
        m_outbox.rewind();
        report(Status::Refused, reason);
    });
}

// Unchanged settings leave a running link alone, but pass while the status is Off. The "0" has to
// go out before m_root changes, or it would land under the new court; it is sent by hand because a
// proper goodbye suppresses the will. stop() emits no signal, so the in-flight list and the outbox
// are reset here.
void TournamentLink::configure(const TournamentSettings &settings)
{
    if (settings == m_settings && m_status != Status::Off)
        return;
    if (m_client.isConnected())
        m_client.publish(m_root + QStringLiteral("/online"), QByteArrayLiteral("0"), 1, true);
    m_client.stop();
    m_inFlight.clear();
    m_outbox.rewind();
    m_settings = settings;
    m_outbox.setNames(settings.tournament, settings.court);
    m_root = TournamentTopics::courtRoot(settings.tournament, settings.court);
    if (!settings.on || settings.host.isEmpty()) {
        report(Status::Off);
        return;
    }
    MqttClient::Options options;
    options.host = settings.host;
    options.port = settings.port;
    options.tls = settings.tls;
    options.user = settings.user;
    options.password = settings.password;
    // One connection per court: a court that comes back after a crash replaces its old one.
    options.clientId = QStringLiteral("brantelo-") + m_root.section(QLatin1Char('/'), 1).replace(QLatin1Char('/'), QLatin1Char('-'));
    // The will writes to the same retained topic that connected() sets to "1", so a crash also
    // ends in "0".
    options.willTopic = m_root + QStringLiteral("/online");
    options.willPayload = QByteArrayLiteral("0");
    // Reported before start(), which may fail at once and report a reason that this call would
    // otherwise wipe out.
    report(Status::Disconnected);
    m_client.start(options);
}

void TournamentLink::add(const QByteArray &header, qsizetype from, const QList<QByteArray> &entries)
{
    m_outbox.add(header, from, entries);
    pump();
    // While disconnected pump() does nothing, but the number of waiting entries may have changed.
    if (m_status == Status::Disconnected || m_status == Status::Refused)
        report(m_status, m_reason);
}

void TournamentLink::setLiveState(const MatchSnapshot &snapshot)
{
    m_outbox.setLiveState(snapshot);
    pump();
}

void TournamentLink::setFeedView(const FeedView &decor)
{
    m_outbox.setFeedView(decor);
    pump();
}

// An entry whose acknowledgement was lost with the old connection is sent a second time, so
// receivers can see it twice.
void TournamentLink::connected()
{
    m_client.publish(m_root + QStringLiteral("/online"), QByteArrayLiteral("1"), 1, true);
    m_inFlight.clear();
    m_outbox.rewind();
    report(Status::Connected);
    pump();
}

// Events go first and are not retained. The state is retained, so a late subscriber gets the
// latest one at once.
void TournamentLink::pump()
{
    if (!m_client.isConnected())
        return;
    TournamentOutbox::Event event;
    while (m_outbox.next(&event)) {
        const int mid = m_client.publish(m_root + QStringLiteral("/events"), event.payload, 1, false);
        if (mid < 0) {
            // Sent again after the next connection.
            m_outbox.rewind();
            return;
        }
        // Acknowledgements are read from the event loop, so the entry is listed before its own can
        // arrive.
        m_inFlight.append({mid, event.journal, event.index});
    }
    if (m_outbox.stateChanged()) {
        // An empty retained message would delete the state held by the broker, so it is marked as
        // sent without being published. After a failed publish the state stays due for the next
        // pump().
        const QByteArray state = m_outbox.statePayload();
        if (state.isEmpty() || m_client.publish(m_root + QStringLiteral("/state"), state, 1, true) >= 0)
            m_outbox.stateSent();
    }
}

// With 5, 6 and 7 in flight, an acknowledgement of 6 only marks it with -1; that of 5 then
// releases 5 and 6, while 7 stays. Ids of online and state messages match no entry and change
// nothing here.
void TournamentLink::acknowledged(int mid)
{
    // The broker acknowledges in order; an entry counts once every entry before it has.
    for (InFlight &f : m_inFlight) {
        if (f.mid == mid)
            f.mid = -1;
    }
    while (!m_inFlight.isEmpty() && m_inFlight.first().mid == -1) {
        const InFlight done = m_inFlight.takeFirst();
        m_outbox.acknowledge(done.journal, done.index);
    }
    if (!m_saveQueued) {
        // One write for all the acknowledgements that came in one read.
        m_saveQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_saveQueued = false;
            m_outbox.save();
        });
    }
    report(m_status, m_reason);
}

// Saves directly, since a save queued by acknowledged() may not run once the event loop ends.
void TournamentLink::shutdown()
{
    if (m_client.isConnected())
        m_client.publish(m_root + QStringLiteral("/online"), QByteArrayLiteral("0"), 1, true);
    m_client.stop();
    m_outbox.save();
}

// Emits only on a visible change: from 3 to 4 waiting entries counts while disconnected, but not
// while connected, where the shown number stays 0. The signal carries the real count either way.
void TournamentLink::report(Status status, const QString &reason)
{
    const qsizetype pending = m_outbox.pending();
    // The caption shows the waiting count only while disconnected.
    const qsizetype shown = status == Status::Connected || status == Status::Off ? 0 : pending;
    if (status == m_status && reason == m_reason && shown == m_reportedPending)
        return;
    m_status = status;
    m_reason = reason;
    m_reportedPending = shown;
    emit statusChanged(status, pending, reason);
}
