/*
 * Replays a journal into a match record in stages. Each entry's snapshot is compared with the one
 * before it, and the difference becomes a step of facts; undo and redo move whole steps between
 * two lists, so that what remains is what counted. The remaining steps are then folded in order
 * into sets, rallies and events. Set times and technical timeouts come last, because both need the
 * rallies that stood. Points, servers and winners are kept by team index, converted from the
 * board's sides with the swap flag of the snapshot they came from.
 */
#include "report/MatchRecord.h"

#include "match/JournalCodec.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace {

using JournalCodec::Command;

// One fact a command left in the record. Facts of one command form a step that undo takes
// back as a whole.
struct Fact
{
    enum Kind { Rally, TakeBack, Timeout, Countdown, SideChange, SetEnd, Serve, Reset };
    Kind kind = Rally;
    qint64 time = 0;
    // -1 where the fact belongs to no team, as for a side change or a reset.
    int team = -1;
    int server = -1;
    int left = 0;
    int right = 0;
    int points[2] = {0, 0};
    // Sets won by both teams together; a countdown finds its set by this figure.
    int setsTotal = 0;
    int setsToWin = 3; // SetEnd: the sets that win the match under the rule set of the time
    QString by;        // the device that gave the command
};
using Step = QList<Fact>;

// Team index of a side (1 left, 2 right) in a snapshot.
int teamOf(const MatchSnapshot &s, int side)
{
    // Side 0, a serve not given yet, is no team. Callers that index an array with the result
    // unchecked pass 1 or 2.
    if (side != 1 && side != 2)
        return -1;
    const int team = side - 1;
    return s.sidesSwapped ? 1 - team : team;
}

void fillPoints(Fact &f, const MatchSnapshot &s)
{
    f.left = s.state.Score1;
    f.right = s.state.Score2;
    // With the sides swapped, a board of 20:18 gives left 20, right 18 and points {18, 20}.
    f.points[teamOf(s, 1)] = s.state.Score1;
    f.points[teamOf(s, 2)] = s.state.Score2;
    f.setsTotal = s.state.Sets1 + s.state.Sets2;
}

int setsOf(const MatchSnapshot &s, int team)
{
    return teamOf(s, 1) == team ? s.state.Sets1 : s.state.Sets2;
}

// What one command changed, from the states before and after it. `rules` is the rule set the
// match ran under last (the sets figure goes no higher than 3 without one).
Step factsOf(const JournalCodec::Entry &entry, const MatchSnapshot &before, const RuleSet &rules)
{
    const MatchSnapshot &after = entry.after;
    Step step;
    const auto fact = [&](Fact::Kind kind, const MatchSnapshot &at) {
        Fact f;
        f.kind = kind;
        f.time = entry.time;
        f.by = entry.by;
        fillPoints(f, at);
        return f;
    };
    // A set ends where the sets won grow: its score is the one before the command.
    for (int team = 0; team < 2; ++team) {
        // Exactly one more: a larger jump or a lowered figure ends no set. With 25:23 and 1:0 in
        // sets before and 0:0 and 2:0 after, team 0 won a set at 25:23 (sides not swapped).
        if (setsOf(after, team) == setsOf(before, team) + 1) {
            Fact f = fact(Fact::SetEnd, before);
            f.team = team;
            f.setsToWin = rules.on ? rules.setsToWin : 3;
            step.append(f);
        }
    }
    // A set end is in the step already, so a serve or side change from the same command falls to
    // the next set when the steps are folded.
    switch (entry.command) {
    case Command::Point: {
        const int side = entry.tag == 1 || entry.tag == 2 ? 1 : 2;
        const int was = side == 1 ? before.state.Score1 : before.state.Score2;
        const int now = side == 1 ? after.state.Score1 : after.state.Score2;
        // The score decides: up is a rally, down a point taken back, unchanged no fact. The server
        // is read from `before`, the state in which the rally was played.
        if (now > was) {
            Fact f = fact(Fact::Rally, after);
            f.team = teamOf(after, side);
            f.server = teamOf(before, before.state.ServeSide);
            step.append(f);
        } else if (now < was) {
            Fact f = fact(Fact::TakeBack, after);
            f.team = teamOf(after, side);
            step.append(f);
        }
        break;
    }
    case Command::Timeout: {
        const int was = entry.tag == 1 ? before.state.Timeouts1 : before.state.Timeouts2;
        const int now = entry.tag == 1 ? after.state.Timeouts1 : after.state.Timeouts2;
        // A lowered or unchanged figure leaves no fact.
        if (now == was + 1) {
            Fact f = fact(Fact::Timeout, after);
            f.team = teamOf(after, entry.tag);
            step.append(f);
        }
        break;
    }
    case Command::Serve:
        if (after.state.ServeSide != 0)
            step.append(fact(Fact::Serve, after));
        break;
    case Command::Side:
        step.append(fact(Fact::SideChange, after));
        break;
    case Command::Reset:
        step.append(fact(Fact::Reset, after));
        break;
    default:
        break;
    }
    // May be empty; the caller stores it all the same, so that one undo matches one command.
    return step;
}

} // namespace

