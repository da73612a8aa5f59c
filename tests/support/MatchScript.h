#pragma once

#include <QString>

class MatchSession;

// Runs a script of one-letter commands on a session:
// a/b point left/right (key, with the technical-timeout check), -/_ one point less left/right,
// A/B point left/right by spin button, t/T timeout left/right, s serve, x side change,
// n next set, w/W set won left/right (both with `maxSet`), r reset, c countdown start,
// e countdown end, N new team names, u undo, y redo. An unknown letter fails the test.
void play(MatchSession &m, const QString &script, int maxSet = 3);
