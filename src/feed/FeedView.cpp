#include "feed/FeedView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonValue textOrNull(bool shown, const QString &text)
{
    return shown ? QJsonValue(text) : QJsonValue(QJsonValue::Null);
}

QJsonObject team(const FeedView &v, int side)
{
    const MatchState &s = v.match.state;
    const bool left = side == 1;
    const int logo = v.logoVersion[left ? 0 : 1];
    return QJsonObject{
        {QStringLiteral("name"), left ? v.match.name1 : v.match.name2},
        {QStringLiteral("points"), left ? s.Score1 : s.Score2},
        {QStringLiteral("sets"), left ? s.Sets1 : s.Sets2},
        {QStringLiteral("timeouts"), left ? s.Timeouts1 : s.Timeouts2},
        {QStringLiteral("serving"), s.ServeSide == side},
        // Set or match point under the rules.
        {QStringLiteral("ball"), v.match.ballSide == side
                                     ? QJsonValue(v.match.matchBall ? QStringLiteral("MATCHBALL") : QStringLiteral("SATZBALL"))
                                     : QJsonValue(QJsonValue::Null)},
        // The version in the query makes a browser fetch a changed logo instead of its cached one.
        {QStringLiteral("logo"),
         logo ? QJsonValue(QStringLiteral("/api/logo/%1?v=%2").arg(left ? QStringLiteral("left") : QStringLiteral("right")).arg(logo))
              : QJsonValue(QJsonValue::Null)},
    };
}

} // namespace

QByteArray feedJson(const FeedView &v, quint64 sequence)
{
    const MatchState &s = v.match.state;
    // During a countdown both clocks show it; otherwise the clock shows the time of day when
    // its option is on.
    const bool countdown = s.TimeoutActive;
    // The scores of the sets ended under the rules, left team first as on the board.
    QJsonArray history;
    for (const SetScore &set : v.match.history)
        history.append(QJsonArray{set.left, set.right});
    const QString proposal = RulesAssistant::proposalText(v.match.proposal, v.match.name1, v.match.name2)
                                 .section(QStringLiteral(" – Enter"), 0, 0);
    const QJsonObject root{
        {QStringLiteral("seq"), double(sequence)},
        {QStringLiteral("title"), v.title},
        {QStringLiteral("left"), team(v, 1)},
        {QStringLiteral("right"), team(v, 2)},
        {QStringLiteral("set"), s.SetNumber > 0 ? QJsonValue(s.SetNumber) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("history"), history},
        {QStringLiteral("timeoutsPerSet"), v.match.timeoutsPerSet},
        {QStringLiteral("proposal"), textOrNull(!proposal.isEmpty(), proposal)},
        {QStringLiteral("countdown"), textOrNull(countdown, v.match.clockText)},
        {QStringLiteral("clock"), textOrNull(!countdown && v.clockShown, v.match.clockText)},
        {QStringLiteral("ticker"),
         QJsonObject{{QStringLiteral("text"), v.tickerText}, {QStringLiteral("moving"), v.tickerMoving && !v.tickerText.isEmpty()}}},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}
