#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The real program, started headless in a folder of its own: it must come up, stay up and
// end when asked.
class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void startsStaysUpAndEnds()
    {
        const QString exe = qEnvironmentVariable("BRANTELO_EXE");
        QVERIFY2(!exe.isEmpty() && QFile::exists(exe), "BRANTELO_EXE must name the built program");
        QTemporaryDir work;
        QTemporaryDir config;
        QVERIFY(work.isValid() && config.isValid());

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Settings written at the end must not land in the user's own configuration.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("HOME"), config.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), config.path()); // the match journal too
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(work.path());
        program.start(exe, {});
        QVERIFY2(program.waitForStarted(5000), qPrintable(program.errorString()));

        // Up for about a second: it neither crashes nor ends by itself.
        QVERIFY(!program.waitForFinished(1200));
        QCOMPARE(program.state(), QProcess::Running);

        program.terminate();
        if (!program.waitForFinished(5000)) {
            program.kill();
            program.waitForFinished(5000);
        }
        QCOMPARE(program.state(), QProcess::NotRunning);
        QVERIFY2(!program.readAllStandardError().contains("ASSERT"), "no assertion on the way");
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
