/*
 * Checks the scoring rules of a match and the text of the timeout countdown without any window.
 * Each test makes its own MatchState, passes it by reference through free functions such as
 * applyPointCommand, clearSetValues or swapSides, and compares the fields afterwards. The
 * technical timeout tests drive the state with short scripts through play(), because the result
 * depends on which operations run a check and in what order. Countdown::step is tested apart from
 * the state: it gets two tick values and a length in seconds and returns the text and whether the
 * time is up.
 */
#include "match/Countdown.h"
#include "match/MatchRules.h"

#include <QtTest>

using namespace MatchRules;

// Runs a script of one-letter operations on a fresh state:
// a/b point left/right by key or click (with the technical-timeout check),
// A/B point left/right through the spin buttons (no check), -/_ one point less left/right.
// Returns how many countdowns were started.
static int play(MatchState &s, const QString &script)
{
    // Counts the sum of what the checks return, not the number of checks: one check can add 2 when
    // both marks are met together.
    int starts = 0;
    for (const QChar c : script) {
        switch (c.toLatin1()) {
        // The command functions take a tag from 1 to 4, while addPoint below takes the side, 1 or
        // 2. Tag 3 is therefore a point for the right, not a third team.
        case 'a': applyPointCommand(s, 1); starts += checkTechnicalTimeouts(s); break;
        case 'b': applyPointCommand(s, 3); starts += checkTechnicalTimeouts(s); break;
        case '-': applyPointCommand(s, 2); starts += checkTechnicalTimeouts(s); break;
        case '_': applyPointCommand(s, 4); starts += checkTechnicalTimeouts(s); break;
        case 'A': addPoint(s, 1); break;
        case 'B': addPoint(s, 2); break;
        // qFail records the failure but does not leave the loop, so the rest of the script still
        // runs.
        default: QTest::qFail("bad script", __FILE__, __LINE__); break;
        }
    }
    return starts;
}

class TestMatch : public QObject
{
    Q_OBJECT
private slots:
    void pointCommands_data()
    {
        QTest::addColumn<int>("score1");
        QTest::addColumn<int>("score2");
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("after1");
        QTest::addColumn<int>("after2");
        QTest::newRow("left +1") << 3 << 4 << 1 << 4 << 4;
        QTest::newRow("left -1") << 3 << 4 << 2 << 2 << 4;
        QTest::newRow("left -1 at 0 stays 0") << 0 << 4 << 2 << 0 << 4;
        QTest::newRow("right +1") << 3 << 4 << 3 << 3 << 5;
        QTest::newRow("right -1") << 3 << 4 << 4 << 3 << 3;
        QTest::newRow("right -1 at 0 stays 0") << 3 << 0 << 4 << 3 << 0;
        // A tag outside 1 to 4 has to leave both scores alone.
        QTest::newRow("unknown tag") << 3 << 4 << 7 << 3 << 4;
        QTest::newRow("no upper bound") << 99 << 0 << 1 << 100 << 0;
    }
    void pointCommands()
    {
        QFETCH(int, score1);
        QFETCH(int, score2);
        QFETCH(int, tag);
        MatchState s;
        s.Score1 = score1;
        s.Score2 = score2;
        applyPointCommand(s, tag);
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH.
        QTEST(s.Score1, "after1");
        QTEST(s.Score2, "after2");
    }

    // Covers the spin button path, which calls takePoint directly and so needs the lower limit of
    // 0 as well as the commands do.
    void spinDownStopsAtZero()
    {
        MatchState s;
        takePoint(s, 1);
        takePoint(s, 2);
        QCOMPARE(s.Score1, 0);
        QCOMPARE(s.Score2, 0);
    }

    void technicalTimeouts_data()
    {
        QTest::addColumn<int>("setNumber");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("starts");
        const QString eight = QStringLiteral("aaaaaaaa");
        QTest::newRow("left reaches 8") << 0 << eight << 1;
        QTest::newRow("right reaches 8") << 1 << QStringLiteral("bbbbbbbb") << 1;
        // The mark at 8 belongs to the set and not to a team: the left takes it, and the right
        // reaching 8 later starts nothing.
        QTest::newRow("other team reaching 8 gives none") << 2 << eight + QStringLiteral("bbbbbbbb") << 1;
        QTest::newRow("first team reaching 16 gives the second") << 3 << eight + eight << 2;
        QTest::newRow("set 4 still counts") << 4 << eight << 1;
        QTest::newRow("set 5: none") << 5 << eight + eight << 0;
        QTest::newRow("set 6: none") << 6 << eight << 0;
        // The eighth point comes without a check, and the clicks then check at 9, 10 and 11.
        // Having passed 8 is not enough; a score must stand at 8 when the check runs.
        QTest::newRow("spin buttons to 8 and clicks beyond: none")
            << 1 << QStringLiteral("AAAAAAAAaaa") << 0;
        QTest::newRow("spin past 16 then clicks: none at 16")
            << 1 << QStringLiteral("AAAAAAAAAAAAAAAAaa") << 0;
        // The score goes 8, 7, 8, 7, 8. The mark set at the first 8 stays set when a point is
        // taken back, so the later ones start nothing.
        QTest::newRow("back to 7 and to 8 again: no second")
            << 1 << eight + QStringLiteral("-a-a") << 1;
        // The spin buttons bring the score to 16:7 unchecked. The last click makes it 16:8, and
        // its single check finds both marks and returns 2.
        QTest::newRow("8 and 16 met at once") << 1 << QStringLiteral("AAAAAAAAAAAAAAAABBBBBBBb") << 2;
    }
    void technicalTimeouts()
    {
        QFETCH(int, setNumber);
        QFETCH(QString, script);
        MatchState s;
        s.SetNumber = setNumber;
        QTEST(play(s, script), "starts");
    }

