#pragma once

#include "match/MatchState.h"

#include <QString>

// The scoring rules as plain functions on MatchState. They change values only; the match
// session runs them for every command and the windows show what it reports.
namespace MatchRules {

// Side 1 is the left team, side 2 the right team; any other side changes nothing.
void addPoint(MatchState &state, int side);
// One point less, never below 0.
void takePoint(MatchState &state, int side);
// The point commands by Tag: 1 left +1, 2 left -1, 3 right +1, 4 right -1; others nothing.
void applyPointCommand(MatchState &state, int tag);

// The technical timeouts at exactly 8 and 16 points, once each per set, none from set 5 on.
// Marks the ones given and returns how many countdown starts the console must run (0..2).
int checkTechnicalTimeouts(MatchState &state);

// Next set number; beyond maxSet it goes back to 0.
void advanceSetNumber(MatchState &state, int maxSet);
// ":" for no set number, else the number.
QString setNumberCaption(int setNumber);

// A set won by the team of the Tag (1 or 2): its count wraps to 0 after 3. Other Tags: nothing.
void countSetWon(MatchState &state, int tag);
// What a new set clears: points, timeouts and the technical-timeout marks.
void clearSetValues(MatchState &state);

// A timeout taken by the team of the Tag (1 or 2); a third one wraps to 0.
void takeTimeout(MatchState &state, int tag);

struct Lamps
{
    bool first = false;
    bool second = false;
};
// The two lamps of a team with this many timeouts.
Lamps timeoutLamps(int timeouts);

// The serve marker to the other side: 1, 2, 1, ... from the first use on.
void advanceServe(MatchState &state);

// The side change's swap of points, sets won and timeouts (names and logos are the console's).
void swapSides(MatchState &state);

// A reset of the game: points, set number, sets won, timeouts and the technical-timeout marks
// go to 0. The serve side and a running countdown stay.
void resetGame(MatchState &state);

} // namespace MatchRules
