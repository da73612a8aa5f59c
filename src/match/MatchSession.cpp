#include "match/MatchSession.h"

#include "match/JournalCodec.h"
#include "match/MatchRules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <utility>

namespace {

// The steps to take back (and to redo) a snapshot entry keeps; the session keeps no more past it.
constexpr qsizetype kSnapshotSteps = 100;

} // namespace

struct MatchSession::Command
{
    explicit Command(QString commandName = QString())
        : name(std::move(commandName))
    {
    }

    QString name;
    int tag = 0;
    bool check = false;
    int max = 0;
    std::uint32_t tick = 0;
    QString left;
    QString right;
    RuleSet rules; // the rule set the command ran under (the match-changing ones, see ruled())

    // The commands the rules may change or refuse: their entries name the rule set, so that a
    // journal replays under the rules it was played with.
    bool ruled() const { return JournalCodec::ruled(JournalCodec::command(name)); }

    // The command as the command table names it, for the rules' refusals.
    Commands::Request request() const
    {
        using Commands::Side;
        const Side tagSide = tag == 1 || tag == 2 ? (tag == 1 ? Side::Left : Side::Right) : Side::None;
        if (name == QLatin1String("point")) {
            const Side side = tag == 1 || tag == 2 ? Side::Left : tag == 3 || tag == 4 ? Side::Right : Side::None;
            return {name, {side, tag == 1 || tag == 3 ? 1 : -1}};
        }
        if (name == QLatin1String("toss"))
            return {name, {tagSide, check ? 1 : 0}};
        return {name, {tagSide, 0}};
    }

    // The command as the journal's codec knows it.
    JournalCodec::Entry entry() const
    {
        JournalCodec::Entry e;
        e.command = JournalCodec::command(name);
        e.name = name;
        e.tag = tag;
        e.check = check;
        e.max = max;
        e.tick = tick;
        e.names[0] = left;
        e.names[1] = right;
        e.rules = rules;
        return e;
    }

    static Command fromEntry(const JournalCodec::Entry &e)
    {
        Command c{e.name};
        c.tag = e.tag;
        c.check = e.check;
        c.max = e.max;
        c.tick = e.tick;
        c.left = e.names[0];
        c.right = e.names[1];
        c.rules = e.rules;
        return c;
    }

    bool undoable() const { return JournalCodec::undoable(JournalCodec::command(name)); }
};

void MatchSession::publish()
{
    m_s.timeoutsPerSet = m_rules.on ? m_rules.timeoutsPerSet : 2;
    emit changed(m_s);
}

bool MatchSnapshot::sameMatchAs(const MatchSnapshot &other) const
{
    MatchState a = state;
    MatchState b = other.state;
    a.TimeoutActive = b.TimeoutActive = false;
    a.TimeoutStartTick = b.TimeoutStartTick = 0;
    return a == b && name1 == other.name1 && name2 == other.name2 && namesLine == other.namesLine
        && sidesSwapped == other.sidesSwapped && setNumberSet == other.setNumberSet && history == other.history;
}

MatchSession::MatchSession(QObject *parent)
    : QObject(parent)
{
    setJournalFolder(QString());
}

MatchSession::~MatchSession() = default;

void MatchSession::setJournalFolder(const QString &folder)
{
    m_writer.reset();
    m_journal = std::make_unique<MatchJournal>(folder);
    m_journal->claim();
    m_writer = std::make_unique<JournalWriter>(m_journal.get(), [this](const QString &error) {
        // Called on the writer's thread; the operator hears of it on the user-interface thread.
        QMetaObject::invokeMethod(this, [this, error] { journalBroken(error); }, Qt::QueuedConnection);
    });
    m_journalStarted = false;
    m_journalFailed = false;
}

void MatchSession::flushJournal()
{
    m_writer->drain();
}

// ---- commands ----

int MatchSession::point(int tag, bool checkTechnicalTimeouts)
{
    Command c{QStringLiteral("point")};
    c.tag = tag;
    c.check = checkTechnicalTimeouts;
    c.rules = m_rules;
    int starts = 0;
    run(c, &starts);
    return starts;
}

