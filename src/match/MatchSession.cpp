#include "match/MatchSession.h"

#include "match/JournalCodec.h"
#include "match/MatchRules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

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
    RuleSet rules; // the rule set the command ran under (point, won, setend)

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
    return execute(c);
}

void MatchSession::timeout(int tag)
{
    Command c{QStringLiteral("timeout")};
    c.tag = tag;
    execute(c);
}

void MatchSession::serve() { execute(Command{QStringLiteral("serve")}); }
void MatchSession::sideChange() { execute(Command{QStringLiteral("side")}); }
void MatchSession::reset() { execute(Command{QStringLiteral("reset")}); }
void MatchSession::countdownEnded() { execute(Command{QStringLiteral("countdown-end")}); }

void MatchSession::nextSet(int maxSet)
{
    Command c{QStringLiteral("set")};
    c.max = maxSet;
    execute(c);
}

void MatchSession::setWon(int tag, int maxSet)
{
    Command c{QStringLiteral("won")};
    c.tag = tag;
    c.max = maxSet;
    c.rules = m_rules;
    execute(c);
}

void MatchSession::setRules(const RuleSet &rules)
{
    if (rules == m_rules)
        return;
    m_rules = rules;
    // What the rules say of the position changes with them; nothing of the match does.
    assess(m_s.state, Command{});
    emit changed(m_s);
}

int MatchSession::confirmSetEnd()
{
    const int winner = RulesAssistant::setWinner(m_rules, m_s.state);
    if (winner == 0)
        return 0;
    Command c{QStringLiteral("setend")};
    c.rules = m_rules;
    execute(c);
    return winner;
}

bool MatchSession::matchOver() const
{
    return m_rules.on && (m_s.state.Sets1 >= m_rules.setsToWin || m_s.state.Sets2 >= m_rules.setsToWin);
}

void MatchSession::dismissProposal()
{
    if (m_s.proposal.kind == RulesAssistant::Proposal::None)
        return;
    m_s.proposal = RulesAssistant::Proposal{};
    emit changed(m_s);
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
    emit changed(m_s);
}

int MatchSession::execute(const Command &command)
{
    // Names alone start no journal: the first real command writes them into its header.
    if (command.name != QLatin1String("names"))
        openJournal();
    const MatchState before = m_s.state;
    const int starts = apply(command);
    assess(before, command);
    record(command);
    emit changed(m_s);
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
}

void MatchSession::assess(const MatchState &before, const Command &c)
{
    m_s.ballSide = RulesAssistant::setPointSide(m_rules, m_s.state);
    m_s.matchBall = RulesAssistant::isMatchPoint(m_rules, m_s.state);
    if (c.name == QLatin1String("setend")) {
        // The rule set's change of sides between the sets, unless the match is over.
        m_s.proposal = RulesAssistant::Proposal{};
        if (!matchOver() && RulesAssistant::sideChangeAfterSet(c.rules))
            m_s.proposal.kind = RulesAssistant::Proposal::SideChange;
        return;
    }
    const MatchState &now = m_s.state;
    const bool scoreMoved = before.Score1 != now.Score1 || before.Score2 != now.Score2 || before.Sets1 != now.Sets1
        || before.Sets2 != now.Sets2;
    const RulesAssistant::Proposal fresh = RulesAssistant::propose(m_rules, before, now);
    // A command that moves no score (a timeout, a countdown's end) leaves the proposal as it
    // was, put away or not, as long as it still holds.
    if (!scoreMoved && !c.name.isEmpty()) {
        if (m_s.proposal.kind != RulesAssistant::Proposal::SideChange && m_s.proposal.kind != fresh.kind)
            m_s.proposal = RulesAssistant::Proposal{};
        return;
    }
    m_s.proposal = fresh;
}

