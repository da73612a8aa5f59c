// The match report from a journal: the record it reads (undone corrections leave no rally),
// and the PDF, CSV and JSON files written from it.
#include "match/JournalCodec.h"
#include "match/MatchSession.h"
#include "report/MatchReport.h"
#include "support/MatchScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Path of the recorded match in the test data. The folder comes from the environment, so with the
// variable unset the path starts at "/report" and opening the file fails unless one happens to lie
// there.
QString fixture() { return qEnvironmentVariable("BRANTELO_TEST_DATA") + QStringLiteral("/report/five-sets.journal"); }

// Splits the fixture into the header at index 0 and the entries after it, the two parts that
// `replay` and `fromJournal` take separately. A file that cannot be opened gives an empty list.
QList<QByteArray> fixtureLines()
{
    QFile file(fixture());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // Splitting at '\n' leaves an empty piece after a final newline. Without this loop it would be
    // passed on as a journal entry.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Journal lines of a session that ran a script (see `play`), five sets at most.
struct Recorded
{
    // First line of the journal, kept apart from the entries because `fromJournal` takes the two
    // as separate arguments.
    QByteArray header;
    QList<QByteArray> entries;
};
// Goes through a real journal folder: the session writes it, `MatchJournal` reads it back. The
// lines are copied into the result, so they outlive the temporary folder, which is removed on
// return.
Recorded run(const QString &script)
{
    QTemporaryDir dir;
    {
        // The inner scope ends the session before the journal is read, so nothing of it is still
        // at work on the folder at that point.
        MatchSession m;
        m.setTeamNames(QStringLiteral("Links"), QStringLiteral("Rechts"));
        m.setJournalFolder(dir.path());
        play(m, script, 5);
        m.finish();
    }
    const MatchJournal::Found found = MatchJournal(dir.path()).read();
    return Recorded{found.header, found.entries};
}

// Writes the record's rallies as one string, '1' or '2' for the scoring team and a bar between
// sets: two sets with rallies 1, 1 and 2, 1 give "11|21". No sets give an empty string.
QString scorers(const MatchRecord &r)
{
    QString out;
    for (const MatchRecord::Set &s : r.sets) {
        if (!out.isEmpty())
            out += QLatin1Char('|');
        for (const MatchRecord::Rally &rally : s.rallies)
            out += QLatin1Char(rally.scorer == 0 ? '1' : '2');
    }
    return out;
}

// Looks the tool up on the PATH. Tests ask this before the parts that need poppler and skip those
// when it is missing.
bool have(const char *tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

// Holds spaces, hyphens, umlauts and ß, so one name tries out the file names, the CSV headings and
// the PDF's font and line breaks together. `playScripted` gives the same constant to the session
// and to the header it builds.
const QString kLongName = QStringLiteral("TSV Grün-Weiß Mühlhausen-Ehrenfriedersdorf II"); // 45 characters
const QString kShortName = QStringLiteral("SC Gästedorf");

// A set's rallies as the first ('1') and the second team ('2') won them: both teams' points
// spread evenly, the loser's all before the winner's last, so the set ends only with the last.
QString rallies(int first, int second)
{
    // Traced for `rallies(3, 2)`: 0:0 is a tie and goes to the second team, then 0:1, 1:1, 2:1,
    // 2:2 and 3:2 follow, which gives "21121".
    QString out;
    int a = 0;
    int b = 0;
    while (a < first || b < second) {
        // Compares the shares a/first and b/second by cross-multiplying, so no division is needed.
        // The team further behind its own total gets the next rally, and a tie goes to the second
        // team. Once one total is reached, the rest go to the other team.
        const bool toFirst = b >= second || (a < first && a * second < b * first);
        out += QLatin1Char(toFirst ? '1' : '2');
        (toFirst ? a : b)++;
    }
    return out;
}

// `insert` after the rally that makes the score `at` (first team's points first).
QString after(const QString &script, int first, int second, const QString &insert)
{
    // Running score while the script is read. Letters other than '1' and '2' leave it alone, so
    // inserts made by earlier calls do not shift the scores that later calls look for.
    int a = 0;
    int b = 0;
    for (qsizetype i = 0; i < script.size(); ++i) {
        a += script.at(i) == QLatin1Char('1');
        b += script.at(i) == QLatin1Char('2');
        // The letter itself must be a rally, so 0:0 never matches, even where a script starts with
        // a toss. The insert goes directly behind that rally and so ahead of anything inserted
        // earlier at the same score.
        if ((script.at(i) == QLatin1Char('1') || script.at(i) == QLatin1Char('2')) && a == first && b == second)
            return script.left(i + 1) + insert + script.mid(i + 1);
    }
    // `qFail` records the failure but does not leave the function, so the script goes back
    // unchanged and the test runs on, already marked as failed.
    QTest::qFail("no such score in the script", __FILE__, __LINE__);
    return script;
}

// What the script says the report must show, worked out from the script alone.
struct Expected
{
    // Arrays are indexed by team, 0 for the first and 1 for the second, whichever side of the
    // board the team stands on. Side changes therefore need no change here.
    struct Set
    {
        int points[2] = {0, 0};
        int timeouts[2] = {0, 0};
        QList<QPair<int, int>> tech; // scores of the technical timeouts
        QString servers;             // who served each rally that stood, '1' or '2'
        QString scorers;
        // Time of the toss if it wrote a journal entry, otherwise of the first rally; `end` is the
        // time of the last rally, not of the confirmation. Both are milliseconds since the epoch.
        qint64 start = 0;
        qint64 end = 0;
    };
    QList<Set> sets;
};

// A match played through the session under the rules "Halle", with the times of the script:
// every command gets the scripted wall-clock time, written into its journal entry.
//   1 2   a rally won by the first or the second team (a countdown where a technical timeout starts)
//   p q   a timeout of the first or the second team, with its countdown
//   f g   the first or the second team serves first (the toss)
//   -     a point given to the first team by mistake and taken back with the minus key
//   U     the last point undone (Ctrl+Z) and given again
//   x     side change;  E  the set end confirmed
struct Played
{
    // Header and entries are ready for `fromJournal`, and `expected` holds what the record must
    // then contain. The entries are the session's own with the times replaced.
    QByteArray header;
    QList<QByteArray> entries;
    Expected expected;
};

// Takes one script per set and the start time in milliseconds. Each letter moves a simulated
// clock, sends commands to the session and, where the report should show it, updates the
// expectation. The expected values come from the letters, not from the session's score, so the two
// can disagree and reveal an error.
Played playScripted(const QStringList &sets, qint64 begin)
{
    Played out;
    MatchSession m;
    m.setTeamNames(kLongName, kShortName);
    m.setRules(RuleSet::named(QStringLiteral("Halle")));
    // Runs parallel to the session's log: `times[i]` belongs to entry i. This holds as long as the
    // log only grows, so an undo has to add an entry rather than remove one.
    QList<qint64> times;
    qint64 now = begin;
    int rallyNumber = 0;
    int lastScorer = -1;
    // Turns a team index into the board side, 1 or 2, that the session's commands take. With the
    // sides swapped, team 0 gives 2 and team 1 gives 1. The snapshot is asked at each call, so a
    // side change takes effect at once.
    const auto sideOf = [&m](int team) { return (team == 0) != m.snapshot().sidesSwapped ? 1 : 2; };
    // Gives every entry added since the last call the current time. Call it after each command and
    // before `now` moves on, or the entry gets the time of a later step. Several entries from one
    // command share one time.
    const auto stamp = [&] {
        while (times.size() < m.logEntries().size())
            times.append(now);
    };
    // Buttons 1 and 3 add a point on side 1 and side 2; the '-' case uses 2 and 4 to take one
    // back.
    const auto point = [&](int team, bool real) {
        const int starts = m.point(sideOf(team) == 1 ? 1 : 3, true);
        stamp();
        // `starts` says how many countdowns the point set off. Each begins a second later and
        // lasts 60 seconds, so one technical timeout moves the following rally 61 seconds further
        // on.
        for (int i = 0; i < starts; ++i) {
            now += 1000;
            m.countdownStarted(4000000000u);
            stamp();
            now += 60000;
            m.countdownEnded();
            stamp();
        }
        Q_UNUSED(real);
    };
    for (const QString &script : sets) {
        Expected::Set set;
        // -1 means that nobody is known to serve yet. A rally played then is expected with the
        // server '?', the same sign the comparison uses for a negative server in the record.
        int serving = -1;
        qint64 toss = 0;
        // Four sets are already finished, so this is the fifth, in which no technical timeouts are
        // expected.
        bool deciding = out.expected.sets.size() == 4;
        for (const QChar ch : script) {
            switch (ch.toLatin1()) {
            case '1':
            case '2': {
                const int team = ch == QLatin1Char('1') ? 0 : 1;
                // Rally lengths vary without chance: 15 seconds for rally 0, then 28, 41, 54 and
                // 27. They stay between 15 and 54 seconds, and 40 different ones pass before the
                // row repeats.
                now += (15 + (rallyNumber++ * 13) % 40) * 1000;
                // The first rally fixes the start of the set. In the first set the toss comes 90
                // seconds after `begin`, so 19:00:00 gives a start of 19:01:30.
                if (set.scorers.isEmpty())
                    set.start = toss > 0 ? toss : now;
                set.end = now;
                // Written before `serving` changes below: the server of this rally is the winner
                // of the one before it or, in the first rally, the team from the toss.
                set.servers += serving < 0 ? QLatin1Char('?') : QLatin1Char(serving == 0 ? '1' : '2');
                set.scorers += ch;
                ++set.points[team];
                // The rules' technical timeouts: the first team to reach 8 and 16, not in the deciding set.
                if (!deciding && (set.points[team] == 8 || set.points[team] == 16)
                    && set.points[1 - team] < set.points[team] && set.points[1 - team] < (set.points[team] == 8 ? 8 : 16))
                    set.tech.append({set.points[0], set.points[1]});
                serving = team;
                lastScorer = team;
                // Comes after the expected times are taken, because `point` may move the clock on
                // by a countdown that does not belong to the rally.
                point(team, true);
                break;
            }
            case 'p':
            case 'q': {
                const int team = ch == QLatin1Char('p') ? 0 : 1;
                // The 20 seconds are the gap since the last command. The countdown after a team's
                // timeout is logged like any other, and the record must not list it as a technical
                // timeout as well.
                now += 20000;
                m.timeout(sideOf(team));
                stamp();
                m.countdownStarted(4000000000u);
                stamp();
                now += 30000;
                m.countdownEnded();
                stamp();
                ++set.timeouts[team];
                break;
            }
            case 'f':
            case 'g': {
                const int team = ch == QLatin1Char('f') ? 0 : 1;
                now += 90000;
                // If the right team already serves, the loop below does not run and nothing is
                // logged. `toss` then stays 0 and the set starts with its first rally.
                const qsizetype before = m.logEntries().size();
                while (m.snapshot().state.ServeSide != sideOf(team))
                    m.serve();
                stamp();
                if (m.logEntries().size() > before)
                    toss = now;
                serving = team;
                break;
            }
            // Nothing in `set` changes, because the record must not show the point. It skips the
            // `point` helper and so plays no countdown; use it at scores where the extra point
            // does not start a technical timeout.
            case '-':
                now += 5000;
                m.point(sideOf(0) == 1 ? 1 : 3, true);
                stamp();
                now += 3000;
                m.point(sideOf(0) == 1 ? 2 : 4, true);
                stamp();
                break;
            // The expectation already holds this rally, so it stays as it is. Using `point` plays
            // a countdown again if the repeated point starts one. The repeated point is six
            // seconds or more later than the first, so another rally has to follow in the set to
            // bring `end` up to date.
            case 'U':
                now += 4000;
                m.undo();
                stamp();
                now += 2000;
                point(lastScorer, true);
                break;
            // The expectation is kept by team and does not change. What changes is the answer of
            // `sideOf` for the commands that follow.
            case 'x':
                now += 30000;
                m.sideChange();
                stamp();
                break;
            // The confirmation comes five seconds after the last rally and leaves `set.end` alone,
            // since a set lasts until its last rally.
            case 'E':
                now += 5000;
                m.confirmSetEnd();
                stamp();
                break;
            default:
                QTest::qFail("bad script", __FILE__, __LINE__);
            }
        }
        // Appended only after the whole script, as the size of this list tells the next round
        // whether it is the deciding set. Two minutes of pause follow.
        out.expected.sets.append(set);
        now += 120000;
    }
    // The journal is opened six minutes before `begin`, at 18:54 for a match that begins at 19:00.
    // A report that took its start from the header would show a wrong time.
    out.header = JournalCodec::headerLine(MatchJournal::kVersion, QDateTime::fromMSecsSinceEpoch(begin - 6 * 60000),
                                          kLongName, kShortName);
    const QList<QByteArray> lines = m.logEntries();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each line is decoded, given its scripted time and encoded again by the program's own
        // codec, so the rest of the entry stays as the session wrote it.
        JournalCodec::Entry e;
        if (!JournalCodec::read(lines.at(i), &e))
            QTest::qFail("an entry the session wrote does not read", __FILE__, __LINE__);
        e.time = times.value(i);
        out.entries.append(JournalCodec::line(e));
    }
    return out;
}

// The five-set match of the report's tests: 25:23, 18:25, 25:20, 22:25, 15:12.
Played fiveSets(qint64 begin)
{
    // The scores given to `after` must really occur in the even spread of `rallies`, otherwise the
    // test fails there. Changing a final score can therefore mean choosing new scores for the
    // inserts.
    QString one = after(rallies(25, 23), 10, 9, QStringLiteral("p"));
    one = after(one, 8, 7, QStringLiteral("U")); // the point of a technical timeout undone and given again
    one = after(one, 20, 19, QStringLiteral("q"));
    // A mistaken point after a rally the first team won: the serve stays where it was either way.
    QString two = after(rallies(18, 25), 4, 5, QStringLiteral("-"));
    // Two timeouts in a row for the first team. The JSON check in `files` expects them as [2, 0]
    // for the second set.
    two = after(two, 12, 16, QStringLiteral("pp"));
    QString three = after(rallies(25, 20), 14, 11, QStringLiteral("q"));
    three = after(three, 17, 13, QStringLiteral("-"));
    QString four = after(rallies(22, 25), 21, 24, QStringLiteral("p"));
    QString five = after(rallies(15, 12), 8, 6, QStringLiteral("x"));
    five = after(five, 10, 9, QStringLiteral("q"));
    // Each of the first four sets ends with the confirmation and a side change. The last ends the
    // match and has no change after it, so with the one at 8:6 there are five. The opening serve
    // alternates between the teams.
    return playScripted({QStringLiteral("f") + one + QStringLiteral("Ex"), QStringLiteral("g") + two + QStringLiteral("Ex"),
                         QStringLiteral("f") + three + QStringLiteral("Ex"), QStringLiteral("g") + four + QStringLiteral("Ex"),
                         QStringLiteral("f") + five + QStringLiteral("E")},
                        begin);
}

QString pdfText(const QString &pdf)
{
    // "-layout" keeps the page's columns in place, and the final "-" sends the text to standard
    // output. The wait ends after 30 seconds at the latest.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Insists on the UTF-8 byte order mark at the start. A file without it gives an empty list, just
// like one that cannot be opened, so the mark is checked along with the contents.
QStringList csvRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    if (!data.startsWith("\xEF\xBB\xBF"))
        return {};
    return QString::fromUtf8(data.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// one it is named after. The class has no fields, so no test depends on what another left behind.
class TestReport : public QObject
{
    Q_OBJECT
private slots:
    // The teams' rallies per set, from journals the session wrote; teams keep their index
    // across side changes.
    void record_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("rallies");
        QTest::addColumn<QString>("scores");

        // The letters 'a' and 'b' score for a side of the board, while the expected strings name
        // teams. The two agree until a side change.
        QTest::newRow("plain") << "aab" << "112" << "2:1";
        QTest::newRow("an undone point leaves no rally") << "aabu" << "11" << "2:0";
        QTest::newRow("undone and redone counts") << "aabuy" << "112" << "2:1";
        // The minus removes the first team's rally although the other team has scored since. "12"
        // becomes "2", and the last 'a' makes it "21".
        QTest::newRow("a point taken back with minus") << "ab-a" << "21" << "1:1";
        QTest::newRow("undo after a new point keeps the older undo") << "abuba" << "121" << "2:1";
        // After the change 'a' scores for the second team, so "ab" in the second set reads "21".
        QTest::newRow("side change keeps the teams") << "aawxab" << "11|21" << "2:0, 1:1";
        QTest::newRow("an undone set end goes on in the same set") << "aawua" << "111" << "3:0";
        QTest::newRow("a reset starts afresh") << "aawbbr" << "" << "";
        // Three sets of one point each decide a match of at most five, so the points after that
        // must not open a fourth set.
        QTest::newRow("a closed match takes no stray set") << "awawawbbb" << "1|1|1" << "1:0, 1:0, 1:0";
        // Undoing the last confirmation reopens the third set at 1:0, and the two points that
        // follow make it 1:2.
        QTest::newRow("an undone match end goes on") << "awawawubb" << "1|1|122" << "1:0, 1:0, 1:2";
    }
    void record()
    {
        QFETCH(QString, script);
        QFETCH(QString, rallies);
        QFETCH(QString, scores);
        const Recorded j = run(script);
        const MatchRecord r = MatchRecord::fromJournal(j.header, j.entries);
        QCOMPARE(scorers(r), rallies);
        QCOMPARE(r.setScores(), scores);
        QCOMPARE(r.teams[0], QStringLiteral("Links"));
    }

    void timeoutsAndSideChanges()
    {
        // The undo takes back 't', so of the two timeouts the one from 'T' is left, with the first
        // team at 2 points. The eight points at the end start no countdown and add no event.
        const Recorded j = run(QStringLiteral("aaTtuwx" "aaaaaaaa"));
        const MatchRecord r = MatchRecord::fromJournal(j.header, j.entries);
        QCOMPARE(r.events.size(), 2);
        QCOMPARE(r.events.at(0).kind, MatchRecord::Event::Timeout);
        QCOMPARE(r.events.at(0).team, 1);
        QCOMPARE(r.events.at(0).points[0], 2);
        QCOMPARE(r.events.at(1).kind, MatchRecord::Event::SideChange);
        // The change was given after the first set was confirmed and before a new point, yet it
        // counts towards the set that follows.
        QCOMPARE(r.events.at(1).set, 2);
        // The same side change given twice at one score is listed once.
        const Recorded twice = run(QStringLiteral("aaxxb"));
        int changes = 0;
        for (const MatchRecord::Event &e : MatchRecord::fromJournal(twice.header, twice.entries).events)
            changes += e.kind == MatchRecord::Event::SideChange;
        QCOMPARE(changes, 1);
    }

    // The fixture is a journal the program itself would replay.
    void fixtureIsAJournal()
    {
        const QList<QByteArray> lines = fixtureLines();
        // Stops here if the fixture is missing or cut short, before `first()` is called on the
        // list.
        QVERIFY(lines.size() > 200);
        MatchSession m;
        QString problem;
        QVERIFY2(m.replay(lines.first(), lines.mid(1), &problem), qPrintable(problem));
    }

    void fiveSetMatch()
    {
        const QList<QByteArray> lines = fixtureLines();
        const MatchRecord r = MatchRecord::fromJournal(lines.first(), lines.mid(1));
        QCOMPARE(r.teams[0], QStringLiteral("TV Heimstadt"));
        QCOMPARE(r.teams[1], QStringLiteral("SC Gästedorf"));
        QCOMPARE(r.setScores(), QStringLiteral("25:23, 18:25, 25:20, 22:25, 15:12"));
        QCOMPARE(r.setsWon[0], 3);
        QCOMPARE(r.setsWon[1], 2);
        // Every rally once: the point undone and the one taken back with minus are gone.
        QCOMPARE(r.rallyCount(), 48 + 43 + 45 + 47 + 27);
        int timeouts = 0;
        int tech = 0;
        int changes = 0;
        for (const MatchRecord::Event &e : r.events) {
            timeouts += e.kind == MatchRecord::Event::Timeout;
            tech += e.kind == MatchRecord::Event::TechnicalTimeout;
            changes += e.kind == MatchRecord::Event::SideChange;
        }
        QCOMPARE(timeouts, 10);
        QCOMPARE(tech, 8); // at 8 and 16 in each of sets 1 to 4
        QCOMPARE(changes, 4);
        for (const MatchRecord::Set &s : r.sets) {
            QVERIFY(s.durationMs() > 10 * 60 * 1000);
            // A rally carries the score after it was played, so the last one must match the result
            // of the set.
            QCOMPARE(s.rallies.last().points[0], s.points[0]);
        }
    }

    // The scripted five-set match, field by field against the script.
    void scriptedFiveSets()
    {
        // Local time, as are the formatted times compared later, so the expected clock times do
        // not depend on the machine's time zone.
        const qint64 begin = QDateTime(QDate(2026, 12, 12), QTime(19, 0)).toMSecsSinceEpoch();
        const Played played = fiveSets(begin);
        const MatchRecord r = MatchRecord::fromJournal(played.header, played.entries);
        const Expected &want = played.expected;
        QCOMPARE(r.teams[0], kLongName);
        QCOMPARE(r.teams[1], kShortName);
        QCOMPARE(r.setScores(), QStringLiteral("25:23, 18:25, 25:20, 22:25, 15:12"));
        QCOMPARE(r.setsWon[0], 3);
        QCOMPARE(r.setsWon[1], 2);
        QVERIFY(r.closed);
        QCOMPARE(r.winner(), 0);
        // Has to come before the loop, which uses one index for both lists.
        QCOMPARE(r.sets.size(), want.sets.size());
        for (qsizetype i = 0; i < r.sets.size(); ++i) {
            const MatchRecord::Set &got = r.sets.at(i);
            const Expected::Set &set = want.sets.at(i);
            const QByteArray where = "set " + QByteArray::number(i + 1);
            QCOMPARE(got.number, int(i) + 1);
            QVERIFY2(got.points[0] == set.points[0] && got.points[1] == set.points[1], where);
            QCOMPARE(got.winner, set.points[0] > set.points[1] ? 0 : 1);
            QString scorers;
            QString servers;
            for (const MatchRecord::Rally &rally : got.rallies) {
                scorers += QLatin1Char(rally.scorer == 0 ? '1' : '2');
                servers += rally.server < 0 ? QLatin1Char('?') : QLatin1Char(rally.server == 0 ? '1' : '2');
            }
            QCOMPARE(scorers, set.scorers);
            QCOMPARE(servers, set.servers);
            QCOMPARE(got.timeouts[0], set.timeouts[0]);
            QCOMPARE(got.timeouts[1], set.timeouts[1]);
            // Collected from the match-wide event list by set number, which counts from 1. The
            // set's own counter is then checked against the same list.
            QList<QPair<int, int>> tech;
            for (const MatchRecord::Event &e : r.events) {
                if (e.kind == MatchRecord::Event::TechnicalTimeout && e.set == got.number)
                    tech.append({e.points[0], e.points[1]});
            }
            QCOMPARE(tech, set.tech);
            QCOMPARE(got.technicalTimeouts, int(set.tech.size()));
            // Compared as dates so that a failure prints readable times instead of milliseconds.
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(got.start), QDateTime::fromMSecsSinceEpoch(set.start));
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(got.end), QDateTime::fromMSecsSinceEpoch(set.end));
            QCOMPARE(got.durationMs(), set.end - set.start);
        }
        QCOMPARE(r.startTime(), want.sets.first().start);
        QCOMPARE(r.endTime(), want.sets.last().end);
        QVERIFY(r.durationMs() > 3600 * 1000); // over an hour: the report writes h:mm:ss
        // One side change after each of the first four sets and one at 8 in the fifth.
        int changes = 0;
        for (const MatchRecord::Event &e : r.events)
            changes += e.kind == MatchRecord::Event::SideChange;
        QCOMPARE(changes, 5);
    }

    void durations_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0:00";
        // Part seconds are cut off, not rounded: 59999 ms is still 0:59.
        QTest::newRow("under a minute") << qint64(59999) << "0:59";
        QTest::newRow("just under an hour") << qint64(3599000) << "59:59";
        QTest::newRow("an hour and more") << qint64((3600 + 5 * 60 + 13) * 1000) << "1:05:13";
    }
    void durations()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(MatchReport::duration(ms), text);
    }

    // Technical timeouts are listed at scores that stood, once per set and score.
    void technicalTimeouts_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("listed");
        // Eight points make 8:0 and 'c' and 'e' are the countdown after them. Without a countdown
        // there would be nothing to list.
        QTest::newRow("one at 8") << "aaaaaaaace" << 1;
        // Taking the point back leaves 7:0, so 8:0 never stood and its timeout goes with it.
        QTest::newRow("its point taken back with minus") << "aaaaaaaace-b" << 0;
        QTest::newRow("its point undone and given again") << "aaaaaaaaceuace" << 1;
        QTest::newRow("a team timeout's countdown is none") << "aaaTce" << 0;
    }
    void technicalTimeouts()
    {
        QFETCH(QString, script);
        QFETCH(int, listed);
        const Recorded j = run(script);
        const MatchRecord r = MatchRecord::fromJournal(j.header, j.entries);
        int tech = 0;
        for (const MatchRecord::Event &e : r.events)
            tech += e.kind == MatchRecord::Event::TechnicalTimeout;
        QCOMPARE(tech, listed);
    }

    void files()
    {
        const qint64 begin = QDateTime(QDate(2026, 12, 12), QTime(19, 0)).toMSecsSinceEpoch();
        const Played played = fiveSets(begin);
        const MatchRecord record = MatchRecord::fromJournal(played.header, played.entries);
        QTemporaryDir dir;
        MatchReport::Extras extras;
        extras.boardTitle = QStringLiteral("Sporthalle am See");
        extras.competition = QStringLiteral("Regionalliga Süd, Frauen");
        extras.matchNumber = QStringLiteral("4711");
        extras.referee1 = QStringLiteral("Jana Schröder");
        // venue, scheduled start, second referee and scorer left empty: lines to write on
        QImage logo(400, 300, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        extras.logos[0] = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(extras.logos[0]));
        extras.logos[1] = dir.filePath(QStringLiteral("missing.bmp")); // a missing logo leaves a gap
        // The folder does not exist yet; writing the report has to create it.
        const QString folder = dir.filePath(QStringLiteral("Berichte"));
        const MatchReport::Written w = MatchReport::writeLater(played.header, played.entries, extras, folder).result();
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        // Named after the first rally's start (the toss at 19:01:30), not the journal's 18:54.
        const QString base = folder + QStringLiteral("/2026-12-12 19-01 ") + kLongName + QStringLiteral(" - ") + kShortName;
        // The order matters too: other tests take the first file to be the PDF.
        QCOMPARE(w.files, (QStringList{base + ".pdf", base + ".csv", base + " Sätze.csv", base + ".json"}));

        // The rallies: the teams' own columns, and the board's sides beside them.
        const QStringList rows = csvRows(base + ".csv");
        QCOMPARE(rows.first(), QStringLiteral("Satz;Zeit;%1;%2;Links;Rechts;Punkt für;Aufschlag;Eingabe").arg(kLongName, kShortName));
        // Counted against the record and then against plain numbers, 211 rows with the heading, so
        // a rally missing from both the record and the table would still be noticed.
        QCOMPARE(rows.size(), 1 + record.rallyCount());
        QCOMPARE(rows.size(), 1 + 48 + 43 + 45 + 47 + 27);
        // The last rally of the fifth set: the first team on the right after the change at 8.
        const QString lastServer = played.expected.sets.last().servers.endsWith(QLatin1Char('1')) ? kLongName : kShortName;
        // The score appears twice, by team as 15 and 12 and by side as 12 and 15. "Pult" stands
        // for an entry whose journal line names no device.
        QCOMPARE(rows.last().split(QLatin1Char(';')),
                 (QStringList{"5", QDateTime::fromMSecsSinceEpoch(record.endTime()).toString("HH:mm:ss"), "15", "12", "12", "15",
                              kLongName, lastServer, "Pult"}));

        // One row per set.
        const QStringList sets = csvRows(base + " Sätze.csv");
        QCOMPARE(sets.size(), 1 + 5);
        QCOMPARE(sets.first(), QStringLiteral("Satz;%1;%2;Beginn;Ende;Dauer;Auszeiten %1;Auszeiten %2;"
                                              "Technische Auszeiten;Ballwechsel;Satzgewinner").arg(kLongName, kShortName));
        for (int i = 0; i < 5; ++i) {
            const MatchRecord::Set &set = record.sets.at(i);
            const Expected::Set &want = played.expected.sets.at(i);
            QCOMPARE(sets.at(i + 1).split(QLatin1Char(';')),
                     (QStringList{QString::number(i + 1), QString::number(want.points[0]), QString::number(want.points[1]),
                                  QDateTime::fromMSecsSinceEpoch(want.start).toString("HH:mm:ss"),
                                  QDateTime::fromMSecsSinceEpoch(want.end).toString("HH:mm:ss"),
                                  MatchReport::duration(want.end - want.start), QString::number(want.timeouts[0]),
                                  QString::number(want.timeouts[1]), QString::number(want.tech.size()),
                                  QString::number(set.rallies.size()), want.points[0] > want.points[1] ? kLongName : kShortName}));
        }

        QFile json(base + ".json");
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(json.readAll()).object();
        QCOMPARE(root.value("sets").toArray(), (QJsonArray{3, 2}));
        QCOMPARE(root.value("winner").toString(), kLongName);
        QCOMPARE(root.value("setDetails").toArray().size(), 5);
        QCOMPARE(root.value("boardTitle").toString(), extras.boardTitle);
        QVERIFY(!root.contains("hall"));
        QCOMPARE(root.value("start").toString(), QStringLiteral("19:01:30"));
        QCOMPARE(root.value("end").toString(), QDateTime::fromMSecsSinceEpoch(record.endTime()).toString("HH:mm:ss"));
        QCOMPARE(root.value("durationSeconds").toInteger(), record.durationMs() / 1000);
        QCOMPARE(root.value("scoresheet").toObject().value("matchNumber").toString(), QStringLiteral("4711"));
        QCOMPARE(root.value("setDetails").toArray().at(1).toObject().value("timeouts").toArray(), (QJsonArray{2, 0}));

        // All checks on file names, tables and JSON are done by now, so a machine without poppler
        // still runs those.
        if (!have("pdftotext") || !have("pdftoppm"))
            QSKIP("pdftotext and pdftoppm (poppler-utils) are missing");
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {base + ".pdf"});
        QVERIFY(info.waitForFinished(30000));
        // The line break in the pattern keeps a page count such as 20 from passing as 2.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
        // The pages render: A4 upright, the charts' colours on the second.
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), base + ".pdf",
                                                  dir.filePath(QStringLiteral("page"))});
        QVERIFY(render.waitForFinished(30000));
        // To look at the pages: BRANTELO_KEEP_REPORT=<folder>.
        const QString keep = qEnvironmentVariable("BRANTELO_KEEP_REPORT");
        // `QFile::copy` does not overwrite, so use an empty folder to be sure of seeing the
        // current pages.
        if (!keep.isEmpty()) {
            for (const QString &file : {QStringLiteral("page-1.png"), QStringLiteral("page-2.png")})
                QFile::copy(dir.filePath(file), keep + QLatin1Char('/') + file);
            QFile::copy(base + ".pdf", keep + QStringLiteral("/report.pdf"));
        }
        const QImage first(dir.filePath(QStringLiteral("page-1.png")));
        const QImage second(dir.filePath(QStringLiteral("page-2.png")));
        QVERIFY(!first.isNull() && !second.isNull());
        // At 60 dpi an A4 page is about 496 by 702 pixels. The tolerance takes up the rounding to
        // whole pixels.
        QVERIFY(qAbs(double(first.height()) / first.width() - 297.0 / 210.0) < 0.01);
        // Samples every second pixel in the lower three quarters of the page. Black, white and
        // grey have equal red and blue, so text and lines hardly count while coloured areas do.
        int coloured = 0;
        for (int y = second.height() / 4; y < second.height(); y += 2)
            for (int x = 0; x < second.width(); x += 2)
                coloured += qAbs(qRed(second.pixel(x, y)) - qBlue(second.pixel(x, y))) > 60;
        QVERIFY2(coloured > 200, qPrintable(QString::number(coloured)));
        const QString page = pdfText(base + ".pdf");
        // Every letter of the long name, its umlauts and its ß among them, on the page.
        const QString flat = page.simplified();
        // Checked word by word because the name may wrap on the page. Each single word, the long
        // hyphenated one included, has to stay in one piece.
        for (const QString &word : kLongName.split(QLatin1Char(' ')))
            QVERIFY2(flat.contains(word), qPrintable(word));
        // Labels such as "Spielort", "Angesetzt" and "Schreiber" must appear although their values
        // were left empty, since they mark the lines to fill in by hand.
        for (const char *expected : {"Spielbericht", "SC Gästedorf", "Sporthalle am See", "Regionalliga Süd, Frauen", "4711",
                                     "Jana Schröder", "Wettbewerb", "Spielort", "Angesetzt", "2. Schiedsrichter",
                                     "Schreiber", "12.12.2026", "19:01:30", "Sieger:", "Gesamt", "Bemerkungen",
                                     "Unterschriften", "Technische Auszeit", "Seitenwechsel", "Spielverlauf"})
            QVERIFY2(page.contains(QString::fromUtf8(expected)), expected);
        QVERIFY2(page.contains(MatchReport::duration(record.durationMs())), qPrintable(MatchReport::duration(record.durationMs())));
        QVERIFY(MatchReport::duration(record.durationMs()).count(QLatin1Char(':')) == 2);
    }

    // A report is written once per state of a match: the same state again keeps the files,
    // another state gets a name of its own.
    void oneReportPerState()
    {
        const qint64 begin = QDateTime(QDate(2026, 12, 12), QTime(19, 0)).toMSecsSinceEpoch();
        const Played played = fiveSets(begin);
        QTemporaryDir dir;
        const MatchReport::Written first = MatchReport::writeLater(played.header, played.entries, {}, dir.path()).result();
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QFileInfo pdf(first.files.first());
        const QDateTime written = pdf.lastModified();
        const MatchReport::Written again = MatchReport::writeLater(played.header, played.entries, {}, dir.path()).result();
        QCOMPARE(again.files, first.files);
        // `QFileInfo` keeps the values it has read. Without the refresh the old time would be
        // compared with itself and the check could not fail.
        pdf.refresh();
        QCOMPARE(pdf.lastModified(), written);
        // The match before its last set end: another state, another name.
        QList<QByteArray> before = played.entries;
        // The loop stops with the last set end still in the list, and the call after it removes
        // that entry too.
        while (!before.last().contains("\"c\":\"setend\""))
            before.removeLast();
        before.removeLast();
        const MatchReport::Written earlier = MatchReport::writeLater(played.header, before, {}, dir.path()).result();
        QVERIFY2(earlier.error.isEmpty(), qPrintable(earlier.error));
        QCOMPARE(earlier.files.size(), 4);
        // Start time and team names are the same as before, so the base name is taken and the new
        // report gets a number. Two reports of four files make the eight counted below.
        QVERIFY2(earlier.files.first().endsWith(QStringLiteral(" (2).pdf")), qPrintable(earlier.files.first()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 8);
    }

    // Who entered what: the journal names the device of each command; the rallies' table has
    // it in a column, the PDF's events name it and count each one's entries.
    void whoEnteredWhat()
    {
        MatchSession m;
        m.setTeamNames(QStringLiteral("Links"), QStringLiteral("Rechts"));
        // The origin applies to every command until it is set again; an empty one means the desk
        // itself.
        m.setOrigin(QStringLiteral("Anschreibetisch"));
        m.point(1, false);
        m.point(1, false);
        m.setOrigin(QString());
        m.point(3, false);
        m.setOrigin(QStringLiteral("Stream Deck; Halle 2"));
        m.timeout(2);
        const MatchRecord r = MatchRecord::fromJournal(m.logHeader(), m.logEntries());
        QCOMPARE(r.sets.size(), 1);
        QStringList by;
        for (const MatchRecord::Rally &rally : r.sets.first().rallies)
            by << rally.by;
        QCOMPARE(by, (QStringList{"Anschreibetisch", "Anschreibetisch", ""}));
        QCOMPARE(r.events.size(), 1);
        QCOMPARE(r.events.first().by, QStringLiteral("Stream Deck; Halle 2"));
        // `csv` returns the bytes with the byte order mark in front, hence the three skipped. A
        // heading and three rallies make four rows; the timeout gets none.
        const QStringList rows = QString::fromUtf8(MatchReport::csv(r).mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 4);
        QVERIFY(rows.at(1).endsWith(QLatin1String(";Anschreibetisch")));
        QVERIFY(rows.at(3).endsWith(QLatin1String(";Pult")));
        const QJsonObject json = QJsonDocument::fromJson(MatchReport::json(r, {})).object();
        const QJsonArray rallies = json.value(QLatin1String("setDetails")).toArray().at(0).toObject().value(QLatin1String("rallies")).toArray();
        QCOMPARE(rallies.at(0).toObject().value(QLatin1String("by")).toString(), QStringLiteral("Anschreibetisch"));
        // The JSON leaves the key out where the table writes "Pult", so a reader has to treat a
        // missing "by" as the desk.
        QVERIFY(!rallies.at(2).toObject().contains(QLatin1String("by")));
        QCOMPARE(json.value(QLatin1String("events")).toArray().at(0).toObject().value(QLatin1String("by")).toString(),
                 QStringLiteral("Stream Deck; Halle 2"));

        if (!have("pdftotext"))
            QSKIP("pdftotext (poppler-utils) is missing");
        QTemporaryDir dir;
        const MatchReport::Written w = MatchReport::writeLater(m.logHeader(), m.logEntries(), {}, dir.path()).result();
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        const QString page = pdfText(w.files.first()).simplified();
        QVERIFY2(page.contains(QStringLiteral("Auszeit Rechts (Stream Deck; Halle 2)")), qPrintable(page));
        // Points and timeouts both count as entries: two points, one point and one timeout. The
        // text is simplified first, so a line break in the PDF does not matter.
        QVERIFY2(page.contains(QStringLiteral("Eingegeben von: Anschreibetisch 2, Pult 1, Stream Deck; Halle 2 1")), qPrintable(page));
    }

    // A team name with the separator or quotes stays one field, in both tables.
    void csvQuotesNames()
    {
        // Filled in by hand with names alone. Without sets both tables still have to write their
        // heading.
        MatchRecord r;
        r.teams[0] = QStringLiteral("VC \"Blau\"; Weiß");
        r.teams[1] = QStringLiteral("SC");
        const auto head = [](const QByteArray &csv) { return QString::fromUtf8(csv.mid(3)).section(QStringLiteral("\r\n"), 0, 0); };
        // The field is put in quotes because of the semicolon and the quotes inside it, which are
        // doubled. In the sets table the quotes go around the whole heading, "Auszeiten" included.
        QCOMPARE(head(MatchReport::csv(r)), QStringLiteral("Satz;Zeit;\"VC \"\"Blau\"\"; Weiß\";SC;Links;Rechts;Punkt für;Aufschlag;Eingabe"));
        QCOMPARE(head(MatchReport::setsCsv(r)),
                 QStringLiteral("Satz;\"VC \"\"Blau\"\"; Weiß\";SC;Beginn;Ende;Dauer;\"Auszeiten VC \"\"Blau\"\"; Weiß\";"
                                "Auszeiten SC;Technische Auszeiten;Ballwechsel;Satzgewinner"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "A - B" << "A - B";
        // Each slash, colon and backslash becomes one underscore, while spaces and inner dots
        // stay.
        QTest::newRow("separators and colons") << "1. VC a/b: c\\d" << "1. VC a_b_ c_d";
        QTest::newRow("trailing dots") << "TV e.V.." << "TV e.V";
        // With the spaces and dots cut away nothing remains, so a fixed word is used to avoid an
        // empty file name.
        QTest::newRow("nothing left") << " .. " << "Spiel";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(MatchReport::safeFileName(name), safe);
    }

    void unwritableFolder()
    {
        QTemporaryDir dir;
        // An ordinary file sits where the folder should be. Unlike withdrawn permissions, this
        // also stops a user with full rights from creating the folder.
        QFile blocker(dir.filePath(QStringLiteral("Berichte")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Calls `write` directly, so the error comes back without a background task. An empty
        // record is enough, as the folder fails whatever the match contains.
        const MatchReport::Written w = MatchReport::write(MatchRecord{}, {}, blocker.fileName());
        QVERIFY(!w.error.isEmpty());
        QVERIFY(w.files.isEmpty());
    }
};

// Provides `main` and the application object. The moc file is included below because a class with
// Q_OBJECT defined in a .cpp file needs its generated code in the same unit, after the class.
QTEST_MAIN(TestReport)
#include "test_report.moc"
