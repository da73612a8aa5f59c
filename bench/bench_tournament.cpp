// Many courts through one local broker into the overview: 50 simulated courts (the real
// publisher and match session each, one point per court every 2 s, spread evenly) publish to
// a mosquitto of its own on a free loopback port; BranteloTurnier serves the overview; a
// WebSocket client on its /ws takes the time from each court's command to the push that shows
// it. Prints the latency's median and p99, the overview's and the broker's CPU and the
// overview's memory, and the publishing cost per command on the user-interface thread
// (a point command with the publisher on, minus the same command with it off).
//
//   bench_tournament <path of BranteloTurnier> [seconds, default 60] [courts, default 50]
#include "match/MatchSession.h"
#include "tournament/TournamentPublisher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Binding to port 0 lets the system pick an unused port. The listener closes on return, so the
// number can then be bound by the broker, or left with nobody answering as the cost measurement
// needs.
quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// user + system CPU time of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = f.readAll();
    // The process name stands in parentheses and may itself hold spaces, so splitting starts after
    // the last ')' and its space. The first item is then field 3 of the line, which puts utime and
    // stime (fields 14 and 15) at 11 and 12. They count clock ticks: 250 + 50 at 100 ticks a
    // second give 3.0 s.
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double rssMb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The value is in kB after a run of blanks, which simplified() reduces to one: "VmRSS:
        // 51200 kB" gives 50.0 MB.
        if (line.startsWith("VmRSS:"))
            return line.simplified().split(' ').at(1).toDouble() / 1024.0;
    }
    return 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// The publisher is built on the session's address, so it is declared after the session and
// therefore destroyed before it.
struct Court
{
    MatchSession session;
    std::unique_ptr<TournamentPublisher> publisher;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_tournament <BranteloTurnier> [seconds] [courts]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const int courtCount = argc > 3 ? std::atoi(argv[3]) : 50;

    // ---- the publishing cost per command on the user-interface thread ----
    double costOn = 0;
    double costOff = 0;
    {
        QTemporaryDir journal;
        // Both runs do the same 2000 commands, each with a fresh session and a journal folder of
        // its own, so the second does not start from the first one's files. The result is the
        // median in milliseconds, which a few slow commands hardly move.
        const auto perCommand = [&](bool on) {
            MatchSession session;
            const QString folder = journal.filePath(on ? QStringLiteral("on") : QStringLiteral("off"));
            QDir().mkpath(folder);
            session.setJournalFolder(folder);
            TournamentPublisher publisher(&session);
            TournamentSettings s;
            s.on = on;
            s.host = QStringLiteral("127.0.0.1");
            s.port = freePort(); // nobody listens: the entries wait in the outbox
            publisher.apply(s);
            std::vector<double> times;
            for (int i = 0; i < 2000; ++i) {
                QElapsedTimer t;
                t.start();
                // Only this call lies between start and reading. The event loop runs after the
                // reading, on every 50th pass, so what it handles is not counted.
                session.point(i % 2 ? 1 : 3, false);
                times.push_back(double(t.nsecsElapsed()) / 1e6);
                if (i % 50 == 0)
                    QCoreApplication::processEvents();
            }
            publisher.sync();
            return percentile(times, 0.5);
        };
        costOff = perCommand(false);
        costOn = perCommand(true);
    }

