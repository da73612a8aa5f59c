// The controller without any window: commands through its table, the journal, undo and redo,
// the clock's countdown, and what a device may and may not do.
#include "match/MatchJournal.h"
#include "operate/MatchDesk.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

using Commands::Args;
using Commands::Origin;
using Commands::Side;

// The second value is the number of points. Together with the side it gives the key "point/left/1"
// that the unbound-command check looks for.
const Args kLeftPoint{Side::Left, 1};
const Args kRightPoint{Side::Right, 1};

// An origin with a name marks the command as coming from a device. Calls to run() without an
// origin count as given at this PC.
Origin phone() { return Origin::named(QStringLiteral("Fernbedienung")); }

} // namespace

// Each test builds its own TestServices and then a MatchDesk on top, so no score or journal
// carries over between tests. The services are declared first because they must outlive the desk
// that uses them.
class TestController : public QObject
{
    Q_OBJECT
private slots:
    void noWindowIsCreated()
    {
        TestServices t;
        MatchDesk d(t.services());
        QVERIFY(QApplication::allWidgets().isEmpty());
        // Only the windows' own commands wait for a call; every match command has one.
        const QStringList unbound = d.controller.unboundCommands();
        for (const QString &key : unbound) {
            // Keys have the form id/side/value, and only the id is looked up, with empty
            // arguments. An unbound key passes if that lookup finds nothing, if the command is not
            // open to devices, or if it belongs to the ticker.
            const QString id = key.section(QLatin1Char('/'), 0, 0);
            QVERIFY2(!Commands::find(id, {}) || !Commands::find(id, {})->device || id.startsWith(QLatin1String("ticker")),
                     qPrintable(key));
        }
        // "help//0" has an empty side and the value 0, so both slashes are needed for the match.
        QVERIFY(unbound.contains(QStringLiteral("help//0")));
        QVERIFY(!unbound.contains(QStringLiteral("point/left/1")));
        QVERIFY(QApplication::allWidgets().isEmpty());
    }

    // A whole set under the indoor rules through run(), journaled; the set end confirmed as
    // its key does; then taken back and done again.
    void wholeSetJournaledUndoneRedone()
    {
        TestServices t;
        MatchJournal::Found found;
        {
            MatchDesk d(t.services());
            d.controller.Settings.Rules = QStringLiteral("Halle");
            // The sides alternate up to 20:20, then the left scores alone from 21 to 25. The set
            // therefore ends at 25:20 and not earlier.
            for (int i = 0; i < 25; ++i) {
                QVERIFY(d.controller.run(QStringLiteral("point"), kLeftPoint).ok);
                if (i < 20)
                    QVERIFY(d.controller.run(QStringLiteral("point"), kRightPoint).ok);
                // Technical timeouts at 8 and 16 start the countdown; it ends with its length.
                if (d.controller.TimerOut->isActive()) {
                    // The tick source is a fake, so no time passes by itself. The test moves it on
                    // 31 seconds and calls the timer's handler by hand.
                    t.ticks.advance(31000);
                    d.controller.TimerOutTimer();
                    QVERIFY(!d.controller.TimerOut->isActive());
                }
            }
            // This is a reference into the session, not a copy. The later checks read the state as
            // it stands after confirm, undo and redo.
            const MatchState &m = d.session.state();
            QCOMPARE(m.Score1, 25);
            QCOMPARE(m.Score2, 20);
            QCOMPARE(d.session.snapshot().proposal.kind, RulesAssistant::Proposal::SetEnd);
            QVERIFY(d.controller.run(QStringLiteral("confirm")).ok);
            QCOMPARE(m.Sets1, 1);
            QCOMPARE(m.Score1, 0);
            // One undo takes back the whole set end: the set count returns to 0 and the score to
            // 25 in the same step.
            QVERIFY(d.controller.run(QStringLiteral("undo")).ok);
            QCOMPARE(m.Sets1, 0);
            QCOMPARE(m.Score1, 25);
            QVERIFY(d.controller.run(QStringLiteral("redo")).ok);
            QCOMPARE(m.Sets1, 1);
            // The journal is flushed before the search, so that the entries up to the redo can be
            // found.
            d.session.flushJournal();
            found = d.session.findLastJournal();
            QCOMPARE(found.kind, MatchJournal::Found::Unfinished);
            // 45 points, the confirm, the undo and the redo make 48 commands. The check is a lower
            // bound, not an exact count.
            QVERIFY(found.entries.size() >= 47);
        }
        // The journal replays to the same match.
        MatchDesk again(t.services());
        // The second desk starts empty but shares the services, so it finds the first desk's
        // journal. The replay ends after the redo, hence one set won.
        QString problem;
        QVERIFY2(again.session.resume(again.session.findLastJournal(), &problem), qPrintable(problem));
        QCOMPARE(again.session.state().Sets1, 1);
    }

