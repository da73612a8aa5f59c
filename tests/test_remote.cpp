// The remote against real WebSocket and HTTP clients: a FeedServer with a runner that records
// what it is asked to run (and moves the serve marker as the console does), its clock driven
// by the test so the double-tap time needs no waiting.
#include "app/TFormCtrl.h"
#include "dialogs/TCfgDialog.h"
#include "feed/FeedHub.h"
#include "feed/FeedServer.h"
#include "feed/RemoteDevices.h"
#include "feed/RemoteIds.h"
#include "feed/RemoteKeyCheck.h"
#include "match/MatchRules.h"
#include "match/MatchSession.h"
#include "support/ConsoleWindows.h"
#include "support/LocalUrl.h"
#include "support/RawWebSocket.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebSocket>
#include <QtTest>
#include <atomic>
#include <memory>

namespace {

// Has the letters a to f in it, so that toUpper() gives a different key in the tests that check
// for exact case.
const QByteArray kKey = QByteArrayLiteral("00112233445566778899aabbccddeeff");
// As long as kKey, so a refusal of it comes from its digits and not from its length.
const QByteArray kOtherKey = QByteArrayLiteral("ffeeddccbbaa99887766554433221100");
// Compared as a whole, so the server's text must match it character for character, the dash
// included.
const QString kRefusal = QStringLiteral("Nicht gekoppelt – bitte den QR-Code neu scannen");


// Compact UTF-8 text of an object, as it goes over the wire. QJsonObject keeps its keys sorted, so
// equal objects give equal text.
QString json(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Builds a command message and leaves out what is not given, so that a test can tell a missing
// field from a wrong one. cmd("a1", "point", "left", 1) has type, id, cmd, side and delta;
// cmd("x", "undo") has only the first three.
QJsonObject cmd(const QString &id, const QString &command, const QString &side = {}, std::optional<int> delta = {})
{
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("cmd")}, {QStringLiteral("id"), id}, {QStringLiteral("cmd"), command}};
    if (!side.isEmpty())
        o.insert(QStringLiteral("side"), side);
    // Asks whether a delta was given, not whether it is other than zero: a delta of 0 would be
    // sent.
    if (delta)
        o.insert(QStringLiteral("delta"), *delta);
    return o;
}

// Works on a copy and adds or replaces one field. It makes the messages that cmd() cannot express,
// such as an id that is a number or a delta of 0.5.
QJsonObject with(QJsonObject o, const char *key, const QJsonValue &value)
{
    o.insert(QLatin1String(key), value);
    return o;
}

// The console as far as the remote sees it: runs what it is asked and, like the console,
// publishes the new match to the hub at once.
struct FakeRunner : Commands::Runner
{
    // The hub is borrowed: it must outlive the runner, which reads and writes the match through
    // it.
    explicit FakeRunner(FeedHub *hub) : hub(hub) {}
    Commands::Outcome run(const QString &id, const Commands::Args &args, const Commands::Origin &origin) override
    {
        // Looked up by id and arguments together. The three refusals come before the command is
        // recorded, so `ran` holds only what was really run and its size can be compared with the
        // number of commands expected.
        const Commands::Spec *spec = Commands::find(id, args);
        if (!spec || !origin.isDevice() || !spec->device)
            return Commands::Outcome::refused(QStringLiteral("Befehl nicht verfügbar"));
        ran.append({id, args});
        // Works on a copy of the match and hands it back whole with setMatch(). "serve" and
        // "point" change it; the other commands are recorded and published with the match as it
        // was, so "undo" takes no point back here.
        MatchSnapshot s = hub->view().match;
        if (id == QLatin1String("serve"))
            s.state.ServeSide = args.side == Commands::Side::Left ? 1 : 2;
        // The parentheses choose which score is changed, then delta is added to it: left with 1
        // raises Score1 by one, right with -1 lowers Score2 by one.
        if (id == QLatin1String("point"))
            (args.side == Commands::Side::Left ? s.state.Score1 : s.state.Score2) += args.delta;
        hub->setMatch(s);
        return Commands::Outcome::done();
    }
    FeedHub *hub;
    QList<Commands::Request> ran;
};

// A WebSocket client that keeps every message it receives.
struct Client
{
    // The handlers are connected before open(), so no signal can be missed. They capture `this`,
    // so a client has to stay at its address; Remote therefore hands clients out through
    // unique_ptr. The origin is what the socket sends as its Origin header.
    Client(quint16 port, const QString &path, const QString &origin) : ws(origin)
    {
        // Both lists grow together: the message at an index of `messages` is the parsed form of
        // the text at the same index of `raw`. Text that is no JSON object becomes an empty
        // object.
        QObject::connect(&ws, &QWebSocket::textMessageReceived, &ws, [this](const QString &text) {
            raw.append(text);
            messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&ws, &QWebSocket::connected, &ws, [this] { connected = true; });
        // Also set when the server turns the handshake down. `closed` without `connected` is how
        // the tests recognise a connection that was refused before it opened.
        QObject::connect(&ws, &QWebSocket::disconnected, &ws, [this] { closed = true; });
        // Returns at once. The connection is made while the event loop runs, so a caller has to
        // wait for `connected` or `closed` before it relies on either.
        ws.open(localUrl(port, path, "ws"));
    }
    // The control messages (those with a "type") of one type.
    QList<QJsonObject> of(const QString &type) const
    {
        // A missing "type" reads as an empty string, so of(QString()) finds the messages that have
        // none.
        QList<QJsonObject> found;
        for (const QJsonObject &m : messages) {
            if (m.value(QLatin1String("type")).toString() == type)
                found.append(m);
        }
        return found;
    }
    // State documents carry no "type", which sets them apart from welcome, refused, ack and error.
    QList<QJsonObject> states() const { return of(QString()); }
    void send(const QJsonObject &o) { ws.sendTextMessage(json(o)); }

    QWebSocket ws;
    QStringList raw;
    QList<QJsonObject> messages;
    // Both flags record what has happened and are not taken back: `connected` stays true after the
    // connection has ended. For the present state ask ws.state().
    bool connected = false;
    bool closed = false;
};

// What an HTTP request brought back. The status stays 0 when no answer came in time, so comparing
// it with an expected status fails by itself.
struct Reply
{
    int status = 0;
    QByteArray body;
};

// Waits in an event loop and not in a blocking call, because the server that has to answer lives
// on this same thread. The reply is declared after its manager and so is destroyed before it.
Reply get(quint16 port, const QString &path)
{
    QNetworkAccessManager net;
    std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(localUrl(port, path))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // The spy sees only what is emitted after it was made, so a reply that has already finished
    // must not be waited for.
    if (!reply->isFinished() && !finished.wait(10000))
        return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}

// One call of the control API over a plain socket, as a script or Companion makes it; `from`
// another loopback address counts as another machine.
struct ApiCall
{
    // The tests fill this by position: method, path, key, body, extraHeaders, host. A field put in
    // between would shift the values in those calls.
    QByteArray method = "POST";
    QByteArray path = "/api/command";
    QByteArray key; // empty: no Authorization
    QByteArray body;
    QByteArray extraHeaders;
    QByteArray host; // empty: this server's own address
};
// Writes the request by hand, which lets a test choose the source address, the Host line and the
// headers. Connecting may block, since the system completes a TCP connection before the server
// accepts it; waiting for the answer may not, as the server needs this thread's events.
Reply call(quint16 port, const ApiCall &c, const QHostAddress &from = QHostAddress::LocalHost)
{
    QTcpSocket socket;
    // Has to come before connecting, as it fixes the source address by which the server tells
    // machines apart. The system picks the port.
    if (!socket.bind(from))
        return {};
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return {};
    QByteArray request = c.method + ' ' + c.path + " HTTP/1.1\r\nHost: "
                       + (c.host.isEmpty() ? "127.0.0.1:" + QByteArray::number(port) : c.host) + "\r\n";
    if (!c.key.isEmpty())
        request += "Authorization: Bearer " + c.key + "\r\n";
    // Inserted as it stands, so each extra header must bring its own line end.
    request += c.extraHeaders;
    if (c.method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(c.body.size()) + "\r\n";
    // The empty line ends the headers. The body is appended whatever the method, but only a POST
    // announces its length, so GET calls leave the body empty.
    socket.write(request + "\r\n" + c.body);
    QByteArray in;
    // The answer ends with the connection, or with its body's length on a kept connection; the
    // events run meanwhile, as the console's command runs on this thread.
    const auto complete = [&] {
        in += socket.readAll();
        // Until the empty line has arrived the headers may be cut in the middle, so nothing is
        // read from them; only a closed connection ends the wait that early.
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (end < 0)
            return socket.state() == QAbstractSocket::UnconnectedState;
        // Lowering the case keeps every position, so `at` is valid in `in` too. A match behind the
        // end of the headers belongs to the body and does not count.
        const qsizetype at = in.toLower().indexOf("content-length: ");
        if (at < 0 || at > end)
            return socket.state() == QAbstractSocket::UnconnectedState;
        // 16 is the length of "content-length: ", 4 that of the empty line's characters. With the
        // headers ending at 100 and a length of 11 the answer is complete at 115 bytes.
        return in.size() >= end + 4 + in.mid(at + 16, in.indexOf("\r\n", at) - at - 16).trimmed().toLongLong();
    };
    if (!QTest::qWaitFor(complete, 10000))
        return {};
    const qsizetype end = in.indexOf("\r\n\r\n");
    // In "HTTP/1.1 200 OK" the status stands at characters 9 to 11. A connection that closed
    // before the headers ended gives an empty body.
    return {in.mid(9, 3).toInt(), end >= 0 ? in.mid(end + 4) : QByteArray()};
}

// The server with the remote on, a recording runner and a clock the test moves.
struct Remote
{
    // Overrides the caller's stepMs and clock and leaves the other limits as given. A test about
    // the delays themselves has to use the constructor below.
    explicit Remote(RemoteChannel::Limits limits = {})
    {
        // Wrong keys from the test's one address are not slowed down unless a test asks.
        limits.wrongKey.stepMs = 0;
        // The function holds its own share of the clock, so the server may read it for as long as
        // it lives, whatever the order of destruction.
        limits.clock = [ms = clock] { return ms->load(); };
        setUp(limits);
    }
    // The bool only selects this constructor, its value is not read. Unlike the one above it keeps
    // the caller's wrongKey.stepMs.
    Remote(RemoteChannel::Limits limits, bool) { limits.clock = [ms = clock] { return ms->load(); }; setUp(limits); }
    // Limits, runner and key are in place before the server starts, so the first client already
    // meets them. Port 0 lets the system choose a free port; the tests ask server.port() for it.
    void setUp(const RemoteChannel::Limits &limits)
    {
        server.setRemoteLimits(limits);
        server.setCommandRunner(&runner);
        server.setRemote(true, kKey);
        QVERIFY(server.start(0, false));
    }
    // The address under which the server's own page would be open. The remote's socket accepts a
    // client only with such an origin, see originMustBeThisPage.
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.port()); }
    // Does not wait: the client returned is still connecting.
    std::unique_ptr<Client> open(const QString &path = QStringLiteral("/remote/ws"))
    {
        return std::make_unique<Client>(server.port(), path, origin());
    }
    // A client paired with the key.
    std::unique_ptr<Client> paired(const QByteArray &key = kKey)
    {
        // Returns the client whether or not the server took the key, so the tests for wrong keys
        // can use it too. Whoever needs a pairing must look for the "welcome".
        auto c = open();
        if (!QTest::qWaitFor([&] { return c->connected || c->closed; }, 10000))
            return c;
        // The wait that follows ends with the welcome or with the close, so a refused key does not
        // cost the full ten seconds.
        c->send({{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("key"), QString::fromLatin1(key)}});
        (void)QTest::qWaitFor([&] { return !c->of(QStringLiteral("welcome")).isEmpty() || c->closed; }, 10000);
        return c;
    }
    // Sends a command and waits for its answer (ack or error).
    QJsonObject run(Client &c, const QJsonObject &command)
    {
        // Counts the answers before sending, so an older one is not taken for this command's. It
        // does not compare ids, so only one command may be under way on a client at a time.
        const qsizetype before = c.of(QStringLiteral("ack")).size() + c.of(QStringLiteral("error")).size();
        c.send(command);
        if (!QTest::qWaitFor([&] { return c.of(QStringLiteral("ack")).size() + c.of(QStringLiteral("error")).size() > before; }, 10000))
            return {};
        // From the newest backwards, because a state document may have arrived after the answer
        // and has to be stepped over.
        for (qsizetype i = c.messages.size() - 1; i >= 0; --i) {
            const QString type = c.messages.at(i).value(QLatin1String("type")).toString();
            if (type == QLatin1String("ack") || type == QLatin1String("error"))
                return c.messages.at(i);
        }
        return {};
    }

