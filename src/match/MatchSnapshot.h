#pragma once

#include "match/MatchState.h"
#include "match/RulesAssistant.h"
#include "match/SetHistory.h"

#include <QList>
#include <QMetaType>
#include <QString>

// A point won in the current set under the rules, with what it changed beyond the score, so
// that taking it back with the minus key restores the serve and the technical-timeout marks.
struct Rally
{
    int winner = 0;      // 1 left, 2 right (as the sides stand now: a side change swaps them)
    int serveBefore = 0; // the serving side when the rally began, 0 none marked
    bool tech8Before = false;
    bool tech16Before = false;
    bool operator==(const Rally &) const = default;
};

// Everything of the match that the two windows show, as one value: the session hands it to the
// views after every change, so both windows always show the same match.
struct MatchSnapshot
{
    MatchState state;
    // The team names as the match shows them (a side change swaps them).
    QString name1;
    QString name2;
    // The scoreboard's names line as a side change wrote it; empty while no side change did.
    QString namesLine;
    // Odd number of side changes: the scoreboard's two logos are swapped.
    bool sidesSwapped = false;
    // The set number was advanced or reset at least once; until then the scoreboard shows its
    // design ":" (visible), afterwards the number only when it is above 0.
    bool setNumberSet = false;
    // The text both clocks show: the time of day or the countdown. Not part of the match record.
    QString clockText;
    // The scores of the sets ended under the rules; empty with the rules off.
    SetHistory history;
    // What the rules propose for this position, and the side with a set or match point.
    // Derived from the match; neither journaled nor taken back.
    RulesAssistant::Proposal proposal;
    int ballSide = 0;
    bool matchBall = false;
    // The timeouts a team has per set under the rule set in force (the two lamps with the
    // rules off). Derived, not journaled.
    int timeoutsPerSet = 2;
    // The points of the current set under the rules, in order. Derived from the commands (a
    // replay rebuilds it), so not journaled; undo and redo take it back with the match.
    QList<Rally> rallies;

    // The side that served first in the current set: the first rally's server, or before the
    // first rally the one marked now (a toss's choice). 0: nobody was marked.
    int firstServer() const { return rallies.isEmpty() ? state.ServeSide : rallies.first().serveBefore; }

    // The values that undo and redo take back: all but the countdown and the clock text, which
    // run on their own time.
    bool sameMatchAs(const MatchSnapshot &other) const;
};

Q_DECLARE_METATYPE(MatchSnapshot)
