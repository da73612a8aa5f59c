// The rules assistant on the console: the proposal bar at a won set, Enter from the scoreboard
// confirming it, Esc putting the next proposal away while a text field has the focus, and a
// timeout's countdown under the rules.
#include "controls/TLabel3D.h"
#include "match/MatchSession.h"
#include "match/RulesAssistant.h"
#include "support/ConsoleWindows.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

class TestConsoleRules : public QObject
{
    Q_OBJECT
private slots:
    void setEndByEnterFromTheBoard()
    {
        ConsoleWindows w;
        w.c().Settings.Rules = QStringLiteral("Halle");
        for (int i = 0; i < 24; ++i)
            w.c().N111->trigger();
        QVERIFY(w.c().LabelRules->isVisible());
        QCOMPARE(w.c().LabelRules->text(), QStringLiteral("SATZBALL HEIM"));
        for (int i = 0; i < 23; ++i)
            w.c().N211->trigger();
        w.c().N111->trigger();
        QCOMPARE(w.c().LabelRules->text(), QStringLiteral("Satz für HEIM 25:23 – Enter: bestätigen, Esc: weiter"));
        QCOMPARE(w.b().Label5->caption(), QStringLiteral("1"));

        // A won set takes no timeout: none counts, no countdown starts (the technical
        // timeouts' countdown stopped first).
        w.c().TimerOut->stop();
        w.c().imeout21->trigger();
        QVERIFY(!w.c().TimerOut->isActive());
        QCOMPARE(w.c().Session->snapshot().state.Timeouts2, 0);

        w.b().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.b()));
        QTest::keyClick(&w.b(), Qt::Key_Return);
        const MatchSnapshot &s = w.c().Session->snapshot();
        QCOMPARE(s.state.Score1 + s.state.Score2, 0);
        QCOMPARE(s.state.Sets1, 1);
        QCOMPARE(s.state.Timeouts2, 0);
        QCOMPARE(w.b().Label5L->caption(), QStringLiteral("0"));
        QCOMPARE(w.b().LabelPart1->caption(), QStringLiteral("1"));
        QCOMPARE(w.b().Label5->caption(), QStringLiteral("2"));
        QCOMPARE(w.c().LabelRules->text(), QStringLiteral("Seitenwechsel – Enter: bestätigen, Esc: weiter"));

        // Esc from a text field puts the side change away; the names stay where they are.
        w.c().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.c()));
        w.c().Edit1->setFocus();
        QTest::keyClick(w.c().Edit1, Qt::Key_Escape);
        QVERIFY(!w.c().LabelRules->isVisible());
        QCOMPARE(w.c().Session->snapshot().name1, QStringLiteral("HEIM"));
        QVERIFY(!w.c().mRulesConfirm->isEnabled());

        // One undo takes the set end back to 25:23 (outside the text field, which keeps
        // Ctrl+Z for its text).
        w.c().Edit1->clearFocus();
        w.c().mUndo->trigger();
        QCOMPARE(w.c().Session->snapshot().state.Score1, 25);
        QCOMPARE(w.c().Session->snapshot().state.Score2, 23);
        QCOMPARE(w.c().Session->snapshot().state.Sets1, 0);
    }

    // The line over "SPIELSTAND" on the board: off by default (the board stays as designed,
    // pixel for pixel), chosen it shows the set ball and, after a confirmed set, the history.
    void boardLineWhenChosen()
    {
        ConsoleWindows w;
        w.c().Settings.Rules = QStringLiteral("Halle");
        w.b().resize(960, 540);
        for (int i = 0; i < 24; ++i)
            w.c().N111->trigger();
        for (int i = 0; i < 23; ++i)
            w.c().N211->trigger();
        QVERIFY(w.c().LabelRules->isVisible()); // the console shows the set ball anyway
        TLabel3D *line = w.b().LabelHistory;
        QVERIFY(!line->isVisible());
        const QImage designed = w.b().grab().toImage();

        w.c().Settings.RulesBoard = 1;
        w.c().showRulesOnBoard(w.c().Session->snapshot());
        QVERIFY(line->isVisible());
        QCOMPARE(line->caption(), QStringLiteral("SATZBALL HEIM"));
        QCOMPARE(line->geometry(), w.b().LabelSpiel->geometry());
        w.b().grab().save(QDir::temp().filePath(QStringLiteral("brantelo-board-ball.png")));
        w.c().Settings.RulesBoard = 0;
        w.c().showRulesOnBoard(w.c().Session->snapshot());
        QCOMPARE(w.b().grab().toImage(), designed);
        w.c().Settings.RulesBoard = 1;

        w.c().N111->trigger();
        w.c().mRulesConfirm->trigger();
        QCOMPARE(line->caption(), QStringLiteral("25:23"));
        w.c().mRulesDismiss->trigger(); // no side change
        for (int i = 0; i < 25; ++i)
            w.c().N211->trigger();
        w.c().mRulesConfirm->trigger();
        QCOMPARE(line->caption(), QStringLiteral("25:23 0:25"));
        QVERIFY(line->isVisible());
        // The fitted text stays inside the line at every size.
        for (const QSize size : {QSize(640, 360), QSize(1920, 1080)}) {
            w.b().resize(size);
            QCOMPARE(line->geometry(), w.b().LabelSpiel->geometry());
            QVERIFY(QFontMetrics(line->font()).horizontalAdvance(line->caption()) <= line->width());
            QVERIFY(QFontMetrics(line->font()).height() <= line->height());
        }
        w.b().grab().save(QDir::temp().filePath(QStringLiteral("brantelo-board-history.png")));

    }

    // Before the deciding set the bar offers the toss: the marker's key picks the team that
    // serves first, the side change's key the sides, Enter takes both as they then stand.
    void tossChosenWithTheMarkerAndTheSides()
    {
        ConsoleWindows w;
        w.c().Settings.Rules = QStringLiteral("Halle, 3 Sätze");
        TFormCtrl &c = w.c();
        const auto leftWinsASet = [&] {
            for (int i = 0; i < 25; ++i)
                c.N111->trigger();
            c.mRulesConfirm->trigger();
        };
        leftWinsASet();
        QVERIFY(c.LabelRules->text().startsWith(QStringLiteral("Seitenwechsel")));
        c.mRulesConfirm->trigger();
        leftWinsASet(); // GAST, now on the left: one set each
        const MatchSnapshot &s = c.Session->snapshot();
        QCOMPARE(s.proposal.kind, RulesAssistant::Proposal::Toss);
        const QString offered = QStringLiteral("Auslosung – Aufschlag: %1 (Num+*: anderes Team), Num+/: Seiten tauschen "
                                               "– Enter: bestätigen, Esc: weiter");
        const QString first = s.state.ServeSide == 2 ? s.name2 : s.name1;
        const QString other = first == s.name1 ? s.name2 : s.name1;
        QCOMPARE(c.LabelRules->text(), offered.arg(first));

        // The toss says: the other team serves, and the teams change sides.
        c.mPodacha->trigger();
        QCOMPARE(c.LabelRules->text(), offered.arg(other));
        const QString leftBefore = s.name1;
        c.mSmena->trigger();
        QCOMPARE(s.name2, leftBefore);
        QCOMPARE(c.LabelRules->text(), offered.arg(other));
        c.mRulesConfirm->trigger();

        QCOMPARE(s.proposal.kind, RulesAssistant::Proposal::None);
        QVERIFY(!c.LabelRules->isVisible());
        QCOMPARE(s.state.SetNumber, 3);
        QCOMPARE(s.state.ServeSide == 1 ? s.name1 : s.name2, other);
        QCOMPARE(s.name2, leftBefore);
        QCOMPARE(w.b().Label5->caption(), QStringLiteral("3"));
        // The first rally of the deciding set is served by the team the toss chose.
        c.N111->trigger();
        c.mUndo->trigger();
        QCOMPARE(s.state.ServeSide == 1 ? s.name1 : s.name2, other);
    }

    void rulesOffShowNothing()
    {
        ConsoleWindows w;
        for (int i = 0; i < 25; ++i)
            w.c().N111->trigger();
        QVERIFY(!w.c().LabelRules->isVisible());
        QVERIFY(!w.c().mRulesConfirm->isEnabled());
        w.c().TimerOut->stop(); // the technical timeouts' countdown
        w.c().imeout11->trigger();
        QVERIFY(!w.c().TimerOut->isActive());
        QCOMPARE(w.c().Session->snapshot().state.SetNumber, 0);
    }
};

QTEST_MAIN(TestConsoleRules)
#include "test_console_rules.moc"