    // A reset from a device runs at once (the device asked its user); this PC asks first.
    void resetAskedHereNotForDevices()
    {
        TestServices t;
        MatchDesk d(t.services());
        int asked = 0;
        bool answer = false;
        d.controller.setResetQuestion([&] {
            ++asked;
            return answer;
        });
        // The spy listens before this PC's point and reset. The later count of exactly 50 thus
        // also shows that local commands are not announced.
        QSignalSpy told(&d.controller, &MatchController::deviceCommandRan);
        d.controller.run(QStringLiteral("point"), kLeftPoint);
        // A reset the operator declines still returns ok; only the unchanged score shows that
        // nothing was reset.
        QVERIFY(d.controller.run(QStringLiteral("reset")).ok);
        QCOMPARE(asked, 1);
        QCOMPARE(d.session.state().Score1, 1); // the operator said no

        for (int i = 0; i < 50; ++i)
            QVERIFY(d.controller.run(QStringLiteral("reset"), {}, phone()).ok);
        QCOMPARE(asked, 1);
        QCOMPARE(d.session.state().Score1, 0);
        QCOMPARE(told.size(), 50);
        QCOMPARE(told.first().at(0).toString(), QStringLiteral("Fernbedienung"));
        QCOMPARE(told.first().at(1).toString(), QStringLiteral("Spiel zurücksetzen"));
        // Ctrl+Z takes the device's reset back.
        while (d.session.state().Score1 == 0 && d.controller.run(QStringLiteral("undo")).ok && d.session.canUndo()) {
        }
        // The loop does not assume how many undo steps fifty resets leave. It stops when the point
        // is back or undo gives out, and this check tells which.
        QCOMPARE(d.session.state().Score1, 1);
    }

    // A device paired to watch has every command refused here too, whatever reached the
    // controller: nothing changes, nothing is journaled, nothing is told.
    void watchingDeviceIsRefused()
    {
        TestServices t;
        MatchDesk d(t.services());
        QSignalSpy told(&d.controller, &MatchController::deviceCommandRan);
        const qsizetype entries = d.session.logEntries().size();
        for (const QString &id : {QStringLiteral("point"), QStringLiteral("reset"), QStringLiteral("undo")}) {
            // The point gets valid arguments, so the refusal can only come from the watching
            // origin.
            const Commands::Outcome o = d.controller.run(id, id == QLatin1String("point") ? kLeftPoint : Args{},
                                                         Origin::watching(QStringLiteral("Bank Gast")));
            QVERIFY(!o.ok);
            QCOMPARE(o.reason, QStringLiteral("Nur Anzeige – dieses Gerät darf nichts ändern"));
        }
        QCOMPARE(d.session.state().Score1, 0);
        QCOMPARE(d.session.logEntries().size(), entries);
        QVERIFY(told.isEmpty());
    }

