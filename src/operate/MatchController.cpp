#include "operate/MatchController.h"

#include "match/Countdown.h"
#include "match/MatchRules.h"
#include "match/MatchSession.h"
#include "match/RuleSet.h"
#include "match/RulesAssistant.h"
#include "platform/SoundPlayer.h"
#include "platform/TickSource.h"

#include <QDir>
#include <QFutureWatcher>
#include <QTimer>

namespace {

QString callKey(const QString &id, const Commands::Args &args)
{
    return QStringLiteral("%1/%2/%3").arg(id, Commands::sideText(args.side)).arg(args.delta);
}

} // namespace

MatchController::MatchController(const Services &services, MatchSession *session, QObject *parent)
    : QObject(parent)
    , Timer(new QTimer(this))
    , TimerOut(new QTimer(this))
    , m_services(services)
    , m_session(session)
{
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(10000);
    connect(Timer, &QTimer::timeout, this, &MatchController::TimerTimer);
    TimerOut->setObjectName(QStringLiteral("TimerOut"));
    TimerOut->setInterval(200);
    connect(TimerOut, &QTimer::timeout, this, &MatchController::TimerOutTimer);
    Timer->start();
    // Set once, before the first command.
    m_session->setJournalFolder(m_services.journalFolder);
    // A refusal inside the session (a command that does not pass through the table) is told too.
    connect(m_session, &MatchSession::refused, this, &MatchController::refused);
    bindMatchCommands();
}

MatchController::~MatchController() = default;

void MatchController::bindMatchCommands()
{
    using Commands::Args;
    using Commands::Side;
    const Args none;
    const Args left{Side::Left, 0};
    const Args right{Side::Right, 0};
    bind(QStringLiteral("point"), {Side::Left, 1}, [this] { point(1); });
    bind(QStringLiteral("point"), {Side::Left, -1}, [this] { point(2); });
    bind(QStringLiteral("point"), {Side::Right, 1}, [this] { point(3); });
    bind(QStringLiteral("point"), {Side::Right, -1}, [this] { point(4); });
    bind(QStringLiteral("timeout"), left, [this] { timeout(1); });
    bind(QStringLiteral("timeout"), right, [this] { timeout(2); });
    bind(QStringLiteral("serve"), none, [this] { serve(); });
    bind(QStringLiteral("serve"), left, [this] { serveTo(1); });
    bind(QStringLiteral("serve"), right, [this] { serveTo(2); });
    bind(QStringLiteral("side"), none, [this] { sideChange(); });
    bind(QStringLiteral("set"), none, [this] { nextSet(); });
    bind(QStringLiteral("won"), left, [this] { setWon(1); });
    bind(QStringLiteral("won"), right, [this] { setWon(2); });
    bind(QStringLiteral("reset"), none, [this] { reset(); });
    bind(QStringLiteral("undo"), none, [this] { undo(); });
    bind(QStringLiteral("redo"), none, [this] { redo(); });
    bind(QStringLiteral("sound"), none, [this] { playSound(); });
    bind(QStringLiteral("confirm"), none, [this] { confirmProposal(); });
    bind(QStringLiteral("dismiss"), none, [this] { dismissProposal(); });
    bind(QStringLiteral("report"), none, [this] { writeMatchReport(); });
    for (const Side side : {Side::Left, Side::Right}) {
        for (const int change : {0, 1})
            bind(QStringLiteral("toss"), {side, change}, [this, side, change] { toss(side == Side::Left ? 1 : 2, change == 1); });
    }
}

void MatchController::bind(const QString &id, const Commands::Args &args, std::function<void()> call)
{
    Q_ASSERT(Commands::find(id, args));
    m_calls.insert(callKey(id, args), std::move(call));
}

QStringList MatchController::unboundCommands() const
{
    QStringList missing;
    for (const Commands::Spec &spec : Commands::table()) {
        const QString key = callKey(spec.id, spec.args);
        if (!m_calls.contains(key))
            missing.append(key);
    }
    return missing;
}

