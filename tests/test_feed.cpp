// The live score feed against real clients: a QWebSocket and a QNetworkAccessManager (and raw
// TCP sockets where a browser would never send such bytes) talk to the running server while
// the console's commands change the match.
#include "app/TFormCtrl.h"
#include "controls/TLabel3D.h"
#include "feed/FeedContent.h"
#include "feed/FeedHub.h"
#include "feed/FeedServer.h"
#include "support/ConsoleWindows.h"
#include "support/LocalUrl.h"
#include "toolkit/OvalButton.h"
#include "toolkit/TImage.h"

#include <QAction>
#include <QCheckBox>
#include <QHostInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtTest>
#include <memory>
#include <random>

namespace {


// A WebSocket client that keeps every message it receives.
struct FeedClient
{
    // The handlers are connected before open(), so the first message cannot be missed. They
    // capture this, so a client has to stay where it was built. It is handed the port as soon as
    // the server runs, and the caller waits for the first message before it uses last().
    explicit FeedClient(quint16 port)
    {
        QObject::connect(&ws, &QWebSocket::textMessageReceived, &ws, [this](const QString &text) {
            // Every text message adds an entry, also one that is no JSON object: that one becomes
            // an empty object. The size of the list is therefore the number of messages received,
            // which the tests count.
            messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&ws, &QWebSocket::disconnected, &ws, [this] { closed = true; });
        // QWebSocket::error is both a getter and a signal, so qOverload picks the signal by its
        // argument type.
        QObject::connect(&ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &ws, [this](QAbstractSocket::SocketError e) { error = e; });
        ws.open(localUrl(port, QStringLiteral("/ws"), "ws"));
    }
    // Needs at least one message, since QList::last() must not be called on an empty list.
    const QJsonObject &last() const { return messages.last(); }

    QWebSocket ws;
    QList<QJsonObject> messages;
    bool closed = false;
    // UnknownSocketError doubles as "no error so far"; clientLimit() compares with it to see
    // whether an error was reported.
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
};

// "left.points" -> the value at that path.
QJsonValue at(const QJsonObject &object, const QString &path)
{
    // For "left.points" v is first the whole object, then the value of "left", then that of
    // "points". A missing key gives Undefined and toObject() of anything but an object gives an
    // empty one, so a wrong path ends as Undefined. That is not Null: comparing with QJsonValue()
    // or asking isNull() succeeds only if the key is there and holds null.
    QJsonValue v = object;
    for (const QString &key : path.split(QLatin1Char('.')))
        v = v.toObject().value(key);
    return v;
}

// The outcome of one HTTP exchange. Status stays 0 when no HTTP answer came; error then tells why,
// except after a timeout in request(), which returns this default with NoError.
struct Reply
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray type;
};

// Sends one request with any verb and blocks until it is answered. The wait runs the event loop,
// which the server on this same thread needs to answer at all. The unique_ptr deletes the reply
// after its parts are copied into the result.
Reply request(QNetworkAccessManager &net, const QByteArray &verb, const QUrl &url)
{
    std::unique_ptr<QNetworkReply> reply(net.sendCustomRequest(QNetworkRequest(url), verb));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // A reply that is already finished will not emit the signal again, so waiting for it would use
    // up the full ten seconds.
    if (!reply->isFinished() && !finished.wait(10000))
        return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(), reply->readAll(),
            reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
}

// Sends raw bytes and returns the status code of the answer (0: closed without one). The server
// runs on this thread, so the wait keeps the event loop turning.
int rawStatus(quint16 port, const QByteArray &bytes)
{
    QTcpSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The connection is still being set up here; the socket buffers the bytes and sends them once
    // it is connected.
    socket.write(bytes);
    QDeadlineTimer deadline(10000);
    // The status line is enough, so the wait ends at the first line break. It also ends when the
    // server closes the connection or after ten seconds.
    while (!answer.contains("\r\n") && socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
        QTest::qWait(1);
    // "HTTP/1.1 404 Not Found" splits at the blanks into "HTTP/1.1", "404" and so on, giving 404.
    // An empty answer splits into a single empty piece, which gives 0.
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    return statusLine.size() >= 2 ? statusLine.at(1).toInt() : 0;
}

// Picture noise: its PNG is about as large as the picture, whatever the compression.
QImage noise(int edge)
{
    QImage image(edge, edge, QImage::Format_RGB32);
    // The fixed seed gives the same picture, and so the same size of PNG, on each run.
    std::mt19937 random(3);
    for (int y = 0; y < edge; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < edge; ++x)
            line[x] = random() | 0xFF000000u;
    }
    return image;
}

// A connection from `from` (another address standing in for another machine) or from the
// default loopback address.
std::shared_ptr<QTcpSocket> connectFrom(quint16 port, const QHostAddress &from = QHostAddress())
{
    // The socket is returned while it is still connecting. The caller must hold the pointer, as
    // dropping the last one closes the connection, and must expect null when the address given
    // cannot be bound.
    auto socket = std::make_shared<QTcpSocket>();
    if (!from.isNull() && !socket->bind(from))
        return {};
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

// The console and the scoreboard with the feed switched on through its command, on a free port.
struct FeedConsole
{
    explicit FeedConsole(const FeedConnections::Limits &limits = {})
    {
        // Port 0 lets the system choose a free port, so port() has to be asked for the real one
        // afterwards. Settings and limits are in place before the command starts the server, so
        // even the first connection meets them.
        w.c().Settings.FeedPort = 0;
        w.c().feedServer()->setLimits(limits);
        w.c().mFeed->trigger();
    }
    TFormCtrl &c() { return w.c(); }
    quint16 port() { return w.c().feedServer()->port(); }

    ConsoleWindows w;
};

} // namespace

// Each test builds its own console, or a bare hub, so nothing carries over from one to the next.
// Server and clients share one thread: the server gets to work only while a test turns the event
// loop, as the QTRY macros, qWait() and request() do. A plain QCOMPARE right after a network call
// would see the state before the server reacted.
class TestFeed : public QObject
{
    Q_OBJECT
private slots:
    // Runs one match through a table of steps, with one client listening all the time. The steps
    // build on each other, so their order matters: 2:1 from the first step is what the side change
    // later turns into 1:2, and the set won then clears it.
    void snapshotFollowsTheMatch()
    {
        FeedConsole f;
        TFormCtrl &c = f.c();
        QVERIFY(f.port() != 0);
        QVERIFY2(c.windowTitle().endsWith(localUrl(f.port(), QStringLiteral("/overlay")).toString()), qPrintable(c.windowTitle()));
        // The selected row is the text the running-text steps near the end of the table expect in
        // ticker.text.
        c.ListStr->addItem(QStringLiteral("Willkommen in der Halle"));
        c.ListStr->setCurrentRow(c.ListStr->count() - 1);

        FeedClient client(f.port());
        QTRY_COMPARE(client.messages.size(), 1);
        QCOMPARE(at(client.last(), QStringLiteral("left.name")).toString(), QStringLiteral("HEIM"));
        QCOMPARE(at(client.last(), QStringLiteral("clock")).toString(), QStringLiteral("12:34"));
        QVERIFY(at(client.last(), QStringLiteral("countdown")).isNull());

        // One row of the table: act changes the match, expect lists only the paths worth checking
        // afterwards, and what names the step when a check fails.
        struct Step
        {
            const char *what;
            std::function<void()> act;
            QList<QPair<QString, QJsonValue>> expect;
        };
        // The actions capture c and f by reference and run only in the loop below, while both
        // still exist.
        const QList<Step> steps{
            {"points", [&] { c.N111->trigger(); c.N111->trigger(); c.N211->trigger(); },
             {{"left.points", 2}, {"right.points", 1}, {"left.serving", false}}},
            {"timeout", [&] { c.imeout21->trigger(); }, {{"right.timeouts", 1}, {"left.timeouts", 0}}},
            {"serve marker", [&] { c.mPodacha->trigger(); }, {{"left.serving", true}, {"right.serving", false}}},
            {"serve to the right", [&] { c.mPodacha->trigger(); }, {{"left.serving", false}, {"right.serving", true}}},
            {"side change", [&] { c.mSmena->trigger(); },
             {{"left.name", "GAST"}, {"right.name", "HEIM"}, {"left.points", 1}, {"right.points", 2},
              {"left.timeouts", 1}, {"left.serving", true}}},
            {"set won", [&] { c.mP1->trigger(); },
             {{"left.sets", 1}, {"right.sets", 0}, {"left.points", 0}, {"right.points", 0}, {"left.timeouts", 0}, {"set", 1}}},
            {"countdown", [&] {
                 // The set won before left both sides at 0, so eight points bring right to 8, and
                 // with that a countdown is running.
                 for (int i = 0; i < 8; ++i)
                     c.N211->trigger();
                 // The test moves the tick source itself and calls the timer's handler by hand, so
                 // no real second passes. One second in, the countdown reads 0:29 and the clock is
                 // null, as the feed shows one or the other. Another 30 seconds in the next step
                 // end the countdown and bring the clock back.
                 f.w.t.ticks.advance(1000);
                 c.TimerOutTimer();
             }, {{"right.points", 8}, {"countdown", "0:29"}, {"clock", QJsonValue()}}},
            {"countdown over", [&] {
                 f.w.t.ticks.advance(30000);
                 c.TimerOutTimer();
             }, {{"countdown", QJsonValue()}, {"clock", "12:34"}}},
            {"clock hidden", [&] { c.Time1->setChecked(false); }, {{"clock", QJsonValue()}}},
            {"title", [&] { f.w.b().Label1->setCaption(QStringLiteral("Pokalfinale")); }, {{"title", "Pokalfinale"}}},
            // A title picture hides the title text (as the title mode does).
            {"title picture", [&] { f.w.b().Label1->hide(); }, {{"title", ""}}},
            {"title text again", [&] { f.w.b().Label1->show(); }, {{"title", "Pokalfinale"}}},
            {"running text", [&] { c.mRunStart->trigger(); },
             {{"ticker.text", "Willkommen in der Halle"}, {"ticker.moving", true}}},
            {"standing running text", [&] { c.mStatStart->trigger(); },
             {{"ticker.text", "Willkommen in der Halle"}, {"ticker.moving", false}}},
            {"running text stopped", [&] { c.OBX->click(); }, {{"ticker.text", ""}, {"ticker.moving", false}}},
        };
        // Count and sequence number are taken before the action, so that an answer to an earlier
        // step cannot pass for this one's.
        for (const Step &step : steps) {
            const qsizetype before = client.messages.size();
            const double seq = at(client.last(), QStringLiteral("seq")).toDouble();
            step.act();
            // The checks that follow read the first new message, so they rely on the hub merging
            // all changes of one action. For the first step that means three triggers in one
            // message; a message after each would show 1:0 and fail the step.
            QTRY_VERIFY2(client.messages.size() > before, step.what);
            QVERIFY2(at(client.last(), QStringLiteral("seq")).toDouble() > seq, step.what);
            for (const auto &[path, value] : step.expect)
                QVERIFY2(at(client.last(), path) == value,
                         qPrintable(QStringLiteral("%1: %2 is %3").arg(QLatin1String(step.what), path,
                                                                       at(client.last(), path).toVariant().toString())));
        }

        // The same state over plain HTTP.
        QNetworkAccessManager net;
        const Reply state = request(net, "GET", localUrl(f.port(), QStringLiteral("/api/state")));
        QCOMPARE(state.status, 200);
        QCOMPARE(state.type, QByteArray("application/json"));
        // Whole objects are compared, seq included, so both ways must serve the very same
        // snapshot.
        QCOMPARE(QJsonDocument::fromJson(state.body).object(), client.last());
    }

