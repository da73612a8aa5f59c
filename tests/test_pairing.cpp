// Pairing a phone or tablet: the QR code, the pairing window and the console's command.
#include "app/RemoteKey.h"
#include "dialogs/TFormPair.h"
#include "feed/FeedServer.h"
#include "feed/RemoteDevices.h"
#include "platform/QrCode.h"
#include "support/ConsoleWindows.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWebSocket>
#include <QtTest>

namespace {

bool dark(const QImage &image, int moduleSize, int x, int y)
{
    // The module's centre pixel.
    return image.pixel(x * moduleSize + moduleSize / 2, y * moduleSize + moduleSize / 2) == qRgb(0, 0, 0);
}

// A finder pattern with its top-left module at (x, y) (in modules, the quiet zone counted):
// a dark 7x7 ring, a light ring inside it, a dark 3x3 centre, and the light separator
// around it inside the symbol.
bool finderAt(const QImage &image, int moduleSize, int x, int y)
{
    for (int dy = 0; dy < 7; ++dy) {
        for (int dx = 0; dx < 7; ++dx) {
            const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
            if (dark(image, moduleSize, x + dx, y + dy) != (ring != 2))
                return false;
        }
    }
    return true;
}

QUrl pageFor(const QString &host)
{
    QUrl url(QStringLiteral("http://h:8765/remote#k=00112233445566778899aabbccddeeff"));
    url.setHost(host);
    return url;
}

QImage shownCode(const TFormPair &window)
{
    return window.ImageQr->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

const QString kKey = QStringLiteral("00112233445566778899aabbccddeeff");

// The console with the remote's values stored; port 0: any free port.
std::function<void(TestServices &)> remoteStored(int on, const QString &key = kKey)
{
    return [on, key](TestServices &t) {
        t.settings.keyExists = true;
        t.settings.values = {{QStringLiteral("FeedOn"), 0},   {QStringLiteral("FeedPort"), 0},
                             {QStringLiteral("FeedLan"), 0},  {QStringLiteral("RemoteOn"), on},
                             {QStringLiteral("RemoteKey"), key}};
    };
}

} // namespace

class TestPairing : public QObject
{
    Q_OBJECT
private slots:
    // Size per version (17 + 4 * version modules, plus the quiet zone) at level M in byte
    // mode: version 1 holds 14 bytes, version 5 holds 84, version 6 holds 106, version 40
    // holds 2331.
    void qrCodeSizeFollowsTheVersion_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("moduleSize");
        QTest::addColumn<int>("modules"); // 0: no code
        QTest::newRow("one byte, version 1") << 1 << 1 << 21;
        QTest::newRow("14 bytes, version 1 full") << 14 << 3 << 21;
        QTest::newRow("15 bytes, version 2") << 15 << 2 << 25;
        QTest::newRow("remote address, version 5") << 78 << 4 << 37;
        QTest::newRow("85 bytes, version 6") << 85 << 1 << 41;
        QTest::newRow("2331 bytes, version 40") << 2331 << 1 << 177;
        QTest::newRow("2332 bytes fit no version") << 2332 << 1 << 0;
        QTest::newRow("empty") << 0 << 1 << 0;
    }
    void qrCodeSizeFollowsTheVersion()
    {
        QFETCH(int, bytes);
        QFETCH(int, moduleSize);
        QFETCH(int, modules);
        // Bytes outside ASCII and a NUL keep byte mode and the whole length.
        QByteArray text(bytes, 'a');
        if (bytes > 2) {
            text[1] = '\0';
            text[2] = char(0xE4);
        }
        const QImage image = qrCode(text, moduleSize);
        if (modules == 0) {
            QVERIFY(image.isNull());
            return;
        }
        QCOMPARE(image.size(), QSize(modules + 8, modules + 8) * moduleSize);
    }

