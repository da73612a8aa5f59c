// A long match killed with SIGKILL comes back whole: a child process (this executable again)
// writes 20,000 commands through the session's journal writer, says where it stands and is
// killed; the next session restores the journal, whatever its length, and goes on.
#include "match/MatchJournal.h"
#include "match/MatchSession.h"
#include "support/MatchScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kCommands = 20000;
const char kChildFolder[] = "BRANTELO_JOURNAL_CHILD";

// Points, points taken back, serve, side change, undo and redo, countdowns: never a set or a
// reset, so the match grows as a long evening's would.
QString longScript()
{
    QRandomGenerator random(34);
    const QString letters = QStringLiteral("aabb-_sxuyyce");
    QString script;
    for (int i = 0; i < kCommands; ++i)
        script.append(letters.at(int(random.bounded(letters.size()))));
    return script;
}

QByteArray encoded(const MatchSnapshot &s)
{
    return QJsonDocument(MatchSession::encode(s)).toJson(QJsonDocument::Compact);
}

// The child: plays the script, waits until the journal is on the disk, prints the match, and
// waits to be killed.
int writeAndWait(const QString &folder)
{
    MatchSession m;
    m.setJournalFolder(folder);
    m.setTeamNames(QStringLiteral("HEIM"), QStringLiteral("GAST"));
    play(m, longScript());
    m.flushJournal();
    std::printf("%s\n", encoded(m.snapshot()).constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

class TestJournalKill : public QObject
{
    Q_OBJECT
private slots:
    void longJournalComesBackAfterSigkill()
    {
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildFolder), dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(120000), "the child wrote no match");
        while (!child.canReadLine())
            QVERIFY(child.waitForReadyRead(10000));
        const QByteArray live = child.readLine().trimmed();
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const qint64 size = QFileInfo(dir.filePath(QStringLiteral("Spiel.journal"))).size();
        QVERIFY2(size > MatchJournal::kMaxSize, qPrintable(QStringLiteral("%1 bytes").arg(size)));

        QElapsedTimer took;
        took.start();
        QByteArray later;
        QByteArray undone;
        QString problem;
        {
            MatchSession resumed;
            resumed.setJournalFolder(dir.path());
            const MatchJournal::Found found = resumed.findLastJournal();
            QCOMPARE(found.kind, MatchJournal::Found::Unfinished);
            // Read from its last snapshot on: what is read stays small.
            QVERIFY(found.entries.size() <= MatchJournal::kSnapshotEvery + 1);
            QVERIFY2(resumed.resume(found, &problem), qPrintable(problem));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            qInfo("%lld bytes, %d commands: found and restored in %lld ms", size, kCommands, qint64(took.elapsed()));
            QCOMPARE(encoded(resumed.snapshot()), live);

            // The match goes on and comes back again with its steps to take back.
            play(resumed, QStringLiteral("ab"));
            later = encoded(resumed.snapshot());
            QVERIFY(resumed.undo());
            undone = encoded(resumed.snapshot());
            QVERIFY(resumed.redo());
        } // the next session may take the journal once this one has let it go
        MatchSession third;
        third.setJournalFolder(dir.path());
        const MatchJournal::Found again = third.findLastJournal();
        QCOMPARE(again.kind, MatchJournal::Found::Unfinished);
        QVERIFY2(third.resume(again, &problem), qPrintable(problem));
        QCOMPARE(encoded(third.snapshot()), later);
        QVERIFY(third.undo());
        QCOMPARE(encoded(third.snapshot()), undone);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (!folder.isEmpty())
        return writeAndWait(folder);
    TestJournalKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_journal_kill.moc"
