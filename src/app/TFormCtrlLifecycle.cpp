// The console's start and end, its role beside the scoreboard, the window bounds and the
// title strip's in-place editor.
#include "app/TFormCtrl.h"
#include "ticker/TickerController.h"

#include "app/TitlePanel.h"
#include "app/WindowPlacement.h"
#include "controls/TLabel3D.h"
#include "dialogs/HelpCommand.h"
#include "dialogs/TFormInfo.h"
#include "display/TFormTablo.h"
#include "feed/FeedServer.h"
#include "platform/Monitors.h"
#include "platform/PictureLoader.h"
#include "match/MatchSession.h"
#include "media/MediaController.h"
#include "operate/MatchController.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "platform/SoundPlayer.h"
#include "toolkit/DockLayout.h"
#include "toolkit/OvalButton.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

TFormCtrl::TFormCtrl(const Services &services, MatchController *controller, FeedHub *feedHub, FeedServer *feedServer,
                     QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , Controller(controller)
    , Session(controller->session())
    , Match(Session->state())
    , Settings(controller->Settings)
    , Timer(controller->Timer)
    , TimerOut(controller->TimerOut)
    , m_feedHub(feedHub)
    , m_feedServer(feedServer)
    , m_services(services)
{
    setObjectName(QStringLiteral("FormCtrl"));
    setWindowTitle(QStringLiteral("0.92"));
    // Until the window manager tells the frame, the outer size counts as the inner one.
    setMinimumSize(kMinimumOuterSize);
    move(kDesignBounds.topLeft());
    resize(kDesignBounds.size());

    createColumns();
    createMenus();
    createTimers();
    connectElements();
    createRulesBar();
    connect(Session, &MatchSession::journalFailed, this, &TFormCtrl::journalFailed);
    // A reset given here is asked here; what a device did is told in passing.
    Controller->setResetQuestion(
        [this] { return m_services.prompts->confirm(this, applicationTitle(), QStringLiteral("Reset GAME?")); });
    connect(Controller, &MatchController::resetDone, this, [this] { bReset->setDown(false); });
    connect(Controller, &MatchController::deviceCommandRan, this, [this](const QString &device, const QString &caption) {
        showNotice(QStringLiteral("%1: %2 – Rückgängig mit Ctrl+Z").arg(device, caption));
    });
    connect(Controller, &MatchController::refused, this, &TFormCtrl::showNotice);
    connect(Controller, &MatchController::reportFailed, this, &TFormCtrl::reportFailed);
    Controller->setReportExtras([this] { return reportExtras(); });
    m_ticker = new TickerController(tickerWidgets(), m_services, [this] { return Settings.Speed; }, this);
    m_ticker->leaveItemsToCommands();
    m_ticker->attach();
    connect(m_ticker, &TickerController::editFocusChanged, this,
            [this](bool editing) { setPointKeysEnabled(!editing); });
    createMedia();
    createFeed();
    bindCommands();
    FormResize();

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TFormCtrl::onFocusWindowChanged);

    FormCreate();
    watchSettingsChanges();
}

TFormCtrl::~TFormCtrl()
{
    FormDestroy();
    // A write that fails after this finds no console to tell.
    if (m_services.settings)
        m_services.settings->setSaveFailedHandler(nullptr);
    // The elements go after this body; the line editor's last focus change must not reach
    // a console that is no more.
    disconnect(m_ticker, nullptr, this, nullptr);
    // Nor the feed server's last count of remotes as it stops.
    disconnect(m_feedServer, nullptr, this, nullptr);
    // The controller outlives the console: its calls into the console go with it.
    disconnect(Controller, nullptr, this, nullptr);
    Controller->setResetQuestion({});
    Controller->setReportExtras({});
}

void TFormCtrl::FormCreate()
{
    setWindowTitle(applicationTitle() + QLatin1Char(' ') + QStringLiteral("0.92"));
    ImagePole->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_settingsKey = QStringLiteral("\\Software\\Quorvane\\") + applicationTitle();
    m_helpFile = m_services.paths.helpFile();
    Settings.SoundFileT = QStringLiteral("Auszeit.wav");
    TimerTimer();
    m_textDialogFolder = m_services.paths.executableDir();
    loadBackground();
    Zeileloschen1->setText(QStringLiteral("Zeile löschen"));
    loadRunningText();
    loadTeamNames();
    Image1->setPicture(ImageNoLogo->picture());
    Image2->setPicture(ImageNoLogo->picture());
    readConsoleSettings();
    // The names the match starts with: already on show, nothing to write.
    m_shown.name1 = Settings.Comanda1;
    m_shown.name2 = Settings.Comanda2;
    Session->setTeamNames(Settings.Comanda1, Settings.Comanda2);
    resumeLastMatch();
    // A restored match is shown before anything reads the names: the board's start-up takes
    // them from the settings, which the side change swapped.
    showSnapshot(Session->snapshot());
    installShortcuts();
    mTime1->setChecked(Time1->isChecked());
    bSoundClick();
}