Commands::Outcome MatchController::run(const QString &id, const Commands::Args &args, const Commands::Origin &origin)
{
    const Commands::Spec *spec = Commands::find(id, args);
    if (!spec)
        return Commands::Outcome::refused(QStringLiteral("Unbekannter Befehl"));
    if (origin.isDevice() && !spec->device)
        return Commands::Outcome::refused(QStringLiteral("Befehl nur am Pult"));
    if (origin.watchOnly)
        return Commands::Outcome::refused(QStringLiteral("Nur Anzeige – dieses Gerät darf nichts ändern"));
    const auto call = m_calls.constFind(callKey(id, args));
    if (call == m_calls.constEnd())
        return Commands::Outcome::refused(QStringLiteral("Befehl nicht verfügbar"));
    // What the rules refuse now changes nothing; the console says why, a device is told.
    const QString why = ruled()->refusal(id, args);
    if (!why.isEmpty()) {
        emit refused(why);
        return Commands::Outcome::refused(why);
    }
    const Commands::Origin before = std::exchange(m_origin, origin);
    // The journal names the device for every entry the command writes.
    const QString sessionBefore = m_session->origin();
    m_session->setOrigin(origin.device);
    (*call)();
    m_session->setOrigin(sessionBefore);
    m_origin = before;
    if (origin.isDevice())
        emit deviceCommandRan(origin.device, spec->caption);
    return Commands::Outcome::done();
}

MatchSession *MatchController::ruled()
{
    // The rule set chosen since the last command reaches the match first.
    m_session->setRules(RuleSet::named(Settings.Rules, Settings.RulesCustom));
    return m_session;
}

// ---- the match operations ----

void MatchController::point(int tag)
{
    for (int starts = ruled()->point(tag, true); starts > 0; --starts)
        StartCountdown();
}

void MatchController::correctPoint(int tag)
{
    ruled()->point(tag, false);
}

void MatchController::checkTechnicalTimeouts()
{
    // Outside a command (a test's position): the rule on the live values, as after a point.
    for (int starts = MatchRules::checkTechnicalTimeouts(m_session->state()); starts > 0; --starts)
        StartCountdown();
}

void MatchController::timeout(int tag)
{
    MatchSession *session = ruled();
    const int before = session->state().Timeouts1 + session->state().Timeouts2;
    session->timeout(tag);
    // Under the rules a timeout taken gets the countdown of its length.
    if (session->rules().on && session->state().Timeouts1 + session->state().Timeouts2 > before)
        StartCountdown();
}

void MatchController::serve()
{
    ruled()->serve();
}

void MatchController::serveTo(int side)
{
    // The marker moves on until it stands at the side, and no further when a step changes nothing.
    for (int steps = 0; steps < 2; ++steps) {
        const int before = m_session->state().ServeSide;
        if (before == side)
            return;
        serve();
        if (m_session->state().ServeSide == before)
            return;
    }
}

void MatchController::sideChange()
{
    ruled()->sideChange();
}

void MatchController::nextSet()
{
    // Only the countdown timer stops: the clocks keep their last countdown text.
    TimerOut->stop();
    ruled()->nextSet(Settings.MaxSet);
}

void MatchController::setWon(int tag)
{
    // The set won includes the advance of the set number, which stops the countdown timer.
    TimerOut->stop();
    const bool overBefore = m_session->matchOver();
    ruled()->setWon(tag, Settings.MaxSet);
    resumeClock(NormalColour);
    // The winner's key at the match ball ends the match as Enter does: its report is written.
    if (!overBefore && m_session->matchOver())
        writeMatchReport();
}

