#pragma once

#include "match/Commands.h"
#include "match/MatchState.h"
#include "match/RuleSet.h"
#include "match/SetHistory.h"

#include <QString>

// What a rule set says about a position, as plain functions: the console, the feed and the
// remote only show what these return and run the confirming command. With the rules off
// every function proposes nothing and changes nothing beyond what the program always did.
namespace RulesAssistant {

// The set being played, 1-based: one more than the sets won so far.
int currentSet(const MatchState &state);
bool isDecidingSet(const RuleSet &rules, const MatchState &state);
// Points needed to win the current set (two clear).
int targetPoints(const RuleSet &rules, const MatchState &state);

// The side (1 left, 2 right) that has won the current set under the rules, else 0.
int setWinner(const RuleSet &rules, const MatchState &state);
// The side that wins the set with the next point (set point), else 0.
int setPointSide(const RuleSet &rules, const MatchState &state);
// That set point also wins the match.
bool isMatchPoint(const RuleSet &rules, const MatchState &state);
// The set won by `side` ends the match.
bool setEndsMatch(const RuleSet &rules, const MatchState &state, int side);
// A team has won the match: the match is closed until a reset or an undo.
bool matchClosed(const RuleSet &rules, const MatchState &state);
// The deciding set is next and has not begun: its new toss is due.
bool tossDue(const RuleSet &rules, const MatchState &state);

// A side change falls due within the set at the step from `before` to `after` (the deciding
// set's change at 8, or the beach changes every 7 or 5 points together).
bool sideChangeDue(const RuleSet &rules, const MatchState &before, const MatchState &after);
// A side change falls due between the sets (after a confirmed set end that did not end the match).
bool sideChangeAfterSet(const RuleSet &rules);

// The technical-timeout rule of the rule set; with the rules off, the program's own rule at
// exactly 8 and 16 points. Marks those given and returns how many countdowns start.
int checkTechnicalTimeouts(const RuleSet &rules, MatchState &state);

// What a point command adds under the rules: the set number follows the set being played and
// the serve goes to the side that won the rally. Nothing with the rules off.
void afterPoint(const RuleSet &rules, MatchState &state, int rallyWinner);

// The confirmed set end: the winner's sets + 1, the score into the history, points,
// timeouts and technical-timeout marks cleared, and (unless the match ended) the next set's
// number. Returns the winner, or 0 (and changes nothing) when the set is not won.
int confirmSetEnd(const RuleSet &rules, MatchState &state, SetHistory &history);

// What the console's bar proposes for a position, in priority order: the match end, the set
// end, a side change due within the set.
struct Proposal
{
    enum Kind { None, SetEnd, MatchEnd, SideChange, Toss };
    Kind kind = None;
    int winner = 0;   // SetEnd, MatchEnd: the side that won
    int points = 0;   // SetEnd, MatchEnd: the winner's points and the loser's
    int otherPoints = 0;
    int sets = 0;     // MatchEnd: the winner's sets and the loser's after the set
    int otherSets = 0;

    bool operator==(const Proposal &) const = default;
};
Proposal propose(const RuleSet &rules, const MatchState &before, const MatchState &after);
// What follows a confirmed set end (`after` is the position once it is counted): nothing when
// the match is over, the new toss before the deciding set, else the rule set's change of sides.
Proposal proposeAfterSet(const RuleSet &rules, const MatchState &after);
// The bar's text: "Satz für HEIM 25:23 – Enter: bestätigen, Esc: weiter" and the like.
QString proposalText(const Proposal &proposal, const QString &leftName, const QString &rightName);
// "SATZBALL" or "MATCHBALL" for the side that has it, else empty.
QString ballText(const RuleSet &rules, const MatchState &state, int side);

// Why the rules refuse a command (by its id and arguments in the command table) in this
// position, as the operator reads it; empty: allowed. A closed match takes no match-changing
// command, a won set no point and no timeout (the minus key and the confirmation stay), and a
// team no timeout past the rule set's limit. With the rules off nothing is refused.
QString refusal(const RuleSet &rules, const MatchState &state, const QString &commandId, const Commands::Args &args);
QString closedNotice();
QString setWonNotice();
QString timeoutLimitNotice();
QString noTossNotice();

// The history as the board shows it: "25:23 18:25 25:20".
QString historyText(const SetHistory &history);

} // namespace RulesAssistant
