// The console's hidden main menu "Control" and "RunLabel" and the list's pop-up menu: the
// commands exist as actions with their names, captions and Tags, so that every handler sees
// its sender, and carry the keys that run them whichever of the two windows is active.
#include "app/TFormCtrl.h"

#include "app/TSpinButton.h"
#include "app/TitlePanel.h"
#include "controls/TLabel3D.h"
#include "match/Commands.h"
#include "toolkit/CommandKeys.h"
#include "toolkit/OvalButton.h"
#include "toolkit/TImage.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace {

QAction *command(QMenu *menu, const char *name, const QString &caption, QVariant tag = QVariant(),
                 const QKeySequence &key = QKeySequence())
{
    auto *a = new QAction(caption, menu);
    a->setObjectName(QLatin1String(name));
    if (tag.isValid())
        a->setData(tag);
    a->setShortcut(key);
    menu->addAction(a);
    return a;
}

QKeySequence keypad(Qt::Key key) { return QKeySequence(QKeyCombination(Qt::KeypadModifier, key)); }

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
    Help1 = command(Control1, "Help1", QStringLiteral("Help"), {}, Qt::Key_F1);
    CFG1 = command(Control1, "CFG1", QStringLiteral("CFG"), {}, Qt::Key_F2);
    Info1 = command(Control1, "Info1", QStringLiteral("Info"), {}, Qt::Key_F3);
    mP1 = command(Control1, "mP1", QStringLiteral("P1"), 1, Qt::Key_F11);
    mP2 = command(Control1, "mP2", QStringLiteral("P2"), 2, Qt::Key_F12);
    Pause1 = command(Control1, "Pause1", QStringLiteral("Auszeit"), {}, Qt::Key_F5);
    N111 = command(Control1, "N111", QStringLiteral("1. +1"), 1, Qt::Key_1);
    mP01 = command(Control1, "mP01", QStringLiteral("1. +1"), 1);
    N211 = command(Control1, "N211", QStringLiteral("2. +1"), 3, Qt::Key_2);
    mP02 = command(Control1, "mP02", QStringLiteral("2. +1"), 3);
    N112 = command(Control1, "N112", QStringLiteral("1. -1"), 2, Qt::CTRL | Qt::Key_1);
    N212 = command(Control1, "N212", QStringLiteral("2. -1"), 4, Qt::CTRL | Qt::Key_2);
    Periode1 = command(Control1, "Periode1", QStringLiteral("Periode"), {}, Qt::Key_F6);
    mPodacha = command(Control1, "mPodacha", QStringLiteral("Podacha"));
    mSmena = command(Control1, "mSmena", QStringLiteral("Smena"));
    Reset1 = command(Control1, "Reset1", QStringLiteral("Reset"), {}, Qt::Key_F8);
    mTime1 = command(Control1, "mTime1", QStringLiteral("Time"), {}, Qt::Key_F7);
    mTime1->setCheckable(true);
    mTime1->setChecked(true);
    ControlWindow = command(Control1, "ControlWindow", QStringLiteral("Window"), {}, Qt::CTRL | Qt::Key_W);
    ControlWindow->setCheckable(true);
    ControlWindow->setChecked(true);
    imeout11 = command(Control1, "imeout11", QStringLiteral("Timeout 1"), 1, Qt::ALT | Qt::Key_1);
    imeout21 = command(Control1, "imeout21", QStringLiteral("Timeout 2"), 2, Qt::ALT | Qt::Key_2);
    // Whether a held key repeats a command comes with the command table (bindCommands).

    RunLabel1 = MainMenu1->addMenu(QStringLiteral("RunLabel"));
    RunLabel1->setObjectName(QStringLiteral("RunLabel1"));
    RunLabel1->menuAction()->setVisible(false);
    mStatStart = command(RunLabel1, "mStatStart", QStringLiteral("Static 1"), -2, Qt::Key_F9);
    mRunStart = command(RunLabel1, "mRunStart", QStringLiteral("Start 1"), 0, Qt::Key_F10);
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
    Zeileloschen1 = command(PopupMenu1, "Zeileloschen1", QStringLiteral("Zeile loschen"), {}, Qt::CTRL | Qt::Key_Delete);
    Openfile1 = command(PopupMenu1, "Openfile1", QStringLiteral("Open file..."), {}, Qt::CTRL | Qt::Key_O);
    Saveasdefault1 = command(PopupMenu1, "Saveasdefault1", QStringLiteral("Save as default"));
    connect(ListStr, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(ListStr->viewport()->mapToGlobal(pos)); });
}

