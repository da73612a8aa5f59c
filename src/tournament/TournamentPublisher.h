#pragma once

#include "feed/FeedView.h"
#include "tournament/TournamentLink.h"
#include "tournament/TournamentSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class MatchSession;
class QThread;
struct MatchSnapshot;

// The court's publisher: one more view of the match. It hears the session's change signal,
// takes the journal's new entries (the outbox) and hands them to its link on a thread of its
// own, so a broker that is slow, gone or refusing never stalls the board. Off by default; while
// off it does nothing at all.
class TournamentPublisher : public QObject
{
    Q_OBJECT
public:
    explicit TournamentPublisher(MatchSession *session, QObject *parent = nullptr);
    ~TournamentPublisher() override;

    // Applied at once; switching on hands over the whole journal (the outbox skips what it has).
    void apply(const TournamentSettings &settings);
    const TournamentSettings &settings() const { return m_settings; }

    // "Turnier: verbunden", "Turnier: getrennt – N Meldungen warten", the broker's refusal, or
    // empty while off.
    QString caption() const { return m_caption; }

    // What the board shows besides the match (title, running text, clock option, logos), as the
    // feed's view has it: the state topic carries the same document as the feed. The view's
    // match is not read; the match comes from the journal.
    void setFeedView(const FeedView &view);

    // Waits until the link has taken everything handed so far (tests).
    void sync();

signals:
    void captionChanged(const QString &caption);

private:
    void matchChanged(const MatchSnapshot &snapshot);
    void handOver();
    void linkStatus(TournamentLink::Status status, qsizetype pending, const QString &reason);

    MatchSession *m_session;
    QThread *m_thread;
    TournamentLink *m_link;
    TournamentSettings m_settings;
    QString m_caption;
    QByteArray m_header;
    // Entries of the session's log handed over, and where its journal's entries begin: names
    // chosen before the first command are not in the journal on the disk.
    qsizetype m_handed = 0;
    qsizetype m_first = -1;
    QString m_names;
    FeedView m_decor;
};
