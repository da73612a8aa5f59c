// A quiet minute beside a minute under siege, in one run: the feed's server with the remote on,
// a reader of "/ws" on this machine (a streaming program), and then four devices
// (127.0.0.2-5) that each hold their 16 slots (read-only feeds, remotes that never say hello,
// silent connections) and send pings without reading on one of them, reconnecting as they are
// dropped. A paired remote from a fifth device (127.0.0.9) leaves and comes back every two
// seconds, saying hello 300 ms after it connected (a phone on a busy Wi-Fi). Measured: the process's resident memory, the gaps of a 10 ms precise timer on the
// user-interface thread (the running text's tick), how long the remote takes to get in and the
// server thread's CPU. A third minute has 200 addresses (127.0.1.x) send wrong keys as fast as
// they are answered, the paired remote still coming back (its address never failed).
// The attackers run on a thread of their own, the phone on another (a device of its own, not
// slowed by the attackers' work), the server on its own as in the program. No attacker reads
// more than a few kB, so what the process holds is the server's, not the attackers' buffers.
//   bench_siege [seconds per phase, default 60]
#include "feed/FeedHub.h"
#include "feed/FeedServer.h"
#include "support/RawWebSocket.h"
#include "support/LocalUrl.h"
#include "support/ResidentMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray kKey = QByteArrayLiteral("00112233445566778899aabbccddeeff");
constexpr qint64 kPhoneHelloMs = 300;

qint64 residentKb() { return residentBytes() / 1024; }

// CPU seconds the feed's server thread (named "feed") has used so far.
double feedThreadCpuSeconds()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "feed")
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
        return fields.size() > 12 ? double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK)) : 0;
    }
    return 0;
}

QHostAddress device(int n)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

// The four devices, on their own thread.
class Siege : public QObject
{
public:
    enum Kind { Quiet, Hold, Guess };
    // `phone`: only the paired phone; otherwise only the attackers.
    Siege(quint16 port, Kind kind, bool phone) : m_port(port), m_attack(kind == Hold), m_guess(kind == Guess), m_phone(phone) {}
    std::atomic<int> guesses{0};
    std::atomic<int> drops{0};
    std::atomic<int> remoteTries{0};
    std::atomic<int> remoteIn{0};
    std::atomic<qint64> remoteWorstMs{0};

    void run()
    {
        auto *tick = new QTimer(this);
        tick->setInterval(2);
        connect(tick, &QTimer::timeout, this, [this] { step(); });
        tick->start();
    }
    // On the siege's thread: its sockets live there.
    void stop()
    {
        qDeleteAll(children());
        for (auto &mine : m_held)
            mine.clear();
        m_guessers.clear();
        m_remote.reset();
    }

private:
    void step()
    {
        if (m_guess) {
            // Wrong keys from 200 addresses, as fast as the server answers them.
            std::erase_if(m_guessers, [](const auto &c) { return c->gone(); });
            while (m_guessers.size() < 200) {
                const int n = 10 + int(m_next++ % 200);
                m_guessers.push_back(std::make_unique<RawWebSocket>(QHostAddress(QStringLiteral("127.0.1.%1").arg(n)), m_port, QStringLiteral("/remote/ws"), 4096));
                m_guessers.back()->bytes.reserve(512);
            }
            for (auto &g : m_guessers) {
                if (g->bytes.isEmpty() && g->received().contains("\r\n\r\n")) {
                    g->sendText("{\"type\":\"hello\",\"key\":\"ffeeddccbbaa99887766554433221100\"}");
                    g->bytes.append('!');
                    ++guesses;
                }
            }
        }
        if (m_attack) {
            for (int a = 0; a < 4; ++a) {
                auto &mine = m_held[a];
                std::erase_if(mine, [this](const auto &c) {
                    if (!c->gone())
                        return false;
                    ++drops;
                    return true;
                });
                for (int n = int(mine.size()); n < 16; ++n) {
                    const QString path = n == 0 ? QStringLiteral("/ws")
                                         : n % 3 == 0 ? QStringLiteral("/ws")
                                         : n % 3 == 1 ? QStringLiteral("/remote/ws")
                                                      : QString();
                    mine.push_back(std::make_unique<RawWebSocket>(device(2 + a), m_port, path, 4096));
                }
                // The first connection of each device floods.
                RawWebSocket &flood = *mine.front();
                if (flood.connected() && flood.socket->bytesToWrite() < 256 * 1024)
                    flood.sendPings(500);
            }
        }
        if (!m_phone)
            return;
        // The paired phone: comes in, stays a while, leaves.
        if (!m_remote && m_sinceRemote.isValid() && m_sinceRemote.elapsed() < 1000)
            return;
        if (!m_remote) {
            m_remote = std::make_unique<RawWebSocket>(device(9), m_port, QStringLiteral("/remote/ws"));
            m_remoteClock.start();
            m_helloSent = false;
            return;
        }
        const QByteArray in = m_remote->received();
        // Its page says hello a while after the connection opened, as on a busy Wi-Fi.
        if (!m_helloSent && in.contains("\r\n\r\n") && m_remoteClock.elapsed() >= kPhoneHelloMs) {
            m_remote->sendText("{\"type\":\"hello\",\"key\":\"" + kKey + "\"}");
            m_helloSent = true;
        }
        if (in.contains("\"welcome\"") || m_remote->gone() || m_remoteClock.elapsed() > 5000) {
            // Counted when it ends: a try the end of the phase cuts off is none.
            ++remoteTries;
            if (in.contains("\"welcome\"")) {
                ++remoteIn;
                remoteWorstMs = std::max<qint64>(remoteWorstMs, m_remoteClock.elapsed());
            }
            m_remote->socket->abort();
            m_remote.reset();
            m_sinceRemote.start();
        }
    }

