// Many courts through a real MQTT broker: the topics' names, the outbox's numbering and
// acknowledgements, three courts publishing through a broker that stops for 30 s, a court
// killed with points the broker never had, and a refused password in the caption. Every test
// starts its own mosquitto on a free loopback port with a configuration of its own.
#include "feed/FeedView.h"
#include "match/MatchSession.h"
#include "tournament/TournamentOutbox.h"
#include "tournament/TournamentPublisher.h"
#include "tournament/TournamentTopics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <pwd.h>
#include <unistd.h>
#include <memory>

namespace {

const QString kTournament = QStringLiteral("Pfingstturnier Süd");

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// A mosquitto of the test's own, persistent so that a QoS 1 subscriber's session outlives a
// stop of the broker.
class Broker
{
public:
    explicit Broker(const QString &extra = QString()) : m_port(freePort())
    {
        QFile conf(m_dir.filePath(QStringLiteral("mosquitto.conf")));
        conf.open(QIODevice::WriteOnly);
        // Started as root, mosquitto would become the user "mosquitto" and lose its own files.
        const passwd *me = getpwuid(geteuid());
        conf.write(QStringLiteral("listener %1 127.0.0.1\npersistence true\npersistence_location %2/\n"
                                  "log_dest stderr\nuser %3\n%4\n")
                       .arg(m_port)
                       .arg(m_dir.path(), QString::fromLocal8Bit(me ? me->pw_name : "mosquitto"),
                            extra.isEmpty() ? QStringLiteral("allow_anonymous true") : extra)
                       .toUtf8());
    }
    ~Broker() { stop(); }
    QString dir() const { return m_dir.path(); }
    quint16 port() const { return m_port; }

    bool start()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), m_dir.filePath(QStringLiteral("mosquitto.conf"))});
        if (!m_process.waitForStarted(10000))
            return false;
        // Ready once it accepts a connection; a real process, so a generous wait.
        return QTest::qWaitFor(
            [this] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, m_port);
                return probe.waitForConnected(200);
            },
            10000);
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(10000);
    }

private:
    QTemporaryDir m_dir;
    quint16 m_port;
    QProcess m_process;
};

// A persistent QoS 1 subscriber (mosquitto_sub -c): every events message as it arrives.
class Counter
{
public:
    explicit Counter(quint16 port)
    {
        m_process.start(QStringLiteral("mosquitto_sub"),
                        {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                         QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("counter"), QStringLiteral("-q"),
                         QStringLiteral("1"), QStringLiteral("-t"), TournamentTopics::allCourts(kTournament, QStringLiteral("events"))});
        m_process.waitForStarted(10000);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_events.append(QJsonDocument::fromJson(m_process.readLine()).object());
        });
    }
    ~Counter()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    // Per court: the seqs received, in the order received (duplicates kept).
    QList<int> seqs(const QString &court) const
    {
        QList<int> out;
        for (const QJsonObject &e : m_events) {
            if (e.value(QLatin1String("court")).toString() == court)
                out.append(e.value(QLatin1String("seq")).toInt());
        }
        return out;
    }
    qsizetype count() const { return m_events.size(); }

    // Returns once a marker published now has come through: the subscriber has acknowledged
    // every message before it, so a broker stopped after this has none of them to deliver
    // again when it comes back.
    bool sync(quint16 port)
    {
        const QString topic = QString(TournamentTopics::allCourts(kTournament, QStringLiteral("events")))
                                  .replace(QLatin1Char('+'), QStringLiteral("sync"));
        const int marker = ++m_syncs;
        const int sent = QProcess::execute(
            QStringLiteral("mosquitto_pub"),
            {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
             QStringLiteral("-q"), QStringLiteral("1"), QStringLiteral("-t"), topic, QStringLiteral("-m"),
             QStringLiteral("{\"court\":\"sync\",\"seq\":%1}").arg(marker)});
        return sent == 0 && QTest::qWaitFor([&] { return seqs(QStringLiteral("sync")).contains(marker); }, 10000);
    }

