#include "match/MatchSession.h"

#include "match/MatchRules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <limits>
#include <utility>

namespace {

// What a live match can hold; a journal value outside it is refused. Points and the set number
// have no upper bound of their own: the highest set number comes from the settings.
constexpr int kMaxPoints = std::numeric_limits<int>::max();
constexpr int kMaxSetNumber = std::numeric_limits<int>::max();
const char kMagic[] = "Brantelo match journal";

QJsonArray pair(int a, int b) { return QJsonArray{a, b}; }
QJsonArray pair(bool a, bool b) { return QJsonArray{a, b}; }
QJsonArray pair(const QString &a, const QString &b) { return QJsonArray{a, b}; }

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
    RuleSet rules; // the rule set the command ran under (point, won, setend)

    bool ruled() const
    {
        return name == QLatin1String("point") || name == QLatin1String("won") || name == QLatin1String("setend");
    }

    QJsonObject toJson() const
    {
        QJsonObject o{{QStringLiteral("c"), name}};
        if (name == QLatin1String("point")) {
            o.insert(QStringLiteral("tag"), tag);
            o.insert(QStringLiteral("check"), check);
        } else if (name == QLatin1String("timeout")) {
            o.insert(QStringLiteral("tag"), tag);
        } else if (name == QLatin1String("set")) {
            o.insert(QStringLiteral("max"), max);
        } else if (name == QLatin1String("won")) {
            o.insert(QStringLiteral("tag"), tag);
            o.insert(QStringLiteral("max"), max);
        } else if (name == QLatin1String("countdown")) {
            o.insert(QStringLiteral("tick"), qint64(tick));
        } else if (name == QLatin1String("names")) {
            o.insert(QStringLiteral("names"), pair(left, right));
        }
        // Commands with the rules off keep the entries they always had.
        if (ruled() && rules.on)
            o.insert(QStringLiteral("rules"), rules.name == RuleSet::customName()
                                                  ? rules.name + QLatin1Char(':') + rules.customText()
                                                  : rules.name);
        return o;
    }

    static Command fromJson(const QJsonObject &o)
    {
        Command c;
        c.name = o.value(QLatin1String("c")).toString();
        c.tag = o.value(QLatin1String("tag")).toInt();
        c.check = o.value(QLatin1String("check")).toBool();
        c.max = o.value(QLatin1String("max")).toInt();
        c.tick = std::uint32_t(o.value(QLatin1String("tick")).toInteger());
        const QJsonArray names = o.value(QLatin1String("names")).toArray();
        c.left = names.at(0).toString();
        c.right = names.at(1).toString();
        const QString rules = o.value(QLatin1String("rules")).toString();
        if (!rules.isEmpty())
            c.rules = RuleSet::named(rules.section(QLatin1Char(':'), 0, 0), rules.section(QLatin1Char(':'), 1));
        return c;
    }

