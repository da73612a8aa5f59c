#pragma once

#include "match/MatchState.h"
#include "match/RulesAssistant.h"
#include "match/SetHistory.h"

#include <QMetaType>
#include <QString>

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

    // The values that undo and redo take back: all but the countdown and the clock text, which
    // run on their own time.
    bool sameMatchAs(const MatchSnapshot &other) const;
};

Q_DECLARE_METATYPE(MatchSnapshot)