    void burstOfChangesIsOneMessage()
    {
        FeedConsole f;
        FeedClient client(f.port());
        QTRY_COMPARE(client.messages.size(), 1);
        // The event loop does not turn between these triggers, which is what lets the hub gather
        // them into one message.
        for (int i = 0; i < 10; ++i)
            f.c().N111->trigger();
        f.c().N211->trigger();
        QTRY_COMPARE(client.messages.size(), 2);
        QCOMPARE(at(client.last(), QStringLiteral("left.points")).toInt(), 10);
        QCOMPARE(at(client.last(), QStringLiteral("right.points")).toInt(), 1);
        // The next change comes as the very next message: nothing of the burst was left over.
        f.c().N211->trigger();
        QTRY_COMPARE(client.messages.size(), 3);
        QCOMPARE(at(client.last(), QStringLiteral("right.points")).toInt(), 2);
        // Message 0 is the greeting, message 1 the burst. Sequence numbers without a gap show that
        // no further snapshot was made of the burst, which the count alone would not tell.
        QCOMPARE(at(client.last(), QStringLiteral("seq")).toInt(), at(client.messages.at(1), QStringLiteral("seq")).toInt() + 1);
    }

    // Other views (the tournament's state) hear of every change of the view, also while the
    // feed is off and publishes nothing.
    void hubTellsOtherViewsWhileTheFeedIsOff()
    {
        // A bare hub with no server: nothing has switched publishing on.
        FeedHub hub;
        QStringList titles;
        connect(&hub, &FeedHub::viewChanged, &hub, [&titles](const FeedView &view) { titles << view.title; });
        QSignalSpy published(&hub, &FeedHub::published);
        hub.setTitle(QStringLiteral("Pfingstcup"));
        hub.setTicker(QStringLiteral("Bratwurst"), true);
        hub.setTitle(QStringLiteral("Pfingstcup")); // unchanged: nothing
        // One entry for the title and one for the ticker, whose view still carries the same title;
        // the repeated title adds none. The list is compared without turning the event loop, so
        // viewChanged has to arrive during the setter call itself, unlike the merged messages to
        // clients.
        QCOMPARE(titles, (QStringList{"Pfingstcup", "Pfingstcup"}));
        QCOMPARE(published.count(), 0);
        QCOMPARE(hub.view().tickerText, QStringLiteral("Bratwurst"));
    }

