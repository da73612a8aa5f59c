// Drives the remote page of a running program in headless Chromium. Modes:
//   free-port                      prints a TCP port that is free now
//   check   --port P --key K --work DIR
//       pairs a page, taps "+1" for the left team three times and sees 3 on the board (the
//       feed's /api/state), in the match journal and on the page; pages with a wrong or no
//       key are refused and change nothing; a second page sees the first one's points and
//       the first sees the second's. Exit 0 when all of it holds.
//   latency --port P --key K --trace FILE [--taps N]
//       the time from a tap on the page to the board's repaint of the new score.
//   load    --port P --key K --work DIR --trace FILE --pid PID [--pages N] [--rate R]
//           [--seconds S] [--baseline S]
//       N paired pages sending R commands per second between them for S seconds.
//   shots   --port P --key K --out DIR
//       a match under the rules played through the page (the program started with "Halle"):
//       the set ball, the proposal box (no button moves), the set history, the countdown
//       with who called it, whole team names; the page on a phone and on a tablet as PNG
//       files, and the smallest button.
#include "CdpBrowser.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <time.h>

namespace {

QTextStream out(stdout);

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Options
{
    int port = 0;
    QString key;
    QString work;
    QString trace;
    QString outDir;
    qint64 pid = 0;
    int taps = 200;
    int pages = 20;
    int rate = 100;
    int seconds = 60;
    int baseline = 20;
};

QUrl pageUrl(const Options &o, const QString &key)
{
    QUrl url(QStringLiteral("http://127.0.0.1:%1/remote").arg(o.port));
    if (!key.isNull())
        url.setFragment(QStringLiteral("k=") + key);
    return url;
}

QNetworkAccessManager *network = nullptr;

// The feed's state document; empty when it does not answer.
QJsonObject apiState(const Options &o)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/state").arg(o.port)));
    request.setTransferTimeout(10000);
    QNetworkReply *reply = network->get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return reply->error() == QNetworkReply::NoError ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
}

int boardPoints(const Options &o, const char *side)
{
    const QJsonObject state = apiState(o);
    return state.isEmpty() ? -1 : state.value(QLatin1String(side)).toObject().value(QLatin1String("points")).toInt(-1);
}

// The match journal's lines holding `needle` (every command: "\"c\":").
int journalCount(const Options &o, const QByteArray &needle)
{
    QDirIterator it(o.work, {QStringLiteral("Spiel.journal")}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext())
        return 0;
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        count += line.contains(needle) ? 1 : 0;
    return count;
}

int journalPoints(const Options &o) { return journalCount(o, "\"c\":\"point\""); }

// Polls until `value()` equals `want` (generous: the program may run under the sanitizers).
template<typename F> bool awaitValue(F value, int want, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (value() != want) {
        if (clock.elapsed() > timeoutMs)
            return false;
        sleepMs(50);
    }
    return true;
}

// Waits until the server answers the page, so a mode can start at once after the program.
bool awaitServer(const Options &o)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000) {
        if (!apiState(o).isEmpty())
            return true;
        sleepMs(200);
    }
    return false;
}

QString button(const char *cmd, const char *side = nullptr, const char *delta = nullptr)
{
    QString selector = QStringLiteral("button[data-cmd=\"%1\"]").arg(QLatin1String(cmd));
    if (side)
        selector += QStringLiteral("[data-side=\"%1\"]").arg(QLatin1String(side));
    if (delta)
        selector += QStringLiteral("[data-delta=\"%1\"]").arg(QLatin1String(delta));
    return selector;
}

// Acks the page got so far.
int acks(CdpBrowser &b, const QString &page)
{
    return b.eval(page, QStringLiteral("window.__got.filter(m => m.type === 'ack').length")).toInt();
}

const QString kConnected = QStringLiteral("document.body && document.body.dataset.state === 'connected'");
const QString kRefusal = QStringLiteral("Nicht gekoppelt – bitte den QR-Code neu scannen");

int failures = 0;
void report(bool ok, const QString &what)
{
    out << (ok ? "ok   " : "FAIL ") << what << Qt::endl;
    failures += ok ? 0 : 1;
}

