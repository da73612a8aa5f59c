#pragma once

#include "operate/AppSettings.h"
#include "dialogs/TCfgDialog.h"
#include "dialogs/TFormPair.h"
#include "dialogs/TFormInfo.h"
#include "display/TFormTablo.h"
#include "display/TabloHost.h"
#include "match/Commands.h"
#include "match/MatchSnapshot.h"
#include "match/MatchState.h"
#include "operate/AppSettings.h"
#include "platform/Services.h"
#include "report/MatchReport.h"
#include "ticker/TickerWidgets.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class QToolBar;
class QWindow;
class QToolButton;
class OvalButton;
class TImage;
class TLabel3D;
class TPanel;
class TSpinButton;
class TitlePanel;
class TickerController;
class MediaController;
struct MediaConsoleWidgets;
class CommandKeys;
class MatchSession;
class MatchController;
class FeedHub;
class FeedServer;

// The operator console: the main window, a view of the match over the controller that runs
// every command (the controller holds the session, the settings record, the clock and the
// countdown). Its designed handlers run their command through the controller's table; what the
// session reports it shows in its own elements. Its handlers span several source files, one
// per subsystem: construction (TFormCtrlLayout), start and end (TFormCtrlLifecycle), the match
// (TFormCtrlMatch), the clock and countdown (TFormCtrlClock), the command menus
// (TFormCtrlMenus, TFormCtrlCommands), the settings command (TFormCtrlSettings), resume, undo
// and redo (TFormCtrlJournal).
class TFormCtrl : public QWidget, public TabloHost
{
    Q_OBJECT
public:
    // Builds the designed window and runs its start-up (FormCreate). The match, its controller
    // and the feed are the composition root's, which also connects the session's changes to
    // this view (see MatchViews). The scoreboard does not exist yet; it is handed over with
    // setScoreboard() once created.
    TFormCtrl(const Services &services, MatchController *controller, FeedHub *feedHub, FeedServer *feedServer,
              QWidget *parent = nullptr);
    // Runs FormDestroy: the running-text lines and then the settings are saved.
    ~TFormCtrl() override;

    // The outer size and place of the window at design; its smallest outer size.
    static constexpr QRect kDesignBounds{580, 177, 816, 574};
    static constexpr QSize kMinimumOuterSize{816, 570};
    static constexpr int kCentreWidth = 414;

    // ---- the other windows ----
    void setScoreboard(TFormTablo *scoreboard);
    TFormTablo *scoreboard() const { return FormTablo; }
    void setInfoDialog(TFormInfo *dialog) { FormInfo = dialog; }
    void setCfgDialog(TCfgDialog *dialog) { CfgDialog = dialog; }

    const Services &services() const { return m_services; }
    QString applicationTitle() const { return m_services.paths.title(); }
    QString settingsKeyPath() const { return m_settingsKey; }
    QString helpFile() const { return m_helpFile; }
    // Where the running-text file-open dialog starts.
    QString textDialogFolder() const { return m_textDialogFolder; }
    // The running-text elements and actions, for the running-text controller.
    TickerWidgets tickerWidgets() const;
    // The team, picture and video elements, for the media controller.
    MediaConsoleWidgets mediaWidgets() const;

    // ---- state ----
    // Runs every command; the console binds its own commands' calls to it.
    MatchController *const Controller;
    // The match: every match command runs on it, and both windows show what it reports.
    MatchSession *const Session;
    // The session's live values.
    MatchState &Match;
    // The stored values, held by the controller.
    AppSettings &Settings;

