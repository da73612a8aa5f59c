#pragma once

#include <QString>

// The tournament's topics on the broker: brantelo/<tournament>/<court>/{state,events,online},
// names written topic-safe so that any name a hall types makes a valid, readable topic level.
namespace TournamentTopics {

// Lower case; letters and digits kept (ä ö ü ß as ae oe ue ss, other accents dropped), every
// other run of characters one "-", none at either end. A name with nothing left gives "-".
QString topicSafe(const QString &name);

// brantelo/<tournament>/<court>
QString courtRoot(const QString &tournament, const QString &court);
// brantelo/<tournament>/+/<leaf>: what the overview subscribes to.
QString allCourts(const QString &tournament, const QString &leaf);

} // namespace TournamentTopics
