#include "report/MatchRecord.h"

#include "match/MatchSession.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace {

// One fact a command left in the record. Facts of one command form a step that undo takes
// back as a whole.
struct Fact
{
    enum Kind { Rally, TakeBack, Timeout, Countdown, SideChange, SetEnd, Reset };
    Kind kind = Rally;
    qint64 time = 0;
    int team = -1;
    int server = -1;
    int left = 0;
    int right = 0;
    int points[2] = {0, 0};
    int setsTotal = 0;
};
using Step = QList<Fact>;

// Team index of a side (1 left, 2 right) in a snapshot.
int teamOf(const MatchSnapshot &s, int side)
{
    if (side != 1 && side != 2)
        return -1;
    const int team = side - 1;
    return s.sidesSwapped ? 1 - team : team;
}

void fillPoints(Fact &f, const MatchSnapshot &s)
{
    f.left = s.state.Score1;
    f.right = s.state.Score2;
    f.points[teamOf(s, 1)] = s.state.Score1;
    f.points[teamOf(s, 2)] = s.state.Score2;
    f.setsTotal = s.state.Sets1 + s.state.Sets2;
}

int setsOf(const MatchSnapshot &s, int team)
{
    return teamOf(s, 1) == team ? s.state.Sets1 : s.state.Sets2;
}

