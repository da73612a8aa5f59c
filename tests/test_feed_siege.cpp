// The feed's server under the attacks a device on the hall's network can make without a key:
// pings sent and never read, and a few addresses holding every slot. Real sockets on loopback
// addresses; 127.0.0.2 and up count as other devices, 127.0.0.1 is this machine.
#include "feed/FeedHub.h"
#include "feed/FeedServer.h"
#include "support/LocalUrl.h"
#include "support/ResidentMemory.h"
#include "support/RawWebSocket.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebSocket>
#include <QThread>
#include <QtTest>
#include <array>
#include <atomic>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray kKey = QByteArrayLiteral("00112233445566778899aabbccddeeff");


QHostAddress device(int n)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

int status(quint16 port, const QString &path)
{
    QNetworkAccessManager net;
    std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(localUrl(port, path))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000))
        return 0;
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A remote from its own device: upgrade, hello with the key, true once welcomed. `helloAfterMs`:
// the hello goes that long after the connection opened (a phone on a busy Wi-Fi, its page waking).
bool pairs(RawWebSocket &remote, int withinMs, int helloAfterMs = 0)
{
    QElapsedTimer took;
    took.start();
    bool helloSent = false;
    while (took.elapsed() < withinMs) {
        QTest::qWait(5);
        const QByteArray in = remote.received();
        if (!helloSent && in.contains("\r\n\r\n") && took.elapsed() >= helloAfterMs) {
            if (!in.startsWith("HTTP/1.1 101"))
                return false;
            remote.sendText("{\"type\":\"hello\",\"key\":\"" + kKey + "\"}");
            helloSent = true;
        }
        if (in.contains("\"welcome\""))
            return true;
        if (remote.gone())
            return false;
    }
    return false;
}

// A crowd of 200 devices (127.0.1.10 to .209) on a thread of their own, each keeping one
// connection open and opening it anew as soon as it is gone: every other one a remote that
// sends a wrong key the moment it may, the rest read-only feeds that never time out.
class Crowd : public QObject
{
public:
    explicit Crowd(quint16 port) : m_port(port) {}
    std::atomic<int> wrongKeys{0};
    std::atomic<int> opened{0};

    void run()
    {
        auto *tick = new QTimer(this);
        tick->setInterval(2);
        connect(tick, &QTimer::timeout, this, [this] { step(); });
        tick->start();
    }
    void stop()
    {
        qDeleteAll(children());
        for (auto &c : m_devices)
            c.reset();
    }

private:
    void step()
    {
        for (size_t i = 0; i < m_devices.size(); ++i) {
            auto &c = m_devices[i];
            const bool guesser = i % 2 == 0;
            if (c && c->gone())
                c.reset();
            if (!c) {
                c = std::make_unique<RawWebSocket>(QHostAddress(QStringLiteral("127.0.1.%1").arg(10 + i)), m_port,
                                                   guesser ? QStringLiteral("/remote/ws") : QStringLiteral("/ws"), 4096);
                c->bytes.reserve(512);
                ++opened;
                continue;
            }
            if (guesser && !c->bytes.startsWith('!') && c->received().contains("\r\n\r\n")) {
                c->sendText("{\"type\":\"hello\",\"key\":\"ffeeddccbbaa99887766554433221100\"}");
                c->bytes = "!";
                ++wrongKeys;
            }
        }
    }

    quint16 m_port;
    std::array<std::unique_ptr<RawWebSocket>, 200> m_devices;
};

} // namespace

