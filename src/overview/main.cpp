// BranteloTurnier: the tournament's overview. It reads every court's score from the MQTT
// broker and serves a page for the foyer screen, the courts as JSON and their changes on a
// WebSocket.
#include "overview/OverviewCourts.h"
#include "overview/OverviewServer.h"
#include "tournament/MqttClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

// Checks the whole command line first, then opens the HTTP port, and only then starts the broker
// client, so a bad option or a taken port ends the program before any connection to the broker.
// Exit code 2 means a wrong option, 1 a port that could not be opened.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("BranteloTurnier"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRANTELO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Übersicht eines Turniers: liest die Spielstände aller Felder vom MQTT-Broker.\n"
        "Benutzer und Passwort auch aus BRANTELO_MQTT_USER und BRANTELO_MQTT_PASSWORD."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption broker(QStringLiteral("broker"), QStringLiteral("Der Broker, <host>[:<port>] (Port 1883, mit --tls 8883)."),
                                    QStringLiteral("host[:port]"));
    const QCommandLineOption tournament(QStringLiteral("tournament"), QStringLiteral("Name des Turniers (Vorgabe \"Turnier\")."),
                                        QStringLiteral("name"), QStringLiteral("Turnier"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("HTTP-Port der Übersicht (Vorgabe 8770, 0: ein freier)."),
                                  QStringLiteral("port"), QStringLiteral("8770"));
    const QCommandLineOption lan(QStringLiteral("lan"), QStringLiteral("Auch von anderen Rechnern erreichbar (sonst nur von diesem)."));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Benutzer beim Broker."), QStringLiteral("user"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Passwort beim Broker (besser: BRANTELO_MQTT_PASSWORD)."),
                                      QStringLiteral("password"));
    const QCommandLineOption tls(QStringLiteral("tls"), QStringLiteral("Verbindung zum Broker mit TLS."));
    const QCommandLineOption caFile(QStringLiteral("cafile"), QStringLiteral("TLS: eigene CA-Datei statt der Zertifikate des Systems."),
                                    QStringLiteral("file"));
    parser.addOptions({broker, tournament, port, lan, user, password, tls, caFile});
    parser.process(app);

    // Its buffer is written out when main returns, which suits the early exits. The handlers below
    // use temporary streams instead, as main does not return while the event loop runs.
    QTextStream err(stderr);
    if (!parser.isSet(broker)) {
        err << "BranteloTurnier: --broker <host>[:<port>] fehlt\n";
        return 2;
    }
    MqttClient::Options options;
    const QString address = parser.value(broker);
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    options.tls = parser.isSet(tls);
    // The default has to be set before the address is split, so that a port given there replaces
    // it.
    options.port = options.tls ? 8883 : 1883;
    options.host = address;
    // The last colon separates the port: "[::1]:1884" gives host "[::1]" and port 1884. An address
    // ending in "]" has no port, its last colon being part of the IPv6 address, so "[::1]" keeps
    // the default. The brackets are removed afterwards in both cases.
    if (colon > 0 && !address.endsWith(QLatin1Char(']'))) {
        bool ok = false;
        const int p = address.mid(colon + 1).toInt(&ok);
        if (!ok || p <= 0 || p > 65535) {
            err << "BranteloTurnier: Port des Brokers ungültig: " << address << '\n';
            return 2;
        }
        options.host = address.left(colon);
        options.port = p;
    }
    options.host.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    options.caFile = parser.value(caFile);
    // An option that is given wins even when its value is empty; the environment counts only when
    // the option is absent.
    options.user = parser.isSet(user) ? parser.value(user) : qEnvironmentVariable("BRANTELO_MQTT_USER");
    options.password = parser.isSet(password) ? parser.value(password) : qEnvironmentVariable("BRANTELO_MQTT_PASSWORD");
    // Several overviews may watch one tournament: each connection needs its own name.
    options.clientId = QStringLiteral("brantelo-overview-%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    options.keepAliveSeconds = 10;

    bool portOk = false;
    const int httpPort = parser.value(port).toInt(&portOk);
    // Unlike the broker's port, 0 is allowed here and asks for any free port. The range check also
    // keeps the cast to quint16 below from cutting the number short.
    if (!portOk || httpPort < 0 || httpPort > 65535) {
        err << "BranteloTurnier: --port ungültig\n";
        return 2;
    }

    // Declared before the server, which keeps a pointer to it, and so destroyed after it.
    OverviewCourts courts(parser.value(tournament));
    OverviewServer server(&courts);
    QString why;
    const quint16 listening = server.listen(quint16(httpPort), parser.isSet(lan), &why);
    if (listening == 0) {
        err << "BranteloTurnier: Port " << httpPort << " nicht verfügbar: " << why << '\n';
        return 1;
    }

    // Declared last and so destroyed first, while the courts and the server its handlers refer to
    // still exist.
    MqttClient client;
    // The subscriptions are made in the handler, so they are requested anew each time the client
    // reports a connection. The broker then sends the retained messages that fill the list.
    QObject::connect(&client, &MqttClient::connected, &client, [&] {
        client.subscribe(courts.stateTopic(), 1);
        client.subscribe(courts.onlineTopic(), 1);
        QTextStream(stderr) << "BranteloTurnier: mit dem Broker verbunden\n";
    });
    QObject::connect(&client, &MqttClient::disconnected, &client,
                     [](const QString &reason) { QTextStream(stderr) << "BranteloTurnier: Broker getrennt: " << reason << '\n'; });
    QObject::connect(&client, &MqttClient::refused, &client,
                     [](const QString &reason) { QTextStream(stderr) << "BranteloTurnier: " << reason << '\n'; });
    QObject::connect(&client, &MqttClient::message, &server, [&](const QString &topic, const QByteArray &payload) {
        // An empty key means the message changed nothing, so the WebSocket clients hear nothing of
        // it.
        const QString key = courts.take(topic, payload);
        if (!key.isEmpty())
            server.courtChanged(key);
    });
    // Started after the handlers are connected, so that none of its signals is missed.
    client.start(options);

    QTextStream out(stdout);
    out << "BranteloTurnier: http://localhost:" << listening << "/\n";
    // Without the flush the line with the address would stay in the buffer while exec() runs.
    out.flush();
    return QCoreApplication::exec();
}