    bool undoable() const
    {
        return name != QLatin1String("countdown") && name != QLatin1String("countdown-end")
            && name != QLatin1String("names") && name != QLatin1String("undo") && name != QLatin1String("redo");
    }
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
    // The match's id for the tournament's messages: made once, so both copies of the header agree.
    if (m_journalId.isEmpty())
        m_journalId = QString::number(QRandomGenerator::system()->generate64(), 16);
    const QJsonObject o{{QStringLiteral("journal"), QLatin1String(kMagic)},
                        {QStringLiteral("v"), MatchJournal::kVersion},
                        {QStringLiteral("id"), m_journalId},
                        {QStringLiteral("started"), QDateTime::currentDateTime().toString(Qt::ISODate)},
                        {QStringLiteral("names"), pair(m_s.name1, m_s.name2)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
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
    QJsonObject entry = command.toJson();
    // The wall-clock time, for the match report; replaying ignores it.
    entry.insert(QStringLiteral("t"), QDateTime::currentMSecsSinceEpoch());
    entry.insert(QStringLiteral("s"), encode(m_s));
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact);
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
    const QJsonArray names = QJsonDocument::fromJson(headerLine).object().value(QLatin1String("names")).toArray();
    if (names.size() == 2) {
        m_s.name1 = names.at(0).toString();
        m_s.name2 = names.at(1).toString();
    }

    static const QStringList known{QStringLiteral("point"), QStringLiteral("timeout"), QStringLiteral("serve"),
                                   QStringLiteral("side"), QStringLiteral("set"), QStringLiteral("won"),
                                   QStringLiteral("reset"), QStringLiteral("countdown"),
                                   QStringLiteral("countdown-end"), QStringLiteral("names"),
                                   QStringLiteral("undo"), QStringLiteral("redo"),
                                   QStringLiteral("setend")};
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int line = int(i) + 2; // the header is line 1
        const QJsonObject entry = QJsonDocument::fromJson(entries.at(i)).object();
        const Command c = Command::fromJson(entry);
        if (c.name == QLatin1String("end")) {
            m_replayed = int(i) + 1;
            continue;
        }
        if (!known.contains(c.name)) {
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
    const MatchState &s = snapshot.state;
    QJsonObject o{
        {QStringLiteral("points"), pair(s.Score1, s.Score2)},
        {QStringLiteral("sets"), pair(s.Sets1, s.Sets2)},
        {QStringLiteral("timeouts"), pair(s.Timeouts1, s.Timeouts2)},
        {QStringLiteral("serve"), s.ServeSide},
        {QStringLiteral("set"), s.SetNumber},
        {QStringLiteral("tech"), pair(s.TechTimeout8Done, s.TechTimeout16Done)},
        {QStringLiteral("countdown"), QJsonArray{s.TimeoutActive, qint64(s.TimeoutStartTick)}},
        {QStringLiteral("names"), pair(snapshot.name1, snapshot.name2)},
        {QStringLiteral("line"), snapshot.namesLine},
        {QStringLiteral("swapped"), snapshot.sidesSwapped},
        {QStringLiteral("setShown"), snapshot.setNumberSet},
    };
    // Journals of matches without the rules stay as they were.
    if (!snapshot.history.isEmpty()) {
        QJsonArray history;
        for (const SetScore &set : snapshot.history)
            history.append(pair(set.left, set.right));
        o.insert(QStringLiteral("history"), history);
    }
    return o;
}

bool MatchSession::decode(const QJsonObject &o, MatchSnapshot *snapshot, QString *problem)
{
    bool ok = true;
    QString why;
    const auto fail = [&](const QString &text) {
        if (ok)
            why = text;
        ok = false;
    };
    const auto number = [&](const QJsonValue &v, int low, int high, const QString &what) {
        if (!v.isDouble())
            fail(QStringLiteral("%1 fehlt").arg(what));
        const double d = v.toDouble();
        if (d != double(qint64(d)) || d < low || d > high)
            fail(QStringLiteral("unmöglicher Wert: %1 %2").arg(what).arg(d));
        return int(qBound<double>(low, d, high));
    };
    const auto two = [&](const char *key, int low, int high, const QString &what, int *a, int *b) {
        const QJsonArray arr = o.value(QLatin1String(key)).toArray();
        if (arr.size() != 2)
            fail(QStringLiteral("%1 fehlen").arg(what));
        *a = number(arr.at(0), low, high, what);
        *b = number(arr.at(1), low, high, what);
    };
    const auto flag = [&](const QJsonValue &v, const QString &what) {
        if (!v.isBool())
            fail(QStringLiteral("%1 fehlt").arg(what));
        return v.toBool();
    };

    MatchSnapshot r;
    MatchState &s = r.state;
    two("points", 0, kMaxPoints, QStringLiteral("Punkte"), &s.Score1, &s.Score2);
    two("sets", 0, 3, QStringLiteral("Gewinnsätze"), &s.Sets1, &s.Sets2);
    two("timeouts", 0, 2, QStringLiteral("Auszeiten"), &s.Timeouts1, &s.Timeouts2);
    s.ServeSide = number(o.value(QLatin1String("serve")), 0, 2, QStringLiteral("Aufschlag"));
    s.SetNumber = number(o.value(QLatin1String("set")), 0, kMaxSetNumber, QStringLiteral("Satz"));
    const QJsonArray tech = o.value(QLatin1String("tech")).toArray();
    s.TechTimeout8Done = flag(tech.at(0), QStringLiteral("technische Auszeit"));
    s.TechTimeout16Done = flag(tech.at(1), QStringLiteral("technische Auszeit"));
    const QJsonArray countdown = o.value(QLatin1String("countdown")).toArray();
    s.TimeoutActive = flag(countdown.at(0), QStringLiteral("Countdown"));
    const double tick = countdown.at(1).toDouble(-1);
    if (tick < 0 || tick > 4294967295.0 || tick != double(qint64(tick)))
        fail(QStringLiteral("unmöglicher Wert: Countdown-Start %1").arg(tick));
    s.TimeoutStartTick = std::uint32_t(qint64(tick));
    const QJsonArray names = o.value(QLatin1String("names")).toArray();
    if (names.size() != 2 || !names.at(0).isString() || !names.at(1).isString())
        fail(QStringLiteral("Mannschaftsnamen fehlen"));
    r.name1 = names.at(0).toString();
    r.name2 = names.at(1).toString();
    if (!o.value(QLatin1String("line")).isString())
        fail(QStringLiteral("Namenszeile fehlt"));
    r.namesLine = o.value(QLatin1String("line")).toString();
    r.sidesSwapped = flag(o.value(QLatin1String("swapped")), QStringLiteral("Seitenwechsel"));
    r.setNumberSet = flag(o.value(QLatin1String("setShown")), QStringLiteral("Satzanzeige"));
    for (const QJsonValue &set : o.value(QLatin1String("history")).toArray()) {
        const QJsonArray score = set.toArray();
        if (score.size() != 2)
            fail(QStringLiteral("Satzergebnis fehlt"));
        r.history.append(SetScore{number(score.at(0), 0, kMaxPoints, QStringLiteral("Satzergebnis")),
                                  number(score.at(1), 0, kMaxPoints, QStringLiteral("Satzergebnis"))});
    }

    if (!ok) {
        if (problem)
            *problem = why;
        return false;
    }
    *snapshot = r;
    return true;
}
