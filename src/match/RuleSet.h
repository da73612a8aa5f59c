#pragma once

#include <QString>
#include <QStringList>

// A volleyball rule set the assistant knows. "aus" (off) is the default: the operator decides
// everything and the program behaves as it always did.
struct RuleSet
{
    enum class SideChange {
        AfterEachSet, // and once in the deciding set, when the leading team reaches decidingChangeAt
        EveryPoints,  // every sideChangeEvery points together (sideChangeEveryDeciding in the deciding set)
    };
    enum class TechTimeouts {
        Off,
        At8And16,     // when a team reaches 8 and 16, not in the deciding set
        At21Together, // once at 21 points together, not in the deciding set
    };

    QString name = QStringLiteral("aus");
    bool on = false;
    int setPoints = 25;      // points to win a set, two clear
    int decidingPoints = 15; // points to win the deciding set, two clear
    int setsToWin = 3;       // 1..3 (the sets-won figures go no higher)
    SideChange sideChange = SideChange::AfterEachSet;
    int decidingChangeAt = 8;
    int sideChangeEvery = 7;
    int sideChangeEveryDeciding = 5;
    TechTimeouts techTimeouts = TechTimeouts::At8And16;
    int timeoutSeconds = 30;
    int timeoutsPerSet = 2; // team timeouts per team and set, 0..2 (the lamps show no more)

    int decidingSet() const { return 2 * setsToWin - 1; }
    bool operator==(const RuleSet &) const = default;

    // The names as the settings store them, "aus" first.
    static QStringList names();
    static QString offName() { return QStringLiteral("aus"); }
    static QString customName() { return QStringLiteral("Eigene"); }

    // The rule set of that name; "Eigene" takes its values from `customText` (see customText()).
    // An unknown name gives "aus".
    static RuleSet named(const QString &name, const QString &customText = QString());

    // The chosen values of "Eigene" as one stored text:
    // "<set points>/<deciding points>/<sets to win>/<side change every, 0 after each set>/<technical timeouts 0 off, 1 at 8 and 16, 2 at 21>/<timeouts per team and set>".
    // Missing or impossible numbers take those of "Halle" (a text stored before the timeouts'
    // field existed gets 2).
    QString customText() const;
    static RuleSet custom(const QString &text);
};
