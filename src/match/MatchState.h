#pragma once

#include <cstdint>

// The live values of the match. One instance lives in the match session for the whole run;
// everything starts at zero.
struct MatchState
{
    int Score1 = 0;    // points of the left team in the current set
    int Score2 = 0;    // points of the right team
    int Sets1 = 0;     // sets won by the left team, 0..3
    int Sets2 = 0;     // sets won by the right team, 0..3
    int Timeouts1 = 0; // timeouts taken by the left team, 0..2
    int Timeouts2 = 0; // timeouts taken by the right team, 0..2
    int ServeSide = 0; // 0 none yet, 1 left, 2 right
    int SetNumber = 0; // 0 means no set number is shown
    bool TechTimeout8Done = false;
    bool TechTimeout16Done = false;
    bool TimeoutActive = false;         // a countdown started and has not ended by itself
    std::uint32_t TimeoutStartTick = 0; // tick count at the start of the countdown

    bool operator==(const MatchState &) const = default;
};