    void logosFollowTheScoreboard()
    {
        FeedConsole f;
        // With an alpha channel of its own: no colour of it is keyed out.
        QImage wide(2000, 500, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        f.w.b().Image1->setPicture(wide);
        // Publishes the new picture now instead of at the next turn of the event loop, so that
        // sequence() below already counts it.
        f.c().feedHub()->flush();
        FeedClient client(f.port());
        // The client is up to date only when its number equals the hub's; an older snapshot would
        // still carry the former logo address.
        QTRY_VERIFY(!client.messages.isEmpty()
                    && at(client.last(), QStringLiteral("seq")).toInteger() == qint64(f.c().feedHub()->sequence()));
        const QString url = at(client.last(), QStringLiteral("left.logo")).toString();
        QVERIFY2(url.startsWith(QLatin1String("/api/logo/left?v=")), qPrintable(url));

        QNetworkAccessManager net;
        const Reply logo = request(net, "GET", localUrl(f.port(), QStringLiteral("/api/logo/left")));
        QCOMPARE(logo.status, 200);
        QCOMPARE(logo.type, QByteArray("image/png"));
        const QImage served = QImage::fromData(logo.body, "png");
        // Scaled to the served size, proportions kept.
        QCOMPARE(served.size(), QSize(FeedContent::kMaxLogoEdge, FeedContent::kMaxLogoEdge / 4));
        QCOMPARE(served.pixelColor(10, 10), QColor(Qt::red));

        // A side change swaps the scoreboard's logos: the feed's swap with them.
        const QString rightBefore = at(client.last(), QStringLiteral("right.logo")).toString();
        f.c().mSmena->trigger();
        // The address carries a version after v=, so it changes when the picture does. Waiting for
        // that ensures the swap has reached the feed before the logo is fetched.
        QTRY_COMPARE(at(client.last(), QStringLiteral("right.logo")).toString() != rightBefore, true);
        const Reply right = request(net, "GET", localUrl(f.port(), QStringLiteral("/api/logo/right")));
        QCOMPARE(QImage::fromData(right.body, "png").size(), served.size());

        f.w.b().Image1->clearPicture();
        // With no picture the address is null, not missing, and the logo path answers 404 instead
        // of an empty image.
        QTRY_VERIFY(at(client.last(), QStringLiteral("left.logo")).isNull());
        QCOMPARE(request(net, "GET", localUrl(f.port(), QStringLiteral("/api/logo/left"))).status, 404);
    }

    void pagesAreBuiltIn()
    {
        FeedConsole f;
        QNetworkAccessManager net;
        // Every page and the script must mention feedConnect, which shows that real content was
        // served and not just a status of 200.
        for (const char *path : {"/overlay", "/board", "/feed.js"}) {
            const Reply page = request(net, "GET", localUrl(f.port(), QLatin1String(path)));
            QCOMPARE(page.status, 200);
            QVERIFY2(page.body.contains("feedConnect"), path);
            // Self-contained: nothing is loaded from elsewhere.
            QVERIFY2(!page.body.contains("http://") && !page.body.contains("https://") && !page.body.contains("//cdn"), path);
        }
        QCOMPARE(request(net, "POST", localUrl(f.port(), QStringLiteral("/api/state"))).status, 405);
    }

    // Rows give a method and target only, and the test adds the rest of the head. The WebSocket
    // row brings its own version and headers. An unknown path is 404, while another method is 405
    // even on a path that exists.
    void onlyKnownPathsAndGet_data()
    {
        QTest::addColumn<QByteArray>("requestLine");
        QTest::addColumn<int>("status");
        QTest::newRow("state") << QByteArray("GET /api/state") << 200;
        QTest::newRow("state with a query") << QByteArray("GET /api/state?x=1") << 200;
        QTest::newRow("unknown path") << QByteArray("GET /api/other") << 404;
        QTest::newRow("root") << QByteArray("GET /") << 404;
        QTest::newRow("dot segments") << QByteArray("GET /../overlay") << 404;
        QTest::newRow("dot segments after a page") << QByteArray("GET /overlay/../../../etc/passwd") << 404;
        QTest::newRow("encoded dots") << QByteArray("GET /%2e%2e/%2e%2e/etc/passwd") << 404;
        QTest::newRow("encoded slash") << QByteArray("GET /..%2F..%2Fetc%2Fpasswd") << 404;
        QTest::newRow("double slash") << QByteArray("GET //overlay") << 404;
        QTest::newRow("resource path") << QByteArray("GET /:/feed/overlay.html") << 404;
        QTest::newRow("absolute file") << QByteArray("GET /etc/passwd") << 404;
        QTest::newRow("POST") << QByteArray("POST /api/state") << 405;
        QTest::newRow("PUT") << QByteArray("PUT /overlay") << 405;
        QTest::newRow("DELETE") << QByteArray("DELETE /api/state") << 405;
        QTest::newRow("HEAD") << QByteArray("HEAD /overlay") << 405;
        QTest::newRow("OPTIONS") << QByteArray("OPTIONS /api/state") << 405;
        QTest::newRow("unknown method") << QByteArray("BREW /overlay") << 405;
        // A correct upgrade request, but for a page: the handshake is accepted on the WebSocket
        // path only.
        QTest::newRow("WebSocket elsewhere")
            << QByteArray("GET /overlay HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==") << 404;
    }
    void onlyKnownPathsAndGet()
    {
        QFETCH(QByteArray, requestLine);
        FeedConsole f;
        const int before = f.c().Match.Score1;
        QByteArray bytes = requestLine;
        // A row that already names the version is a complete head, and a second version would
        // spoil its last header line.
        if (!bytes.contains("HTTP/1.1"))
            bytes += " HTTP/1.1";
        // The explicit length of zero tells the server that POST and PUT bring no body it would
        // have to wait for.
        bytes += "\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
        QTEST(rawStatus(f.port(), bytes), "status");
        QCOMPARE(f.c().Match.Score1, before);
    }

    void clientLimit()
    {
        FeedConsole f;
        QList<std::shared_ptr<QTcpSocket>> held;
        // These connections send nothing, yet each takes a slot. The list keeps them open, since
        // destroying a socket would free its slot again.
        for (int i = 0; i < 64; ++i) {
            held.append(std::make_shared<QTcpSocket>());
            held.last()->connectToHost(QHostAddress::LocalHost, f.port());
        }
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 64);

        FeedClient refused(f.port());
        // Depending on when the server hangs up, the client sees a disconnect or an error, so
        // either counts as refused.
        QTRY_VERIFY(refused.closed || refused.error != QAbstractSocket::UnknownSocketError);
        QVERIFY(refused.messages.isEmpty());
        QNetworkAccessManager net;
        // Only "not 200" is asked for, because request() gives 0 if the connection closes without
        // an answer.
        QVERIFY(request(net, "GET", localUrl(f.port(), QStringLiteral("/api/state"))).status != 200);

        // A slot that comes free takes the next client.
        held.takeLast()->abort();
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 63);
        FeedClient admitted(f.port());
        QTRY_COMPARE(admitted.messages.size(), 1);
    }