    void newSetGivesTechnicalTimeoutsAgain()
    {
        MatchState s;
        s.SetNumber = 1;
        QCOMPARE(play(s, QStringLiteral("aaaaaaaa")), 1);
        // These three calls in a row end a set. clearSetValues is the one that sets the marks
        // back, and without it the eight points of the right team would start no countdown.
        countSetWon(s, 1);
        advanceSetNumber(s, 3);
        clearSetValues(s);
        QCOMPARE(play(s, QStringLiteral("bbbbbbbb")), 1);
    }

    void setNumber_data()
    {
        QTest::addColumn<int>("maxSet");
        QTest::addColumn<QStringList>("captions");
        // The numbers run up to maxSet, then comes ":" for one step, then 1 again. With maxSet 0
        // no number is left and ":" stays.
        QTest::newRow("MaxSet 3") << 3 << QStringList{"1", "2", "3", ":", "1"};
        QTest::newRow("MaxSet 0") << 0 << QStringList{":", ":", ":"};
        QTest::newRow("MaxSet 5") << 5 << QStringList{"1", "2", "3", "4", "5", ":"};
    }
    void setNumber()
    {
        QFETCH(int, maxSet);
        QFETCH(QStringList, captions);
        MatchState s;
        QStringList shown;
        // The length of the expected list sets the number of steps. The caption is read after each
        // step, so the one of a fresh state is not compared.
        for (qsizetype i = 0; i < captions.size(); ++i) {
            advanceSetNumber(s, maxSet);
            shown << setNumberCaption(s.SetNumber);
        }
        QCOMPARE(shown, captions);
    }

    void setsWonWrapAfterThree()
    {
        MatchState s;
        QList<int> left;
        for (int i = 0; i < 5; ++i) {
            countSetWon(s, 1);
            left << s.Sets1;
        }
        QCOMPARE(left, (QList<int>{1, 2, 3, 0, 1}));
        QCOMPARE(s.Sets2, 0);
        countSetWon(s, 2);
        // A side other than 1 or 2 counts for nobody, so both totals below stay at 1.
        countSetWon(s, 9);
        QCOMPARE(s.Sets2, 1);
        QCOMPARE(s.Sets1, 1);
    }

    void setWonClearsSetValues()
    {
        MatchState s;
        s.Score1 = 12; s.Score2 = 9; s.Timeouts1 = 2; s.Timeouts2 = 1;
        s.TechTimeout8Done = s.TechTimeout16Done = true;
        // Set to something other than the start value, so the last check can tell a kept side from
        // a cleared one.
        s.ServeSide = 2;
        clearSetValues(s);
        QCOMPARE(s.Score1 + s.Score2 + s.Timeouts1 + s.Timeouts2, 0);
        QVERIFY(!s.TechTimeout8Done && !s.TechTimeout16Done);
        QCOMPARE(s.ServeSide, 2);
    }

    void timeoutsAndLamps()
    {
        MatchState s;
        QList<int> counts;
        QStringList lamps;
        for (int i = 0; i < 4; ++i) {
            takeTimeout(s, 2);
            counts << s.Timeouts2;
            const Lamps l = timeoutLamps(s.Timeouts2);
            // Writes the two lamps as digits: one timeout gives "10", two give "11". The third
            // call wraps the count to 0 and puts both out.
            lamps << QStringLiteral("%1%2").arg(int(l.first)).arg(int(l.second));
        }
        QCOMPARE(counts, (QList<int>{1, 2, 0, 1}));
        QCOMPARE(lamps, (QStringList{"10", "11", "00", "10"}));
        QCOMPARE(s.Timeouts1, 0);
    }

    void serveAlternates()
    {
        MatchState s;
        QList<int> sides;
        for (int i = 0; i < 4; ++i) {
            advanceServe(s);
            sides << s.ServeSide;
        }
        // A fresh state has no serving side yet, so the first call gives the left and the sides
        // then take turns.
        QCOMPARE(sides, (QList<int>{1, 2, 1, 2}));
    }