    void devicesGiveOnlyTheirCommands_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("ok");
        QTest::newRow("point") << "point" << int(Side::Left) << true;
        QTest::newRow("set won: this PC only") << "won" << int(Side::Left) << false;
        QTest::newRow("report: this PC only") << "report" << int(Side::None) << false;
        QTest::newRow("settings dialog") << "settings" << int(Side::None) << false;
        // Without a side, "serve" just moves the marker on, which a device may not do. With a side
        // named it is accepted, as serveToASide shows.
        QTest::newRow("serve toggle: this PC's key") << "serve" << int(Side::None) << false;
        QTest::newRow("unknown") << "nothing" << int(Side::None) << false;
    }
    void devicesGiveOnlyTheirCommands()
    {
        QFETCH(QString, id);
        QFETCH(int, side);
        QFETCH(bool, ok);
        TestServices t;
        MatchDesk d(t.services());
        const Args args{Side(side), id == QLatin1String("point") ? 1 : 0};
        const Commands::Outcome outcome = d.controller.run(id, args, phone());
        QCOMPARE(outcome.ok, ok);
        // A reason is given exactly when the command is refused.
        QCOMPARE(outcome.reason.isEmpty(), ok);
        if (!ok)
            QVERIFY(!d.session.canUndo());
    }

    // A device names the side that serves; the marker moves on until it stands there.
    void serveToASide_data()
    {
        // Sides are 0 for none, 1 for left and 2 for right. The marker goes 0, 1, 2 and then back
        // to 1, so none to right takes two steps but right to left only one.
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("after");
        QTest::newRow("none -> left") << 0 << "left" << 1 << 1;
        QTest::newRow("none -> right") << 0 << "right" << 2 << 2;
        QTest::newRow("left -> left") << 1 << "left" << 0 << 1;
        QTest::newRow("left -> right") << 1 << "right" << 1 << 2;
        QTest::newRow("right -> left") << 2 << "left" << 1 << 1;
        QTest::newRow("right -> right") << 2 << "right" << 0 << 2;
    }
    void serveToASide()
    {
        QFETCH(int, before);
        QFETCH(QString, side);
        QFETCH(int, steps);
        QFETCH(int, after);
        TestServices t;
        MatchDesk d(t.services());
        while (d.session.state().ServeSide != before)
            d.controller.run(QStringLiteral("serve"));
        int undoSteps = 0;
        // The spy starts after the marker was brought to its starting place, so only the device's
        // own steps are counted.
        QSignalSpy changes(&d.session, &MatchSession::changed);
        QVERIFY(d.controller.run(QStringLiteral("serve"), {Commands::sideFromText(side), 0}, phone()).ok);
        QCOMPARE(d.session.state().ServeSide, after);
        QCOMPARE(changes.size(), steps);
        // Each step is undone singly: from right back to none goes 2, 1, 0. If the marker never
        // moved, the loop does not run and the count stays 0.
        while (d.session.state().ServeSide != before && d.session.undo())
            ++undoSteps;
        QCOMPARE(undoSteps, steps);
    }

    // The countdown of a technical timeout shows on the clock and ends with the time of day.
    void countdownAndClock()
    {
        TestServices t;
        MatchDesk d(t.services());
        QSignalSpy started(&d.controller, &MatchController::countdownStarted);
        QSignalSpy resumed(&d.controller, &MatchController::clockResumed);
        // The length must be set before the points, because the eighth one starts the countdown.
        d.controller.Settings.TimeOut = 30;
        for (int i = 0; i < 8; ++i)
            d.controller.run(QStringLiteral("point"), kLeftPoint);
        QCOMPARE(started.size(), 1);
        QVERIFY(d.controller.TimerOut->isActive());
        // The two timers take turns: the time of day stands still while the countdown runs.
        QVERIFY(!d.controller.Timer->isActive());
        QCOMPARE(t.sound.played.last(), QStringLiteral("Auszeit.wav"));
        t.ticks.advance(10000);
        d.controller.TimerOutTimer();
        QCOMPARE(d.session.snapshot().clockText, QStringLiteral("0:20"));
        // 10 and 20 seconds add up to exactly the 30 set above, which already ends the countdown.
        t.ticks.advance(20000);
        d.controller.TimerOutTimer();
        QCOMPARE(resumed.size(), 1);
        QVERIFY(d.controller.Timer->isActive());
        QCOMPARE(d.session.snapshot().clockText, t.clock.text);
        QCOMPARE(d.controller.Timer->objectName(), QStringLiteral("Timer"));
        QCOMPARE(d.controller.TimerOut->objectName(), QStringLiteral("TimerOut"));
    }
};

// This main creates no QApplication, and Qt aborts if a widget is built without one. Tests added
// here must stay free of widgets.
QTEST_GUILESS_MAIN(TestController)
#include "test_controller.moc"
