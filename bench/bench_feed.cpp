// The live feed's cost on the operator's side and its delay to a viewer.
//
// BM_FeedPublish: UI-thread time to publish one change to N WebSocket clients: the change
// signal's work, the one serialisation, the hand-over to every client and the event-loop
// pass that writes to their sockets. The clients live on a thread of their own, so their
// reading is not counted.
// BM_PointToWebSocket: from a point command on the console (both windows, journal on disk) to
// the message at a WebSocket client on loopback; p50 and p99 in microseconds as counters, at
// the first client and (all_) at the last of N.
// BM_ConnectionBurstMemory: resident memory after rounds of 1,000 connects and disconnects.
// BM_PipeliningClientMemory: resident memory while two clients send pipelined requests for a
// 260 KB logo (50 a second each) for 10 s and never read an answer: before, at its peak, and
// 1 s after they close.
// BM_SlowClientAnswers: how many of a reading client's requests (one every 100 ms for 12 s)
// are answered 200 while 64 connections trickle one header line a second: from this
// machine's own address (clients=0), or from another address (127.0.0.2) that reconnects at
// once whenever dropped (clients=1).
// (On some machines loopback connects stall for a second now and then under such a burst,
// whatever the server; the round times then say little, the memory figures still do.)
#include "BenchMain.h"
#include "BenchWindows.h"
#include "feed/FeedHub.h"
#include "feed/FeedServer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// WebSocket clients on their own thread; they count messages and note when the last came.
class Clients : public QObject
{
public:
    std::atomic<int> open{0};
    std::atomic<long long> messages{0};
    std::atomic<long long> lastSeq{0};
    std::atomic<long long> lastAt{0};  // steady_clock nanoseconds: the last client's message
    std::atomic<long long> firstAt{0}; // the first client's message of the newest sequence

    void connectAll(quint16 port, int count)
    {
        QMetaObject::invokeMethod(this, [this, port, count] {
            for (int i = 0; i < count; ++i) {
                auto *ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
                QObject::connect(ws, &QWebSocket::connected, this, [this] { ++open; });
                QObject::connect(ws, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
                    const long long now = Clock::now().time_since_epoch().count();
                    const long long seq = QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("seq")).toInteger();
                    if (seq != lastSeq.exchange(seq))
                        firstAt = now;
                    lastAt = now;
                    ++messages;
                });
                ws->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
            }
        });
    }
    void burst(quint16 port, int count)
    {
        QMetaObject::invokeMethod(this, [port, count] {
            std::vector<std::unique_ptr<QTcpSocket>> sockets;
            for (int i = 0; i < count; ++i) {
                sockets.push_back(std::make_unique<QTcpSocket>());
                sockets.back()->connectToHost(QHostAddress::LocalHost, port);
                if (i % 50 == 49) {
                    for (auto &s : sockets)
                        s->waitForConnected(1000);
                    sockets.clear();
                }
            }
        }, Qt::BlockingQueuedConnection);
    }
};