    // Finder patterns in three corners, none in the fourth, the quiet zone white, the
    // timing patterns alternating between the finders.
    void qrCodeHasTheSymbolsStructure_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("moduleSize");
        QTest::newRow("short, one pixel a module") << QByteArray("HELLO") << 1;
        QTest::newRow("remote address, five pixels a module")
            << QByteArray("http://192.168.178.20:8765/remote#k=00112233445566778899aabbccddeeff") << 5;
    }
    void qrCodeHasTheSymbolsStructure()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, moduleSize);
        const QImage image = qrCode(text, moduleSize);
        QVERIFY(!image.isNull());
        const int side = image.width() / moduleSize;
        const int width = side - 8;
        QVERIFY(finderAt(image, moduleSize, 4, 4));
        QVERIFY(finderAt(image, moduleSize, 4 + width - 7, 4));
        QVERIFY(finderAt(image, moduleSize, 4, 4 + width - 7));
        QVERIFY(!finderAt(image, moduleSize, 4 + width - 7, 4 + width - 7));
        for (int i = 8; i < width - 8; ++i) {
            QCOMPARE(dark(image, moduleSize, 4 + i, 4 + 6), i % 2 == 0);
            QCOMPARE(dark(image, moduleSize, 4 + 6, 4 + i), i % 2 == 0);
        }
        // Every pixel of the quiet zone is white, and only black and white are used.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                const bool quiet = x < 4 * moduleSize || y < 4 * moduleSize || x >= (side - 4) * moduleSize
                                   || y >= (side - 4) * moduleSize;
                if (quiet)
                    QVERIFY2(pixel == qRgb(255, 255, 255), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                else
                    QVERIFY(pixel == qRgb(255, 255, 255) || pixel == qRgb(0, 0, 0));
            }
        }
    }

    // ---- the pairing window ----

    // What the window shows in each state; a code only right after a device was paired, and
    // only where a phone can use it.
    void windowStates_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QStringList>("hosts");
        QTest::addColumn<QString>("newDevice");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("code");
        QTest::addColumn<bool>("list");
        const QStringList one{QStringLiteral("192.168.1.20")};
        const QStringList two{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5")};
        const QString bench = QStringLiteral("Bank Gast");
        QTest::newRow("off") << false << QString() << one << QString() << "Die Fernbedienung ist aus" << false << false;
        QTest::newRow("on, no device being paired") << true << QString() << one << QString() << "eigenen Schlüssel" << false << false;
        QTest::newRow("on, one address") << true << QString() << one << bench << "eigenen Schlüssel" << true << false;
        QTest::newRow("on, two addresses") << true << QString() << two << bench << "eigenen Schlüssel" << true << true;
        QTest::newRow("no LAN address") << true << QString() << QStringList() << bench << "keine Adresse im Netzwerk" << false << false;
        QTest::newRow("server refused its port") << true << QStringLiteral("Port 80 nicht verfügbar (x)") << one << bench
                                                 << "Port 80 nicht verfügbar" << false << false;
    }
    void windowStates()
    {
        QFETCH(bool, on);
        QFETCH(QString, problem);
        QFETCH(QStringList, hosts);
        QFETCH(QString, newDevice);
        QFETCH(QString, says);
        QFETCH(bool, code);
        QFETCH(bool, list);
        TFormPair window;
        window.showState(on, problem, hosts, {}, newDevice, pageFor);
        QVERIFY2(window.LabelState->text().contains(says), qPrintable(window.LabelState->text()));
        QCOMPARE(window.ImageQr->isVisibleTo(&window), code);
        QCOMPARE(!window.ImageQr->pixmap().isNull(), code);
        QCOMPARE(window.LabelAddress->isVisibleTo(&window), code);
        QCOMPARE(window.ListAddresses->isVisibleTo(&window), list);
        QCOMPARE(window.bSwitchOn->isVisibleTo(&window), !on);
        QCOMPARE(window.bNewDevice->isEnabled(), on);
        QCOMPARE(window.LabelNew->text().contains(newDevice) && code, code);
        if (code) {
            // The first address, typed out and as the code of the same text.
            const QString first = pageFor(hosts.first()).toString();
            QCOMPARE(window.LabelAddress->text(), first);
            QCOMPARE(window.shownAddress(), first);
            const QImage expected = qrCode(first.toUtf8(), shownCode(window).width() / qrCode(first.toUtf8(), 1).width());
            QCOMPARE(shownCode(window), expected);
            QVERIFY(shownCode(window).width() >= TFormPair::kCodeSide * 2 / 3);
        } else {
            QCOMPARE(window.shownAddress(), QString());
        }
    }

    // Each address listed with its own page address; choosing one shows its code, and showing
    // the window again keeps that choice.
    void choosingAnotherAddress()
    {
        TFormPair window;
        const QStringList hosts{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5"), QStringLiteral("fd00::7")};
        window.showState(true, QString(), hosts, {}, QStringLiteral("Gerät 1"), pageFor);
        QCOMPARE(window.ListAddresses->count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(window.ListAddresses->item(i)->text(), pageFor(hosts.at(i)).toString());
        const QImage first = shownCode(window);
        window.ListAddresses->setCurrentRow(2);
        QCOMPARE(window.LabelAddress->text(), QStringLiteral("http://[fd00::7]:8765/remote#k=") + kKey);
        QVERIFY(shownCode(window) != first);
        window.showState(true, QString(), hosts, {}, QStringLiteral("Gerät 1"), pageFor);
        QCOMPARE(window.ListAddresses->currentRow(), 2);
        QCOMPARE(window.shownAddress(), pageFor(hosts.at(2)).toString());
    }

    // The list: name, role, connected or last seen; "Entfernen" names the chosen device and
    // keeps still without a choice.
    void deviceList()
    {
        TFormPair window;
        const QDateTime earlier(QDate(2026, 5, 9), QTime(18, 42));
        const QList<TFormPair::Row> rows{{QStringLiteral("Anschreibetisch"), QStringLiteral("Bedienung"), "aa", true, earlier},
                                         {QStringLiteral("Bank Gast"), QStringLiteral("Anzeige"), "bb", false, earlier},
                                         {QStringLiteral("Gerät 3"), QStringLiteral("Bedienung"), "cc", false, {}}};
        window.showState(true, QString(), {QStringLiteral("192.168.1.20")}, rows, QString(), pageFor);
        QCOMPARE(window.ListDevices->topLevelItemCount(), 3);
        const QStringList expected[] = {{QStringLiteral("Anschreibetisch"), QStringLiteral("Bedienung"), QStringLiteral("verbunden")},
                                        {QStringLiteral("Bank Gast"), QStringLiteral("Anzeige"), QStringLiteral("zuletzt 18:42")},
                                        {QStringLiteral("Gerät 3"), QStringLiteral("Bedienung"), QStringLiteral("nie gesehen")}};
        for (int i = 0; i < 3; ++i) {
            const QTreeWidgetItem *item = window.ListDevices->topLevelItem(i);
            QCOMPARE((QStringList{item->text(0), item->text(1), item->text(2)}), expected[i]);
        }
        QSignalSpy removing(&window, &TFormPair::removeRequested);
        QVERIFY(!window.bRemove->isEnabled());
        window.ListDevices->setCurrentItem(window.ListDevices->topLevelItem(1));
        window.bRemove->click();
        QCOMPARE(removing.size(), 1);
        QCOMPARE(removing.at(0).at(0).toByteArray(), QByteArray("bb"));
        QCOMPARE(removing.at(0).at(1).toString(), QStringLiteral("Bank Gast"));
        // A refresh (a device connects) keeps the choice.
        window.showState(true, QString(), {QStringLiteral("192.168.1.20")}, rows, QString(), pageFor);
        QCOMPARE(window.ListDevices->currentItem()->text(0), QStringLiteral("Bank Gast"));
    }

    // ---- the console's command ----

    void commandOnShiftF4InTheCommandMenu()
    {
        ConsoleWindows w;
        QCOMPARE(w.c().mPair->text(), QStringLiteral("Fernbedienung koppeln…"));
        QStringList carriers;
        for (const QAction *a : w.c().findChildren<QAction *>())
            if (a->shortcut() == QKeySequence(Qt::SHIFT | Qt::Key_F4))
                carriers << a->objectName();
        QCOMPARE(carriers, QStringList{QStringLiteral("mPair")});
        QVERIFY(w.c().Control1->actions().contains(w.c().mPair));
        // Off by default: nothing runs, and the window opened offers to switch it on.
        QVERIFY(!w.c().feedServer()->isRunning());
        w.c().mPair->trigger();
        TFormPair *window = w.c().pairWindow();
        QVERIFY(window && window->isVisible());
        QVERIFY(window->bSwitchOn->isVisible());
        QCOMPARE(window->shownAddress(), QString());
    }

    // "Fernbedienung einschalten": the server on every interface and the settings written; no
    // device is paired by it and no key shows until one is.
    void switchingOnFromThePairingWindow()
    {
        ConsoleWindows w(remoteStored(0, QString()));
        TFormCtrl &c = w.c();
        c.mPair->trigger();
        c.pairWindow()->bSwitchOn->click();
        QCOMPARE(c.Settings.RemoteOn, 1);
        QVERIFY(c.feedServer()->isRunning());
        QVERIFY(c.feedServer()->remoteOn());
        QVERIFY(c.feedServer()->remoteDevices().isEmpty());
        QVERIFY(!c.pairWindow()->bSwitchOn->isVisible());
        QVERIFY(c.pairWindow()->bNewDevice->isEnabled());
        QCOMPARE(c.pairWindow()->shownAddress(), QString());
        QTRY_COMPARE(w.t.settings.values.value(QStringLiteral("RemoteOn")).toInt(), 1);
        QCOMPARE(w.t.settings.values.value(QStringLiteral("RemoteKey")).toString(), QString());
        QCOMPARE(c.Settings.RemoteKey, QString()); // no key is made for the remote as a whole
        QVERIFY2(c.windowTitle().endsWith(QStringLiteral("Fernbedienung: kein Gerät verbunden")), qPrintable(c.windowTitle()));
        QVERIFY(!c.windowTitle().contains(QLatin1String("Feed:")));
    }

    // Two devices paired through the window, each with its own key shown once; one removed:
    // its page is refused at once, the other keeps scoring. The settings keep hashes only.
    void pairingAndRemovingDevices()
    {
        ConsoleWindows w(remoteStored(1, QString()));
        TFormCtrl &c = w.c();
        const quint16 port = c.feedServer()->port();
        QVERIFY(port != 0);
        c.mPair->trigger();
        TFormPair *window = c.pairWindow();
        QStringList keys;
        const auto pair = [&](const QString &name, const QString &role) {
            window->setDeviceQuestion([=](QString *n, QString *r) {
                *n = name;
                *r = role;
                return true;
            });
            window->bNewDevice->click();
        };
        // The key is nowhere but in the window's address (and code) until it closes.
        const auto shownKey = [&] { return QUrl(window->shownAddress()).fragment().mid(2); };
        pair(QStringLiteral("Anschreibetisch"), QStringLiteral("bedienung"));
        const QString first = shownKey();
        pair(QStringLiteral("Bank Gast"), QStringLiteral("anzeige"));
        const QString second = shownKey();
        if (FeedServer::lanAddresses().isEmpty())
            QSKIP("no LAN address: the window shows no code to take the keys from");
        QVERIFY(isRemoteKey(first) && isRemoteKey(second) && first != second);
        // Asked and cancelled: nothing paired.
        window->setDeviceQuestion([](QString *, QString *) { return false; });
        window->bNewDevice->click();
        const QList<RemoteDevices::Device> devices{
            {QStringLiteral("Anschreibetisch"), RemoteDevices::Role::Control, RemoteDevices::hashKey(first.toLatin1())},
            {QStringLiteral("Bank Gast"), RemoteDevices::Role::Watch, RemoteDevices::hashKey(second.toLatin1())}};
        QCOMPARE(RemoteDevices::fromJson(c.Settings.RemoteDevices), devices);
        QCOMPARE(c.feedServer()->remoteDevices(), devices);
        QCOMPARE(window->ListDevices->topLevelItemCount(), 2);
        QTRY_COMPARE(w.t.settings.values.value(QStringLiteral("RemoteDevices")).toString(), RemoteDevices::toJson(devices));
        for (const QVariant &value : std::as_const(w.t.settings.values))
            QVERIFY(!value.toString().contains(first) && !value.toString().contains(second));

        const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(port);
        QWebSocket scorer(origin);
        QWebSocket bench(origin);
        QStringList scorerGot;
        QStringList benchGot;
        bool benchClosed = false;
        QObject::connect(&scorer, &QWebSocket::textMessageReceived, &scorer, [&](const QString &m) { scorerGot << m; });
        QObject::connect(&bench, &QWebSocket::textMessageReceived, &bench, [&](const QString &m) { benchGot << m; });
        QObject::connect(&bench, &QWebSocket::disconnected, &bench, [&] { benchClosed = true; });
        for (auto [socket, key] : {std::pair{&scorer, first}, std::pair{&bench, second}}) {
            QObject::connect(socket, &QWebSocket::connected, socket, [socket, key] {
                socket->sendTextMessage(QStringLiteral("{\"type\":\"hello\",\"key\":\"%1\"}").arg(key));
            });
            socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/remote/ws").arg(port)));
        }
        QTRY_VERIFY(!scorerGot.isEmpty() && !benchGot.isEmpty());
        QVERIFY(scorerGot.first().contains(QLatin1String("\"role\":\"bedienung\"")));
        QVERIFY(benchGot.first().contains(QLatin1String("\"role\":\"anzeige\"")));
        QTRY_COMPARE(c.remoteCaption(), QStringLiteral("Fernbedienung: Anschreibetisch, Bank Gast"));
        QVERIFY2(c.windowTitle().endsWith(c.remoteCaption()), qPrintable(c.windowTitle()));
        for (const QString &key : {first, second})
            QVERIFY(!c.windowTitle().contains(key));
        QTRY_COMPARE(window->ListDevices->topLevelItem(1)->text(2), QStringLiteral("verbunden"));

        // The key went with the window.
        window->close();
        QCOMPARE(window->shownAddress(), QString());

        // Removing asks first; answered no, the device stays.
        c.mPair->trigger();
        window->ListDevices->setCurrentItem(window->ListDevices->topLevelItem(1));
        w.t.prompts.confirmAnswers = {false};
        window->bRemove->click();
        QCOMPARE(c.feedServer()->remoteDevices().size(), 2);
        w.t.prompts.confirmAnswers = {true};
        window->bRemove->click();
        QCOMPARE(c.feedServer()->remoteDevices(), devices.mid(0, 1));
        QTRY_VERIFY(benchClosed);
        QVERIFY2(benchGot.last().contains(QLatin1String("Nicht gekoppelt")), qPrintable(benchGot.last()));
        QTRY_COMPARE(c.remoteCaption(), QStringLiteral("Fernbedienung: Anschreibetisch"));
        QVERIFY2(c.windowTitle().endsWith(QStringLiteral("Fernbedienung: Anschreibetisch")), qPrintable(c.windowTitle()));
        QCOMPARE(window->ListDevices->topLevelItemCount(), 1);
        // The other keeps scoring, named in the journal.
        scorer.sendTextMessage(QStringLiteral("{\"type\":\"cmd\",\"id\":\"a1\",\"cmd\":\"point\",\"side\":\"left\",\"delta\":1}"));
        QTRY_COMPARE(c.Session->snapshot().state.Score1, 1);
        QVERIFY(c.Session->logEntries().last().contains("\"by\":\"Anschreibetisch\""));
    }

    // A settings file of an earlier version: its key becomes "Gerät 1", every command, and the
    // tablet that holds it pairs without scanning anew.
    void earlierKeyBecomesTheFirstDevice()
    {
        ConsoleWindows w(remoteStored(1));
        TFormCtrl &c = w.c();
        const QList<RemoteDevices::Device> first{
            {QStringLiteral("Gerät 1"), RemoteDevices::Role::Control, RemoteDevices::hashKey(kKey.toLatin1())}};
        QCOMPARE(c.feedServer()->remoteDevices(), first);
        QTRY_COMPARE(w.t.settings.values.value(QStringLiteral("RemoteKey")).toString(), QString());
        QCOMPARE(w.t.settings.values.value(QStringLiteral("RemoteDevices")).toString(), RemoteDevices::toJson(first));
        QWebSocket tablet(QStringLiteral("http://127.0.0.1:%1").arg(c.feedServer()->port()));
        QStringList got;
        QObject::connect(&tablet, &QWebSocket::textMessageReceived, &tablet, [&](const QString &m) { got << m; });
        QObject::connect(&tablet, &QWebSocket::connected, &tablet,
                         [&] { tablet.sendTextMessage(QStringLiteral("{\"type\":\"hello\",\"key\":\"%1\"}").arg(kKey)); });
        tablet.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/remote/ws").arg(c.feedServer()->port())));
        QTRY_VERIFY(!got.isEmpty());
        QVERIFY2(got.first().contains(QStringLiteral("\"name\":\"Gerät 1\"")), qPrintable(got.first()));
    }

    // The feed's F4 and the remote share the server: switching the feed off leaves it running
    // for the remote, on every interface.
    void feedKeyLeavesTheRemoteRunning()
    {
        ConsoleWindows w(remoteStored(1));
        TFormCtrl &c = w.c();
        QVERIFY(c.feedServer()->isRunning());
        QVERIFY(!c.mFeed->isChecked());
        const quint16 port = c.feedServer()->port();
        c.mFeed->trigger();
        QCOMPARE(c.Settings.FeedOn, 1);
        QVERIFY(c.mFeed->isChecked());
        QCOMPARE(c.feedServer()->port(), port); // not restarted
        QVERIFY(c.windowTitle().contains(QLatin1String("Feed: ")));
        c.mFeed->trigger();
        QCOMPARE(c.Settings.FeedOn, 0);
        QVERIFY(c.feedServer()->isRunning());
        QVERIFY(!c.windowTitle().contains(QLatin1String("Feed: ")));
    }
};

QTEST_MAIN(TestPairing)
#include "test_pairing.moc"