    quint16 m_port;
    bool m_attack;
    bool m_guess;
    bool m_phone;
    std::vector<std::unique_ptr<RawWebSocket>> m_guessers;
    quint64 m_next = 0;
    std::vector<std::unique_ptr<RawWebSocket>> m_held[4];
    std::unique_ptr<RawWebSocket> m_remote;
    QElapsedTimer m_remoteClock;
    QElapsedTimer m_sinceRemote;
    bool m_helloSent = false;
};

struct Phase
{
    qint64 rssStartKb = 0;
    qint64 rssMostKb = 0;
    qint64 rssEndKb = 0;
    std::vector<double> gapsMs;
    int drops = 0;
    int remoteTries = 0;
    int remoteIn = 0;
    qint64 remoteWorstMs = 0;
    double feedCpuShare = 0; // of one core
    int guesses = 0;
};

Phase runPhase(quint16 port, Siege::Kind kind, int seconds)
{
    Phase phase;
    phase.rssStartKb = phase.rssMostKb = residentKb();
    const double cpuBefore = feedThreadCpuSeconds();
    QThread thread;
    Siege siege(port, kind, false);
    siege.moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(&siege, [&siege] { siege.run(); });
    QThread phoneThread;
    Siege phone(port, Siege::Quiet, true);
    phone.moveToThread(&phoneThread);
    phoneThread.start();
    QMetaObject::invokeMethod(&phone, [&phone] { phone.run(); });

    QEventLoop loop;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        phase.gapsMs.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
        phase.rssMostKb = std::max(phase.rssMostKb, residentKb());
    });
    tick.start();
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    phase.feedCpuShare = (feedThreadCpuSeconds() - cpuBefore) / seconds;
    phase.guesses = siege.guesses;
    QMetaObject::invokeMethod(&siege, [&siege] { siege.stop(); }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(&phone, [&phone] { phone.stop(); }, Qt::BlockingQueuedConnection);
    phase.drops = siege.drops;
    phase.remoteTries = phone.remoteTries;
    phase.remoteIn = phone.remoteIn;
    phase.remoteWorstMs = phone.remoteWorstMs;
    thread.quit();
    thread.wait();
    phoneThread.quit();
    phoneThread.wait();
    // The devices are gone: what the server held for them goes too.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    phase.rssEndKb = residentKb();
    return phase;
}

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

void report(const char *name, const Phase &p)
{
    std::printf("%-7s resident %6lld kB at start, %6lld kB at most (+%lld kB), %6lld kB after; "
                "10 ms tick gaps p50 %.2f p99 %.2f max %.2f ms; attacker connections ended %d; "
                "paired remote in %d of %d tries, slowest %lld ms; feed thread %.1f %% of a core; %d wrong keys sent\n",
                name, p.rssStartKb, p.rssMostKb, p.rssMostKb - p.rssStartKb, p.rssEndKb, quantile(p.gapsMs, 0.5),
                quantile(p.gapsMs, 0.99), p.gapsMs.empty() ? 0.0 : *std::max_element(p.gapsMs.begin(), p.gapsMs.end()),
                p.drops, p.remoteIn, p.remoteTries, p.remoteWorstMs, p.feedCpuShare * 100, p.guesses);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 60;
    FeedHub hub;
    FeedServer server(&hub);
    server.setRemote(true, kKey);
    if (!server.start(0, false)) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    // The streaming program on this machine reads the feed throughout.
    QWebSocket obs;
    int obsMessages = 0;
    QObject::connect(&obs, &QWebSocket::textMessageReceived, &obs, [&obsMessages] { ++obsMessages; });
    obs.open(localUrl(server.port(), QStringLiteral("/ws"), "ws"));
    // Changes to publish: one a second, as a match would.
    QTimer changes;
    int points = 0;
    QObject::connect(&changes, &QTimer::timeout, &hub, [&] {
        MatchSnapshot s = hub.view().match;
        s.state.Score1 = ++points;
        hub.setMatch(s);
    });
    changes.start(1000);

    const Phase quiet = runPhase(server.port(), Siege::Quiet, seconds);
    report("quiet", quiet);
    const Phase siege = runPhase(server.port(), Siege::Hold, seconds);
    report("siege", siege);
    const Phase guess = runPhase(server.port(), Siege::Guess, seconds);
    report("guess", guess);
    std::printf("growth under siege: %lld kB at most, %lld kB after; the streaming program's feed %s (%d messages)\n",
                siege.rssMostKb - siege.rssStartKb, siege.rssEndKb - siege.rssStartKb,
                obs.state() == QAbstractSocket::ConnectedState ? "stayed connected" : "was dropped", obsMessages);
    return 0;
}
