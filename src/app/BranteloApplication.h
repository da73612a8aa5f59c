#pragma once

#include "app/EndReport.h"
#include "platform/Services.h"

#include <memory>

class FeedHub;
class FeedServer;
struct MatchDesk;
class TCfgDialog;
class TFormCtrl;
class TFormInfo;
class TFormTablo;
class TournamentPublisher;

// The composition root: the match and its controller below the windows first, then the live
// feed's hub and server, then the windows: the console (its start-up runs while it is
// created), the settings and information dialogs hidden, the scoreboard last and shown at
// once; then every view (console, feed, stored settings, scoreboard, tournament) is connected
// to the session's changes. At the end the windows go in the reverse order, the scoreboard first, and the
// controller and the match after them.
class BranteloApplication
{
public:
    explicit BranteloApplication(const Services &services);
    ~BranteloApplication();
    BranteloApplication(const BranteloApplication &) = delete;
    BranteloApplication &operator=(const BranteloApplication &) = delete;

    // Creates the windows and shows the scoreboard; the console is shown by exec().
    void start();
    // Shows the console and runs the message loop until the operator ends the game.
    int exec();
    // Ends the program as an accepted "Game Over?" does, without asking: the scoreboard goes
    // first, the running-text list is saved while the console still shows (a failure is
    // answered there), then the loop ends with 0. Runs once.
    void end();
    // The same end when no one may be there to answer: the end signals and the end of the
    // desktop session. No box opens from here on; a failure to save is written to the error
    // stream and the report file, and the program ends all the same. Also cuts short a
    // watched end that still waits for an answer. `why` names the cause in the report.
    void endUnwatched(const QString &why);
    // Where an unwatched end reports its failures (beside the settings file in the program).
    void setEndReportFile(const QString &path) { m_endReport.setReportFile(path); }
    // Brings the console to the front (a second start in the same folder asked for it).
    void bringConsoleToFront();

    TFormCtrl *console() const { return m_console; }
    TCfgDialog *cfgDialog() const { return m_cfg; }
    TFormInfo *infoDialog() const { return m_info; }
    TFormTablo *scoreboard() const { return m_scoreboard; }
    TournamentPublisher *tournament() const { return m_tournament; }

private:
    EndReport m_endReport;
    Services m_services;
    std::unique_ptr<MatchDesk> m_desk;
    TFormCtrl *m_console = nullptr;
    TCfgDialog *m_cfg = nullptr;
    TFormInfo *m_info = nullptr;
    TFormTablo *m_scoreboard = nullptr;
    TournamentPublisher *m_tournament = nullptr;
    FeedHub *m_feedHub = nullptr;
    FeedServer *m_feedServer = nullptr;
    bool m_ending = false;
    // Inside start(): an end then only closes the open box; the windows go when start() returns.
    bool m_starting = false;
    void startWindows();
    void closeWindows();
};