    // Milliseconds, moved only by the tests. The start value itself means nothing; the tests add
    // to it and look at the difference.
    std::shared_ptr<std::atomic<qint64>> clock = std::make_shared<std::atomic<qint64>>(1000000);
    // The order of these three matters. Runner and server hold the hub's address, and the server
    // calls the runner, so the server must be destroyed first and the hub last.
    FeedHub hub;
    FakeRunner runner{&hub};
    FeedServer server{&hub};
};

} // namespace

// The tests share no state: each one that needs a server builds its own Remote or ConsoleWindows,
// with a hub, port and clock of its own. Server and clients run on the same thread, so what a
// client should see is awaited with QTRY macros or qWaitFor, which let the events run. A function
// ending in _data supplies the rows for the test of the same name.
class TestRemote : public QObject
{
    Q_OBJECT
private slots:
    void pagesOnlyWhileTheRemoteIsOn()
    {
        Remote r;
        const quint16 port = r.server.port();
        const Reply page = get(port, QStringLiteral("/remote"));
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("data-cmd=\"point\""));
        QVERIFY(page.body.contains("Fernbedienung"));
        QCOMPARE(get(port, QStringLiteral("/remote.js")).status, 200);
        // A plain GET of the socket's path: 426 says that the path exists but wants an upgrade to
        // WebSocket. Once the remote is off the same request gives 404.
        QCOMPARE(get(port, QStringLiteral("/remote/ws")).status, 426);

