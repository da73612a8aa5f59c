/*
 * Judges a match position by a rule set: who has won the set or stands one point from it, what to
 * propose, which commands to refuse and how to word it. Nothing of the match is kept between
 * calls; the sets won in the MatchState passed in decide which set is being played. setWinner() is
 * the base for set points, proposals, refusals and the set end. A won set stays uncounted until
 * confirmSetEnd() runs, so propose() judges the position before that and proposeAfterSet() the one
 * after.
 */
#include "match/RulesAssistant.h"

#include "match/MatchRules.h"

#include <QStringList>

namespace RulesAssistant {

namespace {
int score(const MatchState &s, int side) { return side == 1 ? s.Score1 : s.Score2; }
int sets(const MatchState &s, int side) { return side == 1 ? s.Sets1 : s.Sets2; }

// There is no upper limit: with target 25, 25:24 plays on, while 26:24 and 31:29 win.
bool wins(int own, int other, int target) { return own >= target && own - other >= 2; }

// The interval of the points-based side changes in the current set.
int changeEvery(const RuleSet &rules, const MatchState &state)
{
    return isDecidingSet(rules, state) ? rules.sideChangeEveryDeciding : rules.sideChangeEvery;
}
} // namespace

int currentSet(const MatchState &state) { return state.Sets1 + state.Sets2 + 1; }

bool isDecidingSet(const RuleSet &rules, const MatchState &state)
{
    // With three sets to win, 2:2 gives set 5 = 2 * 3 - 1. A finished 3:2 gives 6, which >= still
    // covers.
    return currentSet(state) >= rules.decidingSet();
}

int targetPoints(const RuleSet &rules, const MatchState &state)
{
    return isDecidingSet(rules, state) ? rules.decidingPoints : rules.setPoints;
}

int setWinner(const RuleSet &rules, const MatchState &state)
{
    if (!rules.on || state.Sets1 >= rules.setsToWin || state.Sets2 >= rules.setsToWin)
        return 0;
    const int target = targetPoints(rules, state);
    if (wins(state.Score1, state.Score2, target))
        return 1;
    if (wins(state.Score2, state.Score1, target))
        return 2;
    return 0;
}

int setPointSide(const RuleSet &rules, const MatchState &state)
{
    // Without the setWinner() test a won set would still report a set point: at 26:24 one more
    // point meets target and lead as well.
    if (!rules.on || setWinner(rules, state) != 0 || state.Sets1 >= rules.setsToWin
        || state.Sets2 >= rules.setsToWin)
        return 0;
    const int target = targetPoints(rules, state);
    // Tries the next point for each side: 24:23 becomes 25:23, a set point; 24:24 becomes 25:24,
    // none. It takes a lead, so both sides can't have one at once.
    if (wins(state.Score1 + 1, state.Score2, target))
        return 1;
    if (wins(state.Score2 + 1, state.Score1, target))
        return 2;
    return 0;
}

bool setEndsMatch(const RuleSet &rules, const MatchState &state, int side)
{
    // Expects the position before the set is counted, hence the + 1; on a state already counted
    // the answer would come one set early.
    return rules.on && (side == 1 || side == 2) && sets(state, side) + 1 >= rules.setsToWin;
}

bool matchClosed(const RuleSet &rules, const MatchState &state)
{
    return rules.on && (state.Sets1 >= rules.setsToWin || state.Sets2 >= rules.setsToWin);
}

bool tossDue(const RuleSet &rules, const MatchState &state)
{
    // Read from sets and points alone, so the toss stays due until the first point and is due
    // again when that point is taken back. A match of a single set has no toss.
    return rules.on && !matchClosed(rules, state) && rules.decidingSet() > 1
        && currentSet(state) == rules.decidingSet() && state.Score1 == 0 && state.Score2 == 0;
}

bool isMatchPoint(const RuleSet &rules, const MatchState &state)
{
    const int side = setPointSide(rules, state);
    return side != 0 && setEndsMatch(rules, state, side);
}

bool sideChangeDue(const RuleSet &rules, const MatchState &before, const MatchState &after)
{
    // With a different set count the two scores belong to different sets and can't be compared. A
    // won set takes precedence over a change of sides.
    if (!rules.on || currentSet(before) != currentSet(after) || setWinner(rules, after) != 0)
        return false;
    if (rules.sideChange == RuleSet::SideChange::EveryPoints) {
        const int every = changeEvery(rules, after);
        const int was = before.Score1 + before.Score2;
        const int now = after.Score1 + after.Score2;
        // Only the step that reaches a multiple, so an undo and the same point again propose
        // it once more, while points beyond it do not.
        return every > 0 && now > was && now % every == 0;
    }
    if (!isDecidingSet(rules, after) || rules.decidingChangeAt <= 0)
        return false;
    const int at = rules.decidingChangeAt;
    // 7:5 to 8:5 is the step that counts; 8:7 to 8:8 is not, as the leader had 8 before.
    return qMax(before.Score1, before.Score2) < at && qMax(after.Score1, after.Score2) == at;
}

bool sideChangeAfterSet(const RuleSet &rules)
{
    return rules.on && rules.sideChange == RuleSet::SideChange::AfterEachSet;
}

int checkTechnicalTimeouts(const RuleSet &rules, MatchState &state)
{
    // Returns ahead of the deciding-set test, so with the rules off that exemption does not apply.
    if (!rules.on)
        return MatchRules::checkTechnicalTimeouts(state);
    if (isDecidingSet(rules, state))
        return 0;
    switch (rules.techTimeouts) {
    case RuleSet::TechTimeouts::Off:
        return 0;
    case RuleSet::TechTimeouts::At8And16:
        return MatchRules::checkTechnicalTimeouts(state);
    case RuleSet::TechTimeouts::At21Together:
        // The mark for 8 points serves here as the mark for 21 together: 11:10 starts one
        // countdown, and none again while the mark stands.
        if (state.Score1 + state.Score2 == 21 && !state.TechTimeout8Done) {
            state.TechTimeout8Done = true;
            return 1;
        }
        return 0;
    }
    return 0;
}

void afterPoint(const RuleSet &rules, MatchState &state, int rallyWinner)
{
    if (!rules.on)
        return;
    // Once a team has its sets, currentSet() counts one too far (3:1 gives 5), so the number is
    // left alone.
    if (state.Sets1 < rules.setsToWin && state.Sets2 < rules.setsToWin)
        state.SetNumber = currentSet(state);
    if (rallyWinner == 1 || rallyWinner == 2)
        state.ServeSide = rallyWinner;
}

int confirmSetEnd(const RuleSet &rules, MatchState &state, SetHistory &history)
{
    const int winner = setWinner(rules, state);
    if (winner == 0)
        return 0;
    // The order matters: the score is saved before clearSetValues() clears it, and the match end
    // is tested before the set is counted, because setEndsMatch() adds that set itself.
    history.append(SetScore{state.Score1, state.Score2});
    const bool matchOver = setEndsMatch(rules, state, winner);
    (winner == 1 ? state.Sets1 : state.Sets2) += 1;
    MatchRules::clearSetValues(state);
    if (!matchOver)
        state.SetNumber = currentSet(state);
    return winner;
}

Proposal propose(const RuleSet &rules, const MatchState &before, const MatchState &after)
{
    Proposal p;
    if (!rules.on)
        return p;
    if (const int winner = setWinner(rules, after)) {
        const int loser = 3 - winner;
        p.kind = setEndsMatch(rules, after, winner) ? Proposal::MatchEnd : Proposal::SetEnd;
        p.winner = winner;
        p.points = score(after, winner);
        p.otherPoints = score(after, loser);
        // The set just won is not in the state yet: a winner leading 2:1 is announced with 3:1.
        p.sets = sets(after, winner) + 1;
        p.otherSets = sets(after, loser);
        return p;
    }
    if (sideChangeDue(rules, before, after))
        p.kind = Proposal::SideChange;
    return p;
}

Proposal proposeAfterSet(const RuleSet &rules, const MatchState &after)
{
    // Relies on the points being cleared already, since tossDue() wants 0:0. With three sets to
    // win, 2:2 proposes the toss, and 1:0 a side change if the rule set changes after each set.
    Proposal p;
    if (!rules.on || matchClosed(rules, after))
        return p;
    // Before the deciding set the rules have a new toss, which also decides the sides.
    if (tossDue(rules, after))
        p.kind = Proposal::Toss;
    else if (sideChangeAfterSet(rules))
        p.kind = Proposal::SideChange;
    return p;
}

QString closedNotice() { return QStringLiteral("Spiel beendet – neues Spiel mit Reset oder Ctrl+Z"); }
QString setWonNotice() { return QStringLiteral("Satz gewonnen – erst bestätigen (Enter)"); }
QString timeoutLimitNotice() { return QStringLiteral("Keine Auszeit mehr in diesem Satz"); }
QString noTossNotice() { return QStringLiteral("Keine Auslosung fällig"); }

QString refusal(const RuleSet &rules, const MatchState &state, const QString &id, const Commands::Args &args)
{
    if (!rules.on)
        return QString();
    const int side = args.side == Commands::Side::Left ? 1 : args.side == Commands::Side::Right ? 2 : 0;
    const bool point = id == QLatin1String("point");
    const bool timeout = id == QLatin1String("timeout");
    // The list for a closed match below does not hold "toss", so this line must give that notice
    // itself.
    if (id == QLatin1String("toss") && !tossDue(rules, state))
        return matchClosed(rules, state) ? closedNotice() : noTossNotice();
    if (matchClosed(rules, state)) {
        // Ids outside this list still pass in a closed match; a new command that changes the match
        // has to be added.
        static const QStringList changing{QStringLiteral("point"), QStringLiteral("timeout"), QStringLiteral("serve"),
                                          QStringLiteral("side"),  QStringLiteral("set"),     QStringLiteral("won")};
        return changing.contains(id) ? closedNotice() : QString();
    }
    if (const int winner = setWinner(rules, state)) {
        // Only corrections stay: a point taken back, and the set end for its winner.
        if ((point && args.delta > 0) || timeout || (id == QLatin1String("won") && side != winner))
            return setWonNotice();
    }
    // The count is of timeouts already taken: with a limit of 1 the first passes at 0 and the
    // second is refused at 1.
    if (timeout && side != 0 && (side == 1 ? state.Timeouts1 : state.Timeouts2) >= rules.timeoutsPerSet)
        return timeoutLimitNotice();
    return QString();
}

QString proposalText(const Proposal &p, const QString &leftName, const QString &rightName)
{
    const QString keys = QStringLiteral(" – Enter: bestätigen, Esc: weiter");
    // For kinds without a winner this holds the right name, which their texts don't use.
    const QString winner = p.winner == 1 ? leftName : rightName;
    switch (p.kind) {
    case Proposal::None:
        return QString();
    case Proposal::SetEnd:
        return QStringLiteral("Satz für %1 %2:%3").arg(winner).arg(p.points).arg(p.otherPoints) + keys;
    case Proposal::MatchEnd:
        return QStringLiteral("Spiel beendet – %1 gewinnt %2:%3").arg(winner).arg(p.sets).arg(p.otherSets) + keys;
    case Proposal::SideChange:
        return QStringLiteral("Seitenwechsel") + keys;
    case Proposal::Toss:
        return QStringLiteral("Auslosung") + keys;
    }
    return QString();
}

QString ballText(const RuleSet &rules, const MatchState &state, int side)
{
    // setPointSide() gives 0 when nobody has a set point, so without the second test side 0 would
    // match and get a text.
    if (setPointSide(rules, state) != side || side == 0)
        return QString();
    return isMatchPoint(rules, state) ? QStringLiteral("MATCHBALL") : QStringLiteral("SATZBALL");
}

QString historyText(const SetHistory &history)
{
    // Joining puts spaces only between sets, and an empty history gives an empty text.
    QStringList parts;
    for (const SetScore &s : history)
        parts.append(QStringLiteral("%1:%2").arg(s.left).arg(s.right));
    return parts.join(QLatin1Char(' '));
}

} // namespace RulesAssistant