void TFormCtrl::installShortcuts()
{
    mP01->setShortcut(keypad(Qt::Key_1));
    mP02->setShortcut(keypad(Qt::Key_2));
    mPodacha->setShortcut(keypad(Qt::Key_Asterisk));
    mSmena->setShortcut(keypad(Qt::Key_Slash));

    // The hidden menus' keys act whichever window of the program is active (Qt keeps them
    // from acting while a modal dialog is open). A hidden menu's actions count only when a
    // visible widget carries them, so the console itself carries them too.
    const QList<QAction *> commands = Control1->actions() + RunLabel1->actions();
    for (QAction *a : commands)
        a->setShortcutContext(Qt::ApplicationShortcut);
    addActions(commands);
    // The list's pop-up items act on their keys only while the list has the focus.
    for (QAction *a : PopupMenu1->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
    ListStr->addActions(PopupMenu1->actions());

    if (!m_commandKeys) {
        bindCommands();
        m_commandKeys = new CommandKeys(this);
        // A focused text field keeps the keys of the commands the table marks: the digits that
        // add a point type, and the undo keys edit its text.
        QList<QAction *> fieldKeys;
        QList<QAction *> otherKeys;
        for (QAction *a : commands + QList<QAction *>{mUndo, mRedo, mRulesConfirm, mRulesDismiss}) {
            const Commands::Spec *spec = Commands::findByItem(a->objectName());
            (spec && spec->textFieldsKeepKeys ? fieldKeys : otherKeys).append(a);
        }
        m_commandKeys->addActions(fieldKeys, true);
        m_commandKeys->addActions(otherKeys);
        qApp->installEventFilter(m_commandKeys);
    }
}

void TFormCtrl::setPointKeysEnabled(bool enabled)
{
    N111->setShortcut(enabled ? QKeySequence(Qt::Key_1) : QKeySequence());
    N211->setShortcut(enabled ? QKeySequence(Qt::Key_2) : QKeySequence());
    mP01->setShortcut(enabled ? keypad(Qt::Key_1) : QKeySequence());
    mP02->setShortcut(enabled ? keypad(Qt::Key_2) : QKeySequence());
}

void TFormCtrl::connectElements()
{
    // The match commands' items run their command through the command table (bindCommands).
    connect(Help1, &QAction::triggered, this, &TFormCtrl::Help1Click);
    connect(CFG1, &QAction::triggered, this, &TFormCtrl::CFG1Click);
    connect(Info1, &QAction::triggered, this, &TFormCtrl::Info1Click);
    // The two checkable commands: the action has already inverted its check mark when the
    // handler's work runs.
    connect(mTime1, &QAction::triggered, this, [this](bool checked) { applyClockOption(checked); });
    connect(ControlWindow, &QAction::triggered, this, [this](bool checked) { bringWindowToFront(checked); });

    // Buttons and clickable figures run the very same operations.
    connect(bHelp, &QToolButton::clicked, this, &TFormCtrl::Help1Click);
    connect(bCFG, &QToolButton::clicked, this, &TFormCtrl::CFG1Click);
    connect(LbSpeedButton1, &QToolButton::clicked, this, &TFormCtrl::CFG1Click);
    using Commands::Side;
    const auto runs = [this](const QString &id, Commands::Args args = {}) {
        return [this, id, args] { runCommand(id, args); };
    };
    connect(bReset, &OvalButton::clicked, this, runs(QStringLiteral("reset")));
    connect(LabelC1, &TLabel3D::clicked, this, [this] { LabelCClick(LabelC1); });
    connect(LabelC2, &TLabel3D::clicked, this, [this] { LabelCClick(LabelC2); });
    connect(Schet1, &TSpinButton::upClick, this, &TFormCtrl::Schet1UpClick);
    connect(Schet1, &TSpinButton::downClick, this, &TFormCtrl::Schet1DownClick);
    connect(Schet2, &TSpinButton::upClick, this, &TFormCtrl::Schet2UpClick);
    connect(Schet2, &TSpinButton::downClick, this, &TFormCtrl::Schet2DownClick);
    connect(Label3Dp1, &TLabel3D::clicked, this, &TFormCtrl::Label3Dp1Click);
    connect(Label3Dp2, &TLabel3D::clicked, this, &TFormCtrl::Label3Dp2Click);
    connect(OvalButton1, &OvalButton::clicked, this, runs(QStringLiteral("timeout"), {Side::Left, 0}));
    connect(OvalButton2, &OvalButton::clicked, this, runs(QStringLiteral("timeout"), {Side::Right, 0}));
    connect(LabelTaym, &OvalButton::clicked, this, runs(QStringLiteral("set")));
    connect(bSound, &QPushButton::clicked, this, runs(QStringLiteral("sound")));
    connect(bSmena, &QPushButton::clicked, this, runs(QStringLiteral("side")));
    connect(Time1, &QCheckBox::toggled, this, &TFormCtrl::Time1Click);
    connect(PanelTitle, &TitlePanel::clicked, this, &TFormCtrl::PanelTitleClick);
    eTitle->installEventFilter(this);
    ImageSW->installEventFilter(this);
}