    // ---- start and end, window roles ----
    void FormCreate();
    void FormActivate();
    void ControlWindowClick();
    // Asks "Game Over?"; true when the window may close.
    bool FormCloseQuery();
    void FormResize();
    void FormDestroy();
    void Help1Click();
    void Info1Click();
    void CFG1Click();
    void ImageSWClick();
    void PanelTitleClick();
    void eTitleExit();
    void eTitleKeyDown(int key);
    // The height of the score area Panel1 (the setting Hpole), never below 323.
    void setScoreAreaHeight(int height);
    // The outer bounds of the window on the screen (frame included). Stored bounds are
    // brought onto the screens there are (WindowPlacement) before the window takes them.
    void setOuterBounds(const QRect &bounds);
    QRect outerBounds() const;
    // One stored edge, 'L', 'T', 'W' or 'H', as the settings are read: each is placed
    // together with the three as stored so far, never with a placed one.
    void setOuterEdge(char edge, int value);
    // The outer bounds as they are stored: brought onto the screens as when they are read, so
    // that a frame the window manager put beyond the screen's edge is not stored.
    QRect outerBoundsToStore() const;

    // The console's stored values, read at start-up and written when they change and at the
    // end (then saved; a failed save is reported once, naming the file). The running-text and team hooks
    // return false on a failure already reported.
    void readConsoleSettings();
    void writeConsoleSettings();
    // A stored value may have changed (a command, a team pick, the settings dialog's OK):
    // once the command is done, the settings go to the store when they differ from what it
    // was last given. The store writes them off the user-interface thread.
    void settingsMayHaveChanged();
    // The tournament publisher's state for the caption, after the feed's; empty: none.
    void setTournamentCaption(const QString &caption);
    bool loadRunningText();
    bool saveRunningText();
    // The end's save of the running-text list: runs saveRunningText() once, while the console
    // still shows, and returns its result on every later call (FormDestroy's included).
    bool saveRunningTextAtEnd();
    void loadTeamNames();
    // Run-time keys of the point, serve and side-change commands, installed once at start-up.
    void installShortcuts();
    // The four keys that add a point ("1", "2", keypad 1, keypad 2) off while the line editor
    // has the focus, so digits can be typed there; back on when it loses it.
    void setPointKeysEnabled(bool enabled);
    // Runs an operator command by its id and arguments through the controller's table, exactly
    // as its key does; false for a command the table does not have or that was refused.
    bool runCommand(const QString &id, const Commands::Args &args = {});
    // The running-text list and its commands.
    TickerController *ticker() const { return m_ticker; }
    // Team folders, picture lists and video.
    MediaController *media() const { return m_media; }

    // ---- team folders, pictures, video (TFormCtrlMedia) ----
    void ListTeamNames();
    void LoadTeamFolder(int side, const QString &teamName);
    void cbCommand1DropDown();
    void cbCommand2DropDown();
    void cbCommand1Change();
    void cbCommand2Change();
    void CheckListBox1aDblClick(QObject *sender);
    void bAviOpenClick();
    void bAviPlayClick();
    void bAviStopClick();

    // ---- what the scoreboard takes from the console ----
    void refreshClock() override;
    QString consoleCaption() const override;
    QImage noLogoPicture() const override;
    void readDisplaySettings(TFormTablo &board) override;
    void writeDisplaySettings(const TFormTablo &board) override;
    Monitors *monitors() const override;
    int monitorIndex() const override;
    void setMonitorIndex(int index) override;
    int titleMode() const override;
    QString titleLogoFile() const override;
    bool clockShown() const override;
    void loadTeamFolders() override;

    // ---- the match ----
    void LabelCClick(QObject *sender);
    void SchetDownClick(QObject *sender);
    void Schet1UpClick();
    void Schet1DownClick();
    void Schet2UpClick();
    void Schet2DownClick();
    void ShowPoints();
    void CheckTechnicalTimeouts();
    void PClick(QObject *sender);
    void Label3Dp1Click();
    void Label3Dp2Click();
    void LabelTaymClick();
    void Periode1Click();
    void OvalButtonClick(QObject *sender);
    void mPodachaClick();
    void bSmenaClick();
    void Reset1Click();
    // Writes a match snapshot into both windows.
    void showSnapshot(const MatchSnapshot &snapshot);