private:
    QProcess m_process;
    QList<QJsonObject> m_events;
    int m_syncs = 0;
};

// Receivers drop a seq they already have; what is left must be 1..n in order.
QList<int> firstSeen(const QList<int> &seqs)
{
    QList<int> out;
    for (int s : seqs) {
        if (!out.contains(s))
            out.append(s);
    }
    return out;
}

QList<int> oneTo(int n)
{
    QList<int> out;
    for (int i = 1; i <= n; ++i)
        out.append(i);
    return out;
}

// The overview program, listening on a free port.
class Overview
{
public:
    explicit Overview(quint16 brokerPort)
    {
        m_process.start(qEnvironmentVariable("BRANTELO_TURNIER"),
                        {QStringLiteral("--broker"), QStringLiteral("127.0.0.1:%1").arg(brokerPort), QStringLiteral("--tournament"),
                         kTournament, QStringLiteral("--port"), QStringLiteral("0")});
        m_process.waitForStarted(10000);
        if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, 10000))
            return;
        const QByteArray line = m_process.readLine().trimmed();
        m_port = quint16(line.mid(line.lastIndexOf(':') + 1).chopped(1).toInt());
    }
    ~Overview()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    // The whole answer to a raw request.
    QByteArray ask(const QByteArray &request) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (!socket.waitForConnected(5000))
            return {};
        socket.write(request);
        QByteArray reply;
        while (socket.waitForReadyRead(5000))
            reply += socket.readAll();
        return reply;
    }
    // GET /api/courts; an empty array on failure.
    QJsonArray courts() const
    {
        const QByteArray reply = ask(QByteArrayLiteral("GET /api/courts HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n"));
        return QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).array();
    }
    int points(const QString &court) const
    {
        for (const QJsonValue &c : courts()) {
            if (c[QLatin1String("court")].toString() == court)
                return c[QLatin1String("state")][QLatin1String("left")][QLatin1String("points")].toInt(-1);
        }
        return -1;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

struct Court
{
    Court(const QString &journalFolder, const QString &name, quint16 port)
    {
        session.setJournalFolder(journalFolder);
        publisher = std::make_unique<TournamentPublisher>(&session);
        TournamentSettings s;
        s.on = true;
        s.host = QStringLiteral("127.0.0.1");
        s.port = port;
        s.tournament = kTournament;
        s.court = name;
        publisher->apply(s);
    }
    MatchSession session;
    std::unique_ptr<TournamentPublisher> publisher;
};

// The longest pause of the user-interface thread's event loop while it runs: a board that
// repaints on it would have stalled that long.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.restart());
        });
        m_since.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

} // namespace

class TestTournament : public QObject
{
    Q_OBJECT
private slots:
    void topicNames_data();
    void topicNames();
    void outboxNumbersMatchesAndKeepsAcknowledgements();
    void stateCarriesTheFeedsDocument();
    void threeCourtsThroughBrokerOutage();
    void killedCourtSendsWhatTheBrokerNeverHad();
    void refusedPasswordInCaption();
    void overviewAnswersOnlyItsOwnRequests();
    void exampleAclLetsEachCourtWriteOnlyItsOwn();
};

void TestTournament::topicNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("topic");
    QTest::newRow("court") << QStringLiteral("Feld 3") << QStringLiteral("feld-3");
    QTest::newRow("umlaut") << QStringLiteral("Pfingstturnier Süd") << QStringLiteral("pfingstturnier-sued");
    QTest::newRow("all four") << QStringLiteral("ÄÖÜ ß") << QStringLiteral("aeoeue-ss");
    QTest::newRow("runs and ends") << QStringLiteral("  Halle -- A/B #1 ") << QStringLiteral("halle-a-b-1");
    QTest::newRow("accent") << QStringLiteral("Coupe d'Été") << QStringLiteral("coupe-d-ete");
    QTest::newRow("wildcards only") << QStringLiteral("+/#") << QStringLiteral("-");
}

