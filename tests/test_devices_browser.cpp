// Paired devices in a real browser: the console with the remote on and three devices paired,
// each page in headless Chromium with its own key. A removed device's page is refused at once
// while the others keep going; a watching device's page shows the match, the countdown
// included, offers no button, and what it forges changes nothing. Skipped without Chromium.
#include "app/TFormCtrl.h"
#include "feed/FeedServer.h"
#include "feed/RemoteDevices.h"
#include "match/MatchSession.h"
#include "remote/CdpBrowser.h"
#include "support/ConsoleWindows.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kConnected = QStringLiteral("document.body && document.body.dataset.state === 'connected'");

// Opens the device's socket from inside its page, sends `message` after the welcome and
// returns the answer: a forged command, as anyone holding the page could send it.
QString forged(const QByteArray &key, const QString &message)
{
    return QStringLiteral("new Promise((done) => {"
                          "  const ws = new WebSocket('ws://' + location.host + '/remote/ws');"
                          "  ws.onopen = () => ws.send(JSON.stringify({type: 'hello', key: %1}));"
                          "  ws.onmessage = (e) => { const m = JSON.parse(e.data);"
                          "    if (m.type === 'welcome') ws.send(%2);"
                          "    else if (m.type === 'ack' || m.type === 'error') { done(JSON.stringify(m)); ws.close(); } };"
                          "  setTimeout(() => done('no answer'), 10000); })")
        .arg(jsString(QString::fromLatin1(key)), jsString(message));
}

QString forgedCall(const QByteArray &key, const QString &body)
{
    return QStringLiteral("fetch('/api/command', {method: 'POST', headers: {'Authorization': 'Bearer ' + %1}, body: %2})"
                          ".then((r) => r.text().then((t) => r.status + ' ' + t))")
        .arg(jsString(QString::fromLatin1(key)), jsString(body));
}

} // namespace

