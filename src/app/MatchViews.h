#pragma once

class FeedHub;
class MatchSession;
class TFormCtrl;
class TFormTablo;

// Connects the match's changes to every view of it, in the order they are shown: the console,
// the live feed, the stored settings (a side change swaps the stored names, so they are
// written after the console took them), the scoreboard. The program's composition root and
// the tests' windows call it once the scoreboard is handed to the console, which brought
// both windows up to date.
void connectMatchViews(MatchSession &session, TFormCtrl &console, FeedHub &feed, TFormTablo &board);
