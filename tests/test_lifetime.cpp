// How the program comes to an end and who may start it: a clean end on signals and at the
// end of the session, a failed save answered while the console still shows, one copy per
// start folder, and the folder sync behind every atomic save.
#include "app/BranteloApplication.h"
#include "dialogs/TCfgDialog.h"
#include "app/EndSignals.h"
#include "app/SingleInstance.h"
#include "app/TFormCtrl.h"
#include "platform/FolderSync.h"
#include "media/MediaController.h"
#include "support/FakeServices.h"
#include "support/TestFiles.h"
#include "ticker/TickerController.h"
#include "toolkit/OvalButton.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A pid that belonged to a process which has ended.
qint64 deadPid()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    if (!p.waitForStarted(5000))
        return -1;
    const qint64 pid = p.processId();
    p.waitForFinished(5000);
    return pid;
}

} // namespace

class TestLifetime : public QObject
{
    Q_OBJECT
private slots:
    void endSavesWhatWasAddedAndEndsWithZero_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("SIGTERM") << "SIGTERM";
        QTest::newRow("SIGHUP") << "SIGHUP";
        QTest::newRow("SIGINT") << "SIGINT";
        QTest::newRow("end of the session") << "session";
        QTest::newRow("Game Over? OK") << "close";
    }
    void endSavesWhatWasAddedAndEndsWithZero()
    {
        QFETCH(QString, how);
        TestServices t;
        t.prompts.confirmAnswers = {true};
        EndSignals signals_;
        QVERIFY(signals_.install());
        QStringList order;
        int code = -1;
        {
            BranteloApplication app(t.services());
            connect(&signals_, &EndSignals::endRequested,
                    [&app](int number) { app.endUnwatched(EndSignals::signalName(number)); });
            app.start();
            connect(app.scoreboard(), &QObject::destroyed, [&] { order << QStringLiteral("scoreboard"); });
            connect(app.console(), &TFormCtrl::consoleSettingsWritten, [&] { order << QStringLiteral("settings"); });
            QTimer::singleShot(0, [&] {
                app.console()->Edit1->setText(QStringLiteral("Neu seit dem Start"));
                app.console()->obADDstr->click();
                if (how == QLatin1String("SIGTERM"))
                    ::raise(SIGTERM);
                else if (how == QLatin1String("SIGHUP"))
                    ::raise(SIGHUP);
                else if (how == QLatin1String("SIGINT"))
                    ::raise(SIGINT);
                else if (how == QLatin1String("session"))
                    app.endUnwatched(QStringLiteral("Ende der Sitzung")); // what commitDataRequest runs
                else
                    app.console()->close();
            });
            QTimer guard;
            guard.setSingleShot(true);
            connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
            guard.start(5000);
            code = app.exec();
            QVERIFY(!app.scoreboard()); // gone before the loop ended
            QCOMPARE(readAll(t.startDir + QStringLiteral("/Werbung.txt")), QByteArray("Neu seit dem Start\r\n"));
        }
        QCOMPARE(code, 0);
        QCOMPARE(order, (QStringList{"scoreboard", "settings"}));
        // Only the operator's own close asks.
        QCOMPARE(t.prompts.questions.size(), how == QLatin1String("close") ? 1 : 0);
    }

    void failedSaveIsAnsweredWhileTheConsoleShows()
    {
        TestServices t;
        QVERIFY(QDir().mkdir(t.startDir + QStringLiteral("/Werbung.txt"))); // cannot be written
        t.prompts.saveFailureAnswers = {Prompts::SaveFailure::Retry, Prompts::SaveFailure::Discard};
        bool consoleShown = true;
        bool settingsWritten = false;
        int code = -1;
        {
            BranteloApplication app(t.services());
            app.start();
            connect(app.console(), &TFormCtrl::consoleSettingsWritten, [&] { settingsWritten = true; });
            t.prompts.onSaveFailed = [&] { consoleShown = consoleShown && app.console()->isVisible(); };
            QTimer::singleShot(20, [&] { // the loop has shown the console by then
                app.end();
                app.end(); // a second end signal while the first is handled: asked once
            });
            code = app.exec();
        }
        QCOMPARE(code, 0);
        QCOMPARE(t.prompts.saveFailures.size(), 2); // tried again, then ended without saving
        QVERIFY(consoleShown);
        QVERIFY(!settingsWritten); // settings only after a saved list
    }

    // An end that no one watches opens no box: what could not be saved is reported in the
    // report file (and on the error stream), and the program ends.
    void unwatchedEndReportsInsteadOfAsking_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("SIGTERM") << "SIGTERM";
        QTest::newRow("SIGHUP") << "SIGHUP";
        QTest::newRow("end of the session") << "session";
    }
    void unwatchedEndReportsInsteadOfAsking()
    {
        QFETCH(QString, how);
        TestServices t;
        QVERIFY(QDir().mkdir(t.startDir + QStringLiteral("/Werbung.txt"))); // cannot be written
        t.settings.saveError = QStringLiteral("Kein Platz mehr auf dem Gerät");
        const QString reportFile = t.dataDir + QStringLiteral("/Brantelo-Fehler.txt");
        EndSignals signals_;
        QVERIFY(signals_.install());
        int code = -1;
        {
            BranteloApplication app(t.services());
            app.setEndReportFile(reportFile);
            connect(&signals_, &EndSignals::endRequested,
                    [&app](int number) { app.endUnwatched(EndSignals::signalName(number)); });
            app.start();
            QTimer::singleShot(0, [&] {
                if (how == QLatin1String("SIGTERM"))
                    ::raise(SIGTERM);
                else if (how == QLatin1String("SIGHUP"))
                    ::raise(SIGHUP);
                else
                    app.endUnwatched(QStringLiteral("Ende der Sitzung"));
            });
            QTimer guard;
            guard.setSingleShot(true);
            connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
            guard.start(5000);
            code = app.exec();
        }
        QCOMPARE(code, 0);
        QVERIFY(t.prompts.saveFailures.isEmpty());
        QVERIFY(t.prompts.errorBoxes.isEmpty());
        const QString report = QString::fromUtf8(readAll(reportFile));
        const QString why = how == QLatin1String("session") ? QStringLiteral("Ende der Sitzung") : how;
        QVERIFY2(report.contains(QStringLiteral("(") + why + QStringLiteral("): ")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Werbung.txt")), qPrintable(report)); // the list's failure
        QVERIFY2(report.contains(QStringLiteral("Kein Platz mehr auf dem Gerät")), qPrintable(report)); // the scoreboard's settings
    }

    // An end signal while the operator's save-failure box waits: the box gets no further
    // answer, the failure goes to the report, and the program ends.
    void endSignalCutsShortAWatchedEnd()
    {
        TestServices t;
        QVERIFY(QDir().mkdir(t.startDir + QStringLiteral("/Werbung.txt"))); // cannot be written
        t.prompts.saveFailureAnswers = {Prompts::SaveFailure::Retry, Prompts::SaveFailure::Retry,
                                        Prompts::SaveFailure::Retry};
        const QString reportFile = t.dataDir + QStringLiteral("/Brantelo-Fehler.txt");
        int code = -1;
        {
            BranteloApplication app(t.services());
            app.setEndReportFile(reportFile);
            app.start();
            t.prompts.onSaveFailed = [&] { app.endUnwatched(QStringLiteral("SIGTERM")); };
            QTimer::singleShot(0, [&] { app.end(); });
            code = app.exec();
        }
        QCOMPARE(code, 0);
        QCOMPARE(t.prompts.saveFailures.size(), 1);
        QVERIFY(readAll(reportFile).contains("(SIGTERM): "));
    }

    // The settings dialog's OK stores what it changed at once.
    void settingsDialogOkIsStored()
    {
        TestServices t;
        BranteloApplication app(t.services());
        app.start();
        QTimer::singleShot(0, app.cfgDialog(), [&] {
            app.cfgDialog()->eTitle->setText(QStringLiteral("Pokalfinale"));
            app.cfgDialog()->OKBtn->click();
        });
        app.console()->CFG1Click();
        QTRY_COMPARE(t.settings.saves, 1);
        QCOMPARE(t.settings.values.value(QStringLiteral("TitelType1")), QVariant(QStringLiteral("Pokalfinale")));
        QCOMPARE(t.settings.values.value(QStringLiteral("Title")), QVariant(QStringLiteral("Pokalfinale")));
    }

    // While the save-failure box is open the scoreboard is gone: a team logo that finishes
    // loading then, or a clip that fails then, must not reach its elements.
    void lateMediaNewsAfterTheScoreboardIsGone()
    {
        TestServices t;
        QVERIFY(QDir().mkdir(t.startDir + QStringLiteral("/Werbung.txt"))); // cannot be written
        QVERIFY(QDir().mkpath(t.startDir + QStringLiteral("/Teams/Adler")));
        QImage logo(40, 40, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(writeBytes(t.startDir + QStringLiteral("/Teams/Adler/Adler.bmp"), encoded(logo, "bmp")));
        t.prompts.fileNames = {t.startDir + QStringLiteral("/clip.webm")};
        int code = -1;
        bool boardGone = false;
        {
            BranteloApplication app(t.services());
            app.start();
            t.prompts.onSaveFailed = [&] {
                boardGone = !app.scoreboard();
                app.console()->media()->finishTeamLoads(); // the logo lands now
                emit t.video.failed(QStringLiteral("Der Datenstrom endete.")); // the clip fails now
            };
            QTimer::singleShot(20, [&] {
                app.console()->bAviOpen->click();
                app.console()->bAviPlay->click();
                app.console()->LoadTeamFolder(1, QStringLiteral("Adler")); // still loading at the end
                app.end();
            });
            code = app.exec();
        }
        QCOMPARE(code, 0);
        QVERIFY(boardGone);
        QCOMPARE(t.prompts.saveFailures.size(), 1);
        QVERIFY(t.prompts.errors().contains(QStringLiteral("Der Datenstrom endete.")));
    }

    void oneCopyPerFolder()
    {
        QTemporaryDir folder;
        QTemporaryDir other;
        SingleInstance first(folder.path(), QStringLiteral("Brantelo"));
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        QVERIFY(QFile::exists(first.lockFilePath()));
        QSignalSpy asked(&first, &SingleInstance::activationRequested);

        SingleInstance second(folder.path(), QStringLiteral("Brantelo"));
        QCOMPARE(second.claim(), SingleInstance::Claim::Another);
        QTRY_COMPARE(asked.count(), 1);

        // Another folder runs its own copy; its socket has a name of its own.
        SingleInstance elsewhere(other.path(), QStringLiteral("Brantelo"));
        QCOMPARE(elsewhere.claim(), SingleInstance::Claim::First);
        QVERIFY(elsewhere.serverName() != first.serverName());
        QCOMPARE(asked.count(), 1);
    }

    void staleLockOfAKilledCopyIsTakenOver()
    {
        QTemporaryDir folder;
        SingleInstance probe(folder.path(), QStringLiteral("Brantelo"));
        const qint64 pid = deadPid();
        QVERIFY(pid > 0);
        {
            QFile lock(probe.lockFilePath());
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(pid) + "\nBrantelo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        QCOMPARE(probe.claim(), SingleInstance::Claim::First);
    }

    void folderSync()
    {
        QTemporaryDir folder;
        QVERIFY(syncParentFolder(folder.filePath(QStringLiteral("Werbung.txt"))));
        errno = 0;
        QVERIFY(!syncParentFolder(folder.filePath(QStringLiteral("weg/Werbung.txt"))));
        QCOMPARE(errno, ENOENT);
    }
};

QTEST_MAIN(TestLifetime)
#include "test_lifetime.moc"