void MatchSession::timeout(int tag)
{
    Command c{QStringLiteral("timeout")};
    c.tag = tag;
    run(c);
}

void MatchSession::serve() { run(Command{QStringLiteral("serve")}); }
void MatchSession::sideChange() { run(Command{QStringLiteral("side")}); }
void MatchSession::reset() { execute(Command{QStringLiteral("reset")}); }
void MatchSession::countdownEnded() { execute(Command{QStringLiteral("countdown-end")}); }

void MatchSession::nextSet(int maxSet)
{
    Command c{QStringLiteral("set")};
    c.max = maxSet;
    run(c);
}

void MatchSession::setWon(int tag, int maxSet)
{
    // The winner's own key at a set won under the rules is the confirmation: the same entry,
    // the same next proposals.
    if (m_rules.on && (tag == 1 || tag == 2) && RulesAssistant::setWinner(m_rules, m_s.state) == tag) {
        confirmSetEnd();
        return;
    }
    Command c{QStringLiteral("won")};
    c.tag = tag;
    c.max = maxSet;
    c.rules = m_rules;
    // A countdown still running ends with the set (the feed shows the clock again).
    if (run(c) && m_rules.on && m_s.state.TimeoutActive)
        countdownEnded();
}

void MatchSession::toss(int serveSide, bool changeSides)
{
    Command c{QStringLiteral("toss")};
    c.tag = serveSide;
    c.check = changeSides;
    run(c);
}

void MatchSession::setRules(const RuleSet &rules)
{
    if (rules == m_rules)
        return;
    m_rules = rules;
    // What the rules say of the position changes with them; nothing of the match does.
    assess(m_s.state, Command{});
    publish();
}

int MatchSession::confirmSetEnd()
{
    const int winner = RulesAssistant::setWinner(m_rules, m_s.state);
    if (winner == 0)
        return 0;
    Command c{QStringLiteral("setend")};
    c.rules = m_rules;
    if (!run(c))
        return 0;
    // A countdown still running ends with the set (the feed shows the clock again).
    if (m_s.state.TimeoutActive)
        countdownEnded();
    return winner;
}

bool MatchSession::matchOver() const
{
    return RulesAssistant::matchClosed(m_rules, m_s.state);
}

QString MatchSession::refusal(const QString &commandId, const Commands::Args &args) const
{
    return RulesAssistant::refusal(m_rules, m_s.state, commandId, args);
}

QString MatchSession::refuses(const Command &command) const
{
    const Commands::Request r = command.request();
    return RulesAssistant::refusal(m_rules, m_s.state, r.id, r.args);
}

bool MatchSession::run(const Command &command, int *starts)
{
    const QString notice = refuses(command);
    if (!notice.isEmpty()) {
        if (starts)
            *starts = 0;
        emit refused(notice);
        return false;
    }
    const int n = execute(command);
    if (starts)
        *starts = n;
    return true;
}

void MatchSession::dismissProposal()
{
    if (m_s.proposal.kind == RulesAssistant::Proposal::None)
        return;
    m_s.proposal = RulesAssistant::Proposal{};
    publish();
}

void MatchSession::countdownStarted(std::uint32_t tick)
{
    Command c{QStringLiteral("countdown")};
    c.tick = tick;
    execute(c);
}

void MatchSession::setTeamNames(const QString &left, const QString &right)
{
    if (left == m_s.name1 && right == m_s.name2)
        return;
    Command c{QStringLiteral("names")};
    c.left = left;
    c.right = right;
    execute(c);
}

bool MatchSession::undo()
{
    if (m_undo.isEmpty())
        return false;
    execute(Command{QStringLiteral("undo")});
    return true;
}

bool MatchSession::redo()
{
    if (m_redo.isEmpty())
        return false;
    execute(Command{QStringLiteral("redo")});
    return true;
}

void MatchSession::setClockText(const QString &text)
{
    if (text == m_s.clockText)
        return;
    m_s.clockText = text;
    publish();
}

