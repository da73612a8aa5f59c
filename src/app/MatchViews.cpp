/*
 * Subscribes console, feed and board to one session signal; Qt runs the slots in connection order,
 * so moving a line changes who updates first.
 */
#include "app/MatchViews.h"

#include "app/TFormCtrl.h"
#include "display/TFormTablo.h"
#include "feed/FeedHub.h"
#include "match/MatchSession.h"

void connectMatchViews(MatchSession &session, TFormCtrl &console, FeedHub &feed, TFormTablo &board)
{
    QObject::connect(&session, &MatchSession::changed, &console, &TFormCtrl::showSnapshot);
    QObject::connect(&session, &MatchSession::changed, &feed, &FeedHub::setMatch);
    // With the console as context object, the connection ends before the captured reference could
    // dangle.
    QObject::connect(&session, &MatchSession::changed, &console, [&console] { console.settingsMayHaveChanged(); });
    QObject::connect(&session, &MatchSession::changed, &board, &TFormTablo::showSnapshot);
}