    void sideChangeSwapsTeamValues()
    {
        MatchState s;
        // Each pair holds two different values, so a pair that was not swapped would show.
        s.Score1 = 5; s.Score2 = 7; s.Sets1 = 1; s.Sets2 = 2; s.Timeouts1 = 0; s.Timeouts2 = 2;
        s.SetNumber = 3; s.TechTimeout8Done = true; s.ServeSide = 1;
        swapSides(s);
        QCOMPARE(s.Score1, 7);
        QCOMPARE(s.Score2, 5);
        QCOMPARE(s.Sets1, 2);
        QCOMPARE(s.Sets2, 1);
        QCOMPARE(s.Timeouts1, 2);
        QCOMPARE(s.Timeouts2, 0);
        // The left lamps now show the two timeouts that were on the right.
        QVERIFY(timeoutLamps(s.Timeouts1).first && timeoutLamps(s.Timeouts1).second);
        QVERIFY(!timeoutLamps(s.Timeouts2).first && !timeoutLamps(s.Timeouts2).second);
        // Set number and marks are no team values.
        QCOMPARE(s.SetNumber, 3);
        QVERIFY(s.TechTimeout8Done);
        QCOMPARE(s.ServeSide, 1); // the console moves the marker itself
    }

    void resetKeepsServeAndCountdown()
    {
        MatchState s;
        s.Score1 = 8; s.Score2 = 3; s.Sets1 = 2; s.Sets2 = 1; s.Timeouts1 = 1; s.Timeouts2 = 2;
        s.SetNumber = 3; s.TechTimeout8Done = true; s.TechTimeout16Done = true;
        s.ServeSide = 2; s.TimeoutActive = true; s.TimeoutStartTick = 1234;
        resetGame(s);
        QCOMPARE(s.Score1 + s.Score2 + s.Sets1 + s.Sets2 + s.Timeouts1 + s.Timeouts2, 0);
        QCOMPARE(s.SetNumber, 0);
        QVERIFY(!s.TechTimeout8Done && !s.TechTimeout16Done);
        QCOMPARE(s.ServeSide, 2);
        QVERIFY(s.TimeoutActive);
        // Unsigned like the tick it is compared with, because QCOMPARE wants the same type on both
        // sides.
        QCOMPARE(s.TimeoutStartTick, 1234u);
    }

    void countdown_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<quint32>("now");
        QTest::addColumn<int>("timeOut");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("finished");
        // The ticks are milliseconds. Adding an int to a quint32 gives a quint32, which the column
        // needs, since a row value must have exactly the type of its column.
        const quint32 t0 = 5000;
        QTest::newRow("first step") << t0 << t0 + 200 << 30 << "0:30" << false;
        QTest::newRow("one second") << t0 << t0 + 1000 << 30 << "0:29" << false;
        // Whole seconds count: 21999 ms are 21 seconds, 30 minus 21 leaves 9, and the text pads it
        // to two digits.
        QTest::newRow("21 seconds") << t0 << t0 + 21999 << 30 << "0:09" << false;
        QTest::newRow("last second") << t0 << t0 + 29999 << 30 << "0:01" << false;
        QTest::newRow("end") << t0 << t0 + 30000 << 30 << "0:00" << true;
        // 31 seconds have passed, one more than the length, and the text stops at 0:00 instead of
        // going below it.
        QTest::newRow("late step after the end") << t0 << t0 + 31500 << 30 << "0:00" << true;
        QTest::newRow("TimeOut 0 ends at once") << t0 << t0 + 200 << 0 << "0:00" << true;
        QTest::newRow("no minutes") << t0 << t0 + 200 << 100 << "0:100" << false;
        // The start lies 4096 ms before the wrap and now is 6903, so unsigned subtraction gives
        // 10999 ms. That is 10 whole seconds, leaving 20.
        QTest::newRow("across the 2^32 wrap")
            << quint32(0xFFFFF000u) << quint32(10999 - 4096) << 30 << "0:20" << false;
        // The start lies 1000 ms before the wrap, which with 29000 after it makes exactly 30000 ms
        // and so the end.
        QTest::newRow("wrap, end") << quint32(0xFFFFFC18u) << quint32(29000) << 30 << "0:00" << true;
        // From 2^31 on a tick would be negative as a signed number; the difference of 15000 ms
        // must come out right all the same.
        QTest::newRow("uptime beyond 24.9 days")
            << quint32(0x80000000u) << quint32(0x80000000u + 15000) << 30 << "0:15" << false;
        QTest::newRow("uptime near the wrap, not crossing")
            << quint32(0xFFFF0000u) << quint32(0xFFFF0000u + 2000) << 30 << "0:28" << false;
    }
    void countdown()
    {
        QFETCH(quint32, start);
        QFETCH(quint32, now);
        QFETCH(int, timeOut);
        // step takes now before start, the other way round from the columns above. Both are
        // quint32, so the compiler would not notice a swap.
        const Countdown::Step step = Countdown::step(now, start, timeOut);
        QTEST(step.text, "text");
        QTEST(step.finished, "finished");
    }
};

QTEST_GUILESS_MAIN(TestMatch)
#include "test_match.moc"