// Taps a button with the mouse and waits for the server's ack; the next tap of the same
// button comes at least 0.35 s later (two within 0.3 s count once, as a nervous double tap).
bool tapAndAwaitAck(CdpBrowser &b, const QString &page, const QString &selector)
{
    const int before = acks(b, page);
    b.tap(page, b.centre(page, selector));
    const bool acked = awaitValue([&] { return acks(b, page); }, before + 1);
    sleepMs(350);
    return acked;
}

int check(const Options &o)
{
    CdpBrowser b;
    if (!b.start()) {
        out << "FAIL " << b.error() << Qt::endl;
        return 1;
    }
    const QString plusLeft = button("point", "left", "1");

    // Paired through the page.
    const QString first = b.openPage(pageUrl(o, o.key));
    report(!first.isEmpty() && b.waitFor(first, kConnected, 60000), QStringLiteral("the page with the key connects"));
    report(boardPoints(o, "left") == 0 && journalPoints(o) == 0, QStringLiteral("the match starts at 0"));
    for (int tap = 1; tap <= 3; ++tap)
        report(tapAndAwaitAck(b, first, plusLeft), QStringLiteral("tap %1 on +1 left is acked").arg(tap));
    report(awaitValue([&] { return boardPoints(o, "left"); }, 3), QStringLiteral("the board shows 3 for the left team"));
    report(awaitValue([&] { return journalPoints(o); }, 3), QStringLiteral("the journal holds 3 points"));
    report(b.waitFor(first, QStringLiteral("document.getElementById('points-left').textContent.trim() === '3'"), 30000),
           QStringLiteral("the page shows 3"));
    report(boardPoints(o, "right") == 0, QStringLiteral("the right team still has 0"));

    // Refused pages: a wrong key and none at all. Their taps (on disabled buttons) and
    // script clicks send nothing; the barrier below shows that nothing arrived.
    const struct
    {
        const char *what;
        QString key;
    } refused[] = {{"a wrong key", QStringLiteral("ffffffffffffffffffffffffffffffff")}, {"no key", QString()}};
    for (const auto &c : refused) {
        const QString page = b.openPage(pageUrl(o, c.key));
        const QString what = QLatin1String(c.what);
        report(!page.isEmpty() && b.waitFor(page, QStringLiteral("document.body.dataset.state === 'refused'"), 60000),
               QStringLiteral("a page with %1 is refused").arg(what));
        report(b.eval(page, QStringLiteral("(() => { const e = document.getElementById('banner');"
                                           " return !!e && !e.hidden && e.getClientRects().length > 0; })()"))
                   .toBool(),
               QStringLiteral("its banner shows (%1)").arg(what));
        report(b.eval(page, QStringLiteral("document.getElementById('banner').textContent")).toString().contains(kRefusal),
               QStringLiteral("its banner says why (%1)").arg(what));
        report(b.eval(page, QStringLiteral("document.querySelector('%1').disabled").arg(plusLeft)).toBool(),
               QStringLiteral("its buttons are disabled (%1)").arg(what));
        b.tap(page, b.centre(page, plusLeft));
        b.eval(page, QStringLiteral("document.querySelector('%1').click()").arg(plusLeft));
        report(b.eval(page, QStringLiteral("window.__sent.some(m => m.type === 'cmd')")).toBool() == false,
               QStringLiteral("its taps send nothing (%1)").arg(what));
        b.closePage(page);
    }

    // A second paired page sees the first one's points; its own tap reaches the first page.
    const QString second = b.openPage(pageUrl(o, o.key), {390, 844}, 3, true);
    report(!second.isEmpty() && b.waitFor(second, kConnected, 60000), QStringLiteral("a second page connects"));
    report(b.waitFor(second, QStringLiteral("document.getElementById('points-left').textContent.trim() === '3'"), 30000),
           QStringLiteral("the second page shows the first one's 3"));
    report(tapAndAwaitAck(b, second, plusLeft), QStringLiteral("the second page's +1 left is acked"));
    // The barrier: the journal holds exactly one point more, so the refused pages added none.
    report(awaitValue([&] { return journalPoints(o); }, 4), QStringLiteral("the journal holds 4 points, none from a refused page"));
    report(awaitValue([&] { return boardPoints(o, "left"); }, 4), QStringLiteral("the board shows 4"));
    report(b.waitFor(first, QStringLiteral("document.getElementById('points-left').textContent.trim() === '4'"), 30000),
           QStringLiteral("the first page shows the second one's point"));

    if (!b.error().isEmpty())
        report(false, QStringLiteral("browser: ") + b.error());
    return failures ? 1 : 0;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

// "score <ns> <name> <caption>" lines of the paint trace.
struct ScorePaint
{
    long long at;
    QString name;
    QString caption;
};

QList<ScorePaint> scorePaints(const QString &trace)
{
    QList<ScorePaint> paints;
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return paints;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() >= 4 && parts[0] == "score")
            paints.append({parts[1].toLongLong(), QString::fromUtf8(parts[2]), QString::fromUtf8(parts[3])});
    }
    return paints;
}

