/*
 * Builds rule sets from a stored name and converts the custom one to text and back. Each starts as
 * a default RuleSet, which holds the indoor values with the rules off, and a branch overrides just
 * what differs. named() hands the custom text to custom(), which reads the fields in the order
 * customText() writes them.
 */
#include "match/RuleSet.h"

QStringList RuleSet::names()
{
    return {offName(), QStringLiteral("Halle"), QStringLiteral("Halle, 3 Sätze"), QStringLiteral("Beach"),
            customName()};
}

RuleSet RuleSet::named(const QString &name, const QString &customText)
{
    RuleSet r;
    // A name without a branch here leaves `on` false, so an addition to names() needs one too.
    if (name == QLatin1String("Halle")) {
        r.name = name;
        r.on = true;
    } else if (name == QStringLiteral("Halle, 3 Sätze")) {
        r.name = name;
        r.on = true;
        r.setsToWin = 2;
    } else if (name == QLatin1String("Beach")) {
        r.name = name;
        r.on = true;
        r.setPoints = 21;
        r.setsToWin = 2;
        r.sideChange = SideChange::EveryPoints;
        r.techTimeouts = TechTimeouts::At21Together;
        r.timeoutsPerSet = 1;
    } else if (name == customName()) {
        r = custom(customText);
    }
    return r;
}

QString RuleSet::customText() const
{
    const int every = sideChange == SideChange::EveryPoints ? sideChangeEvery : 0;
    const int tech = techTimeouts == TechTimeouts::Off ? 0 : techTimeouts == TechTimeouts::At8And16 ? 1 : 2;
    return QStringLiteral("%1/%2/%3/%4/%5/%6")
        .arg(setPoints)
        .arg(decidingPoints)
        .arg(setsToWin)
        .arg(every)
        .arg(tech)
        .arg(timeoutsPerSet);
}

RuleSet RuleSet::custom(const QString &text)
{
    RuleSet r;
    r.name = customName();
    r.on = true;
    const QStringList parts = text.split(QLatin1Char('/'));
    // Fields fall back singly: "25/x/2" keeps 25 and 2, and the second field takes its fallback.
    const auto value = [&](int i, int low, int high, int fallback) {
        bool ok = false;
        const int v = parts.value(i).trimmed().toInt(&ok);
        return ok && v >= low && v <= high ? v : fallback;
    };
    r.setPoints = value(0, 1, 99, r.setPoints);
    r.decidingPoints = value(1, 1, 99, r.decidingPoints);
    r.setsToWin = value(2, 1, 3, r.setsToWin);
    const int every = value(3, 0, 99, 0);
    if (every > 0) {
        r.sideChange = SideChange::EveryPoints;
        // Every 7 with sets to 21 and 15 gives 7 * 15 / 21 = 5; the division rounds down.
        r.sideChangeEvery = every;
        // The deciding set changes about as often as the others do, relative to its length.
        r.sideChangeEveryDeciding = qMax(1, every * r.decidingPoints / qMax(1, r.setPoints));
    } else {
        // Half the deciding points, rounded up: 15 gives 8.
        r.decidingChangeAt = (r.decidingPoints + 1) / 2;
    }
    switch (value(4, 0, 2, 1)) {
    case 0: r.techTimeouts = TechTimeouts::Off; break;
    case 2: r.techTimeouts = TechTimeouts::At21Together; break;
    default: r.techTimeouts = TechTimeouts::At8And16; break;
    }
    r.timeoutsPerSet = value(5, 0, 2, r.timeoutsPerSet);
    return r;
}
