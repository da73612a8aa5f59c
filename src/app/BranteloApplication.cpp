#include "app/BranteloApplication.h"

#include "app/MatchViews.h"
#include "app/PaintTrace.h"
#include "app/TFormCtrl.h"
#include "controls/TRunLabel.h"
#include "dialogs/TCfgDialog.h"
#include "dialogs/TFormInfo.h"
#include "display/TFormTablo.h"
#include "feed/FeedHub.h"
#include "feed/FeedServer.h"
#include "operate/MatchDesk.h"
#include "tournament/TournamentPublisher.h"

#include <QApplication>
#include <QGuiApplication>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#include <QTimer>

BranteloApplication::BranteloApplication(const Services &services)
    : m_endReport(services.prompts)
    , m_services(services)
{
    // Every window asks through the report, so an unwatched end opens no box anywhere.
    m_services.prompts = &m_endReport;
}

BranteloApplication::~BranteloApplication()
{
    // The publisher says goodbye to the broker while the match it watches is still there.
    delete m_tournament;
    m_tournament = nullptr;
    // The scoreboard goes first (it keeps its own settings), the console last: it saves the
    // running-text lines and then its settings.
    delete m_scoreboard;
    m_scoreboard = nullptr;
    delete m_info;
    m_info = nullptr;
    delete m_cfg;
    m_cfg = nullptr;
    delete m_console;
    m_console = nullptr;
    // The feed after the console, which reads the server's state to its end.
    delete m_feedServer;
    m_feedServer = nullptr;
    delete m_feedHub;
    m_feedHub = nullptr;
}

void BranteloApplication::start()
{
    // A start-up box (the resume question, settings read in part) runs a loop of its own, in
    // which an end signal may arrive: nothing may be destroyed under these steps, so the end
    // waits until they have returned, and the steps after the box are left out.
    m_starting = true;
    startWindows();
    m_starting = false;
    if (m_ending)
        closeWindows();
}

void BranteloApplication::startWindows()
{
    m_desk = std::make_unique<MatchDesk>(m_services);
    // The live feed and the remote's server; the console switches them as the settings say.
    m_feedHub = new FeedHub();
    m_feedServer = new FeedServer(m_feedHub);
    m_console = new TFormCtrl(m_services, &m_desk->controller, m_feedHub, m_feedServer);
    // exit(), not quit(): quit() would ask every window to close first, and the scoreboard
    // refuses by design.
    QObject::connect(m_console, &TFormCtrl::closeAccepted, qApp, [this] { end(); }, Qt::QueuedConnection);
#ifndef QT_NO_SESSIONMANAGER
    // The desktop session ends: save now, while the session manager waits for it.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, m_console,
                     [this] { endUnwatched(QStringLiteral("Ende der Sitzung")); });
#endif

    m_cfg = new TCfgDialog(m_services, m_console);
    m_console->setCfgDialog(m_cfg);
    // OK stores what the dialog changed (fonts chosen in it count also after a cancel).
    // Queued: the command applies the values once the dialog's loop has returned.
    QObject::connect(
        m_cfg, &QDialog::finished, m_console, [this] { m_console->settingsMayHaveChanged(); }, Qt::QueuedConnection);
    // Its native window now, before any window shows: made on F2 it stalled the running text.
    m_cfg->prepareWindow();

    m_info = new TFormInfo(m_console);
    m_console->setInfoDialog(m_info);

    // The scoreboard's start-up takes its settings, monitor, title and teams from the console.
    m_scoreboard = new TFormTablo();
    m_console->setScoreboard(m_scoreboard);
    if (m_ending)
        return;
    connectMatchViews(m_desk->session, *m_console, *m_feedHub, *m_scoreboard);
    m_scoreboard->show();
    // ---- the tournament: the match published to an MQTT broker, one more view of the session ----
    const auto tournamentSettings = [](const AppSettings &s) {
        return TournamentSettings{s.MqttOn == 1, s.MqttHost, s.MqttPort, s.MqttTls == 1, s.MqttUser, s.MqttPassword, s.Tournament, s.Court};
    };
    m_tournament = new TournamentPublisher(&m_desk->session);
    QObject::connect(m_tournament, &TournamentPublisher::captionChanged, m_console, &TFormCtrl::setTournamentCaption);
    // The state topic carries the feed's whole document: title, running text, clock option, logos.
    QObject::connect(m_feedHub, &FeedHub::viewChanged, m_tournament, &TournamentPublisher::setFeedView);
    m_tournament->setFeedView(m_feedHub->view());
    m_tournament->apply(tournamentSettings(m_desk->controller.Settings));
    // Applied at once on OK, after the console took the dialog's other values.
    QObject::connect(
        m_cfg, &QDialog::finished, m_tournament,
        [this, tournamentSettings](int result) {
            if (result != QDialog::Accepted)
                return;
            m_cfg->tournamentInto(m_console->Settings);
            m_console->settingsMayHaveChanged();
            m_tournament->apply(tournamentSettings(m_desk->controller.Settings));
        },
        Qt::QueuedConnection);
    // ---- end of the tournament's block ----

    // Only for measurements, and only when asked for by the environment.
    PaintTrace::startIfAsked(m_scoreboard->RunLabel, m_console);
}

int BranteloApplication::exec()
{
    // An end signal while a start-up question was open has ended the program already.
    if (m_ending)
        return 0;
    // The message loop shows the console, which becomes the active window.
    QTimer::singleShot(0, m_console, [this] {
        m_console->show();
        m_console->raise();
        m_console->activateWindow();
    });
    return QApplication::exec();
}

void BranteloApplication::end()
{
    if (m_ending)
        return;
    m_ending = true;
    if (m_starting) {
        // Ends the open box's loop; start() closes the windows once its steps have returned.
        QCoreApplication::exit(0);
        return;
    }
    closeWindows();
}

void BranteloApplication::closeWindows()
{
    // The scoreboard first: it writes its display settings as it goes.
    delete m_scoreboard;
    m_scoreboard = nullptr;
    if (m_console)
        m_console->saveRunningTextAtEnd();
    // exit(), not quit(): quit() would ask every window to close first. It also ends a
    // dialog's loop that was open when an end signal came.
    QCoreApplication::exit(0);
}

void BranteloApplication::endUnwatched(const QString &why)
{
    m_endReport.setUnwatched(why);
    if (m_ending) {
        // A watched end may wait in a box for an answer that will not come now: ending every
        // loop closes it with its safe answer.
        QCoreApplication::exit(0);
        return;
    }
    end();
}

void BranteloApplication::bringConsoleToFront()
{
    if (!m_console || m_ending)
        return;
    if (m_console->isMinimized())
        m_console->showNormal();
    m_console->show();
    m_console->raise();
    m_console->activateWindow();
}
