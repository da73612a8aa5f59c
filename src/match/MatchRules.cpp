/*
 * Changes a MatchState in place, one scoring rule per function, and keeps no state of its own.
 * MatchSession picks the function by command name and does the undo steps and journal around it.
 * Points have to change before checkTechnicalTimeouts runs, because it compares the scores as they
 * stand.
 */
#include "match/MatchRules.h"

#include <utility>

namespace MatchRules {

namespace {
// Returns a pointer into the state, or null for an unknown side, which callers test before
// writing.
int *scoreOf(MatchState &state, int side)
{
    if (side == 1)
        return &state.Score1;
    if (side == 2)
        return &state.Score2;
    return nullptr;
}
} // namespace

void addPoint(MatchState &state, int side)
{
    if (int *score = scoreOf(state, side))
        ++*score;
}

void takePoint(MatchState &state, int side)
{
    if (int *score = scoreOf(state, side); score && *score > 0)
        --*score;
}

void applyPointCommand(MatchState &state, int tag)
{
    switch (tag) {
    case 1: addPoint(state, 1); break;
    case 2: takePoint(state, 1); break;
    case 3: addPoint(state, 2); break;
    case 4: takePoint(state, 2); break;
    default: break;
    }
}

int checkTechnicalTimeouts(MatchState &state)
{
    if (state.SetNumber >= 5)
        return 0;
    int starts = 0;
    // Both teams share the mark: set at 8:5, it keeps 8:8 from starting another. The two checks
    // are independent, so 16:8 with neither mark set returns 2.
    if ((state.Score1 == 8 || state.Score2 == 8) && !state.TechTimeout8Done) {
        state.TechTimeout8Done = true;
        ++starts;
    }
    if ((state.Score1 == 16 || state.Score2 == 16) && !state.TechTimeout16Done) {
        state.TechTimeout16Done = true;
        ++starts;
    }
    return starts;
}

void advanceSetNumber(MatchState &state, int maxSet)
{
    ++state.SetNumber;
    // With maxSet 5, set 5 becomes 6 and then 0.
    if (state.SetNumber > maxSet)
        state.SetNumber = 0;
}

QString setNumberCaption(int setNumber)
{
    return setNumber == 0 ? QStringLiteral(":") : QString::number(setNumber);
}

void countSetWon(MatchState &state, int tag)
{
    int *sets = tag == 1 ? &state.Sets1 : tag == 2 ? &state.Sets2 : nullptr;
    if (!sets)
        return;
    ++*sets;
    if (*sets > 3)
        *sets = 0;
}

void clearSetValues(MatchState &state)
{
    state.TechTimeout8Done = false;
    state.TechTimeout16Done = false;
    state.Score1 = 0;
    state.Score2 = 0;
    state.Timeouts1 = 0;
    state.Timeouts2 = 0;
}

void takeTimeout(MatchState &state, int tag)
{
    int *count = tag == 1 ? &state.Timeouts1 : tag == 2 ? &state.Timeouts2 : nullptr;
    if (!count)
        return;
    ++*count;
    if (*count > 2)
        *count = 0;
}

Lamps timeoutLamps(int timeouts)
{
    return Lamps{timeouts == 1 || timeouts == 2, timeouts == 2};
}

void advanceServe(MatchState &state)
{
    // From 0 this gives side 1; from 2 it passes through 3 back to 1.
    ++state.ServeSide;
    if (state.ServeSide > 2)
        state.ServeSide = 1;
}

void swapSides(MatchState &state)
{
    // ServeSide is left alone here; MatchSession::swapSides moves it afterwards through
    // advanceServe, unless it is 0.
    std::swap(state.Score1, state.Score2);
    std::swap(state.Sets1, state.Sets2);
    std::swap(state.Timeouts1, state.Timeouts2);
}

void resetGame(MatchState &state)
{
    clearSetValues(state);
    state.SetNumber = -1;
    advanceSetNumber(state, 0); // -1 + 1: the set number is 0 whatever the highest set
    state.Sets1 = 0;
    state.Sets2 = 0;
}

} // namespace MatchRules