    void switchedOffRefusesConnections()
    {
        FeedConsole f;
        // Port and caption are read while the feed is on, as both change once it is switched off.
        const quint16 port = f.port();
        const QString caption = f.c().windowTitle();
        FeedClient before(port);
        QTRY_COMPARE(before.messages.size(), 1);

        f.c().mFeed->trigger();
        QVERIFY(!f.c().mFeed->isChecked());
        QCOMPARE(f.c().Settings.FeedOn, 0);
        QVERIFY(!f.c().windowTitle().contains(QLatin1String("Feed")));
        // The caption without the feed is the start of the one with it: the feed only appends its
        // address.
        QVERIFY(caption.startsWith(f.c().windowTitle()));
        QTRY_VERIFY(before.closed);

        // ConnectionRefusedError proves that nothing listens on the port any more; a server that
        // accepted and then hung up would give another error.
        FeedClient after(port);
        QTRY_COMPARE(after.error, QAbstractSocket::ConnectionRefusedError);
        QNetworkAccessManager net;
        QCOMPARE(request(net, "GET", localUrl(port, QStringLiteral("/api/state"))).error, QNetworkReply::ConnectionRefusedError);
    }

    void portInUseIsReported()
    {
        QTcpServer occupant;
        // Holds a port for the whole test, so the console's attempt to listen on the same one has
        // to fail.
        QVERIFY(occupant.listen(QHostAddress::LocalHost));
        ConsoleWindows w;
        w.c().Settings.FeedPort = occupant.serverPort();
        w.c().mFeed->trigger();
        // A failed start leaves everything as if switched off: no server, the command unchecked
        // and the setting back at 0. Only the caption tells of it.
        QVERIFY(!w.c().feedServer()->isRunning());
        QVERIFY(!w.c().mFeed->isChecked());
        QCOMPARE(w.c().Settings.FeedOn, 0);
        QVERIFY2(w.c().windowTitle().contains(QStringLiteral("Port %1 nicht verfügbar").arg(occupant.serverPort())),
                 qPrintable(w.c().windowTitle()));
        // The program goes on.
        w.c().N111->trigger();
        QCOMPARE(w.c().LabelC1->caption(), QStringLiteral("1"));
    }