int MatchRecord::rallyCount() const
{
    int n = 0;
    for (const Set &s : sets)
        n += int(s.rallies.size());
    return n;
}

qint64 MatchRecord::startTime() const
{
    for (const Set &s : sets) {
        if (s.start > 0)
            return s.start;
    }
    return 0;
}

qint64 MatchRecord::endTime() const
{
    for (qsizetype i = sets.size() - 1; i >= 0; --i) {
        if (sets.at(i).end > 0)
            return sets.at(i).end;
    }
    return 0;
}

qint64 MatchRecord::durationMs() const
{
    const qint64 start = startTime();
    const qint64 end = endTime();
    // Also 0 when the clock was set back and the end would lie before the start.
    return start > 0 && end >= start ? end - start : 0;
}

int MatchRecord::winner() const
{
    // A lead alone is no win: an open match at 2:1 in sets gives -1.
    if (!closed)
        return -1;
    return setsWon[0] > setsWon[1] ? 0 : 1;
}

QString MatchRecord::setScores() const
{
    QStringList parts;
    for (const Set &s : sets)
        parts.append(QStringLiteral("%1:%2").arg(s.points[0]).arg(s.points[1]));
    return parts.join(QStringLiteral(", "));
}

MatchRecord MatchRecord::fromJournal(const QByteArray &header, const QList<QByteArray> &entries)
{
    MatchRecord record;
    const JournalCodec::Header head = JournalCodec::readHeader(header);
    record.started = head.started;
    // Stands for the board before the first entry, so that this entry too has something to be
    // compared with.
    MatchSnapshot previous;
    previous.name1 = head.names[0];
    previous.name2 = head.names[1];
    record.teams[0] = previous.name1;
    record.teams[1] = previous.name2;

    // The steps that stand, the ones taken back (for redo), and the countdowns, which no undo
    // takes back. A countdown right after a timeout is that timeout's, not a technical one.
    QList<Step> done;
    QList<Step> undone;
    QList<Fact> countdowns;
    RuleSet rules;
    Command last = Command::Unknown;
    for (const QByteArray &line : entries) {
        JournalCodec::Entry entry;
        // Skipped lines touch neither `last` nor `previous`: the next readable entry is compared
        // with the last one handled.
        if (!JournalCodec::read(line, &entry) || entry.command == Command::End || entry.command == Command::Unknown)
            continue;
        const MatchSnapshot &now = entry.after;
        if (JournalCodec::ruled(entry.command))
            rules = entry.rules;
        switch (entry.command) {
        case Command::Undo:
            // With nothing left to take back, both lists stay as they are. The entry's snapshot
            // still becomes `previous` below.
            if (!done.isEmpty())
                undone.append(done.takeLast());
            break;
        case Command::Redo:
            if (!undone.isEmpty())
                done.append(undone.takeLast());
            break;
        case Command::Countdown:
            if (last != Command::Timeout) {
                Fact f;
                f.kind = Fact::Countdown;
                f.time = entry.time;
                fillPoints(f, now);
                countdowns.append(f);
            }
            break;
        case Command::Names:
            // Names chosen during the match: the teams keep their places.
            record.teams[teamOf(now, 1)] = now.name1;
            record.teams[teamOf(now, 2)] = now.name2;
            break;
        case Command::CountdownEnd:
            break;
        default:
            // A command that left the match unchanged makes no step and keeps the redo list.
            // Otherwise a step is added, even an empty one, and what was undone before can no
            // longer be redone.
            if (!now.sameMatchAs(previous)) {
                done.append(factsOf(entry, previous, rules));
                undone.clear();
            }
            break;
        }
        last = entry.command;
        // Done after undo and redo as well: the next difference has to start from the board as it
        // then stood.
        previous = now;
    }
    // The last snapshot's names win over earlier ones; if both are empty, the names found so far
    // stay.
    if (!previous.name1.isEmpty() || !previous.name2.isEmpty()) {
        record.teams[teamOf(previous, 1)] = previous.name1;
        record.teams[teamOf(previous, 2)] = previous.name2;
    }

    // Fold the standing steps into sets. A serve given before a set's first rally is the
    // toss: the set starts there.
    Set current;
    qint64 serveTime = 0;
    qint64 resetTime = 0;
    // A side change given twice at one score (the proposal confirmed again) is one side change.
    qsizetype lastSideChange = -1;
    int ralliesAtSideChange = -1;
    // Runs parallel to record.sets: both are appended to and cleared together, so that one index
    // serves both.
    QList<qint64> serveTimes;
    const auto closeSet = [&](int winner) {
        current.winner = winner;
        record.sets.append(current);
        serveTimes.append(serveTime);
        // Saved first, because a fresh Set starts at number 1 again.
        const int next = current.number + 1;
        current = Set{};
        current.number = next;
        serveTime = 0;
    };
    for (const Step &step : std::as_const(done)) {
        for (const Fact &f : step) {
            if (record.closed && f.kind != Fact::Reset)
                continue; // after the match's end: nothing of this match
            switch (f.kind) {
            case Fact::Reset:
                record.sets.clear();
                record.events.clear();
                record.setsWon[0] = record.setsWon[1] = 0;
                record.closed = false;
                serveTimes.clear();
                current = Set{};
                serveTime = 0;
                // The events are gone, so the index into them must go too.
                lastSideChange = -1;
                // Countdowns are not part of the steps; this time is what later rules out those
                // from before the reset.
                resetTime = f.time;
                break;
            case Fact::SetEnd:
                current.points[0] = f.points[0];
                current.points[1] = f.points[1];
                ++record.setsWon[f.team];
                // Counts the set ends that stood, not the board's figure: with 3 needed, a team's
                // third one closes the match.
                record.closed = record.setsWon[f.team] >= f.setsToWin;
                closeSet(f.team);
                break;
            case Fact::Serve:
                // The last serve before the first rally counts; a later one no longer moves the
                // set's start.
                if (current.rallies.isEmpty())
                    serveTime = f.time;
                break;
            case Fact::Rally: {
                Rally r;
                r.set = current.number;
                r.time = f.time;
                r.left = f.left;
                r.right = f.right;
                r.points[0] = f.points[0];
                r.points[1] = f.points[1];
                r.scorer = f.team;
                r.server = f.server;
                r.by = f.by;
                current.rallies.append(r);
                current.points[0] = f.points[0];
                current.points[1] = f.points[1];
                break;
            }
            case Fact::TakeBack:
                // A point taken back with the minus key: that team's last rally did not count.
                for (qsizetype i = current.rallies.size() - 1; i >= 0; --i) {
                    // With scorers 0, 1, 1, a minus for team 0 removes the first rally; the other
                    // team's rallies stay.
                    if (current.rallies.at(i).scorer == f.team) {
                        current.rallies.removeAt(i);
                        break;
                    }
                }
                current.points[0] = f.points[0];
                current.points[1] = f.points[1];
                break;
            case Fact::SideChange:
                if (lastSideChange >= 0 && record.events.at(lastSideChange).set == current.number
                    && ralliesAtSideChange == int(current.rallies.size())
                    && record.events.at(lastSideChange).points[0] == f.points[0]
                    && record.events.at(lastSideChange).points[1] == f.points[1])
                    break;
                // The index this event gets when it is appended below, hence the size before that.
                lastSideChange = record.events.size();
                ralliesAtSideChange = int(current.rallies.size());
                [[fallthrough]];
            case Fact::Timeout: {
                Event e;
                e.kind = f.kind == Fact::Timeout ? Event::Timeout : Event::SideChange;
                e.set = current.number;
                e.time = f.time;
                e.team = f.team;
                e.points[0] = f.points[0];
                e.points[1] = f.points[1];
                e.by = f.by;
                record.events.append(e);
                // A team of -1 must not index the array.
                if (e.kind == Event::Timeout && (f.team == 0 || f.team == 1))
                    ++current.timeouts[f.team];
                break;
            }
            // Countdown facts are kept in `countdowns`, so no step holds one.
            case Fact::Countdown:
                break;
            }
        }
    }
    // The set still being played, its winner left at -1. Without a rally it is not listed.
    if (!current.rallies.isEmpty() && !record.closed) {
        record.sets.append(current);
        serveTimes.append(serveTime);
    }
    // Set times from the rallies that stood.
    for (qsizetype i = 0; i < record.sets.size(); ++i) {
        Set &set = record.sets[i];
        // A set can be ended by hand without any rally standing in it; it then has no times.
        if (set.rallies.isEmpty()) {
            set.start = set.end = 0;
            continue;
        }
        const qint64 first = set.rallies.first().time;
        const qint64 serve = serveTimes.value(i);
        // A serve at 19:00:05 and a first point at 19:00:20 give 19:00:05; without a serve, or
        // with one stamped after the point, the set starts at 19:00:20.
        set.start = serve > 0 && serve <= first ? serve : first;
        set.end = set.rallies.last().time;
    }

    // Technical timeouts at scores the set went through; one per set and score, however often
    // an undone point was given again.
    for (const Fact &f : std::as_const(countdowns)) {
        if (f.time < resetTime)
            continue;
        // At 1:0 in sets the countdown belongs to set 2.
        const int number = f.setsTotal + 1;
        Set *set = nullptr;
        for (Set &s : record.sets) {
            if (s.number == number)
                set = &s;
        }
        if (!set)
            continue;
        // An undone rally is no longer in the list, so a countdown at its score is dropped unless
        // a standing rally reached that score.
        const bool stood = std::any_of(set->rallies.cbegin(), set->rallies.cend(), [&f](const Rally &r) {
            return r.points[0] == f.points[0] && r.points[1] == f.points[1];
        });
        const bool listed = std::any_of(record.events.cbegin(), record.events.cend(), [&](const Event &e) {
            return e.kind == Event::TechnicalTimeout && e.set == number && e.points[0] == f.points[0]
                && e.points[1] == f.points[1];
        });
        if (!stood || listed)
            continue;
        Event e;
        e.kind = Event::TechnicalTimeout;
        e.set = number;
        e.time = f.time;
        e.points[0] = f.points[0];
        e.points[1] = f.points[1];
        // `set` points into record.sets, which must not grow or shrink within this loop.
        ++set->technicalTimeouts;
        // In time order among the others.
        qsizetype at = record.events.size();
        // Stops at an equal time, so the new event goes behind others of the same moment.
        while (at > 0 && record.events.at(at - 1).time > e.time)
            --at;
        record.events.insert(at, e);
    }
    return record;
}

// Fills `record` on success and leaves it untouched on failure. `problem` may be null, `record`
// may not.
bool MatchRecord::fromJournalFile(const QString &path, MatchRecord *record, QString *problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = file.errorString();
        return false;
    }
    QList<QByteArray> lines = file.readAll().split('\n');
    // The line end after the last entry leaves an empty piece. Trailing blank lines go, so that a
    // file holding nothing else counts as empty.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("das Spielprotokoll ist leer");
        return false;
    }
    const QByteArray header = lines.takeFirst();
    *record = fromJournal(header, lines);
    return true;
}
