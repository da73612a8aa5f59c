/*
 * Runs the built program as a child process and judges it from outside: by its process state, its
 * error output and the settings file it leaves behind. The environment is prepared first, so that
 * the child draws offscreen and keeps its files in a temporary folder. The child is then watched
 * for a moment, asked to end, and killed only if it does not react. The settings are read last,
 * because they are written on the way out, and each name in them is checked for its JSON type.
 */
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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
        // Both folders are declared before the process object and so are destroyed after it: if a
        // check fails early, QProcess ends the child before its folders are removed.
        QTemporaryDir work;
        QTemporaryDir config;
        QVERIFY(work.isValid() && config.isValid());

        QProcess program;
        // Starts from the inherited environment, so the child still finds its libraries; insert()
        // replaces a value that is already there.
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
        // waitForFinished() also returns false for a process that is already over, so only the
        // state proves that it still runs.
        QCOMPARE(program.state(), QProcess::Running);

        program.terminate();
        if (!program.waitForFinished(5000)) {
            // The kill only keeps a hanging child from outliving the test. It does not rescue the
            // result, as a killed process fails the NormalExit check below.
            program.kill();
            program.waitForFinished(5000);
        }
        QCOMPARE(program.state(), QProcess::NotRunning);
        QVERIFY2(!program.readAllStandardError().contains("ASSERT"), "no assertion on the way");

        // A clean end leaves every setting of both windows in the per-user file, numbers as
        // JSON numbers and texts as JSON strings.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QFile file(config.filePath(QStringLiteral("Quorvane/Brantelo.json")));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // Text that does not parse gives an empty object, so the loops below then fail at the
        // first name.
        const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object();
        const QStringList texts{QStringLiteral("Comanda1"), QStringLiteral("Comanda2"), QStringLiteral("TitelType1"),
                                QStringLiteral("TitelType2"), QStringLiteral("SoundFileT"), QStringLiteral("CNames"),
                                QStringLiteral("Title"), QStringLiteral("FN1"), QStringLiteral("FN2"),
                                QStringLiteral("FN3"), QStringLiteral("FN4"), QStringLiteral("FN5"),
                                QStringLiteral("FN6"), QStringLiteral("Rules"), QStringLiteral("RulesCustom"),
                                QStringLiteral("RemoteKey"), QStringLiteral("RemoteDevices"), QStringLiteral("ReportCompetition"),
                                QStringLiteral("ReportMatchNumber"), QStringLiteral("ReportVenue"),
                                QStringLiteral("ReportScheduled"), QStringLiteral("ReportReferee1"),
                                QStringLiteral("ReportReferee2"), QStringLiteral("ReportScorer"),
                                QStringLiteral("MqttHost"), QStringLiteral("MqttUser"),
                                QStringLiteral("MqttPassword"), QStringLiteral("Tournament"), QStringLiteral("Court")};
        QStringList numbers{QStringLiteral("Monitor"), QStringLiteral("TitelType"), QStringLiteral("L"),
                            QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("H"), QStringLiteral("Speed"),
                            QStringLiteral("TimeBlinkT"), QStringLiteral("TimeBlinkL"), QStringLiteral("TimeOut"),
                            QStringLiteral("Clock"), QStringLiteral("Hpole"), QStringLiteral("MaxSet"),
                            QStringLiteral("FeedOn"), QStringLiteral("FeedPort"), QStringLiteral("FeedLan"),
                            QStringLiteral("RemoteOn"), QStringLiteral("RulesBoard"), QStringLiteral("MqttOn"),
                            QStringLiteral("MqttPort"), QStringLiteral("MqttTls")};
        // Adds C0 to C5, FC1 to FC6 and FS1 to FS6: 18 names on top of the 21 above, 39 numbers in
        // all.
        for (int i = 0; i < 6; ++i)
            numbers << QStringLiteral("C%1").arg(i) << QStringLiteral("FC%1").arg(i + 1) << QStringLiteral("FS%1").arg(i + 1);
        for (const QString &name : texts)
            QVERIFY2(values.value(name).isString(), qPrintable(name));
        for (const QString &name : numbers)
            QVERIFY2(values.value(name).isDouble(), qPrintable(name));
        // 29 texts and 39 numbers make 68. A setting that is in the file but in neither list fails
        // here, so a new setting must be added to the list of its type.
        QCOMPARE(values.size(), texts.size() + numbers.size());
        QCOMPARE(values.value(QStringLiteral("Comanda1")).toString(), QStringLiteral("HEIM"));
        QCOMPARE(values.value(QStringLiteral("W")).toInt(), 816);
        // Off by default, no key ever, and no device before one is paired.
        QCOMPARE(values.value(QStringLiteral("RemoteOn")).toInt(), 0);
        QCOMPARE(values.value(QStringLiteral("RemoteKey")).toString(), QString());
        QCOMPARE(values.value(QStringLiteral("RemoteDevices")).toString(), QStringLiteral("[]"));
        // The settings file is its owner's alone.
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
};

// The windows live in the child process, so the test itself needs no GUI application.
QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