    // ---- 50 courts through one broker into the overview ----
    QTemporaryDir dir;
    const quint16 brokerPort = freePort();
    QFile conf(dir.filePath(QStringLiteral("mosquitto.conf")));
    conf.open(QIODevice::WriteOnly);
    conf.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\nmax_queued_messages 10000\n").arg(brokerPort).toUtf8());
    // Closing flushes the text to disk, which has to happen before the broker reads it.
    conf.close();
    QProcess broker;
    broker.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), conf.fileName()});
    broker.waitForStarted();
    (void)QTest::qWaitFor(
        [&] {
            // A started process is not yet a listening one, so connections are tried until one
            // succeeds, each for 200 ms at most.
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, brokerPort);
            return probe.waitForConnected(200);
        },
        10000);

    QProcess overview;
    overview.start(QString::fromLocal8Bit(argv[1]),
                   {QStringLiteral("--broker"), QStringLiteral("127.0.0.1:%1").arg(brokerPort), QStringLiteral("--port"), QStringLiteral("0")});
    overview.waitForStarted();
    (void)QTest::qWaitFor([&] { return overview.canReadLine(); }, 10000);
    // The overview is started with port 0, so its address is learned from the first line it
    // prints: everything from "http" to the end.
    const QByteArray line = overview.readLine().trimmed();
    const QString url = QString::fromLatin1(line.mid(line.indexOf("http")));

    // Sent: (court, seq) -> when the command ran.
    QElapsedTimer clock;
    clock.start();
    // Keys look like "Feld 3/17". An entry goes in just before its command and comes out at the
    // first push that shows it, so what remains at the end was never seen.
    QHash<QString, qint64> sentAt;
    std::vector<double> latencies;
    QWebSocket ws;
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString &message) {
        const qint64 now = clock.nsecsElapsed();
        const QJsonObject change = QJsonDocument::fromJson(message.toUtf8()).object().value(QLatin1String("change")).toObject();
        const QJsonObject state = change.value(QLatin1String("state")).toObject();
        const QString key = change.value(QLatin1String("court")).toString() + QLatin1Char('/')
            + QString::number(state.value(QLatin1String("seq")).toInt());
        // Pushes with no entry are passed over, among them a repeat of a state already timed. The
        // handler runs on the thread that sends the commands, so the table needs no lock.
        const auto it = sentAt.constFind(key);
        if (it != sentAt.constEnd()) {
            latencies.push_back(double(now - *it) / 1e6);
            sentAt.erase(it);
        }
    });
    QString wsUrl = url;
    wsUrl.replace(QStringLiteral("http://"), QStringLiteral("ws://"));
    // "ws" is appended directly, which relies on the printed address ending in a slash.
    ws.open(QUrl(wsUrl + QStringLiteral("ws")));
    (void)QTest::qWaitFor([&] { return ws.state() == QAbstractSocket::ConnectedState; }, 10000);

    std::vector<std::unique_ptr<Court>> courts;
    for (int i = 0; i < courtCount; ++i) {
        // Held by pointer, because the publisher keeps to the session's address while the vector
        // grows. The court names must differ, as they are part of the latency keys.
        auto court = std::make_unique<Court>();
        court->publisher = std::make_unique<TournamentPublisher>(&court->session);
        TournamentSettings s;
        s.on = true;
        s.host = QStringLiteral("127.0.0.1");
        s.port = brokerPort;
        s.court = QStringLiteral("Feld %1").arg(i + 1);
        court->publisher->apply(s);
        courts.push_back(std::move(court));
    }
    (void)QTest::qWaitFor(
        [&] {
            // Readiness is read from the caption's exact wording, so this text has to change along
            // with the publisher's.
            return std::all_of(courts.begin(), courts.end(),
                               [](const auto &c) { return c->publisher->caption() == QStringLiteral("Turnier: verbunden"); });
        },
        20000);

    // Taken once the waiting for connections is over, so start-up work is left out of the CPU
    // shares.
    const double overviewCpu0 = cpuSeconds(overview.processId());
    const double brokerCpu0 = cpuSeconds(broker.processId());
    QElapsedTimer run;
    run.start();
    // One court every 2000 / courts ms: each court once every 2 s.
    int next = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // Whole milliseconds: 50 courts give 40 ms, 30 courts give 66 ms and so a round of 1980 ms.
    tick.setInterval(2000 / courtCount);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        Court &court = *courts[size_t(next)];
        next = (next + 1) % courtCount;
        // The number the command is expected to get: an empty log gives 1. The latency is only
        // found if one point adds one log entry and the overview reports the same number as "seq".
        const int seq = int(court.session.logEntries().size()) + 1;
        const QString name = court.publisher->settings().court;
        // Noted before the command runs, so the latency includes the command's own time.
        sentAt.insert(name + QLatin1Char('/') + QString::number(seq), clock.nsecsElapsed());
        court.session.point(seq % 2 ? 1 : 3, false);
    });
    tick.start();
    (void)QTest::qWaitFor([&] { return run.elapsed() >= seconds * 1000; }, seconds * 1000 + 1000);
    tick.stop();
    // Lets pushes still under way arrive before the remaining entries are counted. This second is
    // part of the elapsed time too, so a 60 s run has its CPU averaged over about 61 s.
    QTest::qWait(1000);
    const double elapsed = double(run.elapsed()) / 1000.0;
    const double overviewCpu = (cpuSeconds(overview.processId()) - overviewCpu0) / elapsed * 100.0;
    const double brokerCpu = (cpuSeconds(broker.processId()) - brokerCpu0) / elapsed * 100.0;
    const double overviewMb = rssMb(overview.processId());

    std::printf("courts %d, %d s, %zu pushes measured, %lld never seen\n", courtCount, seconds, latencies.size(),
                qlonglong(sentAt.size()));
    std::printf("command -> overview /ws push: median %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(latencies, 0.5),
                percentile(latencies, 0.99), percentile(latencies, 1.0));
    std::printf("overview: CPU %.1f %% of one core, resident %.1f MB; broker: CPU %.1f %% of one core\n", overviewCpu,
                overviewMb, brokerCpu);
    std::printf("point command on the UI thread (median): %.4f ms with the publisher, %.4f ms without: publishing costs %.4f ms\n",
                costOn, costOff, costOn - costOff);

    // The courts and the reader go first, while the broker and the overview are still running.
    courts.clear();
    ws.close();
    overview.terminate();
    overview.waitForFinished();
    broker.terminate();
    broker.waitForFinished();
    return 0;
}