int MatchSession::execute(const Command &command)
{
    // Names alone start no journal: the first real command writes them into its header.
    if (command.name != QLatin1String("names"))
        openJournal();
    Command c = command;
    if (c.ruled())
        c.rules = m_rules;
    const MatchState before = m_s.state;
    const int starts = apply(c);
    assess(before, c);
    record(c);
    publish();
    return starts;
}

void MatchSession::restore(const MatchSnapshot &from)
{
    // The countdown and the clock go on; the names stay as they were chosen, only on the side
    // they had then.
    const MatchState now = m_s.state;
    m_s.state = from.state;
    m_s.state.TimeoutActive = now.TimeoutActive;
    m_s.state.TimeoutStartTick = now.TimeoutStartTick;
    if (from.sidesSwapped != m_s.sidesSwapped)
        std::swap(m_s.name1, m_s.name2);
    m_s.sidesSwapped = from.sidesSwapped;
    m_s.namesLine = from.namesLine;
    m_s.setNumberSet = from.setNumberSet;
    m_s.history = from.history;
    m_s.rallies = from.rallies;
    m_restoredProposal = from.proposal;
}

void MatchSession::assess(const MatchState &before, const Command &c)
{
    using RulesAssistant::Proposal;
    m_s.ballSide = RulesAssistant::setPointSide(m_rules, m_s.state);
    m_s.matchBall = RulesAssistant::isMatchPoint(m_rules, m_s.state);
    const MatchState &now = m_s.state;
    // Ending a set by the proposal or by the winner's key leads to the same next proposals.
    if (c.name == QLatin1String("setend") || (c.name == QLatin1String("won") && c.rules.on)) {
        m_s.proposal = RulesAssistant::proposeAfterSet(c.rules, now);
        return;
    }
    const Proposal fresh = RulesAssistant::propose(m_rules, before, now);
    // What undo or redo brought back shows its proposal again, a side change or toss not yet
    // done included; a set end is proposed from the position itself.
    if (c.name == QLatin1String("undo") || c.name == QLatin1String("redo")) {
        const Proposal atRest = RulesAssistant::propose(m_rules, now, now);
        const Proposal::Kind kept = m_restoredProposal.kind;
        if (atRest.kind != Proposal::None)
            m_s.proposal = atRest;
        else if (m_rules.on && (kept == Proposal::SideChange
                                || (kept == Proposal::Toss && RulesAssistant::tossDue(m_rules, now))))
            m_s.proposal = m_restoredProposal;
        else
            m_s.proposal = Proposal{};
        return;
    }
    // The side change or toss done by its own command is no longer proposed.
    if (c.name == QLatin1String("side") || c.name == QLatin1String("toss")) {
        m_s.proposal = fresh.kind == Proposal::SetEnd || fresh.kind == Proposal::MatchEnd ? fresh : Proposal{};
        return;
    }
    const bool scoreMoved = before.Score1 != now.Score1 || before.Score2 != now.Score2 || before.Sets1 != now.Sets1
        || before.Sets2 != now.Sets2;
    // A command that moves no score (a timeout, a countdown's end) leaves the proposal as it
    // was, put away or not, as long as it still holds.
    if (!scoreMoved && !c.name.isEmpty()) {
        const bool holds = m_s.proposal.kind == fresh.kind || m_s.proposal.kind == Proposal::SideChange
            || (m_s.proposal.kind == Proposal::Toss && RulesAssistant::tossDue(m_rules, now));
        if (!holds)
            m_s.proposal = Proposal{};
        return;
    }
    m_s.proposal = fresh;
}

void MatchSession::swapSides()
{
    MatchState &s = m_s.state;
    std::swap(m_s.name1, m_s.name2);
    m_s.namesLine = m_s.name1 + QStringLiteral(" - ") + m_s.name2;
    MatchRules::swapSides(s);
    for (SetScore &set : m_s.history)
        std::swap(set.left, set.right);
    const auto other = [](int side) { return side == 0 ? 0 : 3 - side; };
    for (Rally &rally : m_s.rallies) {
        rally.winner = other(rally.winner);
        rally.serveBefore = other(rally.serveBefore);
    }
    m_s.sidesSwapped = !m_s.sidesSwapped;
    // The marker moves with the serving team.
    if (s.ServeSide != 0)
        MatchRules::advanceServe(s);
}

