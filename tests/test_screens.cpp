// The scoreboard on the platform's real monitors: the offscreen platform given a screens file
// with two monitors, then one.
#include "operate/MatchDesk.h"
#include "operate/AppSettings.h"
#include "app/TFormCtrl.h"
#include "dialogs/TCfgDialog.h"
#include "display/TFormTablo.h"
#include "platform/Monitors.h"
#include "support/ConsoleWindows.h"
#include "support/FakeServices.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

class TestScreens : public QObject
{
    Q_OBJECT
public:
    explicit TestScreens(int expectedScreens)
        : m_expected(expectedScreens)
    {
    }

private slots:
    // The stored monitor is the last of three, the second of two, or gone with one.
    void boardCoversTheStoredMonitorOrTheFirst()
    {
        QCOMPARE(QGuiApplication::screens().size(), m_expected);
        const int stored = m_expected == 3 ? 2 : 1;
        const int used = m_expected == 1 ? 0 : stored;
        ScreenMonitors monitors;
        TestServices t;
        t.settings.keyExists = true;
        t.settings.values = {{QStringLiteral("Monitor"), stored}};
        Services services = t.services();
        services.monitors = &monitors;
        {
            MatchDesk desk(services);
            FeedParts feed;
            TFormCtrl console(services, &desk.controller, &feed.hub, &feed.server);
            TFormTablo board;
            console.setScoreboard(&board);
            board.show();
            const QRect expected = QGuiApplication::screens().at(used)->geometry();
            QCOMPARE(board.geometry(), expected);
            QCOMPARE(board.screen(), QGuiApplication::screens().at(used));
            QCOMPARE(console.Settings.Monitor, used);
        }
        QCOMPARE(t.settings.values.value(QStringLiteral("Monitor")).toInt(), used);
    }

    // The settings dialog lists the monitors by the names the platform gives them and their
    // sizes, in the platform's order, and selects the stored one by its position.
    void settingsDialogNamesTheMonitors()
    {
        ScreenMonitors monitors;
        TestServices t;
        Services services = t.services();
        services.monitors = &monitors;
        AppSettings settings;
        settings.Monitor = m_expected - 1;
        TFormTablo board;
        TCfgDialog dialog(services);
        dialog.setScoreboard(&board);
        dialog.setLiveSettings(&settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList entries;
        for (int i = 0; i < dialog.cbMonitor->count(); ++i)
            entries << dialog.cbMonitor->itemText(i);
        const QStringList all{QStringLiteral("0: A \u2013 1280 \u00d7 1024"),
                              QStringLiteral("1: B \u2013 1920 \u00d7 1080"),
                              QStringLiteral("2: C \u2013 1024 \u00d7 768")};
        if (m_expected == 1) {
            QCOMPARE(entries, QStringList{QStringLiteral("Default")});
            QCOMPARE(dialog.cbMonitor->currentIndex(), 0);
        } else {
            QCOMPARE(entries, all.mid(0, m_expected));
            QCOMPARE(dialog.cbMonitor->currentIndex(), m_expected - 1);
        }
    }

private:
    int m_expected;
};

// Runs the test once per screens file, each in a process of its own (a platform is chosen
// once per process): `test_screens` starts itself with the number of screens to give.
int main(int argc, char **argv)
{
    const QByteArray count = qgetenv("BRANTELO_SCREENS");
    if (count.isEmpty()) {
        int failures = 0;
        for (const char *n : {"3", "2", "1"}) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("BRANTELO_SCREENS"), QLatin1String(n));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QString::fromLocal8Bit(argv[0]), {});
            child.waitForFinished(60000);
            failures += child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
        }
        return failures;
    }
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    const QByteArray first = "{\"name\":\"A\",\"x\":0,\"y\":0,\"width\":1280,\"height\":1024,\"logicalDpi\":96,\"logicalDpiBase\":96,\"dpr\":1}";
    const QByteArray third = "{\"name\":\"C\",\"x\":-1024,\"y\":0,\"width\":1024,\"height\":768,\"logicalDpi\":96,\"logicalDpiBase\":96,\"dpr\":1}";
    const QByteArray second = "{\"name\":\"B\",\"x\":1280,\"y\":0,\"width\":1920,\"height\":1080,\"logicalDpi\":96,\"logicalDpiBase\":96,\"dpr\":1}";
    QByteArray screens = first;
    if (count.toInt() >= 2)
        screens += "," + second;
    if (count.toInt() >= 3)
        screens += "," + third;
    file.write("{\"screens\":[" + screens + "]}");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestScreens test(count.toInt());
    return QTest::qExec(&test, argc, argv);
}

#include "test_screens.moc"
