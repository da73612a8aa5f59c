#pragma once

#include "platform/Services.h"

class TCfgDialog;
class TFormCtrl;
class TFormInfo;
class TFormTablo;

// The program's windows from start to end: the console first (its start-up runs while it is
// created), the settings and information dialogs hidden, the scoreboard last and shown at once; at the end
// they go in the reverse order, the scoreboard first.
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
    // answered there), then the loop ends with 0. Also the answer to the end signals and to
    // the end of the desktop session. Runs once.
    void end();
    // Brings the console to the front (a second start in the same folder asked for it).
    void bringConsoleToFront();

    TFormCtrl *console() const { return m_console; }
    TCfgDialog *cfgDialog() const { return m_cfg; }
    TFormInfo *infoDialog() const { return m_info; }
    TFormTablo *scoreboard() const { return m_scoreboard; }

private:
    Services m_services;
    TFormCtrl *m_console = nullptr;
    TCfgDialog *m_cfg = nullptr;
    TFormInfo *m_info = nullptr;
    TFormTablo *m_scoreboard = nullptr;
    bool m_ending = false;
};
