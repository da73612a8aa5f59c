// Both windows across a crash: the match journal of one run is resumed by the next, or put
// aside; a run that ends normally leaves nothing to resume.
#include "app/TFormCtrl.h"
#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "match/MatchSession.h"
#include "support/ConsoleWindows.h"
#include "toolkit/OvalButton.h"
#include "toolkit/TImage.h"
#include "toolkit/TShape.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kQuestion = QStringLiteral("Das letzte Spiel wurde nicht beendet. Spielstand wiederherstellen?");

// What the operator sees of the match on both windows.
QStringList shown(ConsoleWindows &w)
{
    TFormCtrl &c = w.c();
    TFormTablo &b = w.b();
    const auto lamp = [](const TShape *s) { return s->brushColor() == clLime ? QStringLiteral("on") : QStringLiteral("off"); };
    QString marker = QStringLiteral("hidden");
    if (!b.Shape->isHidden())
        marker = b.Shape->geometry().center().x() < b.Label5->geometry().center().x() ? QStringLiteral("left")
                                                                                     : QStringLiteral("right");
    return {c.LabelC1->caption() + ":" + c.LabelC2->caption(),
            b.Label5L->caption() + ":" + b.Label5R->caption(),
            "sets " + c.Label3Dp1->caption() + ":" + c.Label3Dp2->caption() + " / " + b.LabelPart1->caption() + ":"
                + b.LabelPart2->caption(),
            "set " + c.LabelTaym->caption() + " / " + b.Label5->caption() + (b.Label5->isHidden() ? " hidden" : ""),
            "timeouts " + c.OvalButton1->caption() + ":" + c.OvalButton2->caption() + " / " + lamp(b.Shape1_1) + " "
                + lamp(b.Shape1_2) + " " + lamp(b.Shape2_1) + " " + lamp(b.Shape2_2),
            "serve " + marker,
            "names " + c.LabelNameCommands1->caption() + " - " + c.LabelNameCommands2->caption() + " / "
                + b.Label3->caption(),
            "clock " + c.LabelTime->caption() + " / " + b.Label2->caption()};
}

QString journalIn(const QString &dataDir)
{
    return dataDir + QStringLiteral("/Spiel.journal");
}

// A match under way: the first set won by the right team, sides changed, serve marker on the
// left, a timeout, 8 : 3 with the technical timeout's countdown running.
void playSomeSets(TFormCtrl &c)
{
    for (int i = 0; i < 3; ++i)
        c.N111->trigger();
    c.mP2->trigger();
    c.mSmena->trigger();
    c.mPodacha->trigger();
    c.imeout21->trigger();
    for (int i = 0; i < 8; ++i)
        c.N111->trigger();
    for (int i = 0; i < 3; ++i)
        c.N211->trigger();
}

} // namespace

class TestResume : public QObject
{
    Q_OBJECT
private slots:
    void resumedOrFreshAfterACrash_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void resumedOrFreshAfterACrash()
    {
        QFETCH(bool, yes);
        QByteArray crashed;
        QStringList before;
        QStringList freshStart;
        {
            ConsoleWindows first;
            freshStart = shown(first);
            playSomeSets(first.c());
            QVERIFY(first.c().Match.TimeoutActive);
            QTest::qWait(1);
            before = shown(first);
            first.c().Session->flushJournal();
            QFile f(journalIn(first.t.dataDir));
            QVERIFY(f.open(QIODevice::ReadOnly));
            crashed = f.readAll(); // as the disk holds it when the power goes
        }

        ConsoleWindows second([&](TestServices &t) {
            QVERIFY(QDir().mkpath(t.dataDir));
            QFile f(journalIn(t.dataDir));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(crashed);
            t.prompts.yesNoAnswers = {yes};
        });
        QCOMPARE(second.t.prompts.questions.size(), 1);
        QCOMPARE(second.t.prompts.questions.first().text, kQuestion);
        QCOMPARE(second.t.prompts.questions.first().caption, QStringLiteral("Brantelo"));
        QTest::qWait(1); // the marker is placed once the scoreboard is laid out
        if (yes) {
            QCOMPARE(shown(second), before);
            // The countdown is not started again: no timer, no sound, the time of day.
            QVERIFY(!second.c().TimerOut->isActive());
            QVERIFY(!second.c().Match.TimeoutActive);
            QCOMPARE(second.t.sound.played, QStringList{"Auszeit.wav"}); // the start-up sound only
            // It goes on from there, and every step can be taken back.
            second.c().N211->trigger();
            QCOMPARE(second.b().Label5R->caption(), QStringLiteral("4"));
            while (second.c().Session->canUndo())
                second.c().mUndo->trigger();
            QCOMPARE(shown(second), freshStart);
        } else {
            QCOMPARE(shown(second), freshStart);
            QVERIFY(!QFile::exists(journalIn(second.t.dataDir)));
            QCOMPARE(QDir(second.t.dataDir).entryList({"Spiel-*.journal"}).size(), 1);
        }
        QVERIFY(second.t.prompts.errors().isEmpty());
    }