QList<long long> tickerPaints(const QString &trace, long long from, long long to)
{
    QList<long long> paints;
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return paints;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("paint "))
            continue;
        const long long at = line.mid(6).toLongLong();
        if (at >= from && at <= to)
            paints.append(at);
    }
    return paints;
}

struct Gaps
{
    int paints = 0;
    int over50 = 0;
    double largestMs = 0;
};

Gaps gaps(const QList<long long> &paints)
{
    Gaps g;
    g.paints = int(paints.size());
    for (qsizetype i = 1; i < paints.size(); ++i) {
        const double ms = (paints[i] - paints[i - 1]) / 1e6;
        g.over50 += ms > 50 ? 1 : 0;
        g.largestMs = std::max(g.largestMs, ms);
    }
    return g;
}

// One `POST /api/command` for a point on the left with the device's key; the HTTP status.
int apiCommand(const Options &o, int delta)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(o.port));
    if (!socket.waitForConnected(5000))
        return 0;
    const QByteArray body = R"({"cmd":"point","side":"left","delta":)" + QByteArray::number(delta) + "}";
    socket.write("POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(o.port) + "\r\nAuthorization: Bearer "
                 + o.key.toLatin1() + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n\r\n" + body);
    QByteArray in;
    // The server closes the connection after its answer.
    while (socket.state() != QAbstractSocket::UnconnectedState && socket.waitForReadyRead(10000))
        in += socket.readAll();
    in += socket.readAll();
    return in.startsWith("HTTP/1.1 ") ? in.mid(9, 3).toInt() : 0;
}

int latency(const Options &o)
{
    CdpBrowser b;
    if (!b.start()) {
        out << "FAIL " << b.error() << Qt::endl;
        return 1;
    }
    const QString page = b.openPage(pageUrl(o, o.key));
    if (page.isEmpty() || !b.waitFor(page, kConnected, 60000)) {
        out << "FAIL the page did not connect " << b.error() << Qt::endl;
        return 1;
    }
    const int start = boardPoints(o, "left");
    // +1 and -1 in turn: every tap changes the left score, and no button repeats within 0.3 s.
    const QPointF plus = b.centre(page, button("point", "left", "1"));
    const QPointF minus = b.centre(page, button("point", "left", "-1"));
    QList<long long> tapped;
    QStringList expected;
    for (int i = 0; i < o.taps; ++i) {
        const bool up = i % 2 == 0;
        const int before = acks(b, page);
        tapped.append(monotonicNs());
        b.tap(page, up ? plus : minus, false);
        expected.append(QString::number(start + (up ? 1 : 0)));
        if (!awaitValue([&] { return acks(b, page); }, before + 1, 10000)) {
            out << "FAIL tap " << i << " got no ack" << Qt::endl;
            return 1;
        }
        sleepMs(120); // lets the board repaint before the next tap
    }
    // The same through the control API, as a Stream Deck or a script calls it: the call's
    // time on the same clock, the answer awaited (it comes once the console ran the command).
    QList<long long> called;
    QStringList calledExpected;
    for (int i = 0; i < o.taps; ++i) {
        const bool up = i % 2 == 0;
        called.append(monotonicNs());
        const int status = apiCommand(o, up ? 1 : -1);
        calledExpected.append(QString::number(start + (up ? 1 : 0)));
        if (status != 200) {
            out << "FAIL call " << i << " answered " << status << Qt::endl;
            return 1;
        }
        sleepMs(120);
    }
    sleepMs(2500); // the trace reaches its file once a second
    const QList<ScorePaint> paints = scorePaints(o.trace);
    int missing = 0;
    const auto measure = [&](const QList<long long> &at, const QStringList &want) {
        std::vector<double> ms;
        for (qsizetype i = 0; i < at.size(); ++i) {
            const long long until = i + 1 < at.size() ? at[i + 1] : LLONG_MAX;
            const auto found = std::find_if(paints.begin(), paints.end(), [&](const ScorePaint &p) {
                return p.at >= at[i] && p.at < until && p.name == QLatin1String("Label5L") && p.caption == want[i];
            });
            if (found == paints.end())
                ++missing;
            else
                ms.push_back((found->at - at[i]) / 1e6);
        }
        return ms;
    };
    const auto line = [&](const char *what, const std::vector<double> &ms) {
        out << QStringLiteral("%1 %2 | board repaints found %3 | to repaint: median %4 ms, p95 %5 ms, min %6 ms, max %7 ms")
                   .arg(QLatin1String(what))
                   .arg(o.taps)
                   .arg(ms.size())
                   .arg(percentile(ms, 0.5), 0, 'f', 1)
                   .arg(percentile(ms, 0.95), 0, 'f', 1)
                   .arg(percentile(ms, 0), 0, 'f', 1)
                   .arg(percentile(ms, 1), 0, 'f', 1)
            << Qt::endl;
    };
    line("page taps", measure(tapped, expected));
    line("API calls", measure(called, calledExpected));
    return missing == 0 && b.error().isEmpty() ? 0 : 1;
}

