#pragma once

#include "match/Commands.h"
#include "operate/AppSettings.h"
#include "platform/Services.h"
#include "report/MatchReport.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <functional>

class MatchSession;
class QTimer;

// The controller below the windows: every command runs here, whoever gave it (a key, a click,
// a device on the network). It holds the command table's calls, the match operations, the
// clock and the technical-timeout countdown, the settings record and the report jobs; the
// windows are views of the session's snapshots and bind only their own commands (dialogs,
// windows, running text). No widget is created or read here.
class MatchController : public QObject, public Commands::Runner
{
    Q_OBJECT
public:
    // What the windows do when the clock comes back: a reset leaves the console's clock colour
    // as it is, a set end gives it its normal colour, the end of a countdown also shows or
    // hides the board's clock as the clock option says.
    enum ClockBack
    {
        KeepColour,
        NormalColour,
        NormalColourAndBoardClock,
    };

    MatchController(const Services &services, MatchSession *session, QObject *parent = nullptr);
    ~MatchController() override;

    MatchSession *session() const { return m_session; }
    const Services &services() const { return m_services; }
    // The stored values; the console and the settings command read and write them.
    AppSettings Settings;

    // ---- the command table ----
    // Runs a command of the table: refused with the reason for an unknown one, one the origin
    // may not give, or one the console did not bind (yet).
    Commands::Outcome run(const QString &id, const Commands::Args &args, const Commands::Origin &origin) override;
    Commands::Outcome run(const QString &id, const Commands::Args &args = {})
    {
        return run(id, args, Commands::Origin::console());
    }
    // The windows' own commands (help, dialogs, the running text, ...) get their call here.
    void bind(const QString &id, const Commands::Args &args, std::function<void()> call);
    // Entries of the table that have no call yet, as "id/side/delta".
    QStringList unboundCommands() const;
    // Asked before a reset given on this PC; a device confirms on its own screen.
    void setResetQuestion(std::function<bool()> ask) { m_askReset = std::move(ask); }
    // What the report takes from the windows (the board's title, the teams' logos).
    void setReportExtras(std::function<MatchReport::Extras()> extras) { m_reportExtras = std::move(extras); }

    // ---- the match operations ----
    // Points by Tag (1 left +1, 2 left -1, 3 right +1, 4 right -1), with the technical-timeout
    // rule; the spin buttons' corrections go without it.
    void point(int tag);
    void correctPoint(int tag);
    void checkTechnicalTimeouts();
    void timeout(int tag);
    // The console's serve moves the marker on (none, left, right, left, ...); a device names
    // the side, 1 left or 2 right.
    void serve();
    void serveTo(int side);
    void sideChange();
    void nextSet();
    void setWon(int tag);
    void reset();
    void confirmProposal();
    // The new toss confirmed: the side that serves first (1 left, 2 right), and whether the
    // teams change sides.
    void toss(int serveSide, bool changeSides);
    void dismissProposal();
    bool undo();
    bool redo();
    void playSound();

    // ---- the clock and the countdown ----
    QTimer *const Timer;
    QTimer *const TimerOut;
    void TimerTimer();
    void StartCountdown();
    void TimerOutTimer();
    void EndCountdown();

    // ---- reports ----
    // "Spielbericht": the report of the match so far into "Berichte", written on a worker;
    // a failure is told through reportFailed().
    void writeMatchReport();
    // The same at the end of the program, waited for.
    void writeMatchReportAtEnd();

signals:
    // A countdown began: the console's clock turns green, the board shows its clock.
    void countdownStarted();
    // The clock shows the time of day again after a countdown, a set end or a reset; what the
    // windows change with it differs (see ClockBack).
    void clockResumed(int how);
    // A device gave a command: the console tells it in passing, without a box.
    void deviceCommandRan(const QString &device, const QString &caption);
    // A command of this PC was refused: the console shows why.
    void refused(const QString &reason);
    void resetDone();
    void reportFailed(const QString &error);

private:
    void bindMatchCommands();
    // The clock back to the time of day; what a set end, the end of a countdown and a reset share.
    void resumeClock(ClockBack how);
    QFuture<MatchReport::Written> startMatchReport();
    MatchSession *ruled();

    Services m_services;
    MatchSession *m_session;
    QHash<QString, std::function<void()>> m_calls;
    std::function<bool()> m_askReset;
    std::function<MatchReport::Extras()> m_reportExtras;
    // Who gives the command that runs now; a reset asks only this PC's operator.
    Commands::Origin m_origin;
};