        r.server.setRemote(false, kKey);
        for (const QString &path : {QStringLiteral("/remote"), QStringLiteral("/remote.js"), QStringLiteral("/remote/ws")})
            QCOMPARE(get(port, path).status, 404);
        auto c = r.open();
        // The close comes without a connection before it: the handshake is turned down, not
        // accepted and then ended.
        QTRY_VERIFY(c->closed);
        QVERIFY(!c->connected);
        // The read-only feed still serves.
        QCOMPARE(get(port, QStringLiteral("/board")).status, 200);
    }

    void pairing_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("pairs");
        // Undefined leaves the field out altogether, which makes "missing key" a different message
        // from "empty key".
        const auto hello = [](const QJsonValue &key) {
            QJsonObject o{{QStringLiteral("type"), QStringLiteral("hello")}};
            if (!key.isUndefined())
                o.insert(QStringLiteral("key"), key);
            return json(o);
        };
        QTest::newRow("right key") << hello(QString::fromLatin1(kKey)) << true;
        QTest::newRow("wrong key") << hello(QString::fromLatin1(kOtherKey)) << false;
        // 31 digits here and 33 in the next row: a key that is only a beginning of the right one,
        // or that only begins with it, must not pair.
        QTest::newRow("key one digit short") << hello(QString::fromLatin1(kKey.chopped(1))) << false;
        QTest::newRow("key with a digit more") << hello(QString::fromLatin1(kKey + "0")) << false;
        QTest::newRow("upper-case key") << hello(QString::fromLatin1(kKey.toUpper())) << false;
        QTest::newRow("missing key") << hello(QJsonValue::Undefined) << false;
        QTest::newRow("empty key") << hello(QString()) << false;
        QTest::newRow("key as a number") << hello(12345) << false;
        // A command that would be valid after pairing. As a first message it must neither pair nor
        // run.
        QTest::newRow("a command first") << json(cmd(QStringLiteral("a1"), QStringLiteral("point"), QStringLiteral("left"), 1)) << false;
        QTest::newRow("not JSON") << QStringLiteral("hello") << false;
    }
    void pairing()
    {
        QFETCH(QString, first);
        QFETCH(bool, pairs);
        Remote r;
        // Made before the client connects, so it also shows that opening a connection alone does
        // not change the count.
        QSignalSpy count(&r.server, &FeedServer::remoteCountChanged);
        auto c = r.open();
        QTRY_VERIFY(c->connected);
        c->ws.sendTextMessage(first);
        if (pairs) {
            // Exactly two messages: the welcome and one state document.
            QTRY_COMPARE(c->messages.size(), 2);
            QCOMPARE(c->messages.at(0), QJsonObject({{QStringLiteral("type"), QStringLiteral("welcome")},
                                                     {QStringLiteral("name"), QStringLiteral("Fernbedienung")},
                                                     {QStringLiteral("role"), QStringLiteral("bedienung")}}));
            // Then the state document, the same bytes "/ws" sends.
            QCOMPARE(c->raw.at(1).toUtf8(), r.hub.json());
            QTRY_COMPARE(r.server.remoteCount(), 1);
            // One signal for one pairing. The count goes up with the accepted hello, not with the
            // connection.
            QTRY_COMPARE(count.size(), 1);
            QCOMPARE(count.at(0).at(0).toInt(), 1);
            QVERIFY(!c->closed);
            return;
        }
        QTRY_VERIFY(c->closed);
        // The refusal is the only message, so a client that has not paired gets no state document.
        // Each bad first message is given the same reason, whatever was wrong with it.
        QCOMPARE(c->messages.size(), 1);
        QCOMPARE(c->messages.at(0).value(QLatin1String("type")).toString(), QStringLiteral("refused"));
        QCOMPARE(c->messages.at(0).value(QLatin1String("reason")).toString(), kRefusal);
        QCOMPARE(r.server.remoteCount(), 0);
        QVERIFY(count.isEmpty());
        QVERIFY(r.runner.ran.isEmpty());
    }

    void originMustBeThisPage_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("opens");
        // %1 stands for the port, which is known only once the server runs; the test fills it in.
        QTest::newRow("this page") << QStringLiteral("http://127.0.0.1:%1") << true;
        QTest::newRow("this page by name") << QStringLiteral("http://localhost:%1") << true;
        QTest::newRow("none") << QString() << false;
        QTest::newRow("another site") << QStringLiteral("http://evil.example:%1") << false;
        // The port belongs to the origin, so another page served from this same machine is turned
        // away, as is one that names no port.
        QTest::newRow("this machine, other port") << QStringLiteral("http://127.0.0.1:1") << false;
        QTest::newRow("this machine, no port") << QStringLiteral("http://127.0.0.1") << false;
        QTest::newRow("sandboxed page") << QStringLiteral("null") << false;
    }
    void originMustBeThisPage()
    {
        QFETCH(QString, origin);
        QFETCH(bool, opens);
        Remote r;
        // arg() prints a warning for a text without a place marker, so the other rows are left as
        // they are.
        if (origin.contains(QLatin1String("%1")))
            origin = origin.arg(r.server.port());
        Client c(r.server.port(), QStringLiteral("/remote/ws"), origin);
        QTRY_VERIFY(c.connected || c.closed);
        // A wrong origin is turned down in the handshake: the client closes without having been
        // connected, before any key could be sent.
        QCOMPARE(c.connected, opens);
        if (!opens)
            return;
        // The read-only feed keeps taking pages without an Origin (a streaming program's source).
        Client feed(r.server.port(), QStringLiteral("/ws"), QString());
        QTRY_VERIFY(feed.connected);
    }

    void silenceOrBinaryIsNoHello()
    {
        RemoteChannel::Limits limits;
        // This timer runs in real time: the test's clock stands still here and the silent client
        // is closed all the same.
        limits.helloMs = 30;
        Remote r(limits);
        auto silent = r.open();
        auto binary = r.open();
        QTRY_VERIFY(silent->connected && binary->connected);
        // The content is a correct hello with the right key, so what is wrong with it is only that
        // it comes as a binary message.
        binary->ws.sendBinaryMessage(QByteArray("{\"type\":\"hello\",\"key\":\"") + kKey + "\"}");
        QTRY_VERIFY(silent->closed && binary->closed);
        for (const Client *c : {silent.get(), binary.get()}) {
            QCOMPARE(c->messages.size(), 1);
            QCOMPARE(c->messages.at(0).value(QLatin1String("reason")).toString(), kRefusal);
        }
    }

    void commandRunsOnceAndIsAcked()
    {
        Remote r;
        auto c = r.paired();
        const QJsonObject plus = cmd(QStringLiteral("p-1"), QStringLiteral("point"), QStringLiteral("left"), 1);
        // Compared as a whole object: a first run must carry neither "repeat" nor "ignored".
        QCOMPARE(r.run(*c, plus),
                 QJsonObject({{QStringLiteral("type"), QStringLiteral("ack")}, {QStringLiteral("id"), QStringLiteral("p-1")}, {QStringLiteral("ok"), true}}));
        QCOMPARE(r.runner.ran.size(), 1);
        QCOMPARE(r.runner.ran.at(0).id, QStringLiteral("point"));
        QCOMPARE(r.runner.ran.at(0).args, (Commands::Args{Commands::Side::Left, 1}));
        // Every paired remote sees the new state.
        auto other = r.paired();
        QTRY_VERIFY(!c->states().isEmpty() && c->states().last().value(QLatin1String("left")).toObject().value(QLatin1String("points")) == 1);

        // The same id again, on this connection or after a reconnect: acked, not run again.
        r.clock->fetch_add(10000);
        QJsonObject repeat = r.run(*c, plus);
        QCOMPARE(repeat.value(QLatin1String("repeat")), QJsonValue(true));
        QCOMPARE(repeat.value(QLatin1String("ok")), QJsonValue(true));
        // Destroying the client ends its connection. The id is still known to the next one with
        // the same key, so a page that lost its connection may send its last command again without
        // counting twice.
        c.reset();
        auto again = r.paired();
        QCOMPARE(r.run(*again, plus).value(QLatin1String("repeat")), QJsonValue(true));
        QCOMPARE(r.runner.ran.size(), 1);
        // Another command with a new id runs.
        QCOMPARE(r.run(*again, cmd(QStringLiteral("p-2"), QStringLiteral("timeout"), QStringLiteral("right"))).value(QLatin1String("ok")), QJsonValue(true));
        QCOMPARE(r.runner.ran.size(), 2);
        // A command sent without a delta reaches the runner with 0.
        QCOMPARE(r.runner.ran.at(1).args, (Commands::Args{Commands::Side::Right, 0}));
    }

    void doubleTapCountsOnce()
    {
        Remote r;
        auto c = r.paired();
        auto other = r.paired();
        const auto plus = [](const char *id) { return cmd(QString::fromLatin1(id), QStringLiteral("point"), QStringLiteral("left"), 1); };
        QCOMPARE(r.run(*c, plus("a")).value(QLatin1String("ok")), QJsonValue(true));
        // One millisecond short of the 300 within which a second tap on the same button is
        // ignored. The clock moves only here, so the test's own speed has no influence.
        r.clock->fetch_add(299);
        const QJsonObject second = r.run(*c, plus("b"));
        // An ignored tap is still answered with ok, so the page has nothing to report as failed;
        // "ignored" tells why nothing ran.
        QCOMPARE(second.value(QLatin1String("ok")), QJsonValue(true));
        QCOMPARE(second.value(QLatin1String("ignored")), QJsonValue(QStringLiteral("double")));
        QCOMPARE(r.runner.ran.size(), 1);
        // Another button, or the same one on another remote, is no double tap.
        QVERIFY(!r.run(*c, cmd(QStringLiteral("c"), QStringLiteral("point"), QStringLiteral("left"), -1)).contains(QLatin1String("ignored")));
        // At the same clock reading as the ignored "b", but from the other remote: the rule looks
        // at each remote for itself. So far "a", "c" and "d" have run.
        QVERIFY(!r.run(*other, plus("d")).contains(QLatin1String("ignored")));
        QCOMPARE(r.runner.ran.size(), 3);
        // 0.3 s after the last one that ran, the same button counts again.
        r.clock->fetch_add(300);
        QVERIFY(!r.run(*c, plus("e")).contains(QLatin1String("ignored")));
        QCOMPARE(r.runner.ran.size(), 4);
    }

    // "serve" from a remote names the side; it reaches the controller as that command (which
    // moves the marker there: see test_controller).
    void serveNamesTheSide_data()
    {
        QTest::addColumn<QString>("side");
        QTest::newRow("left") << "left";
        QTest::newRow("right") << "right";
    }
    void serveNamesTheSide()
    {
        QFETCH(QString, side);
        Remote r;
        auto c = r.paired();
        QCOMPARE(r.run(*c, cmd(QStringLiteral("s"), QStringLiteral("serve"), side)).value(QLatin1String("ok")), QJsonValue(true));
        QCOMPARE(r.runner.ran.size(), 1);
        QCOMPARE(r.runner.ran.first().id, QStringLiteral("serve"));
        // The expected side is read from the same text that was sent. The delta is 0 because
        // "serve" has none.
        QCOMPARE(r.runner.ran.first().args, (Commands::Args{Commands::sideFromText(side), 0}));
        // The marker's toggle is this PC's: a device sends a side or nothing runs.
        QCOMPARE(r.run(*c, cmd(QStringLiteral("t"), QStringLiteral("serve"))).value(QLatin1String("type")),
                 QJsonValue(QStringLiteral("error")));
        QCOMPARE(r.runner.ran.size(), 1);
    }

    void newKeyOrOffEndsTheRemotes()
    {
        Remote r;
        QSignalSpy count(&r.server, &FeedServer::remoteCountChanged);
        auto first = r.paired();
        auto second = r.paired();
        // The welcome reaches a client before the count need be up to date here, so the count is
        // awaited.
        QTRY_COMPARE(r.server.remoteCount(), 2);
        r.server.setRemote(true, kOtherKey);
        // At once: the call returns with the old remotes gone.
        QCOMPARE(r.server.remoteCount(), 0);
        // The server has forgotten the remotes already, but their sockets close only when events
        // run, hence the wait.
        QTRY_VERIFY(first->closed && second->closed);
        QCOMPARE(first->messages.last().value(QLatin1String("reason")).toString(), kRefusal);
        QTRY_COMPARE(count.last().at(0).toInt(), 0);
        // The old key no longer pairs. paired() returns the refused client here, and the missing
        // welcome is what counts.
        QVERIFY(r.paired(kKey)->of(QStringLiteral("welcome")).isEmpty());
        auto current = r.paired(kOtherKey);
        QCOMPARE(current->of(QStringLiteral("welcome")).size(), 1);
        QTRY_COMPARE(count.last().at(0).toInt(), 1);

        r.server.setRemote(false, kOtherKey);
        QCOMPARE(r.server.remoteCount(), 0);
        QTRY_VERIFY(current->closed);
        QTRY_COMPARE(count.last().at(0).toInt(), 0);
        QVERIFY(r.runner.ran.isEmpty());
    }

    // The server stopped while dropped remotes still wait for their close: every client ends,
    // and the count the console shows goes back to 0.
    void stopWhileRemotesClose()
    {
        Remote r;
        auto c = r.paired();
        // Connected, but without a hello: it is not part of the count and must still be closed.
        auto waiting = r.open();
        QTRY_VERIFY(waiting->connected);
        QSignalSpy count(&r.server, &FeedServer::remoteCountChanged);
        // No events run between this call and stop(), so the remotes dropped here are still
        // closing when the server stops.
        r.server.setRemote(true, kOtherKey);
        r.server.stop();
        QTRY_VERIFY(c->closed && waiting->closed);
        QCOMPARE(r.server.remoteCount(), 0);
        QTRY_VERIFY(!count.isEmpty());
        QCOMPARE(count.last().at(0).toInt(), 0);
    }

    void badMessagesAreRefusedAndTheServerKeepsServing_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        const auto c = [](const QJsonObject &o) { return json(o); };
        // cmd() writes an id each time, so the message without one is made by taking it out again.
        QJsonObject noId = cmd(QStringLiteral("x"), QStringLiteral("undo"));
        noId.remove(QStringLiteral("id"));
        QTest::newRow("not JSON") << QStringLiteral("{\"type\":") << "Kein JSON-Objekt";
        QTest::newRow("JSON array") << QStringLiteral("[1,2]") << "Kein JSON-Objekt";
        // Apart from the padding this is a valid command, so only its size can be the reason for
        // the refusal.
        QTest::newRow("oversized") << c(with(cmd(QStringLiteral("x"), QStringLiteral("undo")), "pad", QString(1000, QLatin1Char('x')))) << "zu groß";
        QTest::newRow("unknown type") << c({{QStringLiteral("type"), QStringLiteral("shout")}}) << "Unbekannte Nachricht";
        // The key is right, but a hello is known only as the first message; on a paired connection
        // it is an unknown type.
        QTest::newRow("second hello") << c({{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("key"), QString::fromLatin1(kKey)}})
                                      << "Unbekannte Nachricht";
        QTest::newRow("no id") << c(noId) << "Kennung";
        QTest::newRow("id too long") << c(cmd(QString(65, QLatin1Char('i')), QStringLiteral("undo"))) << "Kennung";
        QTest::newRow("id a number") << c(with(cmd(QStringLiteral("x"), QStringLiteral("undo")), "id", 7)) << "Kennung";
        QTest::newRow("unknown command") << c(cmd(QStringLiteral("x"), QStringLiteral("explode"))) << "Unbekannter Befehl";
        // A command kept from remotes gets the same answer as one that does not exist.
        QTest::newRow("command not for remotes") << c(cmd(QStringLiteral("x"), QStringLiteral("report"))) << "Unbekannter Befehl";
        QTest::newRow("point without side") << c(cmd(QStringLiteral("x"), QStringLiteral("point"), {}, 1)) << "Falsche Angaben";
        QTest::newRow("point by two") << c(cmd(QStringLiteral("x"), QStringLiteral("point"), QStringLiteral("left"), 2)) << "Falsche Angaben";
        // A fraction must be refused and not cut to a whole number. It is put in through with(),
        // as cmd() takes only an int.
        QTest::newRow("point by a half") << c(with(cmd(QStringLiteral("x"), QStringLiteral("point"), QStringLiteral("left")), "delta", 0.5)) << "Falsche Angaben";
        QTest::newRow("side in the middle") << c(cmd(QStringLiteral("x"), QStringLiteral("timeout"), QStringLiteral("middle"))) << "Falsche Angaben";
        QTest::newRow("side for undo") << c(cmd(QStringLiteral("x"), QStringLiteral("undo"), QStringLiteral("left"))) << "Falsche Angaben";
        QTest::newRow("serve without side") << c(cmd(QStringLiteral("x"), QStringLiteral("serve"))) << "Falsche Angaben";
        QTest::newRow("serve with delta") << c(cmd(QStringLiteral("x"), QStringLiteral("serve"), QStringLiteral("left"), 1)) << "Falsche Angaben";
        QTest::newRow("ticker mode unknown") << c(cmd(QStringLiteral("x"), QStringLiteral("ticker"), {}, 5)) << "Falsche Angaben";
    }
    void badMessagesAreRefusedAndTheServerKeepsServing()
    {
        QFETCH(QString, message);
        QFETCH(QString, reason);
        Remote r;
        auto c = r.paired();
        c->ws.sendTextMessage(message);
        // Each row brings exactly one error, and the server's own count has to agree with it
        // below.
        QTRY_COMPARE(c->of(QStringLiteral("error")).size(), 1);
        const QString said = c->of(QStringLiteral("error")).at(0).value(QLatin1String("reason")).toString();
        // Only a part is looked for: the rows name the telling words, not the whole sentence.
        QVERIFY2(said.contains(reason), qPrintable(said));
        QCOMPARE(r.server.remoteErrorCount(), 1);
        QVERIFY(r.runner.ran.isEmpty());
        // The connection and the server go on.
        QCOMPARE(r.run(*c, cmd(QStringLiteral("ok"), QStringLiteral("undo"))).value(QLatin1String("ok")), QJsonValue(true));
        QCOMPARE(r.runner.ran.size(), 1);
        QVERIFY(!c->closed);
    }

    void floodIsClosedAndOthersGoOn()
    {
        Remote r;
        // Both pair with the same key, so the test shows that the limits count for each connection
        // and that one client's flood does not end the other.
        auto flood = r.paired();
        auto calm = r.paired();
        // All within one second of the test's clock: past the rate, then past the errors.
        for (int i = 0; i < 200 && flood->ws.state() == QAbstractSocket::ConnectedState; ++i)
            flood->send(cmd(QStringLiteral("f%1").arg(i), QStringLiteral("point"), i % 2 ? QStringLiteral("left") : QStringLiteral("right"), 1));
        // The sides alternate in the loop above, so the double-tap rule does not swallow the
        // messages. First the rate is exceeded, each message over it is answered with an error,
        // and enough errors close the connection.
        QTRY_VERIFY(flood->closed);
        QVERIFY(!flood->of(QStringLiteral("error")).isEmpty());
        QCOMPARE(flood->of(QStringLiteral("error")).last().value(QLatin1String("reason")).toString(), QStringLiteral("Zu viele Nachrichten"));
        // With the clock standing still there is only one second's worth of messages, so no more
        // than that can have run.
        QVERIFY(r.runner.ran.size() <= RemoteChannel::Limits{}.maxMessagesPerSecond);
        QVERIFY(r.server.remoteErrorCount() >= RemoteChannel::Limits{}.maxErrors);
        // Only the calm remote is left in the count, and it can still run a command.
        QCOMPARE(r.server.remoteCount(), 1);
        QCOMPARE(r.run(*calm, cmd(QStringLiteral("c1"), QStringLiteral("undo"))).value(QLatin1String("ok")), QJsonValue(true));
    }

    void readOnlyFeedChangesNothing()
    {
        Remote r;
        Client feed(r.server.port(), QStringLiteral("/ws"), r.origin());
        QTRY_VERIFY(feed.connected);
        // The right key and a valid command, sent to the wrong path: on "/ws" neither may have an
        // effect.
        feed.send({{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("key"), QString::fromLatin1(kKey)}});
        feed.send(cmd(QStringLiteral("w1"), QStringLiteral("point"), QStringLiteral("left"), 1));
        // A paired remote's command after them shows that they had time to arrive.
        auto c = r.paired();
        QCOMPARE(r.run(*c, cmd(QStringLiteral("r1"), QStringLiteral("undo"))).value(QLatin1String("ok")), QJsonValue(true));
        QCOMPARE(r.runner.ran.size(), 1);
        QCOMPARE(r.runner.ran.at(0).id, QStringLiteral("undo"));
        QTRY_VERIFY(feed.raw.size() >= 1);
        // Without a "type" in any message there was no welcome, no ack and no error: the feed does
        // not answer at all.
        for (const QJsonObject &m : std::as_const(feed.messages))
            QVERIFY(!m.contains(QLatin1String("type")));
        QCOMPARE(r.server.remoteCount(), 1);
    }

    void keyIsNeverServed()
    {
        Remote r;
        Client feed(r.server.port(), QStringLiteral("/ws"), QString());
        auto c = r.paired();
        QCOMPARE(r.run(*c, cmd(QStringLiteral("k1"), QStringLiteral("point"), QStringLiteral("right"), 1)).value(QLatin1String("ok")), QJsonValue(true));
        // At least two documents each, the state on connecting and the one after the point, so
        // that the search below covers an update as well as the first state.
        QTRY_VERIFY(feed.raw.size() >= 2);
        QTRY_VERIFY(c->states().size() >= 2);
        const Reply state = get(r.server.port(), QStringLiteral("/api/state"));
        QCOMPARE(state.status, 200);
        QVERIFY(!state.body.contains(kKey));
        QVERIFY(!feed.raw.join(QString()).contains(QString::fromLatin1(kKey)));
        // For the paired client this includes the welcome and the ack, not only the states.
        QVERIFY(!c->raw.join(QString()).contains(QString::fromLatin1(kKey)));
        // The page itself carries no key either: it reads it from its address's fragment.
        QVERIFY(!get(r.server.port(), QStringLiteral("/remote")).body.contains(kKey));
        QVERIFY(!get(r.server.port(), QStringLiteral("/remote.js")).body.contains(kKey));
        // The key stands behind the "#". A browser keeps that part to itself and does not send it
        // with the request for the page.
        const QUrl url = r.server.remoteUrl(QStringLiteral("192.168.1.20"), kKey);
        QCOMPARE(url.toString(), QStringLiteral("http://192.168.1.20:%1/remote#k=%2").arg(r.server.port()).arg(QString::fromLatin1(kKey)));
    }

    void withoutRunnerCommandsAreRefused()
    {
        Remote r;
        // Taken away while the server is running, so the remote can still pair and only the
        // running of commands is gone.
        r.server.setCommandRunner(nullptr);
        auto c = r.paired();
        const QJsonObject ack = r.run(*c, cmd(QStringLiteral("n1"), QStringLiteral("set")));
        // An ack with ok false, not an error: the message itself was in order, it just could not
        // be run. The reason must not be empty, as the page has nothing else to show.
        QCOMPARE(ack.value(QLatin1String("type")).toString(), QStringLiteral("ack"));
        QCOMPARE(ack.value(QLatin1String("ok")), QJsonValue(false));
        QVERIFY(!ack.value(QLatin1String("reason")).toString().isEmpty());
    }

    void wrongKeysAreSlowedDown()
    {
        RemoteChannel::Limits limits;
        limits.wrongKey.stepMs = 60;
        // The second constructor, as the first would set the step of 60 ms back to 0.
        Remote r(limits, true);
        // Pairs with a wrong key and returns how long the refusal took in real milliseconds, or -1
        // if there was not exactly one refusal.
        const auto refusedAfter = [&r] {
            QElapsedTimer took;
            took.start();
            auto c = r.paired(kOtherKey);
            // The macro contains a plain return, which does not fit a lambda that returns a
            // number, so it gets a small lambda of its own.
            [&] { QTRY_VERIFY(c->closed); }();
            const qint64 ms = took.elapsed();
            return c->of(QStringLiteral("refused")).size() == 1 ? ms : -1;
        };
        // Each failure doubles the wait for the next key: none for the first, then 60, 120 and 240
        // ms. Only lower bounds are checked for these, as a busy machine may take longer.
        const qint64 first = refusedAfter();
        QVERIFY(first >= 0);
        QVERIFY2(refusedAfter() >= 60, "the second wrong key waits a step");
        QVERIFY2(refusedAfter() >= 120, "the third waits twice as long");
        // The right key from that address waits as long: sending it in between makes guessing no faster.
        QElapsedTimer took;
        took.start();
        QCOMPARE(r.paired()->of(QStringLiteral("welcome")).size(), 1);
        QVERIFY2(took.elapsed() >= 240, "the right key after three wrong ones waits the fourth step");
        // An address that never failed is welcomed at once.
        Remote clean(limits, true);
        took.restart();
        QCOMPARE(clean.paired()->of(QStringLiteral("welcome")).size(), 1);
        QVERIFY2(took.elapsed() < 240, "a clean address waits no step");
    }

    // Wrong keys on the API count as on the page, one guard for both: after two wrong calls
    // the page with the right key from that address waits, and so does the next call.
    void apiWrongKeysAreSlowedDownWithThePages()
    {
        RemoteChannel::Limits limits;
        limits.wrongKey.stepMs = 60;
        Remote r(limits, true);
        const ApiCall wrong{"POST", "/api/command", kOtherKey, R"({"cmd":"set"})", {}, {}};
        // The first wrong key is answered without a delay, so only the status is of interest; from
        // the second on the time is measured too.
        QCOMPARE(call(r.server.port(), wrong).status, 401);
        QElapsedTimer took;
        took.start();
        QCOMPARE(call(r.server.port(), wrong).status, 401);
        QVERIFY2(took.elapsed() >= 60, "the second wrong key waits a step");
        took.restart();
        // Two failures stand against the address, so the third step of 2 x 60 ms applies, even
        // though the key is right and comes over the other way in.
        QCOMPARE(r.paired()->of(QStringLiteral("welcome")).size(), 1);
        QVERIFY2(took.elapsed() >= 120, "the page's right key after two wrong calls waits the third step");
        took.restart();
        // Still 120 ms: the welcome just given has not wiped out the two failures before it.
        QCOMPARE(call(r.server.port(), {"GET", "/api/commands", kKey, {}, {}, {}}).status, 200);
        QVERIFY2(took.elapsed() >= 120, "and so does the API's");
        QVERIFY(r.runner.ran.isEmpty());
    }

    // A device gives a burst of commands and then a few a second; the rest are answered with a
    // reason and do not run. Reconnecting starts no new allowance; waiting does. This computer's
    // own pages have no such limit. The phone is 127.0.0.2, another device on loopback.
    void deviceOverItsCommandRateIsRefused()
    {
        RemoteChannel::Limits limits;
        // The allowance holds ten commands and fills up again at four a second, one every 250 ms
        // of the test's clock.
        limits.commandsPerSecond = 4;
        limits.commandBurst = 10;
        Remote r(limits);
        const QHostAddress phoneAddress(QStringLiteral("127.0.0.2"));
        // Uses the raw socket because it can be given a source address. The empty line ends the
        // answer to the handshake; only after it may messages be sent.
        const auto pairPhone = [&] {
            auto phone = std::make_unique<RawWebSocket>(phoneAddress, r.server.port(), QStringLiteral("/remote/ws"));
            [&] { QTRY_VERIFY(phone->received().contains("\r\n\r\n")); }();
            phone->sendText("{\"type\":\"hello\",\"key\":\"" + kKey + "\"}");
            [&] { QTRY_VERIFY(phone->received().contains("\"welcome\"")); }();
            return phone;
        };
        // Sends a point (left and right in turn, so no double tap) and returns its ack's text.
        int n = 0;
        // The number goes up with each call and is not reset on a reconnect, so each id is new and
        // no answer can be a "repeat". "p0" goes to the right, "p1" to the left.
        const auto point = [&](RawWebSocket &phone) {
            const QByteArray id = "p" + QByteArray::number(n);
            const QByteArray side = n++ % 2 ? "left" : "right";
            // Looks only at what arrives after this point, so text received earlier is not
            // searched.
            const qsizetype from = phone.received().size();
            phone.sendText("{\"type\":\"cmd\",\"id\":\"" + id + "\",\"cmd\":\"point\",\"side\":\"" + side + "\",\"delta\":1}");
            QByteArray ack;
            const auto answered = [&] {
                const QByteArray in = phone.received().mid(from);
                const qsizetype at = in.indexOf("\"id\":\"" + id + "\"");
                // The bytes received are raw, with frame headers and state documents in between.
                // The ack is cut out from the last "{" before its id to the first "}" after it,
                // which works because an ack has no object inside it.
                if (at >= 0)
                    ack = in.mid(in.lastIndexOf('{', at), in.indexOf('}', at) - in.lastIndexOf('{', at) + 1);
                return at >= 0;
            };
            [&] { QTRY_VERIFY(answered()); }();
            return ack;
        };
        auto phone = pairPhone();
        for (int i = 0; i < 10; ++i)
            QVERIFY2(point(*phone).contains("\"ok\":true"), "the burst runs");
        // The eleventh command with the clock standing still. It is answered with an ack that says
        // ok false and why, so the page can show the reason, and it does not reach the runner.
        const QByteArray refused = point(*phone);
        QVERIFY2(refused.contains("\"ok\":false") && refused.contains("\"type\":\"ack\""), refused.constData());
        QVERIFY(QString::fromUtf8(refused).contains(QStringLiteral("Zu viele Befehle – bitte kurz warten")));
        QCOMPARE(r.runner.ran.size(), 10);

        // Drops the connection without a closing handshake, as a phone does that leaves the
        // network.
        phone->socket->abort();
        phone = pairPhone();
        QVERIFY2(point(*phone).contains("\"ok\":false"), "a reconnect starts no new allowance");
        // Half a second gives two more.
        r.clock->fetch_add(500);
        QVERIFY(point(*phone).contains("\"ok\":true"));
        QVERIFY(point(*phone).contains("\"ok\":true"));
        QVERIFY(point(*phone).contains("\"ok\":false"));
        QCOMPARE(r.runner.ran.size(), 12);

        // A page on this computer: its keys' own pace.
        auto local = r.paired();
        for (int i = 0; i < 30; ++i)
            QCOMPARE(r.run(*local, cmd(QStringLiteral("l%1").arg(i), QStringLiteral("point"), i % 2 ? QStringLiteral("left") : QStringLiteral("right"), 1))
                         .value(QLatin1String("ok")),
                     QJsonValue(true));
        QCOMPARE(r.runner.ran.size(), 42);
    }

    // A device paired to watch gets the state and nothing else: each command it sends is
    // refused and counted, and it stays connected while the scorer goes on.
    void watchingDeviceChangesNothing()
    {
        Remote r;
        // The list holds only the hashes of the keys; the clients below still send the keys
        // themselves. The role and the name come back in the welcome.
        r.server.setRemoteDevices({{QStringLiteral("Anschreibetisch"), RemoteDevices::Role::Control, RemoteDevices::hashKey(kKey)},
                                   {QStringLiteral("Bank Gast"), RemoteDevices::Role::Watch, RemoteDevices::hashKey(kOtherKey)}});
        auto scorer = r.paired(kKey);
        auto bench = r.paired(kOtherKey);
        // value(0) gives an empty object if there was no welcome, so the comparison fails instead
        // of reading past the end of the list.
        QCOMPARE(bench->of(QStringLiteral("welcome")).value(0).value(QLatin1String("role")).toString(), QStringLiteral("anzeige"));
        QCOMPARE(bench->of(QStringLiteral("welcome")).value(0).value(QLatin1String("name")).toString(), QStringLiteral("Bank Gast"));
        // Taken before the commands, as only the difference counts: "reset", "undo" and the point
        // make three.
        const int errors = r.server.remoteErrorCount();
        for (const QString &command : {QStringLiteral("reset"), QStringLiteral("undo")}) {
            // The command's name serves as its id too, which is enough to give the two different
            // ids.
            const QJsonObject ack = r.run(*bench, cmd(command, command));
            QCOMPARE(ack.value(QLatin1String("ok")), QJsonValue(false));
            QCOMPARE(ack.value(QLatin1String("reason")).toString(), QString::fromUtf8(RemoteChannel::kWatchOnly));
        }
        QCOMPARE(r.run(*bench, cmd(QStringLiteral("w1"), QStringLiteral("point"), QStringLiteral("left"), 1)).value(QLatin1String("ok")),
                 QJsonValue(false));
        QVERIFY(r.runner.ran.isEmpty());
        QTRY_COMPARE(r.server.remoteErrorCount(), errors + 3);
        QCOMPARE(r.run(*scorer, cmd(QStringLiteral("s1"), QStringLiteral("point"), QStringLiteral("left"), 1)).value(QLatin1String("ok")),
                 QJsonValue(true));
        // The watching device gets the new state like the others, although its own point was
        // refused.
        QTRY_VERIFY(!bench->states().isEmpty() && bench->states().last().value(QLatin1String("left")).toObject().value(QLatin1String("points")) == 1);
        QVERIFY(!bench->closed);
        QCOMPARE(r.runner.ran.size(), 1);
    }

    // The control API's answers, one call each.
    void controlApi_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("ran");
        const QByteArray point = R"({"cmd":"point","side":"left","delta":1})";
        const QByteArray none;
        QTest::newRow("a point") << QByteArray("POST") << QByteArray("/api/command") << kKey << point << none << 200 << "\"ok\":true" << 1;
        QTest::newRow("serve to a side") << QByteArray("POST") << QByteArray("/api/command") << kKey
                                         << QByteArray(R"({"cmd":"serve","side":"right"})") << none << 200 << "\"ok\":true" << 1;
        QTest::newRow("no key") << QByteArray("POST") << QByteArray("/api/command") << none << point << none << 401 << "Nicht gekoppelt" << 0;
        QTest::newRow("wrong key") << QByteArray("POST") << QByteArray("/api/command") << QByteArray("ffffffffffffffffffffffffffffffff")
                                   << point << none << 401 << "Nicht gekoppelt" << 0;
        // What the settings store must not work as a key: the server hashes whatever it is sent,
        // and the hash of a hash matches no entry.
        QTest::newRow("the stored hash as key") << QByteArray("POST") << QByteArray("/api/command") << RemoteDevices::hashKey(kKey)
                                                << point << none << 401 << "" << 0;
        // 403 and not 401: the key is known, but its role does not allow commands.
        QTest::newRow("key of a watching device") << QByteArray("POST") << QByteArray("/api/command") << kOtherKey << point << none
                                                  << 403 << "Nur Anzeige" << 0;
        QTest::newRow("not JSON") << QByteArray("POST") << QByteArray("/api/command") << kKey << QByteArray("point") << none << 400
                                  << "Kein JSON-Objekt" << 0;
        QTest::newRow("unknown command") << QByteArray("POST") << QByteArray("/api/command") << kKey
                                         << QByteArray(R"({"cmd":"settings"})") << none << 400 << "Unbekannter Befehl" << 0;
        QTest::newRow("point by two") << QByteArray("POST") << QByteArray("/api/command") << kKey
                                      << QByteArray(R"({"cmd":"point","side":"left","delta":2})") << none << 400
                                      << "Falsche Angaben" << 0;
        QTest::newRow("id a number") << QByteArray("POST") << QByteArray("/api/command") << kKey
                                     << QByteArray(R"({"cmd":"set","id":7})") << none << 400 << "Kennung" << 0;
        QTest::newRow("page of another site") << QByteArray("POST") << QByteArray("/api/command") << kKey << point
                                              << QByteArray("Origin: http://evil.example\r\n") << 403 << "" << 0;
        // The test moves this line out of the extra headers into the call's host, so that the
        // request still has a single Host line.
        QTest::newRow("another host named") << QByteArray("POST") << QByteArray("/api/command") << kKey << point
                                            << QByteArray("Host: evil.example\r\n") << 421 << "" << 0;
        QTest::newRow("GET of the command") << QByteArray("GET") << QByteArray("/api/command") << kKey << none << none << 405 << "" << 0;
        // One entry of the table as it stands in the answer. JSON objects are written with sorted
        // keys, so the order of the fields here is fixed.
        QTest::newRow("the table") << QByteArray("GET") << QByteArray("/api/commands") << kKey << none << none << 200
                                   << R"({"args":{"delta":1,"side":"left"},"caption":"Punkt links","id":"point","keys":["1","Num+1"]})" << 0;
        QTest::newRow("the table without key") << QByteArray("GET") << QByteArray("/api/commands") << none << none << none << 401 << "" << 0;
        // Reading the table is open to a watching device; only running a command is not.
        QTest::newRow("the table, watching device") << QByteArray("GET") << QByteArray("/api/commands") << kOtherKey << none << none
                                                    << 200 << "Punkt links" << 0;
    }
    void controlApi()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, headers);
        QFETCH(int, status);
        QFETCH(QString, says);
        QFETCH(int, ran);
        Remote r;
        r.server.setRemoteDevices({{QStringLiteral("Stream Deck"), RemoteDevices::Role::Control, RemoteDevices::hashKey(kKey)},
                                   {QStringLiteral("Bank Gast"), RemoteDevices::Role::Watch, RemoteDevices::hashKey(kOtherKey)}});
        ApiCall c{method, path, key, body, headers, {}};
        // A Host line names the host instead of this server.
        if (headers.startsWith("Host: ")) {
            // 6 is the length of "Host: ", and trimmed() takes off the line end. The header is
            // then cleared so that it is not sent a second time.
            c.host = headers.mid(6).trimmed();
            c.extraHeaders.clear();
        }
        const Reply reply = call(r.server.port(), c);
        QCOMPARE(reply.status, status);
        QVERIFY2(QString::fromUtf8(reply.body).contains(says), reply.body.constData());
        QCOMPARE(r.runner.ran.size(), ran);
        // One sum covers both commands that succeed, starting from zero: the point on the left
        // gives Score1 1 and ServeSide 0, together 1; the serve to the right gives 0 and 2,
        // together 2.
        if (status == 200 && path == "/api/command")
            QCOMPARE(r.hub.view().match.state.Score1 + r.hub.view().match.state.ServeSide, 1 + (ran && body.contains("serve") ? 1 : 0));
        // No answer lets another site's page read it.
        QVERIFY(!reply.body.isEmpty() || status != 200);
    }

    // An id seen before from the device runs once; another device may use the same id.
    void apiIdRunsOnce()
    {
        Remote r;
        const QByteArray third = "0123456789abcdef0123456789abcdef";
        r.server.setRemoteDevices({{QStringLiteral("Stream Deck"), RemoteDevices::Role::Control, RemoteDevices::hashKey(kKey)},
                                   {QStringLiteral("Pedal"), RemoteDevices::Role::Control, RemoteDevices::hashKey(third)}});
        const QByteArray body = R"({"cmd":"point","side":"right","delta":1,"id":"deck-7"})";
        const Reply first = call(r.server.port(), {"POST", "/api/command", kKey, body, {}, {}});
        QCOMPARE(first.status, 200);
        // The first answer repeats the id and has no "repeat"; the second call below is told apart
        // only by that field.
        QCOMPARE(QJsonDocument::fromJson(first.body).object(),
                 QJsonObject({{QStringLiteral("ok"), true}, {QStringLiteral("id"), QStringLiteral("deck-7")}}));
        const Reply again = call(r.server.port(), {"POST", "/api/command", kKey, body, {}, {}});
        QCOMPARE(again.status, 200);
        QCOMPARE(QJsonDocument::fromJson(again.body).object().value(QLatin1String("repeat")), QJsonValue(true));
        QCOMPARE(r.runner.ran.size(), 1);
        // The same id from the other device runs, because ids are remembered for each device by
        // itself.
        QCOMPARE(call(r.server.port(), {"POST", "/api/command", third, body, {}, {}}).status, 200);
        QCOMPARE(r.runner.ran.size(), 2);
        // Without an id every call runs.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(call(r.server.port(), {"POST", "/api/command", kKey, R"({"cmd":"point","side":"right","delta":1})", {}, {}}).status, 200);
        // One "deck-7" from each device and two calls without an id. The last two are equal and
        // come at the same clock reading, so the double-tap rule of the pages does not apply to
        // the API.
        QCOMPARE(r.runner.ran.size(), 4);
        QCOMPARE(r.hub.view().match.state.Score2, 4);
    }

    // The device's rate holds for the API as for its pages, whatever it uses; over it: 429.
    void apiOverTheDevicesRate()
    {
        RemoteChannel::Limits limits;
        limits.commandsPerSecond = 4;
        limits.commandBurst = 3;
        Remote r(limits);
        const QHostAddress deck(QStringLiteral("127.0.0.2"));
        const QByteArray point = R"({"cmd":"point","side":"left","delta":1})";
        for (int i = 0; i < 3; ++i)
            QCOMPARE(call(r.server.port(), {"POST", "/api/command", kKey, point, {}, {}}, deck).status, 200);
        // The burst of three is used up and the clock has not moved, so the fourth is refused and
        // does not reach the runner.
        const Reply over = call(r.server.port(), {"POST", "/api/command", kKey, point, {}, {}}, deck);
        QCOMPARE(over.status, 429);
        QVERIFY(QString::fromUtf8(over.body).contains(QStringLiteral("Zu viele Befehle")));
        QCOMPARE(r.runner.ran.size(), 3);
        // At four a second 250 ms fill in exactly one command.
        r.clock->fetch_add(250);
        QCOMPARE(call(r.server.port(), {"POST", "/api/command", kKey, point, {}, {}}, deck).status, 200);
    }

    // Off: the API is an unknown path like the remote's page.
    void apiOnlyWhileTheRemoteIsOn()
    {
        Remote r;
        r.server.setRemote(false, kKey);
        QCOMPARE(call(r.server.port(), {"GET", "/api/commands", kKey, {}, {}, {}}).status, 404);
        QCOMPARE(call(r.server.port(), {"POST", "/api/command", kKey, R"({"cmd":"set"})", {}, {}}).status, 405);
        QVERIFY(r.runner.ran.isEmpty());
    }

    // The stored list as a hand may have edited it: only whole entries pair a device.
    void storedDevicesAreChecked_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("names");
        const QString hash = QString::fromLatin1(RemoteDevices::hashKey(kKey));
        const QString other = QString::fromLatin1(RemoteDevices::hashKey(kOtherKey));
        // Fills in all three places in one step, so a "%1" inside a name would not be replaced
        // again.
        const auto entry = [](const QString &name, const QString &role, const QString &h) {
            return QStringLiteral(R"({"name":"%1","role":"%2","keyHash":"%3"})").arg(name, role, h);
        };
        QTest::newRow("two devices") << "[" + entry("Tisch", "bedienung", hash) + "," + entry("Bank", "anzeige", other) + "]"
                                     << QStringList{"Tisch", "Bank"};
        // An unknown role drops the entry as a whole; the device is not taken in with some lesser
        // role instead.
        QTest::newRow("unknown role") << "[" + entry("Tisch", "admin", hash) + "]" << QStringList();
        QTest::newRow("no name") << "[" + entry(" ", "bedienung", hash) + "]" << QStringList();
        // A key in the place of its hash is no valid entry, so a plain key written in by hand
        // pairs nothing.
        QTest::newRow("the key instead of its hash") << "[" + entry("Tisch", "bedienung", QString::fromLatin1(kKey)) + "]"
                                                     << QStringList();
        QTest::newRow("upper-case hash") << "[" + entry("Tisch", "bedienung", hash.toUpper()) + "]" << QStringList();
        // One key stands for one device: the first entry with it is kept and the later one
        // dropped.
        QTest::newRow("one key twice") << "[" + entry("Tisch", "bedienung", hash) + "," + entry("Kopie", "bedienung", hash) + "]"
                                       << QStringList{"Tisch"};
        QTest::newRow("not JSON") << "Tisch" << QStringList();
        QTest::newRow("empty") << "" << QStringList();
    }
    void storedDevicesAreChecked()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, names);
        QStringList read;
        // Text that is not a list gives an empty list here, so damaged settings leave no device
        // paired.
        const QList<RemoteDevices::Device> devices = RemoteDevices::fromJson(stored);
        for (const RemoteDevices::Device &d : devices)
            read << d.name;
        QCOMPARE(read, names);
        // Written back as read.
        QCOMPARE(RemoteDevices::fromJson(RemoteDevices::toJson(devices)), devices);
    }

    void keyCheck()
    {
        // The first delay, the longest delay and the time for which a failure counts, all in
        // milliseconds.
        RemoteKeyCheck check({500, 4000, 60000});
        QCOMPARE(check.find(kKey), -1); // no device yet: nothing pairs
        check.setKeyHashes({RemoteDevices::hashKey(kOtherKey), RemoteDevices::hashKey(kKey)});
        // find() returns the place in the list set just before, so the order of the hashes is the
        // order of the devices.
        QCOMPARE(check.find(kKey), 1);
        QCOMPARE(check.find(kOtherKey), 0);
        // The hash of the key is stored, never the key: the hash itself is no key.
        QCOMPARE(check.find(RemoteDevices::hashKey(kKey)), -1);
        for (const QByteArray &wrong : {kKey.chopped(1), kKey + "0", QByteArray(), kKey.toUpper()})
            QVERIFY2(check.find(wrong) < 0, wrong.constData());

        const QHostAddress a(QStringLiteral("192.168.1.50"));
        const QHostAddress b(QStringLiteral("192.168.1.51"));
        const qint64 t = 1000;
        QList<qint64> delays;
        for (int i = 0; i < 6; ++i) {
            // Asked before the failure is recorded, so each value shows the delay after as many
            // failures as there were rounds before it.
            delays.append(check.delayMs(a, t + i));
            check.failed(a, t + i);
        }
        // Doubles from 500 on and stops at 4000: after five failures it would be 8000 without the
        // limit.
        QCOMPARE(delays, (QList<qint64>{0, 500, 1000, 2000, 4000, 4000}));
        // Another address is not slowed down by this one; the same address over IPv6-mapped is.
        QCOMPARE(check.delayMs(b, t + 10), 0);
        // The same machine written as an IPv6 address; it must not get a fresh start by that.
        QCOMPARE(check.delayMs(QHostAddress(QStringLiteral("::ffff:192.168.1.50")), t + 10), 4000);
        // Failures older than the window no longer count.
        QCOMPARE(check.delayMs(a, t + 5 + 60000), 0);
    }

    void idsAreKeptWhileRecentOrAmongTheLast()
    {
        // An id is kept for 1000 ms, or longer while it is among the last 3, and there are never
        // more than 100.
        RemoteIds ids({1000, 3, 100});
        // Returns whether the id was known and remembers it if not, so asking also changes the
        // list: the second question for "a" finds it.
        QVERIFY(!ids.seenOrRemember(QStringLiteral("a"), 0));
        QVERIFY(ids.seenOrRemember(QStringLiteral("a"), 10));
        for (const char *id : {"b", "c", "d"})
            QVERIFY(!ids.seenOrRemember(QString::fromLatin1(id), 20));
        // Old but among the last three ("b", "c", "d" are; "a" is the fourth and gone once old).
        QVERIFY(ids.seenOrRemember(QStringLiteral("b"), 5000));
        // "a" is older than 1000 ms and three newer ids have come since, so neither rule keeps it
        // and it counts as new again.
        QVERIFY(!ids.seenOrRemember(QStringLiteral("a"), 5000));
        // Never more than the most, however recent.
        for (int i = 0; i < 200; ++i)
            (void)ids.seenOrRemember(QString::number(i), 6000);
        // All 200 are recent, yet only 100 may stay. The oldest make room, so the newest, "199",
        // must still be known.
        QVERIFY(ids.size() <= 100);
        QVERIFY(ids.seenOrRemember(QStringLiteral("199"), 6000));
    }

    // The console itself as the runner: a remote's taps run as its keys do, undo included.
    // With the remote ticked the server listens on the network whatever the feed's own box
    // says: the dialog shows that box ticked and greyed, with the reason beside the remote, and
    // keeps the operator's own choice for when the remote goes off.
    void settingsShowThatTheRemoteNeedsTheNetwork()
    {
        TestServices t;
        TCfgDialog d(t.services());
        d.show();
        // isVisible() is true only once the window itself is shown, and the search for the box
        // below depends on it.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Finds the box by what the operator sees, its caption and its visibility. While the
        // remote is on, the dialog may show a different box in the place of cbFeedLan, so the
        // member alone would not tell what is on the screen.
        const auto lanBoxShown = [&d]() -> QCheckBox * {
            const QList<QCheckBox *> boxes = d.gbNetwork->findChildren<QCheckBox *>();
            for (QCheckBox *box : boxes) {
                if (box->isVisible() && box->text() == QLatin1String("im Netzwerk erreichbar"))
                    return box;
            }
            return nullptr;
        };
        // Both choices are needed: with true alone, a box forced on by the remote would look the
        // same as the operator's own tick.
        for (const bool ownChoice : {false, true}) {
            // Off first, so that both rounds start from the same state and the choice is made
            // while the operator's own box is showing.
            d.cbRemoteOn->setChecked(false);
            d.cbFeedLan->setChecked(ownChoice);
            QCOMPARE(lanBoxShown(), d.cbFeedLan);
            QVERIFY(d.cbFeedLan->isEnabled());
            QVERIFY(!d.LabelLanWhy->isVisible());

            d.cbRemoteOn->setChecked(true);
            QCheckBox *shown = lanBoxShown();
            QVERIFY(shown);
            QVERIFY(shown->isChecked());
            QVERIFY(!shown->isEnabled());
            QVERIFY(d.LabelLanWhy->isVisible());
            QCOMPARE(d.LabelLanWhy->text(), QStringLiteral("(braucht das Netzwerk)"));
            // The reason must lie wholly inside the group and must not cover the remote's box, so
            // that both can be read.
            QVERIFY(d.gbNetwork->rect().contains(d.LabelLanWhy->geometry()));
            QVERIFY(!d.LabelLanWhy->geometry().intersects(d.cbRemoteOn->geometry()));
            // As the console fills the dialog: the feed's own value set while the remote is ticked.
            d.cbFeedLan->setChecked(ownChoice);
            // Setting the value behind it must not bring the operator's box back or change the
            // ticked one on show; it is only kept for later.
            QCOMPARE(lanBoxShown(), shown);
            QCOMPARE(d.cbFeedLan->isChecked(), ownChoice);

            d.cbRemoteOn->setChecked(false);
            QCOMPARE(lanBoxShown(), d.cbFeedLan);
            QCOMPARE(d.cbFeedLan->isChecked(), ownChoice);
        }
    }

    void theConsoleRunsTheRemotesCommands()
    {
        ConsoleWindows w;
        TFormCtrl &c = w.c();
        auto clock = std::make_shared<std::atomic<qint64>>(1000000);
        RemoteChannel::Limits limits;
        limits.clock = [clock] { return clock->load(); };
        FeedServer *server = c.feedServer();
        // Set before the action below starts the server, so that the remote's rules use the test's
        // clock from the first command on.
        server->setRemoteLimits(limits);
        // The console turns the remote on from its settings when it starts the server.
        c.Settings.RemoteOn = 1;
        c.Settings.RemoteDevices = RemoteDevices::toJson({{QStringLiteral("Anschreibetisch"), RemoteDevices::Role::Control, RemoteDevices::hashKey(kKey)}});
        // Port 0 has the system choose a free one, which is asked for after the start.
        c.Settings.FeedPort = 0;
        c.mFeed->trigger();
        QVERIFY(server->port() != 0);

        Client remote(server->port(), QStringLiteral("/remote/ws"), QStringLiteral("http://127.0.0.1:%1").arg(server->port()));
        QTRY_VERIFY(remote.connected);
        remote.send({{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("key"), QString::fromLatin1(kKey)}});
        QTRY_COMPARE(remote.of(QStringLiteral("welcome")).size(), 1);
        for (int i = 1; i <= 3; ++i) {
            // 500 ms between the taps, more than the 300 of the double-tap rule, so each of the
            // three counts.
            clock->fetch_add(500);
            remote.send(cmd(QStringLiteral("t%1").arg(i), QStringLiteral("point"), QStringLiteral("left"), 1));
            QTRY_COMPARE(remote.of(QStringLiteral("ack")).size(), i);
            QCOMPARE(remote.of(QStringLiteral("ack")).last().value(QLatin1String("ok")), QJsonValue(true));
        }
        QCOMPARE(c.Session->snapshot().state.Score1, 3);
        QTRY_VERIFY(!remote.states().isEmpty()
                    && remote.states().last().value(QLatin1String("left")).toObject().value(QLatin1String("points")) == 3);
        remote.send(cmd(QStringLiteral("u1"), QStringLiteral("undo")));
        // The fourth answer on this connection, after those of the three points. The undo takes
        // back the last point only, so 3 becomes 2.
        QTRY_COMPARE(remote.of(QStringLiteral("ack")).size(), 4);
        QCOMPARE(c.Session->snapshot().state.Score1, 2);
        // The journal names the device for each of its commands, the PC's own for none.
        c.Controller->run(QStringLiteral("point"), {Commands::Side::Right, 1});
        // The last five: three points and the undo from the device, a point from this PC.
        const QList<QByteArray> entries = c.Session->logEntries().mid(c.Session->logEntries().size() - 5);
        // Makes sure that there really are five, as entries.at(4) below would otherwise read past
        // the end.
        QCOMPARE(entries.size(), 5);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(entries.at(i).contains("\"by\":\"Anschreibetisch\""), entries.at(i).constData());
        QVERIFY(!entries.at(4).contains("\"by\""));
    }
};

// The dialog and the console's windows are widgets, so this test needs a full application and not
// the guiless one.
QTEST_MAIN(TestRemote)
#include "test_remote.moc"
