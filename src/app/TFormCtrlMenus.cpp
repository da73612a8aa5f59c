// The console's hidden main menu "Control" and "RunLabel" and the list's pop-up menu: the
// commands exist as actions with their names, captions and Tags, so that every handler sees
// its sender. Keys are given to them elsewhere (installShortcuts and the key routing).
#include "app/TFormCtrl.h"

#include "app/TSpinButton.h"
#include "app/TitlePanel.h"
#include "controls/TLabel3D.h"
#include "toolkit/OvalButton.h"
#include "toolkit/TImage.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace {

QAction *command(QMenu *menu, const char *name, const QString &caption, QVariant tag = QVariant())
{
    auto *a = new QAction(caption, menu);
    a->setObjectName(QLatin1String(name));
    if (tag.isValid())
        a->setData(tag);
    menu->addAction(a);
    return a;
}

} // namespace

int TFormCtrl::tagOf(const QObject *sender)
{
    if (!sender)
        return 0;
    if (const auto *action = qobject_cast<const QAction *>(sender))
        return action->data().toInt();
    return sender->property("Tag").toInt();
}

void TFormCtrl::createMenus()
{
    // The menu bar is never shown: its items exist only to carry the commands and their keys.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    MainMenu1->hide();

    Control1 = MainMenu1->addMenu(QStringLiteral("Control"));
    Control1->setObjectName(QStringLiteral("Control1"));
    Control1->menuAction()->setVisible(false);
    Help1 = command(Control1, "Help1", QStringLiteral("Help"));
    CFG1 = command(Control1, "CFG1", QStringLiteral("CFG"));
    Info1 = command(Control1, "Info1", QStringLiteral("Info"));
    mP1 = command(Control1, "mP1", QStringLiteral("P1"), 1);
    mP2 = command(Control1, "mP2", QStringLiteral("P2"), 2);
    Pause1 = command(Control1, "Pause1", QStringLiteral("Auszeit"));
    N111 = command(Control1, "N111", QStringLiteral("1. +1"), 1);
    mP01 = command(Control1, "mP01", QStringLiteral("1. +1"), 1);
    N211 = command(Control1, "N211", QStringLiteral("2. +1"), 3);
    mP02 = command(Control1, "mP02", QStringLiteral("2. +1"), 3);
    N112 = command(Control1, "N112", QStringLiteral("1. -1"), 2);
    N212 = command(Control1, "N212", QStringLiteral("2. -1"), 4);
    Periode1 = command(Control1, "Periode1", QStringLiteral("Periode"));
    mPodacha = command(Control1, "mPodacha", QStringLiteral("Podacha"));
    mSmena = command(Control1, "mSmena", QStringLiteral("Smena"));
    Reset1 = command(Control1, "Reset1", QStringLiteral("Reset"));
    mTime1 = command(Control1, "mTime1", QStringLiteral("Time"));
    mTime1->setCheckable(true);
    mTime1->setChecked(true);
    ControlWindow = command(Control1, "ControlWindow", QStringLiteral("Window"));
    ControlWindow->setCheckable(true);
    ControlWindow->setChecked(true);
    imeout11 = command(Control1, "imeout11", QStringLiteral("Timeout 1"), 1);
    imeout21 = command(Control1, "imeout21", QStringLiteral("Timeout 2"), 2);

    RunLabel1 = MainMenu1->addMenu(QStringLiteral("RunLabel"));
    RunLabel1->setObjectName(QStringLiteral("RunLabel1"));
    RunLabel1->menuAction()->setVisible(false);
    mStatStart = command(RunLabel1, "mStatStart", QStringLiteral("Static 1"), -2);
    mRunStart = command(RunLabel1, "mRunStart", QStringLiteral("Start 1"), 0);
    mStartAll = command(RunLabel1, "mStartAll", QStringLiteral("Start All"), -1);
    RunLabelModes = new QActionGroup(this);
    RunLabelModes->setObjectName(QStringLiteral("RunLabelModes"));
    RunLabelModes->setExclusive(true);
    for (QAction *a : {mStatStart, mRunStart, mStartAll}) {
        a->setCheckable(true);
        RunLabelModes->addAction(a);
    }
    Clear1 = command(RunLabel1, "Clear1", QStringLiteral("Stop"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The design spells it without the umlaut; start-up gives it its real caption.
    Zeileloschen1 = command(PopupMenu1, "Zeileloschen1", QStringLiteral("Zeile loschen"));
    Openfile1 = command(PopupMenu1, "Openfile1", QStringLiteral("Open file..."));
    Saveasdefault1 = command(PopupMenu1, "Saveasdefault1", QStringLiteral("Save as default"));
    connect(ListStr, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(ListStr->viewport()->mapToGlobal(pos)); });
}

void TFormCtrl::installShortcuts()
{
    // Keys come with the key-routing work: keypad 1 on mP01, keypad 2 on mP02, keypad * on
    // mPodacha and keypad / on mSmena, next to the designed keys of the other commands.
}

void TFormCtrl::connectElements()
{
    const auto sends = [this](QAction *a, void (TFormCtrl::*handler)(QObject *)) {
        connect(a, &QAction::triggered, this, [this, a, handler] { (this->*handler)(a); });
    };
    connect(Help1, &QAction::triggered, this, &TFormCtrl::Help1Click);
    connect(CFG1, &QAction::triggered, this, &TFormCtrl::CFG1Click);
    connect(Info1, &QAction::triggered, this, &TFormCtrl::Info1Click);
    sends(mP1, &TFormCtrl::PClick);
    sends(mP2, &TFormCtrl::PClick);
    connect(Pause1, &QAction::triggered, this, &TFormCtrl::bSoundClick);
    for (QAction *a : {N111, mP01, N211, mP02, N112, N212})
        sends(a, &TFormCtrl::SchetDownClick);
    connect(Periode1, &QAction::triggered, this, &TFormCtrl::Periode1Click);
    connect(mPodacha, &QAction::triggered, this, &TFormCtrl::mPodachaClick);
    connect(mSmena, &QAction::triggered, this, &TFormCtrl::bSmenaClick);
    connect(Reset1, &QAction::triggered, this, &TFormCtrl::Reset1Click);
    sends(imeout11, &TFormCtrl::OvalButtonClick);
    sends(imeout21, &TFormCtrl::OvalButtonClick);
    // The two checkable commands: the action has already inverted its check mark when the
    // handler's work runs.
    connect(mTime1, &QAction::triggered, this, [this](bool checked) { applyClockOption(checked); });
    connect(ControlWindow, &QAction::triggered, this, [this](bool checked) { bringWindowToFront(checked); });

    // Buttons and clickable figures run the very same operations.
    connect(bHelp, &QToolButton::clicked, this, &TFormCtrl::Help1Click);
    connect(bCFG, &QToolButton::clicked, this, &TFormCtrl::CFG1Click);
    connect(LbSpeedButton1, &QToolButton::clicked, this, &TFormCtrl::CFG1Click);
    connect(bReset, &OvalButton::clicked, this, &TFormCtrl::Reset1Click);
    connect(LabelC1, &TLabel3D::clicked, this, [this] { LabelCClick(LabelC1); });
    connect(LabelC2, &TLabel3D::clicked, this, [this] { LabelCClick(LabelC2); });
    connect(Schet1, &TSpinButton::upClick, this, &TFormCtrl::Schet1UpClick);
    connect(Schet1, &TSpinButton::downClick, this, &TFormCtrl::Schet1DownClick);
    connect(Schet2, &TSpinButton::upClick, this, &TFormCtrl::Schet2UpClick);
    connect(Schet2, &TSpinButton::downClick, this, &TFormCtrl::Schet2DownClick);
    connect(Label3Dp1, &TLabel3D::clicked, this, &TFormCtrl::Label3Dp1Click);
    connect(Label3Dp2, &TLabel3D::clicked, this, &TFormCtrl::Label3Dp2Click);
    connect(OvalButton1, &OvalButton::clicked, this, [this] { OvalButtonClick(OvalButton1); });
    connect(OvalButton2, &OvalButton::clicked, this, [this] { OvalButtonClick(OvalButton2); });
    connect(LabelTaym, &OvalButton::clicked, this, &TFormCtrl::LabelTaymClick);
    connect(bSound, &QPushButton::clicked, this, &TFormCtrl::bSoundClick);
    connect(bSmena, &QPushButton::clicked, this, &TFormCtrl::bSmenaClick);
    connect(Time1, &QCheckBox::toggled, this, &TFormCtrl::Time1Click);
    connect(PanelTitle, &TitlePanel::clicked, this, &TFormCtrl::PanelTitleClick);
    eTitle->installEventFilter(this);
    ImageSW->installEventFilter(this);
}