class TestDevicesBrowser : public QObject
{
    Q_OBJECT
private slots:
    void devicesInTheBrowser()
    {
        if (CdpBrowser::executable().isEmpty())
            QSKIP("no Chromium");
        ConsoleWindows w([](TestServices &t) {
            t.settings.keyExists = true;
            t.settings.values = {{QStringLiteral("FeedOn"), 0}, {QStringLiteral("FeedPort"), 0}, {QStringLiteral("FeedLan"), 0},
                                 {QStringLiteral("RemoteOn"), 1}, {QStringLiteral("RemoteKey"), QString()},
                                 // Under rules a team's timeout has its countdown.
                                 {QStringLiteral("Rules"), QStringLiteral("Halle")}};
        });
        TFormCtrl &c = w.c();
        const quint16 port = c.feedServer()->port();
        QVERIFY(port != 0);
        const QByteArray scorerKey = c.pairDevice(QStringLiteral("Anschreibetisch"), QStringLiteral("bedienung"));
        const QByteArray benchKey = c.pairDevice(QStringLiteral("Bank Gast"), QStringLiteral("anzeige"));
        const QByteArray spareKey = c.pairDevice(QStringLiteral("Ersatz"), QStringLiteral("bedienung"));
        const auto page = [port](const QByteArray &key) {
            return QUrl(QStringLiteral("http://127.0.0.1:%1/remote#k=%2").arg(port).arg(QString::fromLatin1(key)));
        };

        CdpBrowser b;
        QVERIFY2(b.start(), qPrintable(b.error()));
        const QString scorer = b.openPage(page(scorerKey), {390, 844}, 1, true);
        const QString bench = b.openPage(page(benchKey), {1024, 768}, 2);
        const QString spare = b.openPage(page(spareKey), {390, 844}, 1, true);
        for (const QString &p : {scorer, bench, spare})
            QVERIFY2(!p.isEmpty() && b.waitFor(p, kConnected, 30000), qPrintable(b.error()));
        QTRY_COMPARE(c.remoteCaption(), QStringLiteral("Fernbedienung: Anschreibetisch, Bank Gast, Ersatz"));
        if (const QString shot = qEnvironmentVariable("BRANTELO_SHOT_PAIRING"); !shot.isEmpty()) {
            c.mPair->trigger();
            c.pairWindow()->adjustSize();
            c.pairWindow()->grab().save(shot);
        }

        // The watching page: the score and no button at all.
        QCOMPARE(b.eval(bench, QStringLiteral("document.querySelectorAll('button').length")).toInt(), 0);
        QVERIFY(b.eval(scorer, QStringLiteral("document.querySelectorAll('button').length")).toInt() > 10);
        QCOMPARE(b.eval(bench, QStringLiteral("document.getElementById('timeouts-text-left').textContent")).toString(),
                 QStringLiteral("Auszeiten: 0 genommen, 2 übrig"));

        // The spare device removed: its page is refused at once, the other two stay.
        c.removeDevice(RemoteDevices::hashKey(spareKey));
        QVERIFY(b.waitFor(spare, QStringLiteral("document.body.dataset.state === 'refused'"), 5000));
        QCOMPARE(b.eval(spare, QStringLiteral("document.getElementById('banner').textContent")).toString(),
                 QStringLiteral("Nicht gekoppelt – bitte den QR-Code neu scannen"));
        QTRY_COMPARE(c.remoteCaption(), QStringLiteral("Fernbedienung: Anschreibetisch, Bank Gast"));

        // The scorer keeps scoring and calls a timeout; the bench sees both, with the countdown.
        b.tap(scorer, b.centre(scorer, QStringLiteral("#controls-left button.plus")));
        QTRY_COMPARE(c.Session->snapshot().state.Score1, 1);
        QVERIFY(b.waitFor(bench, QStringLiteral("document.getElementById('points-left').textContent === '1'"), 5000));
        b.tap(scorer, b.centre(scorer, QStringLiteral("#controls-left button[data-cmd='timeout']")));
        QVERIFY(b.waitFor(bench, QStringLiteral("document.getElementById('clock-box').classList.contains('countdown')"), 5000));
        QVERIFY(b.eval(bench, QStringLiteral("document.getElementById('clock-caption').textContent")).toString().startsWith(QStringLiteral("Auszeit ")));
        const QString countdown = b.eval(bench, QStringLiteral("document.getElementById('clock').textContent")).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9:]+$")).match(countdown).hasMatch(), qPrintable(countdown));
        QCOMPARE(b.eval(bench, QStringLiteral("document.getElementById('timeouts-text-left').textContent")).toString(),
                 QStringLiteral("Auszeiten: 1 genommen, 1 übrig"));
        if (const QString shot = qEnvironmentVariable("BRANTELO_SHOT_READONLY"); !shot.isEmpty()) {
            QFile file(shot);
            if (file.open(QIODevice::WriteOnly))
                file.write(b.screenshot(bench));
        }

        // What the bench forges changes nothing: over its socket, over the API, nor with the
        // removed device's key.
        const qsizetype entries = c.Session->logEntries().size();
        const QString overSocket = b.eval(bench, forged(benchKey, QStringLiteral(R"({"type":"cmd","id":"f1","cmd":"reset"})"))).toString();
        QVERIFY2(overSocket.contains(QLatin1String("\"ok\":false")) && overSocket.contains(QStringLiteral("Nur Anzeige")),
                 qPrintable(overSocket));
        const QString overApi = b.eval(bench, forgedCall(benchKey, QStringLiteral(R"({"cmd":"point","side":"right","delta":1})"))).toString();
        QVERIFY2(overApi.startsWith(QLatin1String("403 ")), qPrintable(overApi));
        const QString removed = b.eval(bench, forgedCall(spareKey, QStringLiteral(R"({"cmd":"point","side":"right","delta":1})"))).toString();
        QVERIFY2(removed.startsWith(QLatin1String("401 ")), qPrintable(removed));
        QCOMPARE(c.Session->logEntries().size(), entries);
        QCOMPARE(c.Session->snapshot().state.Score1, 1);
        QCOMPARE(c.Session->snapshot().state.Score2, 0);
        QVERIFY(c.Session->logEntries().last().contains("\"by\":\"Anschreibetisch\""));
    }
};

QTEST_MAIN(TestDevicesBrowser)
#include "test_devices_browser.moc"