long long residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int load(const Options &o)
{
    CdpBrowser b;
    if (!b.start()) {
        out << "FAIL " << b.error() << Qt::endl;
        return 1;
    }
    QStringList pages;
    for (int p = 0; p < o.pages; ++p) {
        const QString page = b.openPage(pageUrl(o, o.key));
        if (page.isEmpty() || !b.waitFor(page, kConnected, 60000)) {
            out << "FAIL page " << p << " did not connect " << b.error() << Qt::endl;
            return 1;
        }
        pages.append(page);
    }
    out << pages.size() << " pages connected" << Qt::endl;

    // The running text on, all lines again and again. The page's own button starts one pass
    // of the selected line (as the key does), which ends before the load does; this mode has
    // no button, so it goes through the page's socket as the protocol allows.
    b.eval(pages[0], QStringLiteral("window.__sockets.at(-1).send(JSON.stringify("
                                    "{type: 'cmd', id: 'running-text-all', cmd: 'ticker', delta: -1}))"));
    QElapsedTimer clock;
    clock.start();
    while (!apiState(o).value(QLatin1String("ticker")).toObject().value(QLatin1String("moving")).toBool()
           && clock.elapsed() < 10000)
        sleepMs(100);
    out << "running text moving: "
        << (apiState(o).value(QLatin1String("ticker")).toObject().value(QLatin1String("moving")).toBool() ? "yes" : "no")
        << Qt::endl;

    // Without the load first.
    const long long quietFrom = monotonicNs();
    sleepMs(o.baseline * 1000);
    const long long quietTo = monotonicNs();

    // A score to take points from: +1 and -1 in turn never reach zero then, even when the
    // commands of two pages arrive the other way round.
    for (int p = 0; p < 4 && p < pages.size(); ++p) {
        tapAndAwaitAck(b, pages[p], button("point", "left", "1"));
        tapAndAwaitAck(b, pages[p], button("point", "right", "1"));
    }
    const int leftBefore = boardPoints(o, "left");
    const int rightBefore = boardPoints(o, "right");
    QList<int> gotBefore;
    QList<int> sentBefore;
    for (const QString &page : pages) {
        gotBefore.append(b.eval(page, QStringLiteral("window.__got.length")).toInt());
        sentBefore.append(b.eval(page, QStringLiteral("window.__sent.length")).toInt());
    }
    const int entriesBefore = journalCount(o, "\"c\":");
    const long long rssStart = residentKb(o.pid);
    long long rssMiddle = -1;

    // Page p's j-th command is cycle[(j + p) % 4]: each round of all pages is +1 and -1 for
    // both sides five times, in an order that never takes a side below its start; a page
    // repeats a button every fourth of its commands only.
    const QString cycle[4] = {button("point", "left", "1"), button("point", "right", "1"), button("point", "left", "-1"),
                              button("point", "right", "-1")};
    const int total = o.rate * o.seconds;
    const double stepMs = 1000.0 / o.rate;
    const long long loadFrom = monotonicNs();
    QElapsedTimer loadClock;
    loadClock.start();
    for (int k = 0; k < total; ++k) {
        const int p = k % int(pages.size());
        const int j = k / int(pages.size());
        const double due = k * stepMs;
        const double wait = due - double(loadClock.nsecsElapsed()) / 1e6;
        if (wait > 1)
            sleepMs(int(wait));
        b.post(QStringLiteral("Runtime.evaluate"),
               {{QStringLiteral("expression"), QStringLiteral("document.querySelector('%1').click()").arg(cycle[(j + p) % 4])}},
               pages[p]);
        if (rssMiddle < 0 && k >= total / 2)
            rssMiddle = residentKb(o.pid);
    }
    const long long loadTo = monotonicNs();
    const bool movingAtEnd = apiState(o).value(QLatin1String("ticker")).toObject().value(QLatin1String("moving")).toBool();
    const double loadSeconds = loadClock.elapsed() / 1000.0;

    // Every command answered?
    const auto countLoad = [&](const char *filter, bool sent) {
        int n = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const QString list = sent ? QStringLiteral("__sent") : QStringLiteral("__got");
            const int from = sent ? sentBefore[p] : gotBefore[p];
            n += b.eval(pages[p], QStringLiteral("window.%1.slice(%2).filter(m => %3).length").arg(list).arg(from).arg(QLatin1String(filter)))
                     .toInt();
        }
        return n;
    };
    const int sent = countLoad("m.type === 'cmd'", true);
    clock.restart();
    while (countLoad("m.type === 'ack'", false) < sent && clock.elapsed() < 60000)
        sleepMs(200);
    const int acked = countLoad("m.type === 'ack'", false);
    const int applied = countLoad("m.type === 'ack' && m.ok && !m.ignored && !m.repeat", false);
    const int ignored = countLoad("m.type === 'ack' && m.ignored", false);
    const int repeated = countLoad("m.type === 'ack' && m.repeat", false);
    const int refusedAcks = countLoad("m.type === 'ack' && !m.ok", false);
    const int errors = countLoad("m.type === 'error'", false);
    awaitValue([&] { return journalCount(o, "\"c\":") - entriesBefore; }, applied, 30000);
    const int entries = journalCount(o, "\"c\":") - entriesBefore;
    const long long rssEnd = residentKb(o.pid);
    const int leftAfter = boardPoints(o, "left");
    const int rightAfter = boardPoints(o, "right");
    sleepMs(2500); // the trace reaches its file once a second

    const QList<long long> quietPaints = tickerPaints(o.trace, quietFrom, quietTo);
    if (!quietPaints.isEmpty())
        out << QStringLiteral("running text without load: last paint %1 s into the %2 s")
                   .arg((quietPaints.last() - quietFrom) / 1e9, 0, 'f', 1)
                   .arg(o.baseline)
            << Qt::endl;
    const Gaps quiet = gaps(quietPaints);
    const Gaps busy = gaps(tickerPaints(o.trace, loadFrom, loadTo));
    out << QStringLiteral("commands: %1 clicked in %2 s, %3 sent, %4 acked, %5 applied, %6 ignored as double, %7 repeats, "
                          "%8 refused, %9 errors; journal entries +%10")
               .arg(total)
               .arg(loadSeconds, 0, 'f', 1)
               .arg(sent)
               .arg(acked)
               .arg(applied)
               .arg(ignored)
               .arg(repeated)
               .arg(refusedAcks)
               .arg(errors)
               .arg(entries)
        << Qt::endl;
    out << QStringLiteral("score before %1:%2, after %3:%4").arg(leftBefore).arg(rightBefore).arg(leftAfter).arg(rightAfter)
        << Qt::endl;
    const auto perMinute = [](const Gaps &g, double seconds) { return g.over50 * 60.0 / std::max(seconds, 1.0); };
    out << QStringLiteral("running text without load: %1 paints in %2 s, gaps over 50 ms %3 (%4/min), largest %5 ms")
               .arg(quiet.paints)
               .arg(o.baseline)
               .arg(quiet.over50)
               .arg(perMinute(quiet, o.baseline), 0, 'f', 1)
               .arg(quiet.largestMs, 0, 'f', 1)
        << Qt::endl;
    out << QStringLiteral("running text under load:   %1 paints in %2 s, gaps over 50 ms %3 (%4/min), largest %5 ms")
               .arg(busy.paints)
               .arg(loadSeconds, 0, 'f', 1)
               .arg(busy.over50)
               .arg(perMinute(busy, loadSeconds), 0, 'f', 1)
               .arg(busy.largestMs, 0, 'f', 1)
        << Qt::endl;
    out << "running text moving at the end of the load: " << (movingAtEnd ? "yes" : "no") << Qt::endl;
    out << QStringLiteral("VmRSS start %1 kB, middle %2 kB, end %3 kB").arg(rssStart).arg(rssMiddle).arg(rssEnd) << Qt::endl;
    const bool exact = sent == total && acked == sent && applied == sent && entries == applied && leftAfter == leftBefore
                       && rightAfter == rightBefore;
    out << (exact ? "every command applied exactly once" : "FAIL not every command was applied exactly once") << Qt::endl;
    if (!b.error().isEmpty())
        out << "browser: " << b.error() << Qt::endl;
    return exact ? 0 : 1;
}