void MatchSession::takeBackRally(int side)
{
    // The side's last point leaves the set's rallies; when it was the last rally, the serve and
    // the technical-timeout marks go back to where they stood before it.
    for (qsizetype i = m_s.rallies.size() - 1; i >= 0; --i) {
        if (m_s.rallies.at(i).winner != side)
            continue;
        const Rally rally = m_s.rallies.takeAt(i);
        if (i == m_s.rallies.size()) {
            m_s.state.ServeSide = rally.serveBefore;
            m_s.state.TechTimeout8Done = rally.tech8Before;
            m_s.state.TechTimeout16Done = rally.tech16Before;
        }
        return;
    }
}

void MatchSession::beginNextSet(int firstServer)
{
    // The team that did not serve first in the set just ended serves first in the next one.
    if (firstServer != 0 && !RulesAssistant::matchClosed(m_rules, m_s.state))
        m_s.state.ServeSide = 3 - firstServer;
    m_s.rallies.clear();
    m_techRunning = 0;
}

int MatchSession::apply(const Command &c)
{
    MatchState &s = m_s.state;
    const MatchSnapshot before = m_s;
    const auto marks = [&s] { return (s.TechTimeout8Done ? 1 : 0) | (s.TechTimeout16Done ? 2 : 0); };
    int starts = 0;
    if (c.name == QLatin1String("point")) {
        MatchRules::applyPointCommand(s, c.tag);
        const bool won = c.tag == 1 || c.tag == 3;
        const int side = c.tag == 1 || c.tag == 2 ? 1 : 2;
        if (c.rules.on && !won && s.Score1 + s.Score2 < before.state.Score1 + before.state.Score2)
            takeBackRally(side);
        const int marked = marks();
        if (c.check)
            starts = RulesAssistant::checkTechnicalTimeouts(c.rules, s);
        if (c.rules.on && starts > 0) {
            // Once per mark and set: a point entered again while its countdown runs starts none.
            const int fresh = marks() & ~marked;
            const int again = s.TimeoutActive ? fresh & m_techRunning : 0;
            starts -= (again & 1) + (again >> 1);
            m_techRunning = (s.TimeoutActive ? m_techRunning : 0) | fresh;
        }
        if (c.rules.on && won) {
            m_s.rallies.append(Rally{side, before.state.ServeSide, before.state.TechTimeout8Done,
                                     before.state.TechTimeout16Done});
            RulesAssistant::afterPoint(c.rules, s, side);
            m_s.setNumberSet = true;
        }
    } else if (c.name == QLatin1String("setend")) {
        const int first = m_s.firstServer();
        RulesAssistant::confirmSetEnd(c.rules, s, m_s.history);
        m_s.setNumberSet = true;
        beginNextSet(first);
    } else if (c.name == QLatin1String("timeout")) {
        MatchRules::takeTimeout(s, c.tag);
        m_techRunning = 0; // the countdown that follows is the team's
    } else if (c.name == QLatin1String("serve")) {
        MatchRules::advanceServe(s);
    } else if (c.name == QLatin1String("side")) {
        swapSides();
    } else if (c.name == QLatin1String("toss")) {
        if (c.check)
            swapSides();
        // The chosen team, named by the side it had when the toss was confirmed.
        if (c.tag == 1 || c.tag == 2)
            s.ServeSide = c.check ? 3 - c.tag : c.tag;
    } else if (c.name == QLatin1String("set")) {
        MatchRules::advanceSetNumber(s, c.max);
        m_s.setNumberSet = true;
    } else if (c.name == QLatin1String("won")) {
        const int first = m_s.firstServer();
        // Under the rules the operator's own set end keeps its score in the history too.
        if (c.rules.on && (c.tag == 1 || c.tag == 2))
            m_s.history.append(SetScore{s.Score1, s.Score2});
        MatchRules::countSetWon(s, c.tag);
        MatchRules::advanceSetNumber(s, c.max);
        MatchRules::clearSetValues(s);
        m_s.setNumberSet = true;
        if (c.rules.on && (c.tag == 1 || c.tag == 2))
            beginNextSet(first);
    } else if (c.name == QLatin1String("reset")) {
        MatchRules::resetGame(s);
        m_s.history.clear();
        m_s.rallies.clear();
        m_techRunning = 0;
        m_s.setNumberSet = true;
    } else if (c.name == QLatin1String("countdown")) {
        s.TimeoutActive = true;
        s.TimeoutStartTick = c.tick;
    } else if (c.name == QLatin1String("countdown-end")) {
        s.TimeoutActive = false;
        m_techRunning = 0;
    } else if (c.name == QLatin1String("names")) {
        m_s.name1 = c.left;
        m_s.name2 = c.right;
    } else if (c.name == QLatin1String("undo")) {
        m_redo.append(m_s);
        restore(m_undo.takeLast());
    } else if (c.name == QLatin1String("redo")) {
        m_undo.append(m_s);
        restore(m_redo.takeLast());
    }
    // A command that changed nothing is no step to take back.
    if (c.undoable() && !m_s.sameMatchAs(before)) {
        m_undo.append(before);
        m_redo.clear();
    }
    return starts;
}

