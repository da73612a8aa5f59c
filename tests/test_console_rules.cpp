// The rules assistant on the console: the proposal bar at a won set, Enter from the scoreboard
// confirming it, Esc putting the next proposal away while a text field has the focus, and a
// timeout's countdown under the rules.
#include "controls/TLabel3D.h"
#include "match/MatchSession.h"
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

        // The bar blocks nothing: a timeout still counts, and under the rules counts down
        // (the technical timeouts' countdown stopped first).
        w.c().TimerOut->stop();
        w.c().imeout21->trigger();
        QVERIFY(w.c().TimerOut->isActive());
        QCOMPARE(w.c().Session->snapshot().state.Timeouts2, 1);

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