struct ClientThread
{
    ClientThread()
    {
        clients.moveToThread(&thread);
        thread.start();
    }
    ~ClientThread()
    {
        QMetaObject::invokeMethod(&clients, [this] {
            for (QObject *child : clients.children())
                delete child;
        }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    QThread thread;
    Clients clients;
};

template<typename Done>
void spinUntil(Done done, int timeoutMs = 5000)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && Clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_FeedPublish(benchmark::State &state)
{
    const int count = int(state.range(0));
    FeedHub hub;
    FeedServer server(&hub);
    if (!server.start(0, false)) {
        state.SkipWithError("no port");
        return;
    }
    ClientThread t;
    t.clients.connectAll(server.port(), count);
    spinUntil([&] { return t.clients.open == count && server.webSocketCount() == count; });
    if (server.webSocketCount() != count) {
        state.SkipWithError("clients did not connect");
        return;
    }
    MatchSnapshot snapshot;
    snapshot.name1 = QStringLiteral("TV Hausen");
    snapshot.name2 = QStringLiteral("SC Dorf");
    hub.setTitle(QStringLiteral("Pokalfinale"));
    hub.setTicker(QStringLiteral("Willkommen in der Sporthalle am See"), true);

    for (auto _ : state) {
        const long long expected = t.clients.messages.load() + count;
        ++snapshot.state.Score1;
        hub.setMatch(snapshot); // the change signal: stores and arms the timer
        hub.flush();            // what the timer then does
        QApplication::processEvents(); // the sockets are written
        state.PauseTiming();
        spinUntil([&] { return t.clients.messages.load() >= expected; });
        state.ResumeTiming();
    }
    state.counters["clients"] = server.webSocketCount();
}
BENCHMARK(BM_FeedPublish)->ArgName("clients")->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

// Only the change signal's work, which runs inside the operator's command.
void BM_FeedChangeSignal(benchmark::State &state)
{
    FeedHub hub;
    hub.setActive(true);
    MatchSnapshot snapshot;
    for (auto _ : state) {
        ++snapshot.state.Score1;
        hub.setMatch(snapshot);
    }
}
BENCHMARK(BM_FeedChangeSignal)->Unit(benchmark::kMicrosecond);

void BM_PointToWebSocket(benchmark::State &state)
{
    BenchWindows w;
    TFormCtrl &console = w.console;
    console.Settings.FeedPort = 0;
    console.mFeed->trigger();
    QApplication::processEvents();

    ClientThread t;
    const int others = int(state.range(0)) - 1;
    t.clients.connectAll(console.feedServer()->port(), others + 1);
    spinUntil([&] { return console.feedServer()->webSocketCount() == others + 1 && t.clients.messages >= others + 1; });

    std::vector<double> micros;
    std::vector<double> allMicros;
    int i = 0;
    for (auto _ : state) {
        const long long before = t.clients.messages;
        const auto start = Clock::now();
        console.SchetDownClick((i++ % 2) ? console.N112 : console.N111);
        spinUntil([&] { return t.clients.messages >= before + others + 1; });
        const auto first = Clock::time_point(Clock::duration(t.clients.firstAt.load()));
        const auto last = Clock::time_point(Clock::duration(t.clients.lastAt.load()));
        const double us = std::chrono::duration<double, std::micro>(first - start).count();
        micros.push_back(us);
        allMicros.push_back(std::chrono::duration<double, std::micro>(last - start).count());
        state.SetIterationTime(us / 1e6);
        // An operator's keys come far apart: past the feed's frame, so no change waits for it.
        state.PauseTiming();
        spinUntil([] { return false; }, 20);
        state.ResumeTiming();
    }
    const auto percentile = [](std::vector<double> v, int p) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * std::size_t(p) / 100)];
    };
    // At the first client, and at the last one of all.
    state.counters["p50_us"] = percentile(micros, 50);
    state.counters["p99_us"] = percentile(micros, 99);
    state.counters["all_p50_us"] = percentile(allMicros, 50);
    state.counters["all_p99_us"] = percentile(allMicros, 99);
}
BENCHMARK(BM_PointToWebSocket)->ArgName("clients")->Arg(1)->Arg(50)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void BM_ConnectionBurstMemory(benchmark::State &state)
{
    FeedHub hub;
    FeedServer server(&hub);
    server.start(0, false);
    ClientThread t;
    long firstRound = 0;
    int round = 0;
    for (auto _ : state) {
        t.clients.burst(server.port(), 1000);
        spinUntil([&] { return server.clientCount() == 0; });
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (++round == 1)
            firstRound = residentKb();
    }
    state.counters["rss_after_first_kb"] = double(firstRound);
    state.counters["rss_after_last_kb"] = double(residentKb());
    state.counters["open_after"] = server.clientCount();
}
BENCHMARK(BM_ConnectionBurstMemory)->Iterations(10)->Unit(benchmark::kMillisecond);

// Hostile clients, on their own thread: they stop when their thread's objects are deleted.
class Hostile : public QObject
{
public:
    std::atomic<int> dropped{0};

    // `count` connections that send pipelined requests for `path`, one every 20 ms, and never
    // read an answer.
    void pipeline(quint16 port, int count, const QByteArray &path)
    {
        QMetaObject::invokeMethod(this, [this, port, count, path] {
            const QByteArray batch = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            for (int i = 0; i < count; ++i) {
                auto *socket = new QTcpSocket(this);
                socket->setReadBufferSize(1); // never reads more than a byte
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { ++dropped; });
                socket->connectToHost(QHostAddress::LocalHost, port);
                auto *timer = new QTimer(socket);
                QObject::connect(timer, &QTimer::timeout, socket, [socket, batch] {
                    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 64 * 1024)
                        socket->write(batch);
                });
                timer->start(20);
            }
        });
    }

    // `count` connections that each send a request line and then one header line a second,
    // never ending the request. From `from` (null: the default address); `reconnect` opens a
    // new one whenever one is dropped.
    void trickle(quint16 port, int count, const QHostAddress &from, bool reconnect)
    {
        QMetaObject::invokeMethod(this, [this, port, count, from, reconnect] {
            for (int i = 0; i < count; ++i)
                openSlow(port, from, reconnect);
        });
    }

