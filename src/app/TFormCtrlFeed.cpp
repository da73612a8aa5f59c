// The console's side of the live score feed: the F4 command that switches it on and off, the
// address in the caption, and the one hook per source that keeps the feed up to date (the
// match session's change signal, the running text, the title, the logos, the clock option).
// The remote shares the feed's server: it runs while either of them is on.
#include "app/TFormCtrl.h"

#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "feed/FeedHub.h"
#include "feed/FeedServer.h"
#include "operate/MatchController.h"
#include "match/MatchSession.h"
#include "ticker/TickerController.h"
#include "toolkit/TImage.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QMenu>
#include <functional>

namespace {

// Tells when a widget is shown or hidden, also while its window is not on screen.
class VisibilityWatch : public QObject
{
public:
    VisibilityWatch(QWidget *watched, std::function<void()> onChange)
        : QObject(watched), m_onChange(std::move(onChange))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            m_onChange();
        return false;
    }

private:
    std::function<void()> m_onChange;
};

quint16 feedPort(int stored)
{
    // 0 takes any free port; anything no port can be falls back to the default.
    return stored >= 0 && stored <= 65535 ? quint16(stored) : quint16(AppSettings().FeedPort);
}

} // namespace

void TFormCtrl::createFeed()
{
    // The hub and the server are the composition root's, which also hands the hub every change
    // of the match; the console feeds it what only the console knows.
    connect(m_ticker, &TickerController::lineShown, m_feedHub, &FeedHub::setTicker);
    connect(Time1, &QCheckBox::toggled, m_feedHub, &FeedHub::setClockShown);

    // The check mark follows the feed, not the click (mFeedClick): a refused port leaves it off.
    // The remote's commands take the keys' path, through the controller; the caption counts
    // the remotes.
    m_feedServer->setCommandRunner(Controller);
    connect(m_feedServer, &FeedServer::remoteCountChanged, this, [this] { showFeedStatus(); });
    createRemote();
}

void TFormCtrl::attachFeedBoard()
{
    m_feedHub->setMatch(Session->snapshot());
    m_feedHub->setClockShown(Time1->isChecked());
    if (FormTablo) {
        TFormTablo *board = FormTablo;
        const auto title = [this, board] {
            // A title picture leaves the feed without a title text.
            m_feedHub->setTitle(board->Label1->isHidden() ? QString() : board->Label1->caption());
        };
        connect(board->Label1, &TLabel3D::captionChanged, m_feedHub, title);
        new VisibilityWatch(board->Label1, title);
        title();
        const auto logos = [this, board] {
            m_feedHub->setLogo(1, board->Image1->picture(), board->Image1->transparent());
            m_feedHub->setLogo(2, board->Image2->picture(), board->Image2->transparent());
        };
        connect(board->Image1, &TImage::pictureChanged, m_feedHub, logos);
        connect(board->Image2, &TImage::pictureChanged, m_feedHub, logos);
        logos();
    }
    applyNetworkSettings();
}

void TFormCtrl::mFeedClick()
{
    Settings.FeedOn = Settings.FeedOn == 1 && m_feedServer->isRunning() ? 0 : 1;
    applyNetworkSettings();
    // A refused port leaves the feed off.
    if (!m_feedServer->isRunning())
        Settings.FeedOn = 0;
    showFeedStatus();
}

void TFormCtrl::applyNetworkSettings()
{
    const bool remote = Settings.RemoteOn == 1;
    handRemoteToServer();

    const bool run = Settings.FeedOn == 1 || remote;
    const bool lan = Settings.FeedLan == 1 || remote;
    const quint16 port = feedPort(Settings.FeedPort);
    if (!run) {
        m_feedServer->stop();
        m_feedProblem.clear();
    } else if (!m_feedServer->isRunning() || lan != m_feedLan || (port != 0 && port != m_feedServer->port())) {
        // Port 0 takes any free port: a server that runs has one already.
        QString error;
        m_feedLan = lan;
        m_feedProblem.clear();
        if (!m_feedServer->start(port, lan, &error))
            m_feedProblem = QStringLiteral("Port %1 nicht verfügbar (%2)").arg(port).arg(error);
    }
    showFeedStatus();
    showPairWindow();
}

void TFormCtrl::handRemoteToServer()
{
    // Only a change: every call starts the remote anew, which would drop commands on their way.
    // The devices and their keys go to the server on their own (handDevicesToServer).
    const bool remote = Settings.RemoteOn == 1;
    if (m_remoteHanded == remote)
        return;
    m_remoteHanded = remote;
    m_feedServer->setRemote(remote);
}

void TFormCtrl::showFeedStatus()
{
    if (m_captionWithoutFeed.isEmpty())
        m_captionWithoutFeed = windowTitle();
    const bool running = m_feedServer->isRunning();
    QStringList status;
    if (running && Settings.FeedOn == 1)
        status << QStringLiteral("Feed: ") + m_feedServer->overlayUrl().toString();
    // Who is connected; no key ever shows here.
    if (running && Settings.RemoteOn == 1)
        status << remoteCaption();
    if (!running && !m_feedProblem.isEmpty()) {
        const QString what = Settings.RemoteOn != 1   ? QStringLiteral("Feed")
                             : Settings.FeedOn == 1 ? QStringLiteral("Feed und Fernbedienung")
                                                    : QStringLiteral("Fernbedienung");
        status << what + QStringLiteral(" aus: ") + m_feedProblem;
    }
    if (const QString tournament = property("tournamentCaption").toString(); !tournament.isEmpty())
        status << tournament;
    mFeed->setChecked(Settings.FeedOn == 1 && running);
    // The caption is the console's status line: the address shows there while the feed runs.
    status.prepend(m_captionWithoutFeed);
    setWindowTitle(status.join(QStringLiteral("  –  ")));
}

void TFormCtrl::setTournamentCaption(const QString &caption)
{
    setProperty("tournamentCaption", caption);
    showFeedStatus();
}