void MatchController::reset()
{
    // This PC's operator is asked; a device asked on its own screen before it sent the reset.
    if (!m_origin.isDevice() && m_askReset && !m_askReset())
        return;
    // The reset goes through the advance of the set number, which stops a countdown.
    resumeClock(KeepColour);
    ruled()->reset();
    m_services.sound->beep();
    emit resetDone();
}

void MatchController::confirmProposal()
{
    const RulesAssistant::Proposal p = m_session->snapshot().proposal;
    switch (p.kind) {
    case RulesAssistant::Proposal::None:
        return;
    case RulesAssistant::Proposal::SetEnd:
    case RulesAssistant::Proposal::MatchEnd:
        // As a set won by hand: a countdown still running ends, the clock comes back.
        TimerOut->stop();
        ruled()->confirmSetEnd();
        resumeClock(NormalColour);
        if (p.kind == RulesAssistant::Proposal::MatchEnd)
            writeMatchReport();
        return;
    case RulesAssistant::Proposal::SideChange:
        ruled()->sideChange();
        return;
    case RulesAssistant::Proposal::Toss:
        // Enter alone: the marked team (left if none) serves first, the teams stay; a choice
        // is given with the "toss" command.
        toss(m_session->state().ServeSide == 2 ? 2 : 1, false);
        return;
    }
}

void MatchController::toss(int serveSide, bool changeSides)
{
    ruled()->toss(serveSide, changeSides);
}

void MatchController::dismissProposal()
{
    m_session->dismissProposal();
}

bool MatchController::undo()
{
    return ruled()->undo();
}

bool MatchController::redo()
{
    return ruled()->redo();
}

void MatchController::playSound()
{
    m_services.sound->play(Settings.SoundFileT);
}

// ---- the clock and the countdown ----

void MatchController::TimerTimer()
{
    m_session->setClockText(m_services.clock->shortTime());
}

void MatchController::StartCountdown()
{
    Timer->stop();
    emit countdownStarted();
    playSound();
    m_session->countdownStarted(m_services.ticks->ticks());
    TimerOut->start();
}

void MatchController::TimerOutTimer()
{
    const Countdown::Step step =
        Countdown::step(m_services.ticks->ticks(), m_session->state().TimeoutStartTick, Settings.TimeOut);
    m_session->setClockText(step.text);
    if (step.finished)
        EndCountdown();
}

void MatchController::EndCountdown()
{
    TimerOut->stop();
    if (m_session->state().TimeoutActive) {
        playSound();
        m_session->countdownEnded();
    }
    resumeClock(NormalColourAndBoardClock);
}

void MatchController::resumeClock(ClockBack how)
{
    TimerOut->stop();
    emit clockResumed(how);
    TimerTimer();
    Timer->start();
}

// ---- reports ----

void MatchController::writeMatchReport()
{
    if (m_session->logHeader().isEmpty())
        return;
    // Written on a worker; the board goes on meanwhile. Only a failure is told.
    auto *watcher = new QFutureWatcher<MatchReport::Written>(this);
    connect(watcher, &QFutureWatcher<MatchReport::Written>::finished, this, [this, watcher] {
        const MatchReport::Written w = watcher->result();
        watcher->deleteLater();
        if (!w.error.isEmpty())
            emit reportFailed(w.error);
    });
    watcher->setFuture(startMatchReport());
}

void MatchController::writeMatchReportAtEnd()
{
    // The program ends next: the report is waited for, and a failure told while the console
    // still shows.
    if (m_session->logHeader().isEmpty())
        return;
    const MatchReport::Written w = startMatchReport().result();
    if (!w.error.isEmpty())
        emit reportFailed(w.error);
}

QFuture<MatchReport::Written> MatchController::startMatchReport()
{
    const MatchReport::Extras extras = m_reportExtras ? m_reportExtras() : MatchReport::Extras();
    return MatchReport::writeLater(m_session->logHeader(), m_session->logEntries(), extras,
                                   QDir(m_services.paths.startDir()).filePath(QStringLiteral("Berichte")));
}
