/*
 * Checks how the program finds and enters its hall folder. hallFolderRequested looks for the
 * switch among the arguments, hallFolderPath joins the home and a name, and enterHallFolder makes
 * the folder and moves into it, giving back an empty string on success or a message on failure.
 * These are called in the test's own process, so init and cleanup put its working directory back
 * around each test. The last test starts the built program instead and watches from outside where
 * it ends up.
 */
#include "app/HallFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Started from the desktop entry, the program works in ~/Brantelo; started from a terminal,
// in the folder it was started in.
class TestHallFolder : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_before = QDir::currentPath(); }
    // Runs even when a check has ended a test early, so no test starts in a folder the one before
    // it left behind.
    void cleanup() { QDir::setCurrent(m_before); }

    void onlyTheSwitchAsksForIt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("requested");
        QTest::newRow("no arguments") << QStringList{"Brantelo"} << false;
        QTest::newRow("switch") << QStringList{"Brantelo", "--hall-folder"} << true;
        QTest::newRow("switch among others") << QStringList{"Brantelo", "-x", "--hall-folder"} << true;
        // Argument 0 is the program's own name, so only what follows it can be the switch.
        QTest::newRow("program named like the switch") << QStringList{"--hall-folder"} << false;
        QTest::newRow("a longer word is not the switch") << QStringList{"Brantelo", "--hall-folder=x"} << false;
    }
    void onlyTheSwitchAsksForIt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, requested);
        QCOMPARE(hallFolderRequested(arguments), requested);
    }

    void folderIsMadeOnceAndBecomesTheWorkingDirectory()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString hall = hallFolderPath(home.path(), QStringLiteral("Brantelo"));
        QCOMPARE(hall, QDir::cleanPath(home.path() + QStringLiteral("/Brantelo")));

        QCOMPARE(enterHallFolder(hall), QString());
        // The system reports the working directory with symbolic links resolved, so the expected
        // path is resolved too; the temporary folder may lie behind a link.
        QCOMPARE(QDir::currentPath(), QDir(hall).canonicalPath());

        // A later start keeps what the hall keeps there.
        QFile lines(hall + QStringLiteral("/Werbung.txt"));
        QVERIFY(lines.open(QIODevice::WriteOnly));
        lines.write("Willkommen\r\n");
        lines.close();
        // Step out again, so that the second call has to change the directory itself.
        QDir::setCurrent(m_before);
        QCOMPARE(enterHallFolder(hall), QString());
        QCOMPARE(QDir::currentPath(), QDir(hall).canonicalPath());
        // The relative name is looked up in the new working directory, so this shows both that the
        // file survived and that the move took place.
        QVERIFY(QFile::exists(QStringLiteral("Werbung.txt")));
    }

    void aFileInTheWayLeavesTheWorkingDirectoryAndSaysWhy()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString hall = hallFolderPath(home.path(), QStringLiteral("Brantelo"));
        QFile blocker(hall);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const QString message = enterHallFolder(hall);
        QVERIFY2(message.contains(QDir::toNativeSeparators(hall)), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(m_before)), qPrintable(message));
        QCOMPARE(QDir::currentPath(), m_before);
    }

    // The real program with the switch makes the folder in the home it is given and leaves
    // the folder it was started in alone.
    void programWithTheSwitchWorksInTheHallFolder()
    {
        const QString exe = qEnvironmentVariable("BRANTELO_EXE");
        QVERIFY2(!exe.isEmpty() && QFile::exists(exe), "BRANTELO_EXE must name the built program");
        QTemporaryDir home;
        QTemporaryDir started;
        QVERIFY(home.isValid() && started.isValid());

        // Declared after the two folders and so destroyed before them: when a check below returns
        // early, QProcess kills the program before its folders are removed.
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(started.path());
        program.start(exe, {QString::fromLatin1(kHallFolderSwitch)});
        QVERIFY2(program.waitForStarted(5000), qPrintable(program.errorString()));

        const QString hall = home.path() + QStringLiteral("/Brantelo");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(hall).isDir(), 10000);
        // The process's working directory, where the system shows it.
        if (QFileInfo::exists(QStringLiteral("/proc/self/cwd"))) {
            // Making the folder comes before moving into it, so the folder's existence is not
            // enough and this has to poll as well.
            QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(program.processId())).canonicalFilePath(),
                                      QDir(hall).canonicalPath(), 10000);
        }
        QVERIFY(QDir(started.path()).isEmpty());

        program.terminate();
        if (!program.waitForFinished(5000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

private:
    QString m_before;
};

QTEST_GUILESS_MAIN(TestHallFolder)
#include "test_hall_folder.moc"