void TFormCtrl::loadBackground()
{
    // A damaged file is ignored: the picture shown so far (the built-in one) stays.
    const QString bmp = m_services.paths.inStartDir(QStringLiteral("Hintergrund.bmp"));
    const QString jpg = m_services.paths.inStartDir(QStringLiteral("Hintergrund.jpg"));
    const QString file = QFileInfo::exists(bmp) ? bmp : QFileInfo::exists(jpg) ? jpg : QString();
    if (file.isEmpty())
        return;
    // The picture is drawn centred at its natural size, so only its middle, at most a screen
    // large, can ever show: decoding just that keeps a huge photo within the decoder's limits.
    QSize visible(1920, 1080);
    for (const QScreen *screen : QGuiApplication::screens())
        visible = visible.expandedTo(screen->size());
    const PictureResult picture = PictureLoader::loadCentred(file, visible);
    if (picture.ok())
        ImagePole->setPicture(picture.image);
}

bool TFormCtrl::loadRunningText()
{
    // "Werbung.txt" into ListStr, the first line selected; a failure is silent.
    return m_ticker->loadAtStartup();
}

bool TFormCtrl::saveRunningText()
{
    // ListStr into "Werbung.txt"; false after a reported failure, which keeps the settings
    // from being written as well.
    return m_ticker->saveAtClose();
}

bool TFormCtrl::saveRunningTextAtEnd()
{
    if (!m_runningTextSaveDone) {
        m_runningTextSaveDone = true;
        m_runningTextSaved = saveRunningText();
    }
    return m_runningTextSaved;
}

void TFormCtrl::loadTeamNames()
{
    ListTeamNames();
}

void TFormCtrl::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // A normal end closes the match: the next start offers nothing to resume.
    Session->finish();
    if (saveRunningTextAtEnd())
        writeConsoleSettings();
}

void TFormCtrl::setScoreboard(TFormTablo *scoreboard)
{
    FormTablo = scoreboard;
    if (!scoreboard)
        return;
    // The check mark of "Window" tells which window was activated last.
    connect(scoreboard, &TFormTablo::activated, this, [this] { ControlWindow->setChecked(false); });
    scoreboard->setVersionCaption(windowTitle());
    m_ticker->setRunLabel(scoreboard->RunLabel);
    // The scoreboard goes first at the end, while the console may still ask about the save.
    connect(scoreboard, &QObject::destroyed, m_ticker, [this] { m_ticker->setRunLabel(nullptr); });
    attachMediaBoard();
    scoreboard->FormCreate(*this);
    attachFeedBoard();
    // The board shows every snapshot itself, from this one on; logos still loading land on
    // their team before the logos change sides.
    scoreboard->setBeforeLogoSwap([this] {
        if (m_media)
            m_media->finishTeamLoads();
    });
    scoreboard->setRulesLineShown(Settings.RulesBoard == 1);
    // Both views catch up with what the start-up did to the match (a resumed journal); the
    // composition root connects them to every change from here on.
    scoreboard->startShowing(Session->snapshot());
    showSnapshot(Session->snapshot());
    // What the store holds now, with the scoreboard's share: only a change is written.
    rememberStoredSettings();
    sayIfSettingsWereReadInPart();
}

TickerWidgets TFormCtrl::tickerWidgets() const
{
    TickerWidgets w;
    w.ListStr = ListStr;
    w.Edit1 = Edit1;
    w.OBS = OBS;
    w.OB1 = OB1;
    w.OBA = OBA;
    w.OBX = OBX;
    w.OBC = OBC;
    w.obADDstr = obADDstr;
    w.OvalButton3 = OvalButton3;
    w.OvalButton4 = OvalButton4;
    w.OvalButton5 = OvalButton5;
    w.DemoRS = DemoRS;
    w.LabelRS1 = LabelRS1;
    w.LabelRS2 = LabelRS2;
    w.mStatStart = mStatStart;
    w.mRunStart = mRunStart;
    w.mStartAll = mStartAll;
    w.Clear1 = Clear1;
    w.Zeileloschen1 = Zeileloschen1;
    w.Openfile1 = Openfile1;
    w.Saveasdefault1 = Saveasdefault1;
    w.RunLabel = FormTablo ? FormTablo->RunLabel : nullptr;
    return w;
}

void TFormCtrl::onFocusWindowChanged(QWindow *window)
{
    if (!window)
        return; // the application lost the focus; what counts is where it comes back
    // Pop-up menus and drop-down lists take the focus for a moment; closing one is no change
    // of the active window.
    const Qt::WindowType type = window->type();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
        return;
    const bool console = window == windowHandle();
    if (console && m_lastFocusWindow != window)
        FormActivate();
    m_lastFocusWindow = window;
}