    void normalEndLeavesNothingToResume()
    {
        ConsoleWindows first;
        playSomeSets(first.c());
        const QString dataDir = first.t.dataDir;
        first.end();
        ConsoleWindows second([&](TestServices &t) {
            QVERIFY(QDir().mkpath(t.dataDir));
            QVERIFY(QFile::copy(journalIn(dataDir), journalIn(t.dataDir)));
        });
        QVERIFY(second.t.prompts.questions.isEmpty());
        QVERIFY(second.t.prompts.errors().isEmpty());
        QCOMPARE(second.c().LabelC1->caption(), QStringLiteral("0"));
    }

    void gameOverClosesTheJournal()
    {
        ConsoleWindows w;
        w.c().N111->trigger();
        w.t.prompts.confirmAnswers = {true};
        QSignalSpy accepted(&w.c(), &TFormCtrl::closeAccepted);
        w.c().close(); // the window stays until the application ends it
        QCOMPARE(accepted.count(), 1);
        QFile f(journalIn(w.t.dataDir));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().endsWith("{\"c\":\"end\"}\n"));
    }

    void impossibleJournalStartsFresh()
    {
        ConsoleWindows w([](TestServices &t) {
            QVERIFY(QDir().mkpath(t.dataDir));
            QFile f(journalIn(t.dataDir));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"journal\":\"Brantelo match journal\",\"v\":1,\"names\":[\"HEIM\",\"GAST\"]}\n"
                    "{\"c\":\"set\",\"max\":99,\"s\":{\"points\":[-5,0],\"sets\":[0,0],\"timeouts\":[0,0],"
                    "\"serve\":0,\"set\":99,\"tech\":[false,false],\"countdown\":[false,0],"
                    "\"names\":[\"HEIM\",\"GAST\"],\"line\":\"\",\"swapped\":false,\"setShown\":true}}\n");
            t.prompts.yesNoAnswers = {true};
        });
        QCOMPARE(w.t.prompts.errors().size(), 1);
        QVERIFY2(w.t.prompts.errors().first().contains(QStringLiteral("Zeile 2: unmöglicher Wert: Punkte -5")),
                 qPrintable(w.t.prompts.errors().first()));
        QCOMPARE(w.c().LabelC1->caption(), QStringLiteral("0"));
        QCOMPARE(w.b().Label5->caption(), QStringLiteral(":"));
        // The new match has a journal of its own.
        w.c().N111->trigger();
        w.c().Session->flushJournal();
        QCOMPARE(MatchJournal(w.t.dataDir).read().entries.size(), 1);
    }

    void unwritableJournalIsToldOnce()
    {
        ConsoleWindows w([](TestServices &t) {
            // A file where the folder should be: nothing can be written there (even as root).
            QFile f(t.dataDir);
            QVERIFY(f.open(QIODevice::WriteOnly));
        });
        for (int i = 0; i < 3; ++i)
            w.c().N211->trigger();
        w.c().mUndo->trigger();
        // The writer reports it; the console shows it once.
        w.c().Session->flushJournal();
        QTRY_COMPARE(w.t.prompts.errors().size(), 1);
        w.c().N211->trigger();
        w.c().Session->flushJournal();
        QCoreApplication::processEvents();
        QCOMPARE(w.t.prompts.errors().size(), 1);
        QVERIFY(w.t.prompts.errors().first().startsWith(QStringLiteral("Das Spielprotokoll kann nicht geschrieben werden")));
        QCOMPARE(w.b().Label5R->caption(), QStringLiteral("3"));
    }

    // Written with a high "MaxSet", refused at a later entry: the match comes back as far as
    // the journal is good, and the operator is told where it stopped.
    void journalGoodUpToAnEntryIsRestoredThatFar()
    {
        QByteArray written;
        {
            ConsoleWindows first;
            first.c().Settings.MaxSet = 12; // as read from a settings file
            for (int i = 0; i < 10; ++i)
                first.c().Periode1->trigger();
            first.c().N111->trigger();
            first.c().Session->flushJournal();
            QFile f(journalIn(first.t.dataDir));
            QVERIFY(f.open(QIODevice::ReadOnly));
            written = f.readAll();
        }
        QVERIFY(written.contains("\"set\":10"));
        ConsoleWindows second([&](TestServices &t) {
            QVERIFY(QDir().mkpath(t.dataDir));
            QFile f(journalIn(t.dataDir));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Beyond the last entry, one that cannot be true.
            f.write(written + written.split('\n').at(1) + '\n');
            t.prompts.yesNoAnswers = {true};
        });
        QCOMPARE(second.c().LabelTaym->caption(), QStringLiteral("10"));
        QCOMPARE(second.c().LabelC1->caption(), QStringLiteral("1"));
        QCOMPARE(second.t.prompts.errors().size(), 1);
        QVERIFY2(second.t.prompts.errors().first().contains(QStringLiteral("Zeile 13 passt nicht")),
                 qPrintable(second.t.prompts.errors().first()));
    }
};

QTEST_MAIN(TestResume)
#include "test_resume.moc"