class TestFeedSiege : public QObject
{
    Q_OBJECT
private slots:
    // Pings on "/ws" and on "/remote/ws" before the hello, never read, from four reconnecting
    // connections: each is dropped once its unsent pongs pass the limit, and the memory stays
    // flat during the flood and after it.
    void pingFloodIsDroppedAndMemoryStaysFlat()
    {
        const int seconds = qEnvironmentVariableIntValue("BRANTELO_FLOOD_SECONDS") > 0
                                ? qEnvironmentVariableIntValue("BRANTELO_FLOOD_SECONDS")
                                : 30;
        FeedHub hub;
        FeedServer server(&hub);
        server.setRemote(true, kKey);
        QVERIFY(server.start(0, false));
        const quint16 port = server.port();
        QCOMPARE(status(port, QStringLiteral("/overlay")), 200);

        const QStringList paths{QStringLiteral("/ws"), QStringLiteral("/remote/ws"), QStringLiteral("/ws"),
                                QStringLiteral("/remote/ws")};
        std::vector<std::unique_ptr<RawWebSocket>> flood(paths.size());
        std::vector<int> drops(paths.size(), 0);
        const qint64 before = residentBytes();
        qint64 most = before;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000) {
            for (size_t i = 0; i < flood.size(); ++i) {
                auto &c = flood[i];
                if (c && c->gone()) {
                    ++drops[i];
                    c.reset();
                }
                if (!c)
                    c = std::make_unique<RawWebSocket>(device(2 + int(i)), port, paths.at(qsizetype(i)), 4096);
                // As fast as the server takes them; the client's own buffer stays small.
                if (c->connected() && c->socket->bytesToWrite() < 256 * 1024)
                    c->sendPings(1000);
            }
            QTest::qWait(2);
            most = qMax(most, residentBytes());
        }
        for (size_t i = 0; i < flood.size(); ++i)
            QVERIFY2(drops[i] > 0, qPrintable(QStringLiteral("flood client %1 on %2 was never dropped").arg(i).arg(paths.at(qsizetype(i)))));
        flood.clear();
        QTRY_COMPARE_WITH_TIMEOUT(server.clientCount(), 0, 10000);
        const qint64 after = residentBytes();
        qInfo("resident: %lld MB before, %lld MB at most during %d s, %lld MB after; drops %d %d %d %d", before >> 20,
              most >> 20, seconds, after >> 20, drops[0], drops[1], drops[2], drops[3]);
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed memory in quarantine: the resident size says nothing
        // there; the drops above still must happen.
#else
        QVERIFY2(most - before < 16 * 1024 * 1024, "memory grew during the flood");
        QVERIFY2(after - before < 8 * 1024 * 1024, "memory was not given back");
#endif
        // The server still serves.
        QCOMPARE(status(port, QStringLiteral("/overlay")), 200);
    }

    // Four addresses hold all 64 slots with read-only feeds, silent connections and remotes
    // that never say hello. A paired remote from a fifth device gets in, leaves, and gets back
    // in while the attackers refill their slots; this machine's own pages keep theirs.
    void fourAddressesCannotLockThePairedRemoteOut()
    {
        FeedHub hub;
        FeedServer server(&hub);
        server.setRemote(true, kKey);
        QVERIFY(server.start(0, false));
        const quint16 port = server.port();

        QWebSocket obs;
        bool obsClosed = false;
        connect(&obs, &QWebSocket::disconnected, &obs, [&obsClosed] { obsClosed = true; });
        obs.open(localUrl(port, QStringLiteral("/ws"), "ws"));
        QTRY_COMPARE(obs.state(), QAbstractSocket::ConnectedState);

        // 16 connections per address, all that each may hold: a read-only feed, a remote that
        // never says hello, or a connection that sends nothing.
        std::vector<std::unique_ptr<RawWebSocket>> held[4];
        const auto refill = [&] {
            for (int a = 0; a < 4; ++a) {
                std::erase_if(held[a], [](const auto &c) { return c->gone(); });
                for (int n = int(held[a].size()); n < 16; ++n) {
                    const QString path = n % 3 == 0 ? QStringLiteral("/ws") : n % 3 == 1 ? QStringLiteral("/remote/ws") : QString();
                    held[a].push_back(std::make_unique<RawWebSocket>(device(2 + a), port, path));
                }
            }
        };
        refill();
        QTRY_COMPARE_WITH_TIMEOUT(server.clientCount(), 64, 10000);
        QTest::qWait(100);
        QCOMPARE(server.clientCount(), 64);

        for (int round = 0; round < 3; ++round) {
            RawWebSocket remote(device(9), port, QStringLiteral("/remote/ws"));
            QVERIFY2(pairs(remote, 3000, 500), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromLatin1(remote.received().left(200)))));
            QCOMPARE(server.remoteCount(), 1);
            // The attackers take their slots again; the paired remote keeps its own.
            refill();
            QTest::qWait(200);
            refill();
            QTest::qWait(200);
            QVERIFY(remote.connected());
            QCOMPARE(server.remoteCount(), 1);
            QVERIFY(server.clientCount() <= 64);
            remote.socket->abort(); // the phone's screen locks
            QTRY_COMPARE(server.remoteCount(), 0);
            refill();
            QTest::qWait(100);
        }
        // This machine's own pages: the overlay loads, and the streaming program's feed is still there.
        QCOMPARE(status(port, QStringLiteral("/overlay")), 200);
        QVERIFY(!obsClosed);
        QCOMPARE(obs.state(), QAbstractSocket::ConnectedState);
    }

    // Many addresses each holding one slot, half of them sending wrong keys as fast as they are
    // answered, the other half read-only feeds, all reconnecting at once when dropped: a phone
    // that paired here before leaves and comes back ten times, slow to say hello as on a busy
    // Wi-Fi, and is welcomed every time.
    void crowdOfAddressesCannotLockThePairedRemoteOut()
    {
        FeedHub hub;
        FeedServer server(&hub);
        server.setRemote(true, kKey);
        QVERIFY(server.start(0, false));
        const quint16 port = server.port();
        {
            RawWebSocket first(device(9), port, QStringLiteral("/remote/ws"));
            QVERIFY(pairs(first, 5000));
        }
        QThread thread;
        Crowd crowd(port);
        crowd.moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(&crowd, [&crowd] { crowd.run(); });
        const auto stopCrowd = qScopeGuard([&] {
            QMetaObject::invokeMethod(&crowd, [&crowd] { crowd.stop(); }, Qt::BlockingQueuedConnection);
            thread.quit();
            thread.wait();
        });
        QTRY_COMPARE_WITH_TIMEOUT(server.clientCount(), 64, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(crowd.wrongKeys > 200, 20000);

        for (int round = 0; round < 10; ++round) {
            QTest::qWait(300); // the crowd takes the slot back meanwhile
            RawWebSocket remote(device(9), port, QStringLiteral("/remote/ws"));
            QVERIFY2(pairs(remote, 3000, 500), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromLatin1(remote.received().left(200)))));
            remote.socket->abort();
        }
        QVERIFY(server.clientCount() <= 64);
        qInfo("the crowd opened %d connections and sent %d wrong keys", int(crowd.opened), int(crowd.wrongKeys));
    }
};

QTEST_MAIN(TestFeedSiege)
#include "test_feed_siege.moc"