// ---- the journal ----

QByteArray MatchSession::header() const
{
    // The match's id for the tournament's messages: made once, so both copies of the header agree.
    if (m_journalId.isEmpty())
        m_journalId = QString::number(QRandomGenerator::system()->generate64(), 16);
    return JournalCodec::headerLine(MatchJournal::kVersion, QDateTime::currentDateTime(), m_s.name1, m_s.name2,
                                    m_journalId);
}

void MatchSession::openJournal()
{
    if (!m_journal->enabled() || m_journalFailed || m_finished || m_journalStarted)
        return;
    if (m_journal->heldByAnother()) {
        journalBroken(QStringLiteral("eine andere laufende Kopie des Programms schreibt es"));
        return;
    }
    // The header holds the match as it was before its first command: fresh, with these names.
    m_journalStarted = true;
    m_sinceSnapshot = 0;
    // Steps from before the journal began are beyond it.
    m_undoBeyondJournal = m_undo.size();
    m_redoBeyondJournal = m_redo.size();
    m_writer->start(header());
}

void MatchSession::record(const Command &command)
{
    JournalCodec::Entry entry = command.entry();
    // The wall-clock time, for the match report; replaying ignores it.
    entry.time = QDateTime::currentMSecsSinceEpoch();
    entry.by = m_origin;
    entry.after = m_s;
    const QByteArray line = JournalCodec::line(entry);
    if (m_logHeader.isEmpty())
        m_logHeader = header();
    m_log.append(line);
    if (!m_journalStarted || m_journalFailed || m_finished)
        return;
    m_writer->append(line);
    m_undoBeyondJournal = qMin(m_undoBeyondJournal, m_undo.size());
    m_redoBeyondJournal = qMin(m_redoBeyondJournal, m_redo.size());
    const bool undoReachesBeyond = m_undoBeyondJournal > 0 && m_undo.size() == m_undoBeyondJournal;
    const bool redoReachesBeyond = m_redoBeyondJournal > 0 && m_redo.size() == m_redoBeyondJournal;
    if (++m_sinceSnapshot >= MatchJournal::kSnapshotEvery || undoReachesBeyond || redoReachesBeyond)
        recordSnapshot();
}

