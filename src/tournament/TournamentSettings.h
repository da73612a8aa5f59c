#pragma once

#include <QString>

// What the court needs to publish: the broker and the names in its topics.
struct TournamentSettings
{
    bool on = false;
    QString host;
    int port = 1883;
    bool tls = false;
    QString user;
    QString password;
    QString tournament = QStringLiteral("Turnier");
    QString court = QStringLiteral("Feld 1");

    bool operator==(const TournamentSettings &) const = default;
};