void TFormCtrl::FormActivate()
{
    ControlWindow->setChecked(true);
    const QRect outer = frameGeometry();
    QCursor::setPos(outer.left() + outer.width() / 2 + 2, outer.top() + bSound->y());
}

void TFormCtrl::ControlWindowClick()
{
    ControlWindow->trigger();
}

void TFormCtrl::bringWindowToFront(bool console)
{
    QWidget *target = console ? static_cast<QWidget *>(this) : static_cast<QWidget *>(FormTablo.data());
    if (!target)
        return;
    target->raise();
    target->activateWindow();
}

bool TFormCtrl::FormCloseQuery()
{
    return m_services.prompts->confirm(this, applicationTitle(), QStringLiteral("Game Over?"));
}

void TFormCtrl::closeEvent(QCloseEvent *event)
{
    // Even on OK the window stays: the application ends it once the list is saved, so a
    // failed save is answered while the console is still there.
    event->ignore();
    if (FormCloseQuery()) {
        Session->finish();
        writeMatchReportAtEnd();
        emit closeAccepted();
    }
}

void TFormCtrl::FormResize()
{
    if (!PanelC1 || !PanelCentr)
        return;
    const int side = PanelCentr->x();
    DockLayout::setWidth(PanelC1, side);
    DockLayout::setWidth(PanelC2, side);
}

void TFormCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
    frameMayHaveChanged();
}

void TFormCtrl::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    frameMayHaveChanged();
}

void TFormCtrl::frameMayHaveChanged()
{
    // A window manager tells the frame only some time after the first show: the outer
    // bounds are applied again once, when the frame becomes known.
    if (!isVisible() || m_applyingFrame)
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame == m_appliedFrame)
        return;
    m_applyingFrame = true;
    applyOuterBounds();
    m_applyingFrame = false;
}

QRect TFormCtrl::outerBounds() const
{
    return isVisible() ? frameGeometry() : m_outerBounds;
}

namespace {

QRect placed(const qint64 (&stored)[4], const Monitors *monitors)
{
    return WindowPlacement::place(stored[0], stored[1], stored[2], stored[3],
                                  monitors ? monitors->bounds() : QList<QRect>(), TFormCtrl::kMinimumOuterSize);
}

} // namespace

void TFormCtrl::setOuterBounds(const QRect &bounds)
{
    m_storedBounds[0] = bounds.x();
    m_storedBounds[1] = bounds.y();
    m_storedBounds[2] = bounds.width();
    m_storedBounds[3] = bounds.height();
    m_outerBounds = placed(m_storedBounds, m_services.monitors);
    applyOuterBounds();
}

QRect TFormCtrl::outerBoundsToStore() const
{
    const QRect now = outerBounds();
    const qint64 bounds[4] = {now.x(), now.y(), now.width(), now.height()};
    return placed(bounds, m_services.monitors);
}

void TFormCtrl::setOuterEdge(char edge, int value)
{
    m_storedBounds[edge == 'L' ? 0 : edge == 'T' ? 1 : edge == 'W' ? 2 : 3] = value;
    m_outerBounds = placed(m_storedBounds, m_services.monitors);
    applyOuterBounds();
}

void TFormCtrl::applyOuterBounds()
{
    // The window's frame is known only once it is shown; until then it counts as none.
    QSize frame(0, 0);
    if (isVisible())
        frame = frameGeometry().size() - geometry().size();
    m_appliedFrame = frame;
    setMinimumSize(kMinimumOuterSize - frame);
    move(m_outerBounds.topLeft());
    resize((m_outerBounds.size() - frame).expandedTo(minimumSize()));
}

void TFormCtrl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        applyOuterBounds();
}

void TFormCtrl::setScoreAreaHeight(int height)
{
    DockLayout::setHeight(Panel1, qMax(height, kMinScoreAreaHeight));
}

void TFormCtrl::Help1Click()
{
    openHelp(m_services, this);
}

void TFormCtrl::Info1Click()
{
    if (FormInfo)
        FormInfo->execCentredOver(this);
}

void TFormCtrl::ImageSWClick()
{
    openMakerPage(m_services, this);
}

void TFormCtrl::PanelTitleClick()
{
    eTitle->setGeometry(PanelTitle->geometry());
    eTitle->show();
    eTitle->raise();
    eTitle->setFocus();
}

void TFormCtrl::eTitleExit()
{
    PanelTitle->setCaption(eTitle->text());
    eTitle->hide();
    settingsMayHaveChanged();
}

void TFormCtrl::eTitleKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        PanelTitle->setFocus();
}

bool TFormCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eTitle) {
        // Leaving the window for another one is no exit from the field.
        if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            eTitleExit();
        else if (event->type() == QEvent::KeyPress)
            eTitleKeyDown(static_cast<QKeyEvent *>(event)->key());
    } else if (watched == ImageSW && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            ImageSWClick();
    }
    return QWidget::eventFilter(watched, event);
}