    void feedStartsWithTheStoredSetting()
    {
        QTcpServer probe; // a port that is free right now
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        // The stored values are filled in by the callback, and mFeed is not triggered afterwards.
        // The running server therefore comes from FeedOn = 1 alone.
        ConsoleWindows w([port](TestServices &t) {
            t.settings.keyExists = true;
            t.settings.values = {{QStringLiteral("FeedOn"), 1}, {QStringLiteral("FeedPort"), int(port)}};
        });
        QVERIFY(w.c().feedServer()->isRunning());
        QCOMPARE(w.c().feedServer()->port(), port);
        QVERIFY(w.c().mFeed->isChecked());
        FeedClient client(port);
        QTRY_COMPARE(client.messages.size(), 1);
    }

    void connectionBurstAndHalfOpenOnesAreReleased()
    {
        FeedConsole f({64, 16 * 1024, 200});
        FeedClient good(f.port());
        QTRY_COMPARE(good.messages.size(), 1);

        // 1,000 connections opened and dropped in a burst while points are counted.
        for (int round = 0; round < 20; ++round) {
            // Twenty rounds of 50 connections with one point each, hence the 20 points expected
            // below. Turning the event loop before the aborts lets the server meet connections
            // that vanish in the middle of being accepted.
            QList<std::shared_ptr<QTcpSocket>> burst;
            for (int i = 0; i < 50; ++i) {
                burst.append(std::make_shared<QTcpSocket>());
                burst.last()->connectToHost(QHostAddress::LocalHost, f.port());
            }
            f.c().N111->trigger();
            QCoreApplication::processEvents();
            for (auto &s : burst)
                s->abort();
        }
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 1);
        QTRY_COMPARE(at(good.last(), QStringLiteral("left.points")).toInt(), 20);