void MatchSession::recordSnapshot()
{
    m_sinceSnapshot = 0;
    // A replay from here has the last steps to take back; the live match keeps all of its own,
    // so the operator's Ctrl+Z still reaches the first command.
    m_undoBeyondJournal = qMax<qsizetype>(0, m_undo.size() - kSnapshotSteps);
    m_redoBeyondJournal = qMax<qsizetype>(0, m_redo.size() - kSnapshotSteps);
    const auto steps = [](const QList<MatchSnapshot> &list) {
        QJsonArray a;
        for (qsizetype i = qMax<qsizetype>(0, list.size() - kSnapshotSteps); i < list.size(); ++i)
            a.append(encode(list.at(i)));
        return a;
    };
    const QJsonObject entry{{QStringLiteral("c"), JournalCodec::name(JournalCodec::Command::Snapshot)},
                            {QStringLiteral("s"), encode(m_s)},
                            {QStringLiteral("undo"), steps(m_undo)},
                            {QStringLiteral("redo"), steps(m_redo)}};
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact);
    Q_ASSERT(line.startsWith(MatchJournal::snapshotMark()));
    m_log.append(line);
    m_writer->append(line);
}

void MatchSession::journalBroken(const QString &error)
{
    if (m_journalFailed)
        return;
    m_journalFailed = true;
    emit journalFailed(error);
}

MatchJournal::Found MatchSession::findLastJournal() const
{
    m_writer->drain();
    return m_journal->read();
}

void MatchSession::keepLastJournalAside()
{
    m_writer->drain();
    m_journal->keepAside();
}

bool MatchSession::resume(const MatchJournal::Found &found, QString *problem)
{
    QString why;
    qint64 length = found.usableLength;
    if (!replay(found.header, found.entries, &why)) {
        if (problem)
            *problem = why;
        if (m_replayed == 0)
            return false;
        // The whole journal stays to be looked at; this one goes on after the last good entry.
        m_writer->drain();
        m_journal->keepCopyAside();
        length = found.entriesStart > 0 ? found.entriesStart : found.header.size() + 1;
        for (int i = 0; i < m_replayed; ++i)
            length += found.entries.at(i).size() + 1;
    } else if (problem) {
        problem->clear();
    }
    m_logHeader = found.header;
    m_log = found.entries.mid(0, m_replayed);
    m_sinceSnapshot = 0;
    m_undoBeyondJournal = 0;
    m_redoBeyondJournal = 0;
    for (qsizetype i = m_log.size() - 1; i >= 0 && !m_log.at(i).startsWith(MatchJournal::snapshotMark()); --i)
        ++m_sinceSnapshot;
    m_journalStarted = true;
    m_writer->resume(length);
    publish();
    return true;
}