private:
    void openSlow(quint16 port, const QHostAddress &from, bool reconnect)
    {
        auto *socket = new QTcpSocket(this);
        if (!from.isNull())
            socket->bind(from);
        QObject::connect(socket, &QTcpSocket::connected, socket, [socket] { socket->write("GET /api/state HTTP/1.1\r\n"); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket, port, from, reconnect] {
            ++dropped;
            socket->deleteLater();
            if (reconnect)
                openSlow(port, from, reconnect);
        });
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("X-Slow: 1\r\n");
        });
        timer->start(1000);
        socket->connectToHost(QHostAddress::LocalHost, port);
    }
};

struct HostileThread
{
    HostileThread()
    {
        hostile.moveToThread(&thread);
        thread.start();
    }
    ~HostileThread() { stop(); }
    void stop()
    {
        if (!thread.isRunning())
            return;
        QMetaObject::invokeMethod(&hostile, [this] {
            for (QObject *child : hostile.children()) {
                child->disconnect(&hostile);
                delete child;
            }
        }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    QThread thread;
    Hostile hostile;
};

// A logo whose PNG is about as large as the picture (noise does not compress).
QImage noiseLogo()
{
    QImage image(256, 256, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random() | 0xFF000000u;
    }
    return image;
}

void BM_PipeliningClientMemory(benchmark::State &state)
{
    FeedHub hub;
    hub.setLogo(1, noiseLogo());
    FeedServer server(&hub);
    if (!server.start(0, false)) {
        state.SkipWithError("no port");
        return;
    }
    long before = 0, peak = 0, afterClose = 0;
    int dropped = 0;
    for (auto _ : state) {
        before = residentKb();
        HostileThread t;
        t.hostile.pipeline(server.port(), 2, "/api/logo/left");
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            peak = std::max(peak, residentKb());
        }
        dropped = t.hostile.dropped;
        t.stop();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        afterClose = residentKb();
    }
    state.counters["rss_before_kb"] = double(before);
    state.counters["rss_peak_kb"] = double(peak);
    state.counters["rss_after_close_kb"] = double(afterClose);
    state.counters["clients_dropped"] = dropped;
}
BENCHMARK(BM_PipeliningClientMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The status of one GET /api/state on a fresh connection, 0 for none within a second.
int stateStatus(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(1000))
        return 0;
    socket.write("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (!answer.contains("\r\n") && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(1000)) && socket.isReadable())
        answer += socket.readAll();
    const QList<QByteArray> words = answer.left(answer.indexOf("\r\n")).split(' ');
    return words.size() >= 2 ? words.at(1).toInt() : 0;
}

void BM_SlowClientAnswers(benchmark::State &state)
{
    const bool elsewhere = state.range(0) == 1;
    FeedHub hub;
    FeedServer server(&hub);
    if (!server.start(0, false)) {
        state.SkipWithError("no port");
        return;
    }
    int ok = 0, refused = 0, none = 0, firstOkMs = -1, dropped = 0;
    for (auto _ : state) {
        HostileThread t;
        t.hostile.trickle(server.port(), 64, elsewhere ? QHostAddress(QStringLiteral("127.0.0.2")) : QHostAddress(), elsewhere);
        spinUntil([&] { return server.clientCount() >= (elsewhere ? 16 : 64); }, 3000);
        const auto start = Clock::now();
        while (Clock::now() < start + std::chrono::seconds(12)) {
            const int status = stateStatus(server.port());
            if (status == 200) {
                ++ok;
                if (firstOkMs < 0)
                    firstOkMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            } else if (status == 0) {
                ++none;
            } else {
                ++refused;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        dropped = t.hostile.dropped;
    }
    state.counters["answered_200"] = ok;
    state.counters["refused_503"] = refused;
    state.counters["no_answer"] = none;
    state.counters["first_200_ms"] = firstOkMs;
    state.counters["slow_dropped"] = dropped;
}
BENCHMARK(BM_SlowClientAnswers)->ArgName("clients")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
