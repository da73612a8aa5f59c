#pragma once

#include "match/MatchSnapshot.h"

#include <QByteArray>
#include <QString>
#include <array>

// Everything the feed tells its clients: the match as the session reports it, plus what the
// scoreboard shows besides the match (title, running text, whether the clock shows) and which
// logo each side shows. One value, turned into one JSON message.
struct FeedView
{
    MatchSnapshot match;
    // The title text; empty while the title shows a picture.
    QString title;
    // The running-text line on the board; empty while the bar shows nothing.
    QString tickerText;
    bool tickerMoving = false;
    // The scoreboard's clock option; the countdown shows regardless.
    bool clockShown = true;
    // Changes with every new logo of a side (left, right) so clients reload it; 0: no logo.
    std::array<int, 2> logoVersion{0, 0};
};

// The view as the feed's JSON document (UTF-8, compact). `sequence` grows with every change.
QByteArray feedJson(const FeedView &view, quint64 sequence);