void TestTournament::topicNames()
{
    QFETCH(QString, name);
    QFETCH(QString, topic);
    QCOMPARE(TournamentTopics::topicSafe(name), topic);
}

void TestTournament::outboxNumbersMatchesAndKeepsAcknowledgements()
{
    // The entries a real session writes: two points, a reset, a point.
    MatchSession session;
    session.setTeamNames(QStringLiteral("Ulm"), QStringLiteral("Jena"));
    session.point(1, false);
    session.point(3, false);
    session.reset();
    session.point(1, false);
    QList<QByteArray> entries = session.logEntries();
    // Names chosen before the first command are no journal entry on the disk.
    while (entries.first().startsWith("{\"c\":\"names\""))
        entries.removeFirst();
    QCOMPARE(entries.size(), 4);
    const QByteArray header = session.logHeader();
    const QByteArray id = TournamentOutbox::journalId(header);
    QVERIFY(!id.isEmpty());

    QTemporaryDir dir;
    const QString ackFile = dir.filePath(QStringLiteral("acked"));
    struct Expect
    {
        QString match;
        int seq;
        QString command;
    };
    const QList<Expect> expected{{QString::fromUtf8(id), 1, QStringLiteral("point")},
                                 {QString::fromUtf8(id), 2, QStringLiteral("point")},
                                 {QString::fromUtf8(id) + QStringLiteral("-1"), 1, QStringLiteral("reset")},
                                 {QString::fromUtf8(id) + QStringLiteral("-1"), 2, QStringLiteral("point")}};
    {
        TournamentOutbox outbox(ackFile);
        outbox.setNames(kTournament, QStringLiteral("Feld 3"));
        outbox.add(header, 0, entries.mid(0, 2));
        outbox.add(header, 0, entries); // handed again: nothing doubles
        TournamentOutbox::Event event;
        for (const Expect &e : expected) {
            QVERIFY(outbox.next(&event));
            const QJsonObject o = QJsonDocument::fromJson(event.payload).object();
            QCOMPARE(o[QLatin1String("match")].toString(), e.match);
            QCOMPARE(o[QLatin1String("seq")].toInt(), e.seq);
            QCOMPARE(o[QLatin1String("command")].toString(), e.command);
            QCOMPARE(o[QLatin1String("court")].toString(), QStringLiteral("Feld 3"));
            QCOMPARE(o[QLatin1String("state")][QLatin1String("seq")].toInt(), e.seq);
        }
        QVERIFY(!outbox.next(&event));
        // The state after the last entry: 1:0 in the new match, the names kept.
        const QJsonObject state = QJsonDocument::fromJson(outbox.statePayload()).object();
        QCOMPARE(state[QLatin1String("left")][QLatin1String("points")].toInt(), 1);
        QCOMPARE(state[QLatin1String("left")][QLatin1String("name")].toString(), QStringLiteral("Ulm"));
        QCOMPARE(state[QLatin1String("match")].toString(), expected.last().match);

        // Two acknowledged, then a lost connection: the rest goes again from the third.
        outbox.acknowledge(event.journal, 1);
        QCOMPARE(outbox.pending(), 2);
        outbox.rewind();
        QVERIFY(outbox.next(&event));
        QCOMPARE(event.index, 2);
        QVERIFY(outbox.save());
    }
    // The next run (after a crash) knows what the broker had.
    TournamentOutbox again(ackFile);
    again.adoptLeftover(header, entries);
    QCOMPARE(again.pending(), 2);
    TournamentOutbox::Event event;
    QVERIFY(again.next(&event));
    QCOMPARE(QJsonDocument::fromJson(event.payload).object()[QLatin1String("command")].toString(), QStringLiteral("reset"));
    // A journal the file never named is not this court's to send.
    TournamentOutbox stranger(dir.filePath(QStringLiteral("other")));
    stranger.adoptLeftover(header, entries);
    QCOMPARE(stranger.pending(), 0);
}