    // ---- the rules assistant and the match report (TFormCtrlRules) ----
    // A passing notice at the foot of the console (a device's command, a refusal); no box.
    void showNotice(const QString &text);
    QLabel *LabelNotice = nullptr;
    // "Spielbericht": the report of the match so far into "Berichte", written on a worker.
    void writeMatchReport();
    // The same at "Game Over?" OK, waited for.
    void writeMatchReportAtEnd();
    QLabel *LabelRules = nullptr;
    QAction *mRulesConfirm = nullptr;
    QAction *mRulesDismiss = nullptr;
    QAction *mReport = nullptr;

    // ---- the match journal: resume, undo and redo ----
    // At start: offers to resume a match the last run did not close, or says why its journal
    // was put aside.
    void resumeLastMatch();
    void mUndoClick();
    void mRedoClick();
    // A focused text field takes the undo or redo key for its own text.
    bool textFieldTakesUndo(bool redo);
    QAction *mUndo = nullptr;
    QAction *mRedo = nullptr;

    // ---- the clock and the countdown ----
    void TimerTimer();
    void StartCountdown();
    void TimerOutTimer();
    void EndCountdown();
    void Time1Click();
    void mTime1Click();
    void bSoundClick();
    // The console clock's colour outside a countdown: black with the clock option on, grey off.
    void setNormalClockColour();

    // The Tag of a sender: an action's data, else the widget's "Tag" property.
    static int tagOf(const QObject *sender);

    // ---- elements: left column ----
    TPanel *PanelC1 = nullptr;
    TLabel3D *LabelNameCommands1 = nullptr;
    QComboBox *cbCommand1 = nullptr;
    TImage *Image1 = nullptr;
    QLabel *LabelPlayers1 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QLabel *LabelReklama1 = nullptr;
    QListWidget *CheckListBox1a = nullptr;
    // ---- right column ----
    TPanel *PanelC2 = nullptr;
    TLabel3D *LabelNameCommands2 = nullptr;
    QComboBox *cbCommand2 = nullptr;
    TImage *Image2 = nullptr;
    QLabel *LabelPlayers2 = nullptr;
    QListWidget *CheckListBox2 = nullptr;
    QLabel *LabelReklama2 = nullptr;
    QListWidget *CheckListBox2a = nullptr;
    // ---- centre column: score area ----
    TPanel *PanelCentr = nullptr;
    TPanel *Panel1 = nullptr;
    TitlePanel *PanelTitle = nullptr;
    QLineEdit *eTitle = nullptr;
    TImage *ImagePole = nullptr;
    QToolButton *bHelp = nullptr;
    QToolButton *bCFG = nullptr;
    QToolButton *LbSpeedButton1 = nullptr;
    OvalButton *bReset = nullptr;
    QCheckBox *Time1 = nullptr;
    TLabel3D *LabelTime = nullptr;
    OvalButton *OvalButton1 = nullptr;
    OvalButton *OvalButton2 = nullptr;
    QPushButton *bSound = nullptr;
    TSpinButton *Schet1 = nullptr;
    TSpinButton *Schet2 = nullptr;
    TLabel3D *LabelC1 = nullptr;
    TLabel3D *LabelC2 = nullptr;
    OvalButton *LabelTaym = nullptr;
    TLabel3D *Label3Dp1 = nullptr;
    TLabel3D *Label3Dp2 = nullptr;
    QPushButton *bSmena = nullptr;
    TImage *ImageSW = nullptr;
    TImage *ImageNoLogo = nullptr;
    // ---- the running-text bar of the score area ----
    TPanel *Panel2 = nullptr;
    QLabel *DemoRS = nullptr;
    QLabel *LabelRS1 = nullptr;
    QLabel *LabelRS2 = nullptr;
    OvalButton *OBS = nullptr;
    OvalButton *OB1 = nullptr;
    OvalButton *OBA = nullptr;
    OvalButton *OBX = nullptr;
    OvalButton *OBC = nullptr;
    // ---- centre column: list and bottom panel ----
    QListWidget *ListStr = nullptr;
    TPanel *Panel3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    OvalButton *obADDstr = nullptr;
    OvalButton *OvalButton3 = nullptr;
    OvalButton *OvalButton4 = nullptr;
    OvalButton *OvalButton5 = nullptr;
    QListWidget *CheckListBox3JPG = nullptr;
    QListWidget *CheckListBox3AVI = nullptr;
    QLabel *LabelBIG = nullptr; // caption between the two fixed lists
    QToolBar *ToolBar7 = nullptr; // the video buttons
    QToolButton *bAviOpen = nullptr;
    QToolButton *bAviPlay = nullptr;
    QToolButton *bAviStop = nullptr;