int MatchSession::apply(const Command &c)
{
    MatchState &s = m_s.state;
    const MatchSnapshot before = m_s;
    int starts = 0;
    if (c.name == QLatin1String("point")) {
        MatchRules::applyPointCommand(s, c.tag);
        if (c.check)
            starts = RulesAssistant::checkTechnicalTimeouts(c.rules, s);
        if (c.rules.on && (c.tag == 1 || c.tag == 3)) {
            RulesAssistant::afterPoint(c.rules, s, c.tag == 1 ? 1 : 2);
            m_s.setNumberSet = true;
        }
    } else if (c.name == QLatin1String("setend")) {
        RulesAssistant::confirmSetEnd(c.rules, s, m_s.history);
        m_s.setNumberSet = true;
    } else if (c.name == QLatin1String("timeout")) {
        MatchRules::takeTimeout(s, c.tag);
    } else if (c.name == QLatin1String("serve")) {
        MatchRules::advanceServe(s);
    } else if (c.name == QLatin1String("side")) {
        std::swap(m_s.name1, m_s.name2);
        m_s.namesLine = m_s.name1 + QStringLiteral(" - ") + m_s.name2;
        MatchRules::swapSides(s);
        for (SetScore &set : m_s.history)
            std::swap(set.left, set.right);
        m_s.sidesSwapped = !m_s.sidesSwapped;
        // The marker moves with the serving team.
        if (s.ServeSide != 0)
            MatchRules::advanceServe(s);
    } else if (c.name == QLatin1String("set")) {
        MatchRules::advanceSetNumber(s, c.max);
        m_s.setNumberSet = true;
    } else if (c.name == QLatin1String("won")) {
        // Under the rules the operator's own set end keeps its score in the history too.
        if (c.rules.on && (c.tag == 1 || c.tag == 2))
            m_s.history.append(SetScore{s.Score1, s.Score2});
        MatchRules::countSetWon(s, c.tag);
        MatchRules::advanceSetNumber(s, c.max);
        MatchRules::clearSetValues(s);
        m_s.setNumberSet = true;
    } else if (c.name == QLatin1String("reset")) {
        MatchRules::resetGame(s);
        m_s.history.clear();
        m_s.setNumberSet = true;
    } else if (c.name == QLatin1String("countdown")) {
        s.TimeoutActive = true;
        s.TimeoutStartTick = c.tick;
    } else if (c.name == QLatin1String("countdown-end")) {
        s.TimeoutActive = false;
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
    return JournalCodec::headerLine(MatchJournal::kVersion, QDateTime::currentDateTime(), m_s.name1, m_s.name2);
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
    m_writer->start(header());
}

void MatchSession::record(const Command &command)
{
    JournalCodec::Entry entry = command.entry();
    // The wall-clock time, for the match report; replaying ignores it.
    entry.time = QDateTime::currentMSecsSinceEpoch();
    entry.after = m_s;
    const QByteArray line = JournalCodec::line(entry);
    if (m_logHeader.isEmpty())
        m_logHeader = header();
    m_log.append(line);
    if (!m_journalStarted || m_journalFailed || m_finished)
        return;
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
        length = found.header.size() + 1;
        for (int i = 0; i < m_replayed; ++i)
            length += found.entries.at(i).size() + 1;
    } else if (problem) {
        problem->clear();
    }
    m_logHeader = found.header;
    m_log = found.entries.mid(0, m_replayed);
    m_journalStarted = true;
    m_writer->resume(length);
    emit changed(m_s);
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
    // Stops at entry `index`: the match stands as after the entries before it.
    const auto refuse = [&](qsizetype index, const QString &why) {
        if (index == 0) {
            // Nothing to keep: the match stays as it was before.
            m_s = fresh;
            m_undo.clear();
            m_redo.clear();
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
    m_skipped = 0;
    m_replayed = 0;
    const JournalCodec::Header head = JournalCodec::readHeader(headerLine);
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
        const MatchState before = m_s.state;
        apply(c);
        assess(before, c);
        recorded.clockText = m_s.clockText;
        if (!recorded.sameMatchAs(m_s) || recorded.state.TimeoutActive != m_s.state.TimeoutActive
            || recorded.state.TimeoutStartTick != m_s.state.TimeoutStartTick)
            return refuse(i, QStringLiteral("Zeile %1 passt nicht zu den Befehlen davor").arg(line));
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