// The retained state on the broker now (mosquitto_sub takes it and ends); empty when none.
QJsonObject retainedState(quint16 port, const QString &court)
{
    QProcess sub;
    sub.start(QStringLiteral("mosquitto_sub"),
              {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port), QStringLiteral("-C"),
               QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("5"), QStringLiteral("-t"),
               TournamentTopics::courtRoot(kTournament, court) + QStringLiteral("/state")});
    sub.waitForFinished(10000);
    return QJsonDocument::fromJson(sub.readAllStandardOutput()).object();
}

// The state topic carries the feed's whole document (title, running text, clock, logos), the
// board's fields set before the tournament is switched on and changed later alike, plus the
// court, the tournament, the match and the journal's seq.
void TestTournament::stateCarriesTheFeedsDocument()
{
    Broker broker;
    QVERIFY(broker.start());
    QTemporaryDir journals;
    MatchSession session;
    session.setJournalFolder(journals.path());
    TournamentPublisher publisher(&session);
    FeedView view;
    view.title = QStringLiteral("Pfingstcup");
    view.tickerText = QStringLiteral("Bratwurst 2 € am Stand");
    view.tickerMoving = true;
    view.clockShown = false;
    view.logoVersion = {3, 0};
    view.match.name1 = QStringLiteral("nicht aus dem Journal"); // the view's match is not read
    publisher.setFeedView(view);
    TournamentSettings s;
    s.on = true;
    s.host = QStringLiteral("127.0.0.1");
    s.port = broker.port();
    s.tournament = kTournament;
    s.court = QStringLiteral("Feld 2");
    publisher.apply(s);
    QVERIFY(QTest::qWaitFor([&] { return publisher.caption() == QStringLiteral("Turnier: verbunden"); }, 10000));
    session.point(1, false);
    session.point(1, false);

    // Everything the feed's document holds for this view and match, with the journal's numbers.
    const auto expected = [&](const FeedView &v) {
        FeedView shown = v;
        shown.match = session.snapshot();
        QJsonObject doc = QJsonDocument::fromJson(feedJson(shown, 0)).object();
        doc.insert(QStringLiteral("court"), QStringLiteral("Feld 2"));
        doc.insert(QStringLiteral("tournament"), kTournament);
        return doc;
    };
    const auto withoutMatchId = [](QJsonObject o) {
        o.remove(QStringLiteral("match"));
        o.remove(QStringLiteral("seq"));
        return o;
    };
    QJsonObject state;
    QVERIFY2(QTest::qWaitFor([&] {
                 publisher.sync();
                 state = retainedState(broker.port(), QStringLiteral("Feld 2"));
                 return state[QLatin1String("seq")].toInt() == 2;
             }, 20000),
             QJsonDocument(state).toJson().constData());
    QCOMPARE(withoutMatchId(state), withoutMatchId(expected(view)));
    QCOMPARE(state[QLatin1String("title")].toString(), QStringLiteral("Pfingstcup"));
    QCOMPARE(state[QLatin1String("ticker")][QLatin1String("text")].toString(), QStringLiteral("Bratwurst 2 € am Stand"));
    QCOMPARE(state[QLatin1String("left")][QLatin1String("logo")].toString(), QStringLiteral("/api/logo/left?v=3"));
    QVERIFY(state[QLatin1String("right")][QLatin1String("logo")].isNull());
    QCOMPARE(state[QLatin1String("left")][QLatin1String("points")].toInt(), 2);
    QVERIFY(!state[QLatin1String("match")].toString().isEmpty());

    // A new title and running text without a point: the retained state follows, same match and seq.
    view.title = QStringLiteral("Finale");
    view.tickerText.clear();
    view.logoVersion = {3, 4};
    publisher.setFeedView(view);
    const QString match = state[QLatin1String("match")].toString();
    QVERIFY2(QTest::qWaitFor([&] {
                 publisher.sync();
                 state = retainedState(broker.port(), QStringLiteral("Feld 2"));
                 return state[QLatin1String("title")].toString() == QStringLiteral("Finale");
             }, 20000),
             QJsonDocument(state).toJson().constData());
    QCOMPARE(withoutMatchId(state), withoutMatchId(expected(view)));
    QCOMPARE(state[QLatin1String("seq")].toInt(), 2);
    QCOMPARE(state[QLatin1String("match")].toString(), match);
    QCOMPARE(state[QLatin1String("right")][QLatin1String("logo")].toString(), QStringLiteral("/api/logo/right?v=4"));
}

