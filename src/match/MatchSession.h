#pragma once

#include "match/Commands.h"
#include "match/JournalWriter.h"
#include "match/MatchJournal.h"
#include "match/MatchSnapshot.h"
#include "match/RuleSet.h"

#include <QList>
#include <QObject>
#include <memory>

class QJsonObject;

// The match as one object: it holds the state, the team names as the match shows them and the
// countdown, runs every match command, hands each one to the journal's writer (which puts it on
// the disk on a thread of its own), keeps the undo history and tells the views of every change
// with one signal.
//
// Commands take what they depend on as arguments (the highest set number, the tick count), so
// that a journal replays to exactly the state the commands produced live.
class MatchSession : public QObject
{
    Q_OBJECT
public:
    explicit MatchSession(QObject *parent = nullptr);
    ~MatchSession() override;

    // Where the journal lives; empty: no journal. Set once, before the first command. A journal
    // that another running copy writes is neither offered nor written.
    void setJournalFolder(const QString &folder);
    // The journal file; its writer's thread uses it once commands run (see MatchJournal::setSync).
    MatchJournal *journal() const { return m_journal.get(); }
    // Returns when every command so far is on the disk.
    void flushJournal();

    const MatchSnapshot &snapshot() const { return m_s; }
    // The live values; commands change them through the session. A test may set up a position
    // by writing them directly (such writes are neither journaled nor shown until the next change).
    MatchState &state() { return m_s.state; }

    // ---- match commands ----
    // Under the rules a command may be refused (see refusal()): it then changes nothing, writes
    // no journal entry, makes no undo step, and `refused` tells why.
    //
    // Point commands by Tag (1 left +1, 2 left -1, 3 right +1, 4 right -1). With the check, the
    // technical-timeout rule runs; returns how many countdowns the caller must start.
    int point(int tag, bool checkTechnicalTimeouts);
    void timeout(int tag);
    void serve();
    void sideChange();
    void nextSet(int maxSet);
    void setWon(int tag, int maxSet);
    // The reset after the operator confirmed it.
    void reset();
    void countdownStarted(std::uint32_t tick);
    void countdownEnded();
    // The team names as chosen or set elsewhere (team choice, settings). No undo step.
    void setTeamNames(const QString &left, const QString &right);

    // ---- the rules ----
    // The rule set the next commands follow ("aus" by default: the operator decides everything).
    // Each command under rules journals its rule set, so a journal replays the same.
    void setRules(const RuleSet &rules);
    const RuleSet &rules() const { return m_rules; }
    // The set end the rules propose, confirmed: one undo step. Returns the winner (1 left,
    // 2 right) or 0 when no set is won. Afterwards a side change may be proposed.
    int confirmSetEnd();
    // The match ended under the rules (the last set end confirmed): closed until a reset or an
    // undo takes the end back.
    bool matchOver() const;
    // Why the rules refuse the command of the table (id and arguments) now, in German for the
    // operator; empty: it may run. The command methods refuse the same commands themselves.
    QString refusal(const QString &commandId, const Commands::Args &args) const;
    // The new toss before the deciding set, confirmed: the team now on `serveSide` (1 left,
    // 2 right) serves first, and with `changeSides` the teams change sides. One undo step.
    void toss(int serveSide, bool changeSides);
    // The journal's lines of this match (header, entries) as written or resumed, kept in memory
    // so a report never waits for the disk or misses an entry still being written.
    QByteArray logHeader() const { return m_logHeader; }
    QList<QByteArray> logEntries() const { return m_log; }
    // The proposal shown, put away without running it ("weiter"); no undo step.
    void dismissProposal();

    // ---- taking commands back ----
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    bool undo();
    bool redo();

    // The device whose command runs now (its name), written into each journal entry; empty:
    // this PC.
    void setOrigin(const QString &device) { m_origin = device; }
    const QString &origin() const { return m_origin; }

    // Not part of the match record: the text both clocks show.
    void setClockText(const QString &text);

    // ---- start and end ----
    // The journal left by the last run (see MatchJournal::Found).
    MatchJournal::Found findLastJournal() const;
    // Replays an unfinished journal and goes on writing it. On a refusal the match stays fresh,
    // `problem` says why, and the caller keeps the journal aside. When an entry cannot be
    // accepted after some that could, the match is restored up to the last good entry, the
    // whole journal is copied aside, the rest is cut off, and `problem` says where it stopped
    // (true is returned: the match goes on).
    bool resume(const MatchJournal::Found &found, QString *problem);
    // Puts the last journal aside; the next command starts a new one.
    void keepLastJournalAside();
    // The match was closed normally: the journal gets its end entry. Idempotent.
    void finish();

    // Replays journal entries on a fresh match without writing anything (the header gives the
    // names the match started with). False, with the reason, for an entry that cannot be true:
    // the match then stands as after the entries before it (replayedEntries() of them).
    bool replay(const QByteArray &header, const QList<QByteArray> &entries, QString *problem);
    int skippedEntries() const { return m_skipped; }
    int replayedEntries() const { return m_replayed; }

    // The snapshot as a journal value, and back with every value checked.
    static QJsonObject encode(const MatchSnapshot &snapshot);
    static bool decode(const QJsonObject &object, MatchSnapshot *snapshot, QString *problem);

signals:
    void changed(const MatchSnapshot &snapshot);
    // A command was refused by the rules; the notice says why.
    void refused(const QString &notice);
    // The journal cannot be written; the match goes on without it. Emitted once.
    void journalFailed(const QString &message);

private:
    // Hands the match to every view, with what the rule set in force says of it.
    void publish();
    struct Command;
    // Applies a command to the match; returns the countdowns to start.
    int apply(const Command &command);
    void assess(const MatchState &before, const Command &command);
    int execute(const Command &command);
    // Runs the command unless the rules refuse it; false (and `refused`) when they do.
    bool run(const Command &command, int *starts = nullptr);
    QString refuses(const Command &command) const;
    void swapSides();
    void takeBackRally(int side);
    void beginNextSet(int firstServer);
    void openJournal();
    void record(const Command &command);
    // A snapshot entry that later replays start from (see MatchJournal::kSnapshotEvery).
    void recordSnapshot();
    void journalBroken(const QString &error);
    void restore(const MatchSnapshot &from);
    QByteArray header() const;

    MatchSnapshot m_s;
    RuleSet m_rules;
    QByteArray m_logHeader;
    QList<QByteArray> m_log;
    QList<MatchSnapshot> m_undo;
    QList<MatchSnapshot> m_redo;
    std::unique_ptr<MatchJournal> m_journal;
    // Declared after the journal: it goes first and writes what it holds before the file closes.
    std::unique_ptr<JournalWriter> m_writer;
    // The technical-timeout marks (1: at 8 or at 21, 2: at 16) whose countdown runs now, so that
    // a point taken back and entered again starts no second one.
    int m_techRunning = 0;
    // The proposal the snapshot that undo or redo brought back had shown.
    RulesAssistant::Proposal m_restoredProposal;
    mutable QString m_journalId; // the header's "id", made with the first header
    QString m_origin;
    bool m_journalStarted = false;
    bool m_journalFailed = false;
    bool m_finished = false;
    int m_skipped = 0;
    int m_replayed = 0;
    int m_sinceSnapshot = 0; // entries written since the last snapshot entry
    // The oldest steps to take back (and to redo) that a replay from the last snapshot entry
    // would not have: the live lists keep them, so before Ctrl+Z reaches them a new snapshot
    // entry is written.
    qsizetype m_undoBeyondJournal = 0;
    qsizetype m_redoBeyondJournal = 0;
};
