#pragma once

#include "feed/FeedView.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>


// The court's outbox is its match journal: every entry becomes one event message, numbered by
// its match and sequence number, and stays in the outbox until the broker has acknowledged it.
// What was acknowledged is kept per journal in a small file beside the journal, so that after
// a crash the next start sends exactly what the broker never had, in order.
//
// Numbering: each journal has an id (its header's "id"). The match is that id, with "-<n>"
// after the n-th reset in the journal; seq counts the match's entries from 1, the reset entry
// being the first of its new match.
//
// Lives on the publisher's thread; plain data, no network.
class TournamentOutbox
{
public:
    // `ackFile` empty: acknowledgements are kept in memory only.
    explicit TournamentOutbox(QString ackFile = QString());

    void setNames(const QString &tournament, const QString &court);

    // The journal's entries (as written to the disk, header first) from index `from` on.
    // Entries already known are skipped, so handing the same entries twice does no harm.
    void add(const QByteArray &header, qsizetype from, const QList<QByteArray> &entries);
    // A journal left on the disk by an earlier run: its unacknowledged entries are sent too,
    // when the acknowledgement file knows the journal (it was published from).
    void adoptLeftover(const QByteArray &header, const QList<QByteArray> &entries);
    // The match as shown when no journal entry came with the change (team names chosen).
    void setLiveState(const MatchSnapshot &snapshot);
    // The board's title, running text, clock option and logos (the view's match is not read):
    // the state and every event's state carry them as the feed's document does.
    void setFeedView(const FeedView &decor);

    struct Event
    {
        int journal = -1; // index into the outbox's journals
        qsizetype index = -1; // entry index in that journal
        QByteArray payload;
    };
    // The next event not yet handed to the connection, or false.
    bool next(Event *event);
    // A connection ended: everything not acknowledged goes out again, from the first.
    void rewind();
    // The broker has this event; earlier ones of its journal are acknowledged before it.
    void acknowledge(int journal, qsizetype index);
    // Entries not acknowledged yet.
    qsizetype pending() const;

    // The retained state message: the newest state with its match and seq; empty while none.
    QByteArray statePayload() const;
    bool stateChanged() const { return m_stateDirty; }
    void stateSent() { m_stateDirty = false; }

    // Writes the acknowledgement file if anything changed (QSaveFile). False on a write error.
    bool save();

    static QByteArray journalId(const QByteArray &header);

private:
    struct Journal
    {
        QByteArray id;
        QList<QByteArray> entries;
        QList<QString> match; // per entry
        QList<int> seq;      // per entry
        int resets = 0;
        qsizetype acked = 0;
        qsizetype sent = 0;
    };
    Journal &journalFor(const QByteArray &id);
    void append(Journal &journal, const QByteArray &entry);
    QJsonObject meta(const QString &match, int seq) const;
    // The feed's document for this match, with the board's other fields.
    QJsonObject stateObject(const MatchSnapshot &snapshot) const;

    QString m_ackFile;
    QJsonObject m_ackedOnDisk;
    bool m_ackDirty = false;
    QString m_tournament;
    QString m_court;
    QList<Journal> m_journals;
    FeedView m_decor;
    // The newest state's match; m_hasState: there is one.
    MatchSnapshot m_stateSnapshot;
    bool m_hasState = false;
    QString m_stateMatch;
    int m_stateSeq = 0;
    bool m_stateDirty = false;
};