void TestTournament::threeCourtsThroughBrokerOutage()
{
    Broker broker;
    QVERIFY(broker.start());
    Counter counter(broker.port());
    Overview overview(broker.port());
    QTemporaryDir journals;
    const QStringList names{QStringLiteral("Feld 1"), QStringLiteral("Feld 2"), QStringLiteral("Feld 3")};
    std::vector<std::unique_ptr<Court>> courts;
    for (const QString &name : names) {
        QDir(journals.path()).mkdir(name);
        courts.push_back(std::make_unique<Court>(journals.filePath(name), name, broker.port()));
    }
    for (auto &court : courts)
        QVERIFY(QTest::qWaitFor([&] { return court->publisher->caption() == QStringLiteral("Turnier: verbunden"); }, 10000));

    // Court i scores i + 1 points; the overview shows each.
    for (int i = 0; i < 3; ++i) {
        for (int p = 0; p <= i; ++p)
            courts[i]->session.point(1, false);
    }
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     for (int i = 0; i < 3; ++i) {
                         if (overview.points(names[i]) != i + 1)
                             return false;
                     }
                     return true;
                 },
                 10000),
             QJsonDocument(overview.courts()).toJson().constData());

    // The broker goes away for 30 s while points go on; the board never waits for it.
    StallWatch watch;
    broker.stop();
    QElapsedTimer outage;
    outage.start();
    int round = 0;
    while (outage.elapsed() < 30000) {
        for (auto &court : courts)
            court->session.point(round % 3 == 2 ? 3 : 1, false);
        ++round;
        QTest::qWait(1000);
    }
    QCOMPARE(courts[0]->publisher->caption(), QStringLiteral("Turnier: getrennt – %1 Meldungen warten").arg(round));
    QVERIFY(broker.start());
    for (auto &court : courts)
        court->session.point(3, false);

    // Every court's seqs arrive, each once after dropping the repeats, in order.
    for (int i = 0; i < 3; ++i) {
        const int total = i + 1 + round + 1;
        QVERIFY2(QTest::qWaitFor([&] { return firstSeen(counter.seqs(names[i])).size() == total; }, 20000),
                 qPrintable(names[i] + QStringLiteral(": %1 of %2").arg(firstSeen(counter.seqs(names[i])).size()).arg(total)));
        // Nothing was in flight when the broker stopped, so not even QoS 1's repeats occur.
        QCOMPARE(counter.seqs(names[i]), oneTo(total));
        QVERIFY(QTest::qWaitFor([&] { return courts[i]->publisher->caption() == QStringLiteral("Turnier: verbunden"); }, 10000));
    }
    QVERIFY2(watch.longestMs() < 250, qPrintable(QStringLiteral("longest pause %1 ms").arg(watch.longestMs())));
    // The overview follows the restarted broker: court 1 has 1 + 2 per three rounds... read back.
    const int left0 = courts[0]->session.snapshot().state.Score1;
    QVERIFY(QTest::qWaitFor([&] { return overview.points(names[0]) == left0; }, 10000));
}