    // ---- not drawn: menus, timers ----
    QMenuBar *MainMenu1 = nullptr;
    QMenu *Control1 = nullptr;
    QMenu *RunLabel1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Help1 = nullptr;
    QAction *CFG1 = nullptr;
    QAction *Info1 = nullptr;
    QAction *mP1 = nullptr;
    QAction *mP2 = nullptr;
    QAction *Pause1 = nullptr;
    QAction *N111 = nullptr;
    QAction *mP01 = nullptr;
    QAction *N211 = nullptr;
    QAction *mP02 = nullptr;
    QAction *N112 = nullptr;
    QAction *N212 = nullptr;
    QAction *Periode1 = nullptr;
    QAction *mPodacha = nullptr;
    QAction *mSmena = nullptr;
    QAction *Reset1 = nullptr;
    QAction *mTime1 = nullptr;
    QAction *ControlWindow = nullptr;
    QAction *imeout11 = nullptr;
    QAction *imeout21 = nullptr;
    QAction *mStatStart = nullptr;
    QAction *mRunStart = nullptr;
    QAction *mStartAll = nullptr;
    QActionGroup *RunLabelModes = nullptr;
    QAction *Clear1 = nullptr;
    QAction *Zeileloschen1 = nullptr;
    QAction *Openfile1 = nullptr;
    QAction *Saveasdefault1 = nullptr;
    // The controller's clock and countdown timers.
    QTimer *const Timer;
    QTimer *const TimerOut;

    // ---- the live score feed (TFormCtrlFeed) ----
    // F4: switches the feed on and off; while it runs the caption shows the overlay's address.
    void mFeedClick();
    QAction *mFeed = nullptr;
    FeedHub *feedHub() const { return m_feedHub; }
    FeedServer *feedServer() const { return m_feedServer; }
    // Starts, stops or restarts the feed's server as the settings demand (it runs while the
    // feed or the remote is on, on every interface while the LAN option or the remote is on),
    // and hands it the remote's state.
    void applyNetworkSettings();

    // ---- the phone/tablet remote (TFormCtrlRemote) ----
    // Shift+F4: the pairing window, with the paired devices and a new device's QR code.
    void mPairClick();
    QAction *mPair = nullptr;
    TFormPair *pairWindow() const { return m_pairWindow; }
    // A new device with its own key ("bedienung" or "anzeige"), and the key, shown in the
    // pairing window until it closes; a device taken off the list loses its connections at once.
    QByteArray pairDevice(const QString &name, const QString &role);
    void removeDevice(const QByteArray &keyHash);
    // The caption's part for the remote: who is connected ("Fernbedienung: Anschreibetisch,
    // Bank Gast").
    QString remoteCaption() const;