        // Half-open: requests that never end; they are dropped once silent for the idle time.
        QList<std::shared_ptr<QTcpSocket>> halfOpen;
        for (int i = 0; i < 10; ++i) {
            halfOpen.append(std::make_shared<QTcpSocket>());
            halfOpen.last()->connectToHost(QHostAddress::LocalHost, f.port());
            halfOpen.last()->write("GET /api/sta");
        }
        // Ten half-open connections and the good client make 11. This has to be seen first, or the
        // 1 on the next check could be the count from before the server accepted them.
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 11);
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 1);
        for (auto &s : halfOpen)
            QTRY_COMPARE(s->state(), QAbstractSocket::UnconnectedState);
        // The WebSocket client is never dropped for being quiet.
        QVERIFY(!good.closed);
        f.c().N211->trigger();
        QTRY_COMPARE(at(good.last(), QStringLiteral("right.points")).toInt(), 1);
    }

    void oversizedRequestAndGarbageAreDropped()
    {
        FeedConsole f;
        FeedClient good(f.port());
        QTRY_COMPARE(good.messages.size(), 1);

        // A 10 MB request is cut off long before it is read whole.
        QTcpSocket big;
        big.connectToHost(QHostAddress::LocalHost, f.port());
        QVERIFY(big.waitForConnected(5000));
        // The header line has no end, so the server can stop only by a limit on size, not by
        // finding the end of the request.
        big.write("GET /api/state HTTP/1.1\r\nX-Fill: " + QByteArray(10 * 1024 * 1024, 'a'));
        QTRY_COMPARE(big.state(), QAbstractSocket::UnconnectedState);

        // Garbage after a valid WebSocket handshake, and a message larger than a client may send.
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, f.port());
        QVERIFY(raw.waitForConnected(5000));
        raw.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
        // peek() leaves the answer in the buffer, so the condition can be tried again and again
        // without losing bytes.
        QTRY_VERIFY(raw.bytesAvailable() > 0 && raw.peek(64).startsWith("HTTP/1.1 101"));
        QTRY_COMPARE(f.c().feedServer()->webSocketCount(), 2);
        // The length is given because the text contains a zero byte, at which a plain literal
        // would end. The 17 bytes are the 16 written here and the literal's closing zero.
        raw.write(QByteArray("\xff\xff\xff\xff garbage \x00\x01\x02", 17));
        FeedClient talker(f.port());
        // The first message shows that the handshake is done, so the 4096 characters that follow
        // are judged as a message and not as part of a request.
        QTRY_COMPARE(talker.messages.size(), 1);
        talker.ws.sendTextMessage(QString(4096, QLatin1Char('x')));
        QTRY_COMPARE(raw.state(), QAbstractSocket::UnconnectedState);
        QTRY_VERIFY(talker.closed);
        QTRY_COMPARE(f.c().feedServer()->webSocketCount(), 1);
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 1);

        // Nothing of it changed the match, and the good client still hears every change.
        QCOMPARE(f.c().Match.Score1, 0);
        f.c().N111->trigger();
        QTRY_COMPARE(at(good.last(), QStringLiteral("left.points")).toInt(), 1);
        QNetworkAccessManager net;
        QCOMPARE(request(net, "GET", localUrl(f.port(), QStringLiteral("/api/state"))).status, 200);
    }

    void slowReaderIsDropped()
    {
        FeedConsole f;
        FeedClient good(f.port());
        QTRY_COMPARE(good.messages.size(), 1);
        // A client that completes the handshake and then never reads.
        QTcpSocket slow;
        // With its small buffer full, the socket stops taking data from the system. The system's
        // own buffers then fill up and the server's unsent bytes begin to pile up.
        slow.setReadBufferSize(1024);
        slow.connectToHost(QHostAddress::LocalHost, f.port());
        QVERIFY(slow.waitForConnected(5000));
        slow.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
        QTRY_COMPARE(f.c().feedServer()->webSocketCount(), 2);

        // Large messages (a long running-text line) until the backlog passes the limit; the
        // reading client keeps up all the while.
        QString line(8 * 1024, QLatin1Char('w'));
        // The loop ends when the server drops the slow client, or after 5000 messages so that a
        // failure cannot hang the test; the check behind it tells the two apart.
        for (int sent = 0; f.c().feedServer()->webSocketCount() == 2 && sent < 5000; ++sent) {
            // An unchanged ticker is not published. The first letter runs from a to z and starts
            // again, so each line differs from the one before.
            line[0] = QChar(QLatin1Char('a' + sent % 26));
            f.c().feedHub()->setTicker(line, true);
            // Without this, several lines could be merged into one message and the backlog would
            // grow more slowly. The short wait after it gives the good client time to read its
            // copy.
            f.c().feedHub()->flush();
            QTest::qWait(1);
        }
        QCOMPARE(f.c().feedServer()->webSocketCount(), 1);
        QVERIFY(!good.closed);
        f.c().N111->trigger();
        QTRY_COMPARE(at(good.last(), QStringLiteral("left.points")).toInt(), 1);
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 1);
    }

    void logoKeyedAsTheBoardKeysIt_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("keyed");
        // Without an alpha channel the bottom-left pixel's colour is the transparent one ...
        QTest::newRow("key colour") << QImage::Format_RGB32 << true;
        // ... with one, the picture's own alpha counts, and an opaque frame stays.
        QTest::newRow("own alpha") << QImage::Format_ARGB32 << false;
    }
    void logoKeyedAsTheBoardKeysIt()
    {
        QFETCH(QImage::Format, format);
        QFETCH(bool, keyed);
        FeedConsole f;
        // A magenta frame ten pixels wide around a green field. The bottom-left pixel lies in the
        // frame, so magenta is the colour that gets keyed out.
        QImage logo(120, 60, format);
        logo.fill(QColor(255, 0, 255));
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 110; ++x)
                logo.setPixelColor(x, y, QColor(0, 160, 0));
        // Keying depends on this property of the scoreboard's image, so the test makes sure that
        // it is set.
        QVERIFY(f.w.b().Image1->transparent());
        f.w.b().Image1->setPicture(logo);
        f.c().feedHub()->flush();

        QNetworkAccessManager net;
        Reply reply;
        // The assignment is part of the condition: each try sends a new request, and the last
        // answer is kept for the checks below.
        QTRY_VERIFY((reply = request(net, "GET", localUrl(f.port(), QStringLiteral("/api/logo/left")))).status == 200);
        const QImage served = QImage::fromData(reply.body, "png").convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(served.size(), logo.size());
        // Two opposite corners and a point in the upper edge, all in the frame. Keyed pixels are
        // expected as QColor(0, 0, 0, 0), so their colour is cleared along with their alpha.
        for (const QPoint frame : {QPoint(0, 0), QPoint(119, 59), QPoint(60, 5)})
            QCOMPARE(served.pixelColor(frame), keyed ? QColor(0, 0, 0, 0) : QColor(255, 0, 255));
        QCOMPARE(served.pixelColor(60, 30), QColor(0, 160, 0));
    }

    void pipeliningClientThatNeverReadsIsDropped()
    {
        FeedConsole f;
        f.w.b().Image1->setPicture(noise(256)); // about 260 KB as PNG
        f.c().feedHub()->flush();
        const QByteArray one = "GET /api/logo/left HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

        // A client that pipelines and reads is served every answer.
        {
            QTcpSocket reader;
            QByteArray answers;
            QObject::connect(&reader, &QTcpSocket::readyRead, &reader, [&] { answers += reader.readAll(); });
            reader.connectToHost(QHostAddress::LocalHost, f.port());
            // Twenty requests for the state and one for the logo go out in a single write, which
            // makes 21 answers.
            reader.write(QByteArray("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").repeated(20) + one);
            QTRY_COMPARE_WITH_TIMEOUT(answers.count("HTTP/1.1 200"), 21, 20000);
            QCOMPARE(reader.state(), QAbstractSocket::ConnectedState);
        }

        // One that never reads is dropped once its unread answers pass the limit, instead of
        // the server buffering answer after answer.
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 0);
        QTcpSocket hog;
        hog.setReadBufferSize(1);
        hog.connectToHost(QHostAddress::LocalHost, f.port());
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 1);
        // A request every 4 ms at most: slow enough for the server to read them all, so only
        // its answers pile up.
        QDeadlineTimer deadline(10000);
        QElapsedTimer pace;
        pace.start();
        // The deadline only keeps a failing test from running on; the check after the loop demands
        // that the client was really dropped.
        while (f.c().feedServer()->clientCount() == 1 && !deadline.hasExpired()) {
            // A new request is written only when the last has left the socket, so requests do not
            // queue up on the client's side.
            if (hog.state() == QAbstractSocket::ConnectedState && hog.bytesToWrite() == 0 && pace.elapsed() >= 4) {
                hog.write(one);
                pace.restart();
            }
            QTest::qWait(1);
        }
        QCOMPARE(f.c().feedServer()->clientCount(), 0);
        QNetworkAccessManager net;
        QCOMPARE(request(net, "GET", localUrl(f.port(), QStringLiteral("/api/state"))).status, 200);
    }

    void slowRequestsLoseTheirSlot()
    {
        FeedConnections::Limits limits;
        // Eight slots: one for the keep-alive client and seven for the slow ones, so that the
        // ninth connection finds none.
        limits.maxClients = 8;
        limits.requestMs = 300;
        FeedConsole f(limits);
        // A keep-alive client whose request is complete: the request time is not its to keep.
        QTcpSocket keepAlive;
        QByteArray kept;
        QObject::connect(&keepAlive, &QTcpSocket::readyRead, &keepAlive, [&] { kept += keepAlive.readAll(); });
        keepAlive.connectToHost(QHostAddress::LocalHost, f.port());
        keepAlive.write("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_COMPARE(kept.count("HTTP/1.1 200"), 1);

        // The other slots taken by clients that send a header line now and then and never end
        // their request; never silent for the idle time either.
        QList<std::shared_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 7; ++i) {
            slow.append(connectFrom(f.port()));
            slow.last()->write("GET /api/state HTTP/1.1\r\n");
        }
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 8);
        // This runs within the slow clients' 300 ms, while they still hold their slots. The
        // refusal is a proper 503 and not just a closed connection.
        QCOMPARE(rawStatus(f.port(), "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), 503);
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, &trickle, [&] {
            for (auto &s : slow)
                if (s->state() == QAbstractSocket::ConnectedState)
                    s->write("X-Slow: 1\r\n");
        });
        // A line every 20 ms gives about 15 lines within the 300 ms for a request. Only a limit
        // counted from the start of the request, not from the last byte, can end these clients.
        trickle.start(20);
        for (auto &s : slow)
            QTRY_COMPARE(s->state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(f.c().feedServer()->clientCount(), 1);
        QCOMPARE(rawStatus(f.port(), "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), 200);
        // Well over 300 ms have passed since this client connected. That it is still served shows
        // that the request time does not run between two requests.
        keepAlive.write("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_COMPARE(kept.count("HTTP/1.1 200"), 2);
    }

    void oneAddressHoldsOnlyItsShare()
    {
        FeedConsole f;
        // 127.0.0.2 stands in for another machine: only this machine's own address may take
        // every slot.
        const QHostAddress other(QStringLiteral("127.0.0.2"));
        QList<std::shared_ptr<QTcpSocket>> held;
        for (int i = 0; i < 20; ++i) {
            held.append(connectFrom(f.port(), other));
            if (!held.last())
                QSKIP("no second loopback address to connect from");
        }
        const int share = FeedConnections::Limits().maxPerAddress;
        const auto refused = [&held] {
            // peek() leaves the bytes where they are, so the same refusals are found again each
            // time QTRY_COMPARE repeats the count.
            return std::count_if(held.cbegin(), held.cend(), [](const auto &s) { return s->peek(12) == "HTTP/1.1 503"; });
        };
        // The admitted connections send nothing and so get no answer. Every 503 is thus one
        // connection above the share: 20 less the share.
        QTRY_COMPARE(refused(), qsizetype(20 - share));
        QCOMPARE(f.c().feedServer()->clientCount(), share);

        // This machine is still served, and a share that comes free takes the next one.
        QCOMPARE(rawStatus(f.port(), "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), 200);
        // The first socket was connected first and is among those admitted; aborting a refused one
        // would not lower the count.
        held.first()->abort();
        QTRY_COMPARE(f.c().feedServer()->clientCount(), share - 1);
        auto again = connectFrom(f.port(), other);
        again->write("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_VERIFY(again->bytesAvailable() > 0);
        QVERIFY(again->peek(12) == "HTTP/1.1 200");
    }

    // PORT stands for the server's real port, known only when the test runs. Without webSocket the
    // row asks for the state, with it for an upgrade. A foreign Host gives 421, a foreign Origin
    // 403.
    void onlyThisMachinesHostAndOrigin_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("webSocket");
        QTest::addColumn<int>("status");
        // The machine's own name also counts as its Host, so this row depends on where the test
        // runs.
        const QByteArray name = QHostInfo::localHostName().toLatin1();
        QTest::newRow("address and port") << QByteArray("Host: 127.0.0.1:PORT") << false << 200;
        QTest::newRow("localhost") << QByteArray("Host: localhost") << false << 200;
        QTest::newRow("upper case, final dot") << QByteArray("Host: LOCALHOST.:PORT") << false << 200;
        QTest::newRow("IPv6 loopback") << QByteArray("Host: [::1]:PORT") << false << 200;
        QTest::newRow("host name") << "Host: " + name + ":PORT" << false << 200;
        QTest::newRow("no Host") << QByteArray() << false << 200;
        QTest::newRow("other name") << QByteArray("Host: evil.example") << false << 421;
        QTest::newRow("other name, our port") << QByteArray("Host: evil.example:PORT") << false << 421;
        QTest::newRow("our address as a prefix") << QByteArray("Host: 127.0.0.1.evil.example") << false << 421;
        QTest::newRow("localhost as a prefix") << QByteArray("Host: localhost.evil.example:PORT") << false << 421;
        QTest::newRow("other address") << QByteArray("Host: 192.0.2.1:PORT") << false << 421;
        QTest::newRow("user part") << QByteArray("Host: evil.example@127.0.0.1") << false << 421;
        QTest::newRow("no Origin") << QByteArray("Host: 127.0.0.1:PORT") << true << 101;
        QTest::newRow("own page") << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: http://127.0.0.1:PORT") << true << 101;
        QTest::newRow("own name") << QByteArray("Host: localhost:PORT\r\nOrigin: http://localhost:PORT") << true << 101;
        QTest::newRow("other site") << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: http://evil.example") << true << 403;
        QTest::newRow("null origin") << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: null") << true << 403;
        QTest::newRow("own address as a prefix")
            << QByteArray("Host: 127.0.0.1:PORT\r\nOrigin: https://127.0.0.1.evil.example") << true << 403;
        // Host and Origin agree with each other here, so comparing just those two would let the
        // page in. The answer is 421 and not 403 because the Host is judged by itself and comes
        // first.
        QTest::newRow("rebound name") << QByteArray("Host: evil.example:PORT\r\nOrigin: http://evil.example:PORT") << true << 421;
    }
    void onlyThisMachinesHostAndOrigin()
    {
        QFETCH(QByteArray, headers);
        QFETCH(bool, webSocket);
        FeedConsole f;
        headers.replace("PORT", QByteArray::number(f.port()));
        // HTTP/1.1 requires a Host header, so the row without one is sent as HTTP/1.0, where
        // leaving it out is allowed.
        QByteArray bytes = webSocket ? "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                       "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                     : (headers.isEmpty() ? "GET /api/state HTTP/1.0\r\n" : "GET /api/state HTTP/1.1\r\n");
        if (!headers.isEmpty())
            bytes += headers + "\r\n";
        bytes += "\r\n";
        QTEST(rawStatus(f.port(), bytes), "status");
        // The socket in rawStatus() is gone when it returns, so an accepted WebSocket has to
        // disappear from the count as well.
        QTRY_COMPARE(f.c().feedServer()->webSocketCount(), 0);
    }

    void keyIsUnique()
    {
        ConsoleWindows w;
        QCOMPARE(w.c().mFeed->shortcut(), QKeySequence(Qt::Key_F4));
        QStringList carriers;
        // Qt triggers neither of two actions that share a shortcut in the same context, so a
        // second carrier of F4 would leave the feed without its key.
        for (const QAction *a : w.c().findChildren<QAction *>())
            if (a->shortcut() == QKeySequence(Qt::Key_F4))
                carriers << a->objectName();
        QCOMPARE(carriers, QStringList{QStringLiteral("mFeed")});
        // Off by default: nothing listens, the caption is the usual one.
        QVERIFY(!w.c().feedServer()->isRunning());
        QVERIFY(!w.c().windowTitle().contains(QLatin1String("Feed")));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it for the program to link.
QTEST_MAIN(TestFeed)
#include "test_feed.moc"