// What one command changed, from the states before and after it.
Step factsOf(const QString &command, const QJsonObject &entry, const MatchSnapshot &before,
             const MatchSnapshot &after, qint64 time)
{
    Step step;
    const auto fact = [&](Fact::Kind kind, const MatchSnapshot &at) {
        Fact f;
        f.kind = kind;
        f.time = time;
        fillPoints(f, at);
        return f;
    };
    // A set ends where the sets won grow: its score is the one before the command.
    for (int team = 0; team < 2; ++team) {
        if (setsOf(after, team) == setsOf(before, team) + 1) {
            Fact f = fact(Fact::SetEnd, before);
            f.team = team;
            step.append(f);
        }
    }
    if (command == QLatin1String("point")) {
        const int tag = entry.value(QLatin1String("tag")).toInt();
        const int side = tag == 1 || tag == 2 ? 1 : 2;
        const int was = side == 1 ? before.state.Score1 : before.state.Score2;
        const int now = side == 1 ? after.state.Score1 : after.state.Score2;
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
    } else if (command == QLatin1String("timeout")) {
        const int tag = entry.value(QLatin1String("tag")).toInt();
        const int was = tag == 1 ? before.state.Timeouts1 : before.state.Timeouts2;
        const int now = tag == 1 ? after.state.Timeouts1 : after.state.Timeouts2;
        if (now == was + 1) {
            Fact f = fact(Fact::Timeout, after);
            f.team = teamOf(after, tag);
            step.append(f);
        }
    } else if (command == QLatin1String("side")) {
        step.append(fact(Fact::SideChange, after));
    } else if (command == QLatin1String("reset")) {
        step.append(fact(Fact::Reset, after));
    }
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
    const QJsonObject head = QJsonDocument::fromJson(header).object();
    record.started = QDateTime::fromString(head.value(QLatin1String("started")).toString(), Qt::ISODate);
    MatchSnapshot previous;
    const QJsonArray names = head.value(QLatin1String("names")).toArray();
    previous.name1 = names.at(0).toString();
    previous.name2 = names.at(1).toString();
    record.teams[0] = previous.name1;
    record.teams[1] = previous.name2;

    // The steps that stand, the ones taken back (for redo), and the countdowns, which no undo
    // takes back. A countdown right after a timeout is that timeout's, not a technical one.
    QList<Step> done;
    QList<Step> undone;
    QList<Fact> countdowns;
    QString lastCommand;
    for (const QByteArray &line : entries) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        const QString command = entry.value(QLatin1String("c")).toString();
        MatchSnapshot now;
        if (command == QLatin1String("end") || !MatchSession::decode(entry.value(QLatin1String("s")).toObject(), &now, nullptr))
            continue;
        const qint64 time = entry.value(QLatin1String("t")).toInteger();
        if (command == QLatin1String("undo")) {
            if (!done.isEmpty())
                undone.append(done.takeLast());
        } else if (command == QLatin1String("redo")) {
            if (!undone.isEmpty())
                done.append(undone.takeLast());
        } else if (command == QLatin1String("countdown")) {
            if (lastCommand != QLatin1String("timeout")) {
                Fact f;
                f.kind = Fact::Countdown;
                f.time = time;
                fillPoints(f, now);
                countdowns.append(f);
            }
        } else if (command == QLatin1String("names")) {
            // Names chosen during the match: the teams keep their places.
            record.teams[teamOf(now, 1)] = now.name1;
            record.teams[teamOf(now, 2)] = now.name2;
        } else if (command != QLatin1String("countdown-end") && !now.sameMatchAs(previous)) {
            done.append(factsOf(command, entry, previous, now, time));
            undone.clear();
        }
        lastCommand = command;
        previous = now;
    }
    if (!previous.name1.isEmpty() || !previous.name2.isEmpty()) {
        record.teams[teamOf(previous, 1)] = previous.name1;
        record.teams[teamOf(previous, 2)] = previous.name2;
    }

    // Fold the standing steps into sets.
    Set current;
    qint64 resetTime = 0;
    const auto closeSet = [&](int winner, qint64 time) {
        current.winner = winner;
        if (time > 0)
            current.end = time;
        record.sets.append(current);
        const int next = current.number + 1;
        current = Set{};
        current.number = next;
    };
    for (const Step &step : std::as_const(done)) {
        for (const Fact &f : step) {
            switch (f.kind) {
            case Fact::Reset:
                record.sets.clear();
                record.events.clear();
                record.setsWon[0] = record.setsWon[1] = 0;
                current = Set{};
                resetTime = f.time;
                break;
            case Fact::SetEnd:
                current.points[0] = f.points[0];
                current.points[1] = f.points[1];
                ++record.setsWon[f.team];
                closeSet(f.team, f.time);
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
                if (current.rallies.isEmpty())
                    current.start = f.time;
                current.end = f.time;
                current.rallies.append(r);
                current.points[0] = f.points[0];
                current.points[1] = f.points[1];
                break;
            }
            case Fact::TakeBack:
                // A point taken back with the minus key: that team's last rally did not count.
                for (qsizetype i = current.rallies.size() - 1; i >= 0; --i) {
                    if (current.rallies.at(i).scorer == f.team) {
                        current.rallies.removeAt(i);
                        break;
                    }
                }
                current.points[0] = f.points[0];
                current.points[1] = f.points[1];
                break;
            case Fact::Timeout:
            case Fact::SideChange: {
                Event e;
                e.kind = f.kind == Fact::Timeout ? Event::Timeout : Event::SideChange;
                e.set = current.number;
                e.time = f.time;
                e.team = f.team;
                e.points[0] = f.points[0];
                e.points[1] = f.points[1];
                record.events.append(e);
                break;
            }
            case Fact::Countdown:
                break;
            }
        }
    }
    if (!current.rallies.isEmpty())
        record.sets.append(current);

    for (const Fact &f : std::as_const(countdowns)) {
        if (f.time < resetTime)
            continue;
        Event e;
        e.kind = Event::TechnicalTimeout;
        e.set = f.setsTotal + 1;
        e.time = f.time;
        e.points[0] = f.points[0];
        e.points[1] = f.points[1];
        // In time order among the others.
        qsizetype at = record.events.size();
        while (at > 0 && record.events.at(at - 1).time > e.time)
            --at;
        record.events.insert(at, e);
    }
    return record;
}

bool MatchRecord::fromJournalFile(const QString &path, MatchRecord *record, QString *problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = file.errorString();
        return false;
    }
    QList<QByteArray> lines = file.readAll().split('\n');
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