// The page's buttons outside the notice box, as "x,y,w,h" in CSS pixels on the page.
QString buttonPlaces(CdpBrowser &b, const QString &page)
{
    return b.eval(page, QStringLiteral(R"JS([...document.querySelectorAll('button')]
  .filter(e => !e.closest('#notice') && e.getClientRects().length)
  .map(e => { const r = e.getBoundingClientRect(); return [r.x + scrollX, r.y + scrollY, r.width, r.height].map(Math.round).join(','); })
  .join(' '))JS")).toString();
}

QString pageText(CdpBrowser &b, const QString &page, const char *id)
{
    return b.eval(page, QStringLiteral("(document.getElementById('%1') || {}).textContent || ''").arg(QLatin1String(id))).toString();
}

// Both names whole (the text the feed sent, not cut, not spilling out of their boxes): "" when
// they are, else what is wrong.
QString namesFit(CdpBrowser &b, const QString &page)
{
    return b.eval(page, QStringLiteral(R"JS((async () => {
  const s = await (await fetch('/api/state')).json();
  return ['left', 'right'].map(side => {
    const e = document.getElementById('name-' + side);
    const ok = e.textContent === s[side].name && e.scrollHeight <= e.clientHeight + 1 && e.scrollWidth <= e.clientWidth + 1;
    return ok ? '' : `${side}: "${e.textContent}" ${e.scrollWidth}x${e.scrollHeight} in ${e.clientWidth}x${e.clientHeight} `
        + getComputedStyle(e).fontSize;
  }).join('');
})())JS")).toString();
}