void TestTournament::killedCourtSendsWhatTheBrokerNeverHad()
{
    Broker broker;
    QVERIFY(broker.start());
    Counter counter(broker.port());
    QTemporaryDir journal;
    const QString court = QStringLiteral("Feld 7");
    const auto startCourt = [&](QProcess &process) {
        process.start(qEnvironmentVariable("BRANTELO_COURT"), {journal.path(), QString::number(broker.port()), court});
        QVERIFY(process.waitForStarted(10000));
    };
    const auto waitFor = [](QProcess &process, const QByteArray &line) {
        return QTest::qWaitFor(
            [&] {
                while (process.canReadLine()) {
                    if (process.readLine().trimmed() == line)
                        return true;
                }
                return false;
            },
            10000);
    };
    const auto point = [&](QProcess &process) {
        process.write("p\n");
        return QTest::qWaitFor(
            [&] {
                while (process.canReadLine()) {
                    if (process.readLine().startsWith("ok"))
                        return true;
                }
                return false;
            },
            10000);
    };

    QProcess first;
    startCourt(first);
    QVERIFY(waitFor(first, QByteArray("caption Turnier: verbunden")));
    for (int i = 0; i < 3; ++i)
        QVERIFY(point(first));
    QVERIFY(QTest::qWaitFor([&] { return counter.seqs(court).size() >= 3; }, 10000));
    // The court has the broker's acknowledgements on disk, and the subscriber has given the
    // broker its own: QoS 1 delivers again what either side never heard was taken, and the
    // test is of what the court sends.
    const auto ackedOnDisk = [&] {
        QFile file(QDir(journal.path()).filePath(QStringLiteral("Spiel.journal.turnier")));
        if (!file.open(QIODevice::ReadOnly))
            return qint64(0);
        qint64 most = 0;
        for (const QJsonValue &acked : QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("acked")).toObject())
            most = std::max(most, acked.toInteger());
        return most;
    };
    QVERIFY(QTest::qWaitFor([&] { return ackedOnDisk() >= 3; }, 10000));
    QVERIFY(counter.sync(broker.port()));

    // The broker stops; four more points reach only the journal; the court is killed.
    broker.stop();
    QVERIFY(waitFor(first, QByteArray("caption Turnier: getrennt – 0 Meldungen warten")));
    for (int i = 0; i < 4; ++i)
        QVERIFY(point(first));
    ::kill(pid_t(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished(10000));

    QVERIFY(broker.start());
    QProcess second;
    startCourt(second);
    QVERIFY(QTest::qWaitFor([&] { return firstSeen(counter.seqs(court)).size() == 7; }, 20000));
    // The broker had acknowledged the first three before it stopped: nothing comes twice.
    QCOMPARE(counter.seqs(court), oneTo(7));
    second.write("p\n");
    QVERIFY(QTest::qWaitFor([&] { return firstSeen(counter.seqs(court)).size() == 8; }, 10000));
    second.closeWriteChannel();
    QVERIFY(second.waitForFinished(10000));
}

void TestTournament::refusedPasswordInCaption()
{
    QTemporaryDir dir;
    const QString passwords = dir.filePath(QStringLiteral("passwd"));
    QCOMPARE(QProcess::execute(QStringLiteral("mosquitto_passwd"),
                               {QStringLiteral("-b"), QStringLiteral("-c"), passwords, QStringLiteral("feld-1"), QStringLiteral("richtig")}),
             0);
    Broker broker(QStringLiteral("allow_anonymous false\npassword_file %1").arg(passwords));
    QVERIFY(broker.start());
    MatchSession session;
    TournamentPublisher publisher(&session);
    TournamentSettings s;
    s.on = true;
    s.host = QStringLiteral("127.0.0.1");
    s.port = broker.port();
    s.user = QStringLiteral("feld-1");
    s.password = QStringLiteral("falsch");
    publisher.apply(s);
    const QString refused = QStringLiteral("Turnier: Broker weist die Anmeldung ab (Benutzer oder Passwort falsch)");
    QVERIFY2(QTest::qWaitFor([&] { return publisher.caption() == refused; }, 10000), qPrintable(publisher.caption()));
    QVERIFY(!publisher.caption().contains(QLatin1String("falsch\"")));
    s.password = QStringLiteral("richtig");
    publisher.apply(s);
    QVERIFY2(QTest::qWaitFor([&] { return publisher.caption() == QStringLiteral("Turnier: verbunden"); }, 10000),
             qPrintable(publisher.caption()));
    // Off: the caption says nothing of the tournament.
    s.on = false;
    publisher.apply(s);
    QVERIFY(QTest::qWaitFor([&] { return publisher.caption().isEmpty(); }, 5000));
}

