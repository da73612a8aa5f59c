// The match session and its journal without any window: replaying a journal gives the match
// the commands produced live, broken journals are refused, undo and redo take back anything.
#include "match/JournalCodec.h"
#include "match/MatchJournal.h"
#include "match/MatchSession.h"
#include "support/MatchScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <semaphore>
#include <unistd.h>

namespace {

// Equal as far as a journal keeps it: the match, the names and the countdown.
QString difference(const MatchSnapshot &a, const MatchSnapshot &b)
{
    if (!a.sameMatchAs(b) || a.state.TimeoutActive != b.state.TimeoutActive
        || a.state.TimeoutStartTick != b.state.TimeoutStartTick)
        return QString::fromUtf8(QJsonDocument(MatchSession::encode(a)).toJson(QJsonDocument::Compact)) + " vs "
            + QString::fromUtf8(QJsonDocument(MatchSession::encode(b)).toJson(QJsonDocument::Compact));
    return QString();
}

QString journalFile(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("Spiel.journal"));
}

void writeFile(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    QVERIFY(f.open(mode));
    f.write(bytes);
}

QByteArray header(int version = MatchJournal::kVersion)
{
    return QByteArrayLiteral("{\"journal\":\"Brantelo match journal\",\"v\":") + QByteArray::number(version)
        + QByteArrayLiteral(",\"names\":[\"HEIM\",\"GAST\"]}\n");
}