// The page on a phone and on a tablet during a match under the rules (the caller starts the
// program with the rule set "Halle" and, to see it wrap, a long team name): a set played to
// its end through the page's buttons and confirmed, the next one to a set ball with a team's
// timeout running, then the set ball won. Checks what the scorer must see on the way and
// writes the two pictures.
int shots(const Options &o)
{
    CdpBrowser b;
    if (!b.start()) {
        out << "FAIL " << b.error() << Qt::endl;
        return 1;
    }
    const QString phone = b.openPage(pageUrl(o, o.key), {390, 844}, 3, true);
    if (phone.isEmpty() || !b.waitFor(phone, kConnected, 60000)) {
        out << "FAIL the page did not connect " << b.error() << Qt::endl;
        return 1;
    }
    const QString plusLeft = button("point", "left", "1");
    const QString plusRight = button("point", "right", "1");
    const QString places = buttonPlaces(b, phone);
    tapAndAwaitAck(b, phone, button("ticker", nullptr, "0"));
    report(b.waitFor(phone, QStringLiteral("document.getElementById('ticker').textContent.startsWith('Lauftext läuft: ')"), 10000),
           QStringLiteral("the page names the running text: ") + pageText(b, phone, "ticker"));
    report(b.waitFor(phone, QStringLiteral("document.getElementById('title').textContent !== ''"), 10000),
           QStringLiteral("the page shows the title: ") + pageText(b, phone, "title"));
    for (int i = 0; i < 23; ++i) {
        tapAndAwaitAck(b, phone, plusLeft);
        tapAndAwaitAck(b, phone, plusRight);
    }
    tapAndAwaitAck(b, phone, plusLeft);
    report(b.waitFor(phone, QStringLiteral("document.getElementById('ball-left').classList.contains('on')"), 10000)
               && pageText(b, phone, "ball-left") == QLatin1String("SATZBALL"),
           QStringLiteral("24:23 shows SATZBALL under the left team"));
    tapAndAwaitAck(b, phone, plusLeft);
    report(b.waitFor(phone, QStringLiteral("document.getElementById('notice').dataset.kind === 'proposal'"), 10000),
           QStringLiteral("25:23 shows the set end in the notice box: ") + pageText(b, phone, "notice-text"));
    report(buttonPlaces(b, phone) == places, QStringLiteral("no button moved when the proposal came"));
    tapAndAwaitAck(b, phone, QStringLiteral("#proposal-confirm"));
    report(b.waitFor(phone, QStringLiteral("document.getElementById('history').textContent.includes('25')"), 10000),
           QStringLiteral("the set history shows the set: ") + pageText(b, phone, "history"));
    // The side change the rules propose next, confirmed the same way.
    if (b.waitFor(phone, QStringLiteral("document.getElementById('notice').dataset.kind === 'proposal'"), 5000))
        tapAndAwaitAck(b, phone, QStringLiteral("#proposal-confirm"));
    report(buttonPlaces(b, phone) == places, QStringLiteral("no button moved when the proposals went"));
    for (int i = 0; i < 22; ++i) {
        tapAndAwaitAck(b, phone, plusLeft);
        tapAndAwaitAck(b, phone, plusRight);
    }
    tapAndAwaitAck(b, phone, plusLeft);
    tapAndAwaitAck(b, phone, plusLeft);
    tapAndAwaitAck(b, phone, button("timeout", "left"));
    const QString caller = QStringLiteral("Auszeit ") + pageText(b, phone, "name-left");
    report(b.waitFor(phone, QStringLiteral("document.getElementById('clock-box').classList.contains('countdown')"), 10000)
               && pageText(b, phone, "clock-caption") == caller,
           QStringLiteral("the countdown runs with who called it: ") + pageText(b, phone, "clock-caption") + QLatin1Char(' ')
               + pageText(b, phone, "clock"));
    const QString phoneNames = namesFit(b, phone);
    report(phoneNames.isEmpty(), QStringLiteral("both names whole on the phone ") + phoneNames);
    // A third timeout of the team in the set: under the rules the program refuses it, and the
    // page shows why.
    tapAndAwaitAck(b, phone, button("timeout", "left"));
    tapAndAwaitAck(b, phone, button("timeout", "left"));
    out << "third timeout: notice \"" << pageText(b, phone, "notice-text") << "\", lamps "
        << b.eval(phone, QStringLiteral("document.getElementById('timeouts-left').dataset.taken")).toString() << Qt::endl;
    sleepMs(4500); // the refusal's notice goes again

    const auto shoot = [&](const QString &page, const char *name) {
        b.eval(page, QStringLiteral("window.scrollTo(0, 0)"));
        sleepMs(200);
        QFile file(QDir(o.outDir).filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(b.screenshot(page)) <= 0) {
            report(false, QStringLiteral("could not write ") + file.fileName());
            return;
        }
        // What the picture should show a reader: every button's size in CSS pixels, text cut
        // off, and whether the page is taller than the screen.
        out << name << ": "
            << QString::fromUtf8(QJsonDocument(b.eval(page, QStringLiteral(R"JS((() => {
  const buttons = [...document.querySelectorAll('button')].filter(e => e.getClientRects().length && getComputedStyle(e).visibility !== 'hidden');
  const sizes = buttons.map(e => { const r = e.getBoundingClientRect(); return [Math.round(r.width), Math.round(r.height)]; });
  const cut = [...document.querySelectorAll('body *')].filter(e => e.children.length === 0 && e.getClientRects().length
      && (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1) && getComputedStyle(e).overflow !== 'visible')
      .map(e => e.id || e.textContent.trim().slice(0, 20));
  return {buttons: buttons.length, smallestWidth: Math.min(...sizes.map(s => s[0])), smallestHeight: Math.min(...sizes.map(s => s[1])),
          under64: buttons.filter((e, i) => sizes[i][0] < 64 || sizes[i][1] < 64).map(e => e.textContent.trim()),
          cut, pageHeight: document.documentElement.scrollHeight, screenHeight: innerHeight,
          pageWidth: document.documentElement.scrollWidth, screenWidth: innerWidth};
})())JS")).toObject()).toJson(QJsonDocument::Compact))
            << Qt::endl;
    };
    // The running text again for the pictures (a pass may have ended meanwhile).
    tapAndAwaitAck(b, phone, button("ticker", nullptr, "0"));
    b.waitFor(phone, QStringLiteral("document.getElementById('ticker').textContent.startsWith('Lauftext läuft: ')"), 5000);
    shoot(phone, "screenshot-remote-phone.png");

    const QString tablet = b.openPage(pageUrl(o, o.key), {1024, 768}, 2, true);
    if (tablet.isEmpty() || !b.waitFor(tablet, kConnected, 60000)) {
        report(false, QStringLiteral("the tablet's page did not connect ") + b.error());
        return 1;
    }
    const QString tabletPlaces = buttonPlaces(b, tablet);
    tapAndAwaitAck(b, tablet, plusLeft);
    report(b.waitFor(tablet, QStringLiteral("document.getElementById('notice').dataset.kind === 'proposal'"), 10000),
           QStringLiteral("the tablet shows the set end: ") + pageText(b, tablet, "notice-text"));
    report(buttonPlaces(b, tablet) == tabletPlaces, QStringLiteral("no button moved on the tablet"));
    const QString tabletNames = namesFit(b, tablet);
    report(tabletNames.isEmpty(), QStringLiteral("both names whole on the tablet ") + tabletNames);
    sleepMs(300);
    shoot(tablet, "screenshot-remote-tablet.png");
    if (!b.error().isEmpty())
        report(false, QStringLiteral("browser: ") + b.error());
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QNetworkAccessManager manager;
    network = &manager;
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("free-port, check, latency, load or shots"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("the program's feed port"), QStringLiteral("port"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("the pairing key"), QStringLiteral("key"));
    const QCommandLineOption work(QStringLiteral("work"), QStringLiteral("the program's folders"), QStringLiteral("dir"));
    const QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("the program's paint trace"), QStringLiteral("file"));
    const QCommandLineOption pid(QStringLiteral("pid"), QStringLiteral("the program's process id"), QStringLiteral("pid"));
    const QCommandLineOption outDir(QStringLiteral("out"), QStringLiteral("folder for the screenshots"), QStringLiteral("dir"));
    const QCommandLineOption taps(QStringLiteral("taps"), QStringLiteral("taps to time"), QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption pages(QStringLiteral("pages"), QStringLiteral("pages of the load"), QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("commands per second"), QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("length of the load"), QStringLiteral("s"),
                                     QStringLiteral("60"));
    const QCommandLineOption baseline(QStringLiteral("baseline"), QStringLiteral("seconds without load"), QStringLiteral("s"),
                                      QStringLiteral("20"));
    parser.addOptions({port, key, work, trace, pid, outDir, taps, pages, rate, seconds, baseline});
    parser.process(app);
    const QString mode = parser.positionalArguments().value(0);

    if (mode == QLatin1String("free-port")) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return 1;
        out << probe.serverPort() << Qt::endl;
        return 0;
    }
    Options o;
    o.port = parser.value(port).toInt();
    o.key = parser.value(key);
    o.work = parser.value(work);
    o.trace = parser.value(trace);
    o.outDir = parser.value(outDir);
    o.pid = parser.value(pid).toLongLong();
    o.taps = std::max(2, parser.value(taps).toInt());
    o.pages = std::max(1, parser.value(pages).toInt());
    o.rate = std::max(1, parser.value(rate).toInt());
    o.seconds = std::max(1, parser.value(seconds).toInt());
    o.baseline = std::max(1, parser.value(baseline).toInt());
    if (!awaitServer(o)) {
        out << "FAIL the program's server did not answer on port " << o.port << Qt::endl;
        return 1;
    }
    if (mode == QLatin1String("check"))
        return check(o);
    if (mode == QLatin1String("latency"))
        return latency(o);
    if (mode == QLatin1String("load"))
        return load(o);
    if (mode == QLatin1String("shots"))
        return shots(o);
    parser.showHelp(64);
}
