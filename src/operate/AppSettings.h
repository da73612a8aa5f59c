#pragma once

#include <QString>

// The console's persisted settings, one field per stored value of the same name, with the
// defaults of a first start. Read and written by the console, the scoreboard and the settings
// command; the store itself is read at start-up and written at the end.
struct AppSettings
{
    int Monitor = 0;                            // monitor that carries the scoreboard
    QString Comanda1 = QStringLiteral("HEIM"); // left team, also its folder under "Teams"
    QString Comanda2 = QStringLiteral("GAST"); // right team
    int TitelType = 1;                          // 1 title text, 2 title picture
    QString TitelType1 = QStringLiteral("SPIELTITEL");
    QString TitelType2 = QStringLiteral("C:\\....");
    int Speed = 3;       // running-text step in pixels per tick
    int TimeBlinkT = 5;  // stored and edited only
    int TimeBlinkL = 25; // stored and edited only
    int TimeOut = 30;    // length of the technical-timeout countdown, seconds
    QString SoundFileT = QStringLiteral("Auszeit.wav");
    bool Clock = true;   // clock shown on the scoreboard
    int Hpole = 323;     // height of the console's score area, never below 323
    int MaxSet = 3;      // highest set number before it goes back to 0
    // The live score feed, stored in a block of its own after the values above.
    int FeedOn = 0;      // 1: the feed runs
    int FeedPort = 8765; // its TCP port
    int FeedLan = 0;     // 1: reachable from other machines, else this machine only
    // The phone/tablet remote: on (it runs the server on every interface). `RemoteKey` is the
    // one shared key of earlier versions (32 lowercase hex digits): read once, it becomes the
    // first device and is never written again. `RemoteDevices`: the paired devices as a JSON
    // array of {"name", "role" ("bedienung"/"anzeige"), "keyHash" (SHA-256 of the key, hex)}.
    int RemoteOn = 0;
    QString RemoteKey;
    QString RemoteDevices = QStringLiteral("[]");
    // The rules assistant, stored after the feed: the rule set's name ("aus" off) and the
    // values of the rule set "Eigene" (see RuleSet::customText).
    QString Rules = QStringLiteral("aus");
    QString RulesCustom = QStringLiteral("25/15/3/0/1");
    // 1: the scoreboard shows the earlier sets' scores and the set or match ball.
    int RulesBoard = 0;
    // The match report's scoresheet header, stored after the rules' values: what the operator
    // fills in before the match; an empty field prints as a line to write on.
    struct ReportHeader
    {
        QString Competition;
        QString MatchNumber;
        QString Venue;
        QString Scheduled; // the scheduled start, as the operator writes it ("19:30")
        QString Referee1;
        QString Referee2;
        QString Scorer;
        bool operator==(const ReportHeader &) const = default;
    };
    ReportHeader Report;
    // The tournament ("Turnier"): the match published to an MQTT broker, stored in a block of
    // its own after the values above. The password is kept like the remote's key: in the
    // owner-only settings file, shown nowhere.
    int MqttOn = 0;
    QString MqttHost;
    int MqttPort = 1883;
    int MqttTls = 0;
    QString MqttUser;
    QString MqttPassword;
    QString Tournament = QStringLiteral("Turnier");
    QString Court = QStringLiteral("Feld 1");
};

// The smallest height of the console's score area.
inline constexpr int kMinScoreAreaHeight = 323;