// A line as the program writes it, with any state the test wants in it.
QByteArray entry(const char *command, int score1, int setNumber)
{
    MatchSnapshot s;
    s.name1 = QStringLiteral("HEIM");
    s.name2 = QStringLiteral("GAST");
    s.state.Score1 = score1;
    s.state.SetNumber = setNumber;
    s.setNumberSet = setNumber != 0;
    QJsonObject o = MatchSession::encode(s);
    return QByteArrayLiteral("{\"c\":\"") + command + QByteArrayLiteral("\",\"tag\":1,\"check\":true,\"s\":")
        + QJsonDocument(o).toJson(QJsonDocument::Compact) + "}\n";
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT
private slots:
    void replayGivesTheLiveMatch_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("tamper"); // "cut": half a line at the end; "unknown": a command from elsewhere
        const QString set = QStringLiteral("aababbbaabsbbaaaaabbbaat");
        QTest::newRow("a set with a technical timeout") << set + QStringLiteral("ce") << QByteArray();
        QTest::newRow("whole sets with side changes")
            << set + QStringLiteral("wxsaab") + set + QStringLiteral("Wx") + set << QByteArray();
        QTest::newRow("corrections and spin buttons")
            << QStringLiteral("aaa--_-_bbAAB") + QStringLiteral("aaaaaaa-a") << QByteArray();
        QTest::newRow("resets") << set + QStringLiteral("rst") + set + QStringLiteral("wr") << QByteArray();
        QTest::newRow("undo and redo") << set + QStringLiteral("xuuuyyTrubbuy") << QByteArray();
        QTest::newRow("names changed during the match") << QStringLiteral("aabNxab") << QByteArray();
        QTest::newRow("countdown still running") << QStringLiteral("aaaaaaaac") << QByteArray();
        QTest::newRow("cut last line") << set + QStringLiteral("xw") << QByteArray("cut");
        QTest::newRow("unknown command") << set + QStringLiteral("xw") << QByteArray("unknown");
    }
    void replayGivesTheLiveMatch()
    {
        QFETCH(QString, script);
        QFETCH(QByteArray, tamper);
        QTemporaryDir dir;
        MatchSnapshot live;
        {
            MatchSession m;
            m.setJournalFolder(dir.path());
            m.setTeamNames(QStringLiteral("HEIM"), QStringLiteral("GAST"));
            play(m, script);
            live = m.snapshot();
        } // not finished: as after a crash

        if (tamper == "cut") {
            writeFile(journalFile(dir), "{\"c\":\"point\",\"tag\":1,\"ch", QIODevice::Append);
        } else if (tamper == "unknown") {
            QFile f(journalFile(dir));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = f.readAll().split('\n');
            f.close();
            lines.insert(3, QByteArrayLiteral("{\"c\":\"fanfare\",\"loud\":true}"));
            writeFile(journalFile(dir), lines.join('\n'));
        }

        MatchSnapshot later;
        QString problem;
        {
            MatchSession resumed;
            resumed.setJournalFolder(dir.path());
            resumed.setTeamNames(QStringLiteral("other"), QStringLiteral("names"));
            const MatchJournal::Found found = resumed.findLastJournal();
            QCOMPARE(found.kind, MatchJournal::Found::Unfinished);
            QCOMPARE(found.cutLineSkipped, tamper == "cut");
            QVERIFY2(resumed.resume(found, &problem), qPrintable(problem));
            QVERIFY(problem.isEmpty());
            QCOMPARE(resumed.skippedEntries(), tamper == "unknown" ? 1 : 0);
            QCOMPARE(difference(resumed.snapshot(), live), QString());

            // The journal goes on where it stopped (a cut line cut off), and it replays again.
            play(resumed, QStringLiteral("bx"));
            later = resumed.snapshot();
        }
        MatchSession third;
        third.setJournalFolder(dir.path());
        const MatchJournal::Found again = third.findLastJournal();
        QCOMPARE(again.kind, MatchJournal::Found::Unfinished);
        QVERIFY2(third.resume(again, &problem), qPrintable(problem));
        QCOMPARE(difference(third.snapshot(), later), QString());

        // The undo history came back with it: everything can be taken back.
        while (third.undo()) {
        }
        QCOMPARE(third.snapshot().state.Score1, 0);
        QCOMPARE(third.snapshot().state.Sets2, 0);
        QCOMPARE(third.snapshot().state.SetNumber, 0);
        QVERIFY(!third.snapshot().sidesSwapped);
    }

    void badJournalsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("points -5") << header() + entry("point", -5, 0) << "Zeile 2: unmöglicher Wert: Punkte -5";
        QTest::newRow("set -1") << header() + entry("set", 0, -1) << "Zeile 2: unmöglicher Wert: Satz -1";
        QTest::newRow("a state the commands cannot give")
            << header() + entry("point", 7, 0) << "Zeile 2 passt nicht zu den Befehlen davor";
        QTest::newRow("state missing") << header() + QByteArray("{\"c\":\"serve\"}\n") << "Zeile 2: Punkte fehlen";
        QTest::newRow("undo with nothing to take back")
            << header() + entry("undo", 0, 0) << "Zeile 2: nichts zurückzunehmen";
    }
    void badJournalsAreRefused()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        writeFile(journalFile(dir), content);
        MatchSession m;
        m.setJournalFolder(dir.path());
        const MatchJournal::Found found = m.findLastJournal();
        QCOMPARE(found.kind, MatchJournal::Found::Unfinished);
        QString problem;
        QVERIFY(!m.resume(found, &problem));
        QTEST(problem, "problem");
        QCOMPARE(difference(m.snapshot(), MatchSnapshot()), QString());
        QVERIFY(!m.canUndo());
    }

    // An entry the check refuses after good ones: the match comes back up to the last good
    // entry, the whole journal is kept aside, and the journal goes on from there.
    void goodEntriesBeforeABadOneAreRestored_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("problem");
        QTest::newRow("impossible value") << entry("point", -5, 0) << "Zeile 4: unmöglicher Wert: Punkte -5";
        QTest::newRow("a state the commands cannot give") << entry("point", 7, 0)
                                                          << "Zeile 4 passt nicht zu den Befehlen davor";
        QTest::newRow("undo with nothing to take back") << entry("undo", 1, 0) + entry("undo", 0, 0) + entry("undo", 0, 0)
                                                        << "Zeile 6: nichts zurückzunehmen";
    }
    void goodEntriesBeforeABadOneAreRestored()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QByteArray good = header() + entry("point", 1, 0) + entry("point", 2, 0);
        const bool undoRow = bad.startsWith("{\"c\":\"undo");
        writeFile(journalFile(dir), good + bad + entry("point", 3, 0));
        const int restored = undoRow ? 0 : 2;
        {
            MatchSession m;
            m.setJournalFolder(dir.path());
            QString said;
            QVERIFY(m.resume(m.findLastJournal(), &said));
            QCOMPARE(said, problem);
            QCOMPARE(m.snapshot().state.Score1, restored);
            QVERIFY(m.canUndo() || m.canRedo()); // the history came back too
            m.point(3, true);
        }
        // The whole journal, bad entry and all, was copied aside before it was cut.
        const QStringList aside = QDir(dir.path()).entryList({"Spiel-*.journal"});
        QCOMPARE(aside.size(), 1);
        QFile copy(dir.filePath(aside.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), good + bad + entry("point", 3, 0));
        // The journal goes on after the good entries and replays whole.
        MatchSession again;
        again.setJournalFolder(dir.path());
        QString said;
        QVERIFY(again.resume(again.findLastJournal(), &said));
        QCOMPARE(said, QString());
        QCOMPARE(again.snapshot().state.Score1, restored);
        QCOMPARE(again.snapshot().state.Score2, 1);
    }

    // The highest set number comes from the settings: every set number it allows replays.
    void highSetNumbersReplay()
    {
        QTemporaryDir dir;
        {
            MatchSession m;
            m.setJournalFolder(dir.path());
            for (int i = 0; i < 10; ++i)
                m.nextSet(12);
            m.point(1, true);
        }
        MatchSession resumed;
        resumed.setJournalFolder(dir.path());
        QString problem;
        QVERIFY2(resumed.resume(resumed.findLastJournal(), &problem), qPrintable(problem));
        QCOMPARE(problem, QString());
        QCOMPARE(resumed.snapshot().state.SetNumber, 10);
        QCOMPARE(resumed.snapshot().state.Score1, 1);
    }

    void unreadableFilesAreNoJournal_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(12);
        for (char &c : noise)
            c = char(gen.bounded(256));
        QTest::newRow("random bytes") << noise << "die Datei ist kein Spielprotokoll";
        QTest::newRow("another version") << header(7) + entry("point", 1, 0) << "das Protokoll stammt von einer anderen Programmversion (7)";
        QTest::newRow("damaged line in the middle")
            << header() + QByteArray("{\"c\":\"po\x01\n") + entry("point", 1, 0) << "Zeile 2 ist beschädigt";
        QTest::newRow("no whole line") << QByteArray("{\"journal\":") << "die Datei enthält keine ganze Zeile";
    }
    void unreadableFilesAreNoJournal()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        writeFile(journalFile(dir), content);
        MatchJournal journal(dir.path());
        const MatchJournal::Found found = journal.read();
        QCOMPARE(found.kind, MatchJournal::Found::Refused);
        QTEST(found.problem, "problem");
        // Kept aside: the next start finds nothing, the file is still there to look at.
        QVERIFY(!journal.keepAside().isEmpty());
        QCOMPARE(journal.read().kind, MatchJournal::Found::None);
        QCOMPARE(QDir(dir.path()).entryList({"Spiel-*.journal"}).size(), 1);
    }

    void hugeFileIsNotRead()
    {
        QTemporaryDir dir;
        QFile f(journalFile(dir));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(header());
        QVERIFY(f.resize(100 * 1024 * 1024));
        f.close();
        QElapsedTimer timer;
        timer.start();
        const MatchJournal::Found found = MatchJournal(dir.path()).read();
        QCOMPARE(found.kind, MatchJournal::Found::Refused);
        QVERIFY(found.problem.contains(QStringLiteral("zu groß")));
        QVERIFY2(timer.elapsed() < 100, "the size alone refuses it");
    }

    // A journal past the size that is read whole is read from its last whole snapshot entry: a
    // snapshot whose line was cut by the crash does not count, and what came before the
    // snapshot is not read at all.
    // Past its snapshot entries a long match can still be taken back to its first point, and
    // the journal replays to the same match wherever the taking back stops (a snapshot entry
    // is written before Ctrl+Z reaches steps an earlier one did not keep).
    // A journal of the previous version recorded the serve at a set end as the rules then
    // had it (the winner kept it): it comes back whole, from the states it recorded. The
    // same entries in a journal of this version are refused at that line.
    void previousVersionsSetEndReplays()
    {
        for (const int version : {MatchJournal::kOldestVersion, MatchJournal::kVersion}) {
            QTemporaryDir dir;
            MatchSnapshot live;
            {
                MatchSession m;
                m.setJournalFolder(dir.path());
                m.setRules(RuleSet::named(QStringLiteral("Halle")));
                play(m, QString(25, QLatin1Char('a')));
                QCOMPARE(m.confirmSetEnd(), 1);
                play(m, QStringLiteral("bba"));
                live = m.snapshot();
            }
            QFile f(journalFile(dir));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = f.readAll().split('\n');
            f.close();
            QJsonObject head = QJsonDocument::fromJson(lines[0]).object();
            head[QStringLiteral("v")] = version;
            lines[0] = QJsonDocument(head).toJson(QJsonDocument::Compact);
            int setEnd = -1;
            for (int i = 1; i < lines.size() && setEnd < 0; ++i) {
                QJsonObject e = QJsonDocument::fromJson(lines[i]).object();
                QJsonObject s = e.value(QStringLiteral("s")).toObject();
                if (s.value(QStringLiteral("sets")).toArray().at(0).toInt() != 1)
                    continue;
                s[QStringLiteral("serve")] = 3 - s.value(QStringLiteral("serve")).toInt();
                e[QStringLiteral("s")] = s;
                lines[i] = QJsonDocument(e).toJson(QJsonDocument::Compact);
                setEnd = i;
            }
            QVERIFY(setEnd > 0);
            writeFile(journalFile(dir), lines.join('\n'));

            MatchSession resumed;
            resumed.setJournalFolder(dir.path());
            QString problem;
            if (version == MatchJournal::kVersion) {
                QVERIFY(resumed.resume(resumed.findLastJournal(), &problem));
                QCOMPARE(problem, QStringLiteral("Zeile %1 passt nicht zu den Befehlen davor").arg(setEnd + 1));
                continue;
            }
            QVERIFY2(resumed.resume(resumed.findLastJournal(), &problem), qPrintable(problem));
            QCOMPARE(problem, QString());
            QCOMPARE(difference(resumed.snapshot(), live), QString());
            // The set end is taken back to 25:0 as it stood.
            play(resumed, QStringLiteral("uuuu"));
            QCOMPARE(resumed.state().Score1, 25);
            QCOMPARE(resumed.state().Sets1, 0);
        }
    }

    void undoReachesTheStartPastSnapshots()
    {
        QTemporaryDir dir;
        const int points = MatchJournal::kSnapshotEvery + 300;
        for (const int undos : {150, points}) {
            QTemporaryDir run(dir.path() + QStringLiteral("/run-XXXXXX"));
            MatchSnapshot live;
            {
                MatchSession m;
                m.setJournalFolder(run.path());
                play(m, QString(points, QLatin1Char('a')) + QString(undos, QLatin1Char('u')) + QStringLiteral("yy"));
                QCOMPARE(m.state().Score1, points - undos + 2);
                live = m.snapshot();
            }
            MatchSession resumed;
            resumed.setJournalFolder(run.path());
            QString problem;
            QVERIFY2(resumed.resume(resumed.findLastJournal(), &problem), qPrintable(problem));
            QCOMPARE(problem, QString());
            QCOMPARE(difference(resumed.snapshot(), live), QString());
        }
    }

    void longJournalIsReadFromItsLastWholeSnapshot()
    {
        QTemporaryDir dir;
        MatchSnapshot live;
        QString script;
        for (int i = 0; i < 2 * MatchJournal::kSnapshotEvery + 300; ++i)
            script.append(QStringLiteral("ab-sxuy").at(i % 7));
        {
            MatchSession m;
            m.setJournalFolder(dir.path());
            m.setTeamNames(QStringLiteral("HEIM"), QStringLiteral("GAST"));
            play(m, script);
            live = m.snapshot();
        }
        QFile f(journalFile(dir));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        QVERIFY(std::count_if(lines.begin(), lines.end(), [](const QByteArray &l) { return l.startsWith(MatchJournal::snapshotMark()); }) >= 2);
        // Padding after the header that only a whole read would see, and a cut snapshot at the end.
        const QByteArray padding = QByteArray("{\"c\":\"fanfare\",\"loud\":\"") + QByteArray(1000, 'x') + "\"}";
        for (int i = 0; i < 4200; ++i)
            lines.insert(1, padding);
        lines.last() = MatchJournal::snapshotMark() + ",\"redo\":[";
        writeFile(journalFile(dir), lines.join('\n'));
        QVERIFY(QFileInfo(journalFile(dir)).size() > MatchJournal::kMaxSize);

        MatchSnapshot later;
        QString problem;
        {
            MatchSession resumed;
            resumed.setJournalFolder(dir.path());
            const MatchJournal::Found found = resumed.findLastJournal();
            QCOMPARE(found.kind, MatchJournal::Found::Unfinished);
            QVERIFY(found.cutLineSkipped);
            QVERIFY(found.entries.first().startsWith(MatchJournal::snapshotMark()));
            QVERIFY(found.entries.size() > 1 && found.entries.size() <= MatchJournal::kSnapshotEvery + 1);
            QVERIFY2(resumed.resume(found, &problem), qPrintable(problem));
            QCOMPARE(resumed.skippedEntries(), 0);
            QCOMPARE(difference(resumed.snapshot(), live), QString());
            // Going on cuts the cut snapshot off and writes after the last whole line.
            play(resumed, QStringLiteral("a"));
            resumed.flushJournal();
            later = resumed.snapshot();
        } // the next session may take the journal once this one has let it go
        MatchSession third;
        third.setJournalFolder(dir.path());
        const MatchJournal::Found again = third.findLastJournal();
        QCOMPARE(again.kind, MatchJournal::Found::Unfinished);
        QVERIFY2(third.resume(again, &problem), qPrintable(problem));
        QCOMPARE(difference(third.snapshot(), later), QString());
    }

    void finishedJournalOffersNothing()
    {
        QTemporaryDir dir;
        {
            MatchSession m;
            m.setJournalFolder(dir.path());
            play(m, QStringLiteral("aab"));
            m.finish();
            m.point(1, true); // after the end nothing more is written
        }
        QCOMPARE(MatchJournal(dir.path()).read().kind, MatchJournal::Found::Finished);
    }

    void noCommandWritesNoJournal()
    {
        QTemporaryDir dir;
        {
            MatchSession m;
            m.setJournalFolder(dir.path());
            m.setTeamNames(QStringLiteral("A"), QStringLiteral("B"));
            m.setClockText(QStringLiteral("12:00"));
            m.finish();
            QVERIFY(!QFile::exists(journalFile(dir)));
        }
        QVERIFY(QDir(dir.path()).isEmpty()); // the lock went with the session
    }

    void everyEntryIsOnDiskOnceTheWriterDrained()
    {
        QTemporaryDir dir;
        MatchSession m;
        m.setJournalFolder(dir.path());
        for (int i = 1; i <= 3; ++i) {
            m.point(3, true);
            m.flushJournal();
            // Another reader sees the entry: nothing waits in a buffer.
            const MatchJournal::Found found = MatchJournal(dir.path()).read();
            QCOMPARE(found.entries.size(), i);
        }
    }

    // A disk whose sync does not come back: commands, undo and redo still return at once, and
    // once the disk answers, every command is in the journal, in order, and replays exactly.
    void aStalledDiskHoldsUpNoCommand()
    {
        QTemporaryDir dir;
        std::counting_semaphore<1000> syncing(0);
        std::counting_semaphore<1000> release(0);
        MatchSnapshot live;
        {
            MatchSession m;
            m.setJournalFolder(dir.path());
            m.journal()->setSync([&](int fd) {
                syncing.release();
                release.acquire();
                return ::fdatasync(fd) == 0;
            });
            m.setTeamNames(QStringLiteral("HEIM"), QStringLiteral("GAST"));
            m.point(1, true);
            QVERIFY(syncing.try_acquire_for(std::chrono::seconds(10))); // the writer is stuck in the sync
            play(m, QStringLiteral("abxuuyybbbsw"));
            live = m.snapshot();
            QCOMPARE(live.state.Sets1 + live.state.Sets2, 1);
            release.release(1000); // the disk answers; the session's end writes what it holds
        }
        MatchSession resumed;
        resumed.setJournalFolder(dir.path());
        const MatchJournal::Found found = resumed.findLastJournal();
        QCOMPARE(found.entries.size(), 13);
        QString problem;
        QVERIFY2(resumed.resume(found, &problem), qPrintable(problem));
        QCOMPARE(difference(resumed.snapshot(), live), QString());
    }

    // One journal per hall folder, and never two copies on one journal.
    void eachHallHasItsJournal()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("hall1"))));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("hall2"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("hall1")), dir.filePath(QStringLiteral("link1"))));
        const QString folder1 = MatchJournal::folderForHall(data, dir.filePath(QStringLiteral("hall1")));
        const QString folder2 = MatchJournal::folderForHall(data, dir.filePath(QStringLiteral("hall2")));
        QVERIFY(folder1 != folder2);
        QCOMPARE(MatchJournal::folderForHall(data, dir.filePath(QStringLiteral("link1"))), folder1);
        QVERIFY(folder1.startsWith(data + QStringLiteral("/Hallen/")));

        // The one journal of earlier versions goes to the first hall that starts.
        QVERIFY(QDir().mkpath(data));
        writeFile(data + QStringLiteral("/Spiel.journal"), header() + entry("point", 1, 0));
        QVERIFY(MatchJournal::adoptSharedJournal(data, dir.filePath(QStringLiteral("hall1"))));
        QVERIFY(!MatchJournal::adoptSharedJournal(data, dir.filePath(QStringLiteral("hall2"))));
        QCOMPARE(MatchJournal(folder1).read().entries.size(), 1);
        QCOMPARE(MatchJournal(folder2).read().kind, MatchJournal::Found::None);

        MatchSession hall1;
        hall1.setJournalFolder(folder1);
        QVERIFY(hall1.resume(hall1.findLastJournal(), nullptr));
        play(hall1, QStringLiteral("aaaa"));
        MatchSession hall2;
        hall2.setJournalFolder(folder2);
        QCOMPARE(hall2.findLastJournal().kind, MatchJournal::Found::None);
        play(hall2, QStringLiteral("bb"));

        // A second copy on the first hall's journal: the live match is not offered, not moved
        // aside, not written to; the operator is told.
        MatchSession intruder;
        intruder.setJournalFolder(folder1);
        QSignalSpy failed(&intruder, &MatchSession::journalFailed);
        QCOMPARE(intruder.findLastJournal().kind, MatchJournal::Found::None);
        intruder.keepLastJournalAside();
        play(intruder, QStringLiteral("bbb"));
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("andere laufende Kopie")));
        hall1.flushJournal();
        hall2.flushJournal();
        const MatchJournal::Found one = MatchJournal(folder1).read();
        QCOMPARE(one.kind, MatchJournal::Found::Unfinished);
        QCOMPARE(one.entries.size(), 5);
        QCOMPARE(MatchJournal(folder2).read().entries.size(), 2);
        QVERIFY(QDir(folder1).entryList({"Spiel-*.journal"}).isEmpty());
    }

    void unwritableJournalLetsTheMatchGoOn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message"); // empty: any
        const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
        QTest::newRow("folder cannot be made") << "folder" << QString();
        QTest::newRow("disk full") << "full" << full;
        QTest::newRow("disk full at the sync") << "sync" << full;
    }
    void unwritableJournalLetsTheMatchGoOn()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("data"));
        if (how == "sync") {
            folder = dir.path(); // a good folder on a disk whose sync fails
        } else if (how == "folder") {
            writeFile(folder, "a file where the folder should be"); // (tests run as root: modes do not stop it)
        } else {
            QVERIFY(QDir().mkpath(folder));
            if (!QFile::exists(QStringLiteral("/dev/full")))
                QSKIP("no /dev/full here");
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), folder + QStringLiteral("/Spiel.journal")));
        }
        MatchSession m;
        m.setJournalFolder(folder);
        if (how == "sync") {
            m.journal()->setSync([](int) {
                errno = ENOSPC;
                return false;
            });
        }
        QSignalSpy failed(&m, &MatchSession::journalFailed);
        play(m, QStringLiteral("aabbu"));
        // Reported from the writer, once, on the session's thread.
        m.flushJournal();
        QTRY_COMPARE(failed.size(), 1);
        play(m, QStringLiteral("a"));
        m.flushJournal();
        QCoreApplication::processEvents();
        QCOMPARE(failed.size(), 1);
        const QString said = failed.first().first().toString();
        QVERIFY(!said.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(said, message);
        QCOMPARE(m.snapshot().state.Score1, 3);
        QCOMPARE(m.snapshot().state.Score2, 1);
    }

    void undoAndRedo()
    {
        MatchSession m;
        m.setTeamNames(QStringLiteral("HEIM"), QStringLiteral("GAST"));
        QVERIFY(!m.undo());
        play(m, QStringLiteral("aaaaaaaa")); // the eighth point marks the technical timeout
        m.countdownStarted(500);
        QVERIFY(m.snapshot().state.TechTimeout8Done);
        play(m, QStringLiteral("u"));
        QCOMPARE(m.snapshot().state.Score1, 7);
        QVERIFY(!m.snapshot().state.TechTimeout8Done);
        QVERIFY(m.snapshot().state.TimeoutActive); // the countdown runs on its own time
        play(m, QStringLiteral("y"));
        QCOMPARE(m.snapshot().state.Score1, 8);

        // A command that changes nothing is no step: one undo takes back the side change.
        play(m, QStringLiteral("sx--"));
        QCOMPARE(m.snapshot().name1, QStringLiteral("GAST"));
        QCOMPARE(m.snapshot().namesLine, QStringLiteral("GAST - HEIM"));
        QCOMPARE(m.snapshot().state.ServeSide, 2);
        play(m, QStringLiteral("u"));
        QCOMPARE(m.snapshot().name1, QStringLiteral("HEIM"));
        QCOMPARE(m.snapshot().state.ServeSide, 1);
        QCOMPARE(m.snapshot().state.Score1, 8);

        // A new command drops what could be redone; a confirmed reset is taken back whole.
        play(m, QStringLiteral("twbr"));
        QVERIFY(!m.canRedo());
        QCOMPARE(m.snapshot().state.Sets1, 0);
        play(m, QStringLiteral("u"));
        QCOMPARE(m.snapshot().state.Sets1, 1);
        QCOMPARE(m.snapshot().state.Score2, 1);
        QCOMPARE(m.snapshot().state.SetNumber, 1);
        while (m.undo()) {
        }
        MatchSnapshot fresh;
        fresh.name1 = QStringLiteral("HEIM");
        fresh.name2 = QStringLiteral("GAST");
        QVERIFY(m.snapshot().sameMatchAs(fresh));
    }

    void oneChangeSignalPerCommand()
    {
        MatchSession m;
        QSignalSpy changed(&m, &MatchSession::changed);
        play(m, QStringLiteral("axw"));
        QCOMPARE(changed.size(), 3);
        // Points, sides and the set won all in the last snapshot: 1:0 swapped to 0:1, then cleared.
        const MatchSnapshot last = changed.last().first().value<MatchSnapshot>();
        QCOMPARE(last.state.Sets1, 1);
        QCOMPARE(last.state.Score1 + last.state.Score2, 0);
        QVERIFY(last.sidesSwapped);
    }

    // ---- the journal's codec ----

    // Every command's name reads back as that command; a name of a later version is unknown.
    void codecNames()
    {
        using JournalCodec::Command;
        for (int c = int(Command::Point); c <= int(Command::End); ++c) {
            const QString name = JournalCodec::name(Command(c));
            QVERIFY(!name.isEmpty());
            QCOMPARE(JournalCodec::command(name), Command(c));
        }
        QCOMPARE(JournalCodec::command(QStringLiteral("toss-from-the-future")), Command::Unknown);
        QCOMPARE(JournalCodec::command(QString()), Command::Unknown);
    }

    // The lines a session writes read back and are written again byte for byte: under the
    // rules ("Eigene" with its values), with names, countdowns, undo and redo, and the end.
    void codecRoundTrip()
    {
        QTemporaryDir dir;
        {
            MatchSession m;
            m.setJournalFolder(dir.path());
            m.setRules(RuleSet::named(RuleSet::customName(), QStringLiteral("21/15/2/0/2")));
            play(m, QStringLiteral("aabNtcebuyxAw-_s"), 5);
            m.setRules(RuleSet::named(QStringLiteral("aus")));
            play(m, QStringLiteral("aBr"), 5);
            m.finish();
        }
        const MatchJournal::Found found = MatchJournal(dir.path()).read();
        QVERIFY(found.entries.size() > 15);
        const JournalCodec::Header head = JournalCodec::readHeader(found.header);
        QVERIFY(head.isJournal);
        QCOMPARE(head.version, MatchJournal::kVersion);
        QVERIFY(head.started.isValid());
        QCOMPARE(JournalCodec::headerLine(head.version, head.started, head.names[0], head.names[1], head.id), found.header);
        bool sawRules = false;
        for (const QByteArray &line : found.entries) {
            JournalCodec::Entry e;
            QString problem;
            QVERIFY2(JournalCodec::read(line, &e, &problem), qPrintable(problem));
            QVERIFY(e.command != JournalCodec::Command::Unknown);
            QVERIFY(e.command == JournalCodec::Command::End || e.time > 0);
            sawRules |= e.rules.name == RuleSet::customName() && e.rules.setPoints == 21;
            QCOMPARE(JournalCodec::line(e), line);
        }
        QVERIFY(sawRules);
    }

    // A line whose match cannot be true is refused with the reason.
    void codecRefusesImpossibleValues()
    {
        MatchSnapshot s;
        s.state.Sets1 = 2;
        JournalCodec::Entry e;
        e.command = JournalCodec::Command::Serve;
        e.after = s;
        QByteArray good = JournalCodec::line(e);
        JournalCodec::Entry read;
        QVERIFY(JournalCodec::read(good, &read));
        QCOMPARE(read.after.state.Sets1, 2);
        QString problem;
        QVERIFY(!JournalCodec::read(QByteArray(good).replace("\"sets\":[2,0]", "\"sets\":[4,0]"), &read, &problem));
        QVERIFY2(problem.contains(QStringLiteral("Gewinnsätze")), qPrintable(problem));
        QVERIFY(!JournalCodec::read("{\"c\":\"serve\"", &read, &problem));
        // The end entry holds no match and reads all the same.
        QVERIFY(JournalCodec::read(MatchJournal::endEntry(), &read));
        QCOMPARE(read.command, JournalCodec::Command::End);
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "test_journal.moc"
