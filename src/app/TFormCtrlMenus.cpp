// The console's hidden main menu "Control" and "RunLabel" and the list's pop-up menu, built
// from the command table: the commands exist as actions with their names, captions and Tags,
// so that every handler sees its sender, and carry the keys that run them whichever of the
// two windows is active.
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

QKeySequence keyOf(const QString &portable)
{
    return QKeySequence::fromString(portable, QKeySequence::PortableText);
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
    RunLabel1 = MainMenu1->addMenu(QStringLiteral("RunLabel"));
    RunLabel1->setObjectName(QStringLiteral("RunLabel1"));
    RunLabel1->menuAction()->setVisible(false);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    // Every designed item comes from the command table: its name, caption, Tag, keys, whether
    // a held key repeats and whether it carries a check mark.
    QHash<QString, QAction *> items;
    for (const Commands::Spec &spec : Commands::table()) {
        for (const Commands::Key &k : spec.keys) {
            if (k.item.isEmpty())
                continue;
            QAction *a = items.value(k.item);
            if (!a) {
                QMenu *menu = k.menu == Commands::Menu::Control ? Control1
                    : k.menu == Commands::Menu::RunLabel        ? RunLabel1
                    : k.menu == Commands::Menu::Popup           ? PopupMenu1
                                                                : nullptr;
                a = new QAction(k.text, menu ? static_cast<QObject *>(menu) : this);
                a->setObjectName(k.item);
                if (k.tag)
                    a->setData(*k.tag);
                a->setCheckable(spec.checkable);
                a->setAutoRepeat(spec.repeats);
                if (menu)
                    menu->addAction(a);
                else
                    addAction(a);
                items.insert(k.item, a);
            }
            if (!k.key.isEmpty())
                a->setShortcuts(a->shortcuts() << keyOf(k.key));
        }
    }
    const auto item = [&items](const char *name) {
        QAction *a = items.value(QLatin1String(name));
        Q_ASSERT(a);
        return a;
    };
    Help1 = item("Help1");
    CFG1 = item("CFG1");
    Info1 = item("Info1");
    mP1 = item("mP1");
    mP2 = item("mP2");
    Pause1 = item("Pause1");
    N111 = item("N111");
    mP01 = item("mP01");
    N211 = item("N211");
    mP02 = item("mP02");
    N112 = item("N112");
    N212 = item("N212");
    Periode1 = item("Periode1");
    mPodacha = item("mPodacha");
    mSmena = item("mSmena");
    Reset1 = item("Reset1");
    mTime1 = item("mTime1");
    mTime1->setChecked(true);
    ControlWindow = item("ControlWindow");
    ControlWindow->setChecked(true);
    imeout11 = item("imeout11");
    imeout21 = item("imeout21");
    mReport = item("mReport");
    mFeed = item("mFeed");
    mPair = item("mPair");
    mStatStart = item("mStatStart");
    mRunStart = item("mRunStart");
    mStartAll = item("mStartAll");
    Clear1 = item("Clear1");
    Zeileloschen1 = item("Zeileloschen1");
    Openfile1 = item("Openfile1");
    Saveasdefault1 = item("Saveasdefault1");
    mUndo = item("mUndo");
    mRedo = item("mRedo");
    mRulesConfirm = item("mRulesConfirm");
    mRulesDismiss = item("mRulesDismiss");

    RunLabelModes = new QActionGroup(this);
    RunLabelModes->setObjectName(QStringLiteral("RunLabelModes"));
    RunLabelModes->setExclusive(true);
    for (QAction *a : {mStatStart, mRunStart, mStartAll}) {
        a->setCheckable(true);
        RunLabelModes->addAction(a);
    }
    // The console's own items act from either window; the rules' keys only while a proposal shows.
    for (QAction *a : {mUndo, mRedo, mRulesConfirm, mRulesDismiss})
        a->setShortcutContext(Qt::ApplicationShortcut);
    mRulesConfirm->setEnabled(false);
    mRulesDismiss->setEnabled(false);
    connect(ListStr, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(ListStr->viewport()->mapToGlobal(pos)); });
}

void TFormCtrl::installShortcuts()
{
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
    // The keys as the table gives them, or none while the line editor types digits.
    for (QAction *a : {N111, N211, mP01, mP02}) {
        QList<QKeySequence> keys;
        if (enabled) {
            for (const Commands::Key &k : Commands::findByItem(a->objectName())->keys) {
                if (k.item == a->objectName() && !k.key.isEmpty())
                    keys.append(keyOf(k.key));
            }
        }
        a->setShortcuts(keys);
    }
}

void TFormCtrl::connectElements()
{
    // The menu items run their command through the command table (bindCommands).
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
