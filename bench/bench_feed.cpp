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
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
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

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