bool MatchSession::replay(const QByteArray &headerLine, const QList<QByteArray> &entries, QString *problem)
{
    const MatchSnapshot fresh = [this] {
        MatchSnapshot s;
        s.name1 = m_s.name1;
        s.name2 = m_s.name2;
        s.clockText = m_s.clockText;
        return s;
    }();
    const RuleSet rulesBefore = m_rules;
    // Stops at entry `index`: the match stands as after the entries before it.
    const auto refuse = [&](qsizetype index, const QString &why) {
        if (index == 0) {
            // Nothing to keep: the match stays as it was before.
            m_s = fresh;
            m_rules = rulesBefore;
            m_undo.clear();
            m_redo.clear();
            m_techRunning = 0;
            m_replayed = 0;
        } else {
            replay(headerLine, entries.mid(0, index), nullptr);
        }
        if (problem)
            *problem = why;
        return false;
    };

    m_s = fresh;
    m_undo.clear();
    m_redo.clear();
    m_techRunning = 0;
    // The entries name the rule set they ran under; until the first does, the rules are off.
    m_rules = RuleSet{};
    m_skipped = 0;
    m_replayed = 0;
    const JournalCodec::Header head = JournalCodec::readHeader(headerLine);
    // An earlier version's journal may record states the rules now compute otherwise (the
    // next set's server): what it recorded was on show, and the match goes on from there.
    const bool recordedStands = head.version < MatchJournal::kVersion;
    if (head.hasNames) {
        m_s.name1 = head.names[0];
        m_s.name2 = head.names[1];
    }

    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int line = int(i) + 2; // the header is line 1
        const QJsonObject entry = QJsonDocument::fromJson(entries.at(i)).object();
        const JournalCodec::Entry read = JournalCodec::commandFromJson(entry);
        const Command c = Command::fromEntry(read);
        if (read.command == JournalCodec::Command::End) {
            m_replayed = int(i) + 1;
            continue;
        }
        if (read.command == JournalCodec::Command::Snapshot) {
            // The match and its steps as they stood; the first entry of a long journal's tail.
            MatchSnapshot recorded;
            QList<MatchSnapshot> steps[2];
            QString why;
            bool ok = decode(entry.value(QLatin1String("s")).toObject(), &recorded, &why);
            const char *keys[2] = {"undo", "redo"};
            for (int k = 0; k < 2 && ok; ++k) {
                const QJsonArray list = entry.value(QLatin1String(keys[k])).toArray();
                for (qsizetype j = 0; j < list.size() && ok; ++j) {
                    MatchSnapshot step;
                    ok = decode(list.at(j).toObject(), &step, &why);
                    steps[k].append(step);
                }
            }
            if (!ok)
                return refuse(i, QStringLiteral("Zeile %1: %2").arg(line).arg(why));
            recorded.clockText = m_s.clockText;
            if (i > 0
                && (!recorded.sameMatchAs(m_s) || recorded.state.TimeoutActive != m_s.state.TimeoutActive
                    || recorded.state.TimeoutStartTick != m_s.state.TimeoutStartTick))
                return refuse(i, QStringLiteral("Zeile %1 passt nicht zu den Befehlen davor").arg(line));
            m_s = recorded;
            m_undo = steps[0];
            m_redo = steps[1];
            m_replayed = int(i) + 1;
            continue;
        }
        if (read.command == JournalCodec::Command::Unknown) {
            ++m_skipped; // from a later version of the program; it changed nothing we know of
            m_replayed = int(i) + 1;
            continue;
        }
        MatchSnapshot recorded;
        QString why;
        if (!decode(entry.value(QLatin1String("s")).toObject(), &recorded, &why))
            return refuse(i, QStringLiteral("Zeile %1: %2").arg(line).arg(why));
        if ((c.name == QLatin1String("undo") && m_undo.isEmpty())
            || (c.name == QLatin1String("redo") && m_redo.isEmpty()))
            return refuse(i, QStringLiteral("Zeile %1: nichts zurückzunehmen").arg(line));
        if (c.ruled())
            m_rules = c.rules;
        // What the rules refuse live never reaches a journal: such an entry cannot be true.
        if (const QString notice = refuses(c); !notice.isEmpty() && !recordedStands)
            return refuse(i, QStringLiteral("Zeile %1: %2").arg(line).arg(notice));
        const MatchState before = m_s.state;
        apply(c);
        assess(before, c);
        recorded.clockText = m_s.clockText;
        if (!recorded.sameMatchAs(m_s) || recorded.state.TimeoutActive != m_s.state.TimeoutActive
            || recorded.state.TimeoutStartTick != m_s.state.TimeoutStartTick) {
            if (!recordedStands)
                return refuse(i, QStringLiteral("Zeile %1 passt nicht zu den Befehlen davor").arg(line));
            // Only what a journal entry records; the rallies and the rules' reading stay ours.
            m_s.state = recorded.state;
            m_s.name1 = recorded.name1;
            m_s.name2 = recorded.name2;
            m_s.namesLine = recorded.namesLine;
            m_s.sidesSwapped = recorded.sidesSwapped;
            m_s.setNumberSet = recorded.setNumberSet;
            m_s.history = recorded.history;
        }
        m_replayed = int(i) + 1;
    }
    m_replayed = int(entries.size());
    return true;
}

void MatchSession::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_journalStarted)
        m_writer->finish();
    // The end entry is on the disk before the program goes on to close.
    m_writer->drain();
}

// ---- the snapshot as a journal value ----

QJsonObject MatchSession::encode(const MatchSnapshot &snapshot)
{
    return JournalCodec::encodeSnapshot(snapshot);
}

bool MatchSession::decode(const QJsonObject &object, MatchSnapshot *snapshot, QString *problem)
{
    return JournalCodec::decodeSnapshot(object, snapshot, problem);
}