    // The set history or the set or match ball over the board's "SPIELSTAND", when chosen
    // (`Settings.RulesBoard`); again after that option changes.
    void showRulesOnBoard(const MatchSnapshot &snapshot);
    // The toss before the deciding set, as the bar offers it: who serves and the keys to choose.
    static QString tossText(const MatchSnapshot &snapshot);

signals:
    // The operator confirmed "Game Over?": the application ends.
    void closeAccepted();
    // The console's settings went to the store (at the end, after the running-text lines).
    void consoleSettingsWritten();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction, one part of the window each.
    void createColumns();
    void createTeamColumn(int side);
    void createScoreArea();
    void createRunningTextBar();
    void createBottomPanel();
    void createMenus();
    // Binds the console's own commands' calls and its designed items to the table.
    void bindCommands();
    void createTimers();
    void connectElements();
    void createMedia();
    void attachMediaBoard();
    void loadBackground();
    void applyOuterBounds();
    void frameMayHaveChanged();
    // The work of the two checkable commands once their check mark is set.
    void applyClockOption(bool checked);
    void bringWindowToFront(bool console);
    void onFocusWindowChanged(QWindow *window);

    void createRulesBar();
    MatchReport::Extras reportExtras() const;
    void reportFailed(const QString &error);
    void showRules(const MatchSnapshot &snapshot);
    void journalFailed(const QString &message);
    QTimer *m_noticeTimer = nullptr;
    void saveSettings();
    // Writing the settings when they change; see settingsMayHaveChanged().
    void watchSettingsChanges();
    QList<std::pair<QString, QVariant>> settingsAsStored() const;
    void rememberStoredSettings();
    void storeChangedSettings();
    void settingsSaveFailed(const QString &error, bool atEnd);
    // Tells once that the settings file was read only in part, and where it is kept.
    void sayIfSettingsWereReadInPart();
    void createFeed();
    void attachFeedBoard();
    void showFeedStatus();
    // Hands the remote's setting to the server when it changed since the last time.
    void handRemoteToServer();
    std::optional<bool> m_remoteHanded;
    FeedHub *m_feedHub = nullptr;
    FeedServer *m_feedServer = nullptr;
    QString m_captionWithoutFeed;
    bool m_feedLan = false;   // the running server listens on every interface
    QString m_feedProblem;    // why the server could not start, else empty
    void createRemote();
    void showPairWindow();
    // The devices as stored go to the server; the first time after an earlier version's key
    // became a device, the settings are written so that the key leaves the file.
    void handDevicesToServer();
    QPointer<TFormPair> m_pairWindow;
    // The device just paired and its key: shown until the pairing window closes, kept nowhere.
    QString m_newDevice;
    QByteArray m_newDeviceKey;
    bool m_adoptedKeyStored = false;
    // A key made at the start is written although the settings remembered as stored have it.
    bool m_storeEvenUnchanged = false;

    Services m_services;
    TickerController *m_ticker = nullptr;
    MediaController *m_media = nullptr;
    CommandKeys *m_commandKeys = nullptr;
    QPointer<TFormTablo> FormTablo;
    QPointer<TFormInfo> FormInfo;
    QPointer<TCfgDialog> CfgDialog;
    QString m_settingsKey;
    QString m_helpFile;
    QString m_textDialogFolder;
    QRect m_outerBounds = kDesignBounds;
    // The bounds as stored, before placing; wider than an int where they add up.
    qint64 m_storedBounds[4] = {kDesignBounds.x(), kDesignBounds.y(), kDesignBounds.width(), kDesignBounds.height()};
    QPointer<QWindow> m_lastFocusWindow;
    bool m_destroyed = false;
    bool m_settingsFailureShown = false;
    bool m_endSettingsFailureShown = false;
    bool m_settingsStorePending = false;
    QList<std::pair<QString, QVariant>> m_storedSettings; // as last handed to the store
    QString m_settingsGap; // the missing value that ended a block of a file read in part
    bool m_runningTextSaveDone = false;
    bool m_runningTextSaved = false;
    bool m_journalFailureShown = false;
    // What the console shows of the match, to change the names only with it.
    MatchSnapshot m_shown;
    QSize m_appliedFrame{0, 0};
    bool m_applyingFrame = false;
};