void TestTournament::overviewAnswersOnlyItsOwnRequests()
{
    Broker broker;
    QVERIFY(broker.start());
    Overview overview(broker.port());
    struct Case
    {
        QByteArray request;
        QByteArray status;
    };
    const QList<Case> cases{
        {"GET / HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n", "HTTP/1.1 200"},
        {"GET /api/courts HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 200"},
        // A page elsewhere that points a name of its own at this machine (DNS rebinding).
        {"GET /api/courts HTTP/1.1\r\nHost: scores.example\r\nConnection: close\r\n\r\n", "HTTP/1.1 421"},
        {"POST /api/courts HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", "HTTP/1.1 405"},
        {"GET /../etc/passwd HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n", "HTTP/1.1 404"},
        {"GET /ws HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n", "HTTP/1.1 426"},
    };
    for (const Case &c : cases) {
        const QByteArray reply = overview.ask(c.request);
        QVERIFY2(reply.startsWith(c.status), c.request.constData());
    }
}

void TestTournament::exampleAclLetsEachCourtWriteOnlyItsOwn()
{
    // The documented ACL, with users as the documentation makes them.
    const QString acl = qEnvironmentVariable("BRANTELO_DOCS") + QStringLiteral("/tournament-mosquitto.acl");
    QVERIFY2(QFile::exists(acl), qPrintable(acl));
    QTemporaryDir dir;
    const QString passwords = dir.filePath(QStringLiteral("passwd"));
    for (const char *user : {"feld-1", "feld-2", "ticker"}) {
        QStringList args{QStringLiteral("-b"), passwords, QLatin1String(user), QStringLiteral("pw")};
        if (!QFile::exists(passwords))
            args.prepend(QStringLiteral("-c"));
        QCOMPARE(QProcess::execute(QStringLiteral("mosquitto_passwd"), args), 0);
    }
    Broker broker(QStringLiteral("allow_anonymous false\npassword_file %1\nacl_file %2").arg(passwords, acl));
    QVERIFY(broker.start());
    QProcess ticker;
    ticker.start(QStringLiteral("mosquitto_sub"), {QStringLiteral("-p"), QString::number(broker.port()), QStringLiteral("-u"),
                                                   QStringLiteral("ticker"), QStringLiteral("-P"), QStringLiteral("pw"),
                                                   QStringLiteral("-v"), QStringLiteral("-t"), QStringLiteral("brantelo/#")});
    QVERIFY(ticker.waitForStarted(10000));
    QTest::qWait(300); // mosquitto_sub's subscription is in place
    const auto publish = [&](const QString &user, const QString &topic, const QString &text) {
        return QProcess::execute(QStringLiteral("mosquitto_pub"),
                                 {QStringLiteral("-p"), QString::number(broker.port()), QStringLiteral("-u"), user, QStringLiteral("-P"),
                                  QStringLiteral("pw"), QStringLiteral("-q"), QStringLiteral("1"), QStringLiteral("-t"), topic,
                                  QStringLiteral("-m"), text});
    };
    publish(QStringLiteral("feld-1"), QStringLiteral("brantelo/cup/feld-2/state"), QStringLiteral("forged"));
    publish(QStringLiteral("ticker"), QStringLiteral("brantelo/cup/feld-1/state"), QStringLiteral("forged"));
    publish(QStringLiteral("feld-1"), QStringLiteral("brantelo/cup/feld-1/state"), QStringLiteral("own"));
    QVERIFY(QTest::qWaitFor([&] { return ticker.canReadLine(); }, 10000));
    QTest::qWait(300);
    const QByteArray seen = ticker.readAll();
    QCOMPARE(seen, QByteArray("brantelo/cup/feld-1/state own\n"));
    ticker.terminate();
    ticker.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestTournament)
#include "test_tournament.moc"
