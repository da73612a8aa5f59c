// The operator's keys as a person presses them: through the window system into whichever of
// the two windows is active, with the focus where the operator left it.
#include "app/BranteloApplication.h"
#include "app/TFormCtrl.h"
#include "app/TitlePanel.h"
#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "dialogs/HelpCommand.h"
#include "dialogs/TFormInfo.h"
#include "display/TFormTablo.h"
#include "match/Commands.h"
#include "match/MatchRules.h"
#include "match/MatchSession.h"
#include "support/FakeServices.h"
#include "toolkit/CommandKeys.h"
#include "toolkit/OvalButton.h"
#include "toolkit/TShape.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMap>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <memory>

using State = QMap<QString, QString>;

namespace {

// Expected changes in the form changesSince() gives them.
QString changes(QStringList list)
{
    // The result has to come in the order changesSince() takes from its map. Sorting whole
    // "name=value" strings gives that order because "=" sorts before letters: "Label5=2" stays
    // ahead of "Label5L=4", as "Label5" comes before "Label5L". A new state name made of an
    // existing name plus a digit would break this, since digits sort before "=".
    list.sort();
    return list.join(QStringLiteral("; "));
}

// The whole program on the fakes, started as main() starts it, the console shown, and a match
// under way: set 1 won by the left team, 3 : 2 in the second set.
struct Program
{
    // The fakes are filled first, because the application is built from them and reads its files
    // from the start folder. The match is then played through the console's own actions, so these
    // commands are part of the undo history: one Ctrl+Z in a test takes back the last point of the
    // right team, 2 to 1.
    explicit Program(bool withHelpFile = false)
    {
        t.monitors.screens = {QRect(0, 0, 1024, 768)};
        // Two lines, and tests count on both: F9 is expected to show the first one, and the list
        // tests start from a count of 2 and look for the second line after a deletion.
        writeFile(t.startDir + QStringLiteral("/Werbung.txt"), "Hallo Halle\nZweite Zeile\n");
        if (withHelpFile)
            writeFile(t.paths.helpFile(), "help");
        app = std::make_unique<BranteloApplication>(t.services());
        app->start();
        c().show();
        c().mP1->trigger();
        for (QAction *point : {c().N111, c().N111, c().N111, c().N211, c().N211})
            point->trigger();
        // Sounds made while the match was being set up are dropped, so that the "sounds" entry
        // holds what the tested key caused and F5 can be expected as exactly "Auszeit.wav".
        t.sound.played.clear();
    }

    // QVERIFY returns from the function it stands in, so a file that cannot be opened marks the
    // running test as failed and leaves this helper, while the constructor that called it carries
    // on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TFormCtrl &c() const { return *app->console(); }
    TFormTablo &b() const { return *app->scoreboard(); }
    // Names as the data tables write them. "scoreboard" is the one that is recognised; any other
    // text, "console" included, gives the console.
    QWidget *window(const QString &name) const
    {
        return name == QLatin1String("scoreboard") ? static_cast<QWidget *>(&b()) : &c();
    }

    // Activation is granted by the window system some time after it is asked for. Without the wait
    // a key pressed next would still go to the window active before, because press() asks for the
    // focus window at that moment. False means that the window did not become active in time, so
    // callers check the result.
    static bool activate(QWidget *w)
    {
        w->raise();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }

    // A key as the window system delivers it to the active window: shortcuts first, then the
    // focused element.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QGuiApplication::focusWindow(), key, modifiers);
    }

    // A key press that the shortcut lookup did not match: the program's key filter sees it
    // first, then the element.
    void deliverMissedKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers) const
    {
        // The filter is called directly rather than through the application, which would look up
        // shortcuts again. The text of the press is made from the key code itself, which works for
        // printable keys such as "*" but not for function keys.
        QObject *filter = c().findChild<CommandKeys *>();
        QVERIFY(filter && target);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(QChar(key)));
        // A true result from the filter means that the key is used up and the element must not see
        // it. The cast to QObject is needed because event() is protected in QWidget; the call is
        // virtual and still reaches the element's own handler.
        if (!filter->eventFilter(target, &press))
            static_cast<QObject *>(target)->event(&press);
    }

    // Everything a key could change that the operator sees, on both windows and at the seams.
    State state() const
    {
        // The lamps have no on/off property to ask, so the brush colour decides: clLime counts as
        // on and any other colour as off. disagreement() reads them the same way.
        const auto lamp = [](const TShape *s) { return s->brushColor() == clLime ? "on" : "off"; };
        const auto onOff = [](bool b) { return QString::fromLatin1(b ? "on" : "off"); };
        const TShape *marker = b().Shape;
        const TLabel3D *setNumber = b().Label5;
        const TRunLabel *run = b().RunLabel;
        const QWidget *active = QApplication::activeWindow();
        State s;
        s[QStringLiteral("Label5L")] = b().Label5L->caption();
        s[QStringLiteral("LabelC1")] = c().LabelC1->caption();
        s[QStringLiteral("Label5R")] = b().Label5R->caption();
        s[QStringLiteral("LabelC2")] = c().LabelC2->caption();
        s[QStringLiteral("LabelPart1")] = b().LabelPart1->caption();
        s[QStringLiteral("LabelPart2")] = b().LabelPart2->caption();
        s[QStringLiteral("Label3Dp1")] = c().Label3Dp1->caption();
        s[QStringLiteral("Label3Dp2")] = c().Label3Dp2->caption();
        // isHidden() asks for the label's own flag and so does not depend on whether its window is
        // on the screen, as isVisible() would. The caption is kept along with it: after a reset
        // the entry reads ": hidden", so a wrong caption is noticed even while nobody can see it.
        s[QStringLiteral("Label5")] = setNumber->caption() + (setNumber->isHidden() ? QStringLiteral(" hidden") : QString());
        s[QStringLiteral("LabelTaym")] = c().LabelTaym->caption();
        s[QStringLiteral("lamps1")] = QStringLiteral("%1 %2").arg(lamp(b().Shape1_1), lamp(b().Shape1_2));
        s[QStringLiteral("lamps2")] = QStringLiteral("%1 %2").arg(lamp(b().Shape2_1), lamp(b().Shape2_2));
        s[QStringLiteral("OvalButton1")] = c().OvalButton1->caption();
        s[QStringLiteral("OvalButton2")] = c().OvalButton2->caption();
        // The marker's side is read from where it stands, by comparing the middle of its geometry
        // with the middle of the set number. A hidden marker has no side, which is why a side
        // change without a serving team leaves this entry alone.
        s[QStringLiteral("Shape")] = marker->isHidden() ? QStringLiteral("hidden")
                                     : marker->geometry().center().x() < setNumber->geometry().center().x()
                                         ? QStringLiteral("left")
                                         : QStringLiteral("right");
        s[QStringLiteral("names")] = c().LabelNameCommands1->caption() + QStringLiteral(" - ")
                                     + c().LabelNameCommands2->caption();
        s[QStringLiteral("Label2")] = b().Label2->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown");
        // The menu item and the check box for the clock are joined in one entry, so F7 must switch
        // both: "off/off" is expected, and "off/on" would show that they have come apart.
        s[QStringLiteral("Time")] = onOff(c().mTime1->isChecked()) + QLatin1Char('/') + onOff(c().Time1->isChecked());
        s[QStringLiteral("RunLabel")] = run->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown ") + run->rText();
        s[QStringLiteral("Window")] = onOff(c().ControlWindow->isChecked());
        s[QStringLiteral("active")] = active == &c() ? QStringLiteral("console")
                                      : active == &b() ? QStringLiteral("scoreboard")
                                      : active ? active->objectName() : QStringLiteral("none");
        s[QStringLiteral("sounds")] = t.sound.played.join(QLatin1Char(','));
        s[QStringLiteral("beeps")] = QString::number(t.sound.beeps);
        // Paths differ from run to run, so they are replaced by fixed marks that the tables can
        // spell out. The list is copied first because replaceInStrings() changes the list it is
        // called on and this method is const.
        s[QStringLiteral("help")] = QStringList(t.help.openedFiles).replaceInStrings(t.paths.helpFile(), QStringLiteral("<help>")).join(QLatin1Char(','));
        // The messages show paths with the platform's separators, so the paths are converted in
        // the same way before they are searched for; otherwise they would not be found where the
        // separator is not a slash.
        s[QStringLiteral("errors")] = t.prompts.errors()
                                          .replaceInStrings(QDir::toNativeSeparators(t.paths.helpFile()), QStringLiteral("<help>"))
                                          .replaceInStrings(QDir::toNativeSeparators(installedManualFile(t.paths)), QStringLiteral("<manual>"))
                                          .join(QLatin1Char(','));
        QStringList questions;
        for (const FakePrompts::Question &q : t.prompts.questions)
            questions << q.text;
        s[QStringLiteral("questions")] = questions.join(QLatin1Char(','));
        s[QStringLiteral("fileRequests")] = QString::number(t.prompts.fileRequests.size());
        s[QStringLiteral("modal")] = modalSeen;
        s[QStringLiteral("rules")] = c().LabelRules->isVisible() ? c().LabelRules->text() : QStringLiteral("hidden");
        // How many report files: their names carry the minute the match began.
        s[QStringLiteral("reports")] =
            QString::number(QDir(t.startDir + QStringLiteral("/Berichte")).entryList(QDir::Files).size());
        return s;
    }

    // "name=value" for every entry that differs from `before`, in name order, one string so
    // that a failure shows all of them.
    QString changesSince(const State &before) const
    {
        // Going through the new state is enough, because state() fills in the same names on each
        // call. An entry added to state() is compared in all tests that use this method, so their
        // expected lists may need it too.
        const State now = state();
        QStringList changes;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (before.value(it.key()) != it.value())
                changes << it.key() + QLatin1Char('=') + it.value();
        }
        return changes.join(QStringLiteral("; "));
    }

    // While armed, a modal dialog that opens is noted (its name, and whether it is centred
    // over the console), `whileOpen` runs in it, and it is closed.
    // The window manager gives the keyboard back to the window that had it before.
    void closeModalDialogs(std::function<void()> whileOpen = {})
    {
        // Arm this before the key that opens the dialog, and once per Program, since each call
        // makes another connection. A test that opens no dialog may arm it as well: the timer then
        // keeps looking and finds nothing.
        m_whileOpen = std::move(whileOpen);
        m_activeBefore = QApplication::activeWindow();
        m_closer.setInterval(0);
        // With an interval of 0 the timer fires on each turn of the event loop, including a loop
        // that a dialog runs itself while the key press that opened it has not returned yet. That
        // is how the dialog can be reached and closed from outside.
        QObject::connect(&m_closer, &QTimer::timeout, &m_closer, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before anything else, because the steps below process events themselves, and
            // a further tick would then enter this function again for the same dialog.
            m_closer.stop();
            const QPoint offset = dialog->frameGeometry().center() - c().frameGeometry().center();
            // Centres are whole pixels, so halving odd sizes can move them slightly. The
            // horizontal and vertical distances are added: 1 and 1 make 2 and still count as
            // centred, 2 and 1 make 3 and are "elsewhere". The name is set before whileOpen runs,
            // so a state taken in there already contains it.
            modalSeen = dialog->objectName()
                        + (offset.manhattanLength() <= 2 ? QStringLiteral(" centred") : QStringLiteral(" elsewhere"));
            if (m_whileOpen) {
                // A visible dialog need not have the keyboard yet. Keys sent from whileOpen should
                // meet the dialog as the operator would, so its activation is awaited first.
                QTRY_VERIFY(QApplication::activeWindow() == dialog);
                m_whileOpen();
            }
            // The dialog is rejected, so nothing in it is accepted. The earlier window is then
            // activated by hand in place of a window manager; the guarded pointer is null if that
            // window has been destroyed in the meantime.
            dialog->reject();
            if (m_activeBefore)
                m_activeBefore->activateWindow();
        });
        m_closer.start();
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // timer goes before the application, so it cannot fire into windows that are gone, and the
    // application goes before the fakes it was built on.
    TestServices t;
    std::unique_ptr<BranteloApplication> app;
    QString modalSeen;
    QTimer m_closer;
    std::function<void()> m_whileOpen;
    QPointer<QWidget> m_activeBefore;
};

// Where the two windows and the match disagree, empty when they all show the same match.
QString disagreement(TFormCtrl &c, TFormTablo &b)
{
    // same() wants a value from the console, one from the scoreboard and one from the match. Where
    // one window does not show a thing, its place is filled with the value from the other window
    // or from the match, so that the comparison that remains is the real one.
    const MatchSnapshot &s = c.Session->snapshot();
    const MatchState &m = s.state;
    QStringList wrong;
    const auto same = [&wrong](const char *what, const QString &console, const QString &board, const QString &match) {
        if (console != match || board != match)
            wrong << QStringLiteral("%1: console %2, scoreboard %3, match %4").arg(QLatin1String(what), console, board, match);
    };
    const auto lamps = [](const TShape *first, const TShape *second) {
        // Two booleans become two digits: with the first lamp on and the second off this gives
        // "10". expectedLamps() writes the rule's answer in the same form, so the two can be
        // compared as text.
        return QStringLiteral("%1%2").arg(first->brushColor() == clLime).arg(second->brushColor() == clLime);
    };
    const auto expectedLamps = [](int timeouts) {
        const MatchRules::Lamps l = MatchRules::timeoutLamps(timeouts);
        return QStringLiteral("%1%2").arg(l.first).arg(l.second);
    };
    same("points left", c.LabelC1->caption(), b.Label5L->caption(), QString::number(m.Score1));
    same("points right", c.LabelC2->caption(), b.Label5R->caption(), QString::number(m.Score2));
    same("sets left", c.Label3Dp1->caption(), b.LabelPart1->caption(), QString::number(m.Sets1));
    same("sets right", c.Label3Dp2->caption(), b.LabelPart2->caption(), QString::number(m.Sets2));
    same("set number", c.LabelTaym->caption(), b.Label5->caption(), MatchRules::setNumberCaption(m.SetNumber));
    // The set number may be hidden on the scoreboard, so both places take its flag. It is expected
    // to be shown until a set number has been set for the first time; from then on 0 hides it and
    // 1 or more shows it. After everything is undone it must therefore be visible again.
    same("set number shown", QString::number(!b.Label5->isHidden()), QString::number(!b.Label5->isHidden()),
         QString::number(!s.setNumberSet || m.SetNumber > 0));
    // The counts stand on the console's buttons, so the match's own number fills the scoreboard's
    // place here. What the scoreboard shows of timeouts is its lamps, which are checked next.
    same("timeouts left", c.OvalButton1->caption(), QString::number(m.Timeouts1), QString::number(m.Timeouts1));
    same("timeouts right", c.OvalButton2->caption(), QString::number(m.Timeouts2), QString::number(m.Timeouts2));
    same("lamps left", lamps(b.Shape1_1, b.Shape1_2), lamps(b.Shape1_1, b.Shape1_2), expectedLamps(m.Timeouts1));
    same("lamps right", lamps(b.Shape2_1, b.Shape2_2), lamps(b.Shape2_1, b.Shape2_2), expectedLamps(m.Timeouts2));
    // The marker's place is turned into the match's numbering for the serving side: 0 for a hidden
    // marker, 1 for left of the set number and 2 for right of it.
    const QString side = b.Shape->isHidden() ? QStringLiteral("0")
                         : b.Shape->geometry().center().x() < b.Label5->geometry().center().x() ? QStringLiteral("1")
                                                                                              : QStringLiteral("2");
    same("serve marker", side, side, QString::number(m.ServeSide));
    // The middle value is the name in the console's settings, not one read from the scoreboard, so
    // a message that says "scoreboard" for a name means the settings. A side change has to swap
    // the names there as well as in the label and in the match.
    same("left name", c.LabelNameCommands1->caption(), c.Settings.Comanda1, s.name1);
    same("right name", c.LabelNameCommands2->caption(), c.Settings.Comanda2, s.name2);
    same("clock", c.LabelTime->caption(), b.Label2->caption(), s.clockText);
    return wrong.join(QStringLiteral("; "));
}

} // namespace

// Sends keys to a complete program and compares what both windows show before and after. QtTest
// runs the private slots that take no arguments, and a slot ending in _data supplies the rows for
// the test of the same name; hold() takes arguments and so remains a helper. Tests build their own
// Program, so no match carries over from one to the next. The usual order is: activate a window,
// take a state, press, compare the changes with the expected list.
class TestKeys : public QObject
{
    Q_OBJECT
private slots:
    void eachCommandKeyFromEitherWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("helpFile");
        QTest::addColumn<QStringList>("expected");

        // Each call makes two rows, one per window, with the same expected changes: a command key
        // must not depend on which window has the keyboard. The lists name all changes, so an
        // additional effect fails a row just as a missing one does.
        const auto both = [](const char *name, Qt::Key key, Qt::KeyboardModifiers modifiers,
                             const QStringList &expected, bool helpFile = false) {
            for (const char *window : {"console", "scoreboard"}) {
                QTest::addRow("%s in the %s", name, window)
                    << QString::fromLatin1(window) << int(key) << int(modifiers) << helpFile << expected;
            }
        };
        const Qt::KeyboardModifiers none;
        const QStringList pointsCleared{"LabelC1=0", "LabelC2=0", "Label5L=0", "Label5R=0"};

        // The message names two places, the help file and the installed manual, so neither may
        // exist for this row. The next row has the help file written and expects it to be opened
        // without an error.
        both("F1 without a help file", Qt::Key_F1, none, {"errors=Die Hilfedatei wurde nicht gefunden:\n<help>\n<manual>"});
        both("F1", Qt::Key_F1, none, {"help=<help>"}, true);
        both("F2", Qt::Key_F2, none, {"modal=CfgDialog centred"});
        both("F3", Qt::Key_F3, none, {"modal=FormInfo centred"});
        both("F5", Qt::Key_F5, none, {"sounds=Auszeit.wav"});
        both("F6", Qt::Key_F6, none, {"Label5=2", "LabelTaym=2"});
        both("F7", Qt::Key_F7, none, {"Label2=hidden", "Time=off/off"});
        both("F8", Qt::Key_F8, none,
             QStringList{"Label3Dp1=0", "Label5=: hidden", "LabelPart1=0", "LabelTaym=:", "beeps=1",
                         "questions=Reset GAME?"} + pointsCleared);
        both("F9", Qt::Key_F9, none, {"RunLabel=shown Hallo Halle"});
        both("F10", Qt::Key_F10, none, {"RunLabel=shown Hallo Halle"});
        // Starting from 1 : 0 in sets and 3 : 2 in points, the left team's set count becomes 2,
        // the points of both teams return to 0 and the set number moves to 2. F12 does the same
        // for the right team, whose count goes from 0 to 1.
        both("F11", Qt::Key_F11, none,
             QStringList{"Label3Dp1=2", "LabelPart1=2", "Label5=2", "LabelTaym=2"} + pointsCleared);
        both("F12", Qt::Key_F12, none,
             QStringList{"Label3Dp2=1", "LabelPart2=1", "Label5=2", "LabelTaym=2"} + pointsCleared);
        both("1", Qt::Key_1, none, {"LabelC1=4", "Label5L=4"});
        both("keypad 1", Qt::Key_1, Qt::KeypadModifier, {"LabelC1=4", "Label5L=4"});
        both("2", Qt::Key_2, none, {"LabelC2=3", "Label5R=3"});
        both("keypad 2", Qt::Key_2, Qt::KeypadModifier, {"LabelC2=3", "Label5R=3"});
        both("Ctrl+1", Qt::Key_1, Qt::ControlModifier, {"LabelC1=2", "Label5L=2"});
        both("Ctrl+2", Qt::Key_2, Qt::ControlModifier, {"LabelC2=1", "Label5R=1"});
        // With Num Lock off as well: these two keys send the same either way.
        both("keypad *", Qt::Key_Asterisk, Qt::KeypadModifier, {"Shape=left"});
        // Names, points and sets change places together: 3 : 2 becomes 2 : 3 and 1 : 0 in sets
        // becomes 0 : 1. The serve marker is not listed, because no side is serving in the
        // starting match and so it has nowhere to move.
        both("keypad /", Qt::Key_Slash, Qt::KeypadModifier,
             {"names=GAST - HEIM", "LabelC1=2", "Label5L=2", "LabelC2=3", "Label5R=3", "LabelPart1=0",
              "LabelPart2=1", "Label3Dp1=0", "Label3Dp2=1"});
        both("Alt+1", Qt::Key_1, Qt::AltModifier, {"OvalButton1=1", "lamps1=on off"});
        both("Alt+2", Qt::Key_2, Qt::AltModifier, {"OvalButton2=1", "lamps2=on off"});
        both("Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, {"LabelC2=1", "Label5R=1"});
        // The window switch is written as two separate rows since its result depends on where it
        // starts: the keyboard goes to the other window, and the console's menu item is off after
        // leaving the console and on after returning to it.
        QTest::addRow("Ctrl+W in the console") << "console" << int(Qt::Key_W) << int(Qt::ControlModifier) << false
                                               << QStringList{"Window=off", "active=scoreboard"};
        QTest::addRow("Ctrl+W in the scoreboard") << "scoreboard" << int(Qt::Key_W) << int(Qt::ControlModifier) << false
                                                  << QStringList{"Window=on", "active=console"};
    }
    void eachCommandKeyFromEitherWindow()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, helpFile);
        QFETCH(QStringList, expected);
        Program p(helpFile);
        QVERIFY(Program::activate(p.window(window)));
        p.t.prompts.confirmAnswers = {true}; // "Reset GAME?" is answered OK
        // Taken after the activation, so that the active window counts as a change only if the key
        // moves it.
        const State before = p.state();

        p.closeModalDialogs();
        Program::press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // The comparison is repeated for a while because the keyboard comes back from a closed
        // dialog with a delay; until then the "active" entry would still differ.
        QTRY_COMPARE(p.changesSince(before), changes(expected));
        // The window that had the keyboard keeps it, except for the window switch.
        if (key != Qt::Key_W)
            QCOMPARE(QApplication::activeWindow(), p.window(window));
    }

    // Every command of the table does what its key does, run by its id; its designed items
    // carry exactly its keys and repeat as it says.
    void eachCommandRunsAsItsKey_data()
    {
        QTest::addColumn<int>("index");
        const QList<Commands::Spec> &table = Commands::table();
        for (int i = 0; i < table.size(); ++i) {
            const Commands::Spec &spec = table.at(i);
            // A command without a key (the toss's choices) runs by its id only.
            if (spec.keys.isEmpty())
                continue;
            // One id can stand in the table several times with different arguments, so side and
            // delta are part of the row name to tell the rows apart. The row carries the index,
            // and the test fetches the entry itself from the table with it.
            QTest::addRow("%s %s %d", qPrintable(spec.id), qPrintable(Commands::sideText(spec.args.side)), spec.args.delta)
                << i;
        }
    }
    void eachCommandRunsAsItsKey()
    {
        QFETCH(int, index);
        const Commands::Spec &spec = Commands::table().at(index);
        QVERIFY(!spec.caption.isEmpty());
        // Addresses are compared, so find() has to return this very entry of the table and not
        // another one that looks the same.
        QCOMPARE(Commands::find(spec.id, spec.args), &spec);
        // Only a device names the side that serves; every other command has a key or an item.
        QCOMPARE(spec.keys.isEmpty(), spec.id == QLatin1String("serve") && spec.args.side != Commands::Side::None);
        // The windows' own commands open dialogs, windows and files: their keys are checked
        // below and by the key tables above; what they do, by their windows' tests.
        static const QStringList windowsOwn{
            QStringLiteral("help"),        QStringLiteral("settings"),  QStringLiteral("info"),
            QStringLiteral("feed"),        QStringLiteral("pair"),      QStringLiteral("window"),
            QStringLiteral("line-delete"), QStringLiteral("line-open"), QStringLiteral("line-default"),
        };
        if (!spec.keys.isEmpty() && !windowsOwn.contains(spec.id)) {
            // What the command's first key (or, without a key, its item) changes...
            const auto run = [&spec](bool byKey) {
                // Both ways of running start from a fresh program, so they act on the same match
                // and their changes can be compared directly. QVERIFY cannot be used in a function
                // that returns a value, so a failed step is reported as a text in place of the
                // list of changes.
                Program p;
                if (!Program::activate(&p.c()))
                    return QStringLiteral("not active");
                // Something for the command to act on.
                if (spec.id == QLatin1String("redo"))
                    p.c().mUndo->trigger();
                else if (spec.id == QLatin1String("ticker-stop"))
                    p.c().mRunStart->trigger();
                else if (spec.id == QLatin1String("confirm") || spec.id == QLatin1String("dismiss")) {
                    // A set end to propose: the left team to 25 under the indoor rules.
                    p.c().Settings.Rules = QStringLiteral("Halle");
                    // The match starts with 3 points on the left, and 22 more make 25 : 2. The
                    // rules are chosen before the points, so that they apply when the 25th one is
                    // counted.
                    for (int i = 0; i < 22; ++i)
                        p.c().N111->trigger();
                }
                p.t.prompts.confirmAnswers = {true};
                // Taken after the preparations, so an undo, a started running text or the added
                // points do not count as the command's own changes.
                const State before = p.state();
                const Commands::Key &first = spec.keys.first();
                if (!byKey) {
                    if (!p.c().runCommand(spec.id, spec.args))
                        return QStringLiteral("not run");
                } else if (first.key.isEmpty()) {
                    p.c().findChild<QAction *>(first.item)->trigger();
                } else {
                    // The table writes keys as portable text, which reads the same in any language
                    // of the system. [0] takes the first key combination of the sequence, and key
                    // and modifiers are then pressed as a person would.
                    const QKeyCombination combination = QKeySequence::fromString(first.key, QKeySequence::PortableText)[0];
                    Program::press(combination.key(), combination.keyboardModifiers());
                }
                // Written on a worker, one file after the other (each through a temporary file):
                // wait for all four and nothing else.
                if (spec.id == QLatin1String("report"))
                    if (!QTest::qWaitFor(
                            [&p] {
                                const QStringList files =
                                    QDir(p.t.startDir + QStringLiteral("/Berichte")).entryList(QDir::Files);
                                // The PDF, the rallies' and the sets' CSV, and the JSON last.
                                return files.size() == 4
                                    && files.filter(QRegularExpression(QStringLiteral("\\.(pdf|csv|json)$"))).size() == 4;
                            },
                            5000))
                        return QStringLiteral("no report");
                return p.changesSince(before);
            };
            const QString byKey = run(true);
            // A command has to change something that state() records; otherwise comparing the two
            // ways would prove nothing. A new command whose effect is not visible there needs an
            // entry in state(), or a place in the list above if it belongs to the windows.
            QVERIFY(!byKey.isEmpty());
            // ... running it by id changes just the same.
            QCOMPARE(run(false), byKey);
        }

        Program p;
        for (const Commands::Key &k : spec.keys) {
            auto *item = p.c().findChild<QAction *>(k.item);
            QVERIFY2(item, qPrintable(k.item));
            // Exactly the table's keys of this item, each written once there.
            QStringList keys;
            // Several keys can belong to one item, for example a digit and its twin on the keypad,
            // so the table's keys are gathered per item. Equal counts together with each key being
            // found mean that the item has no shortcut beyond the table's.
            for (const Commands::Key &other : spec.keys)
                if (other.item == k.item && !other.key.isEmpty())
                    keys.append(other.key);
            QCOMPARE(item->shortcuts().size(), keys.size());
            for (const QString &key : std::as_const(keys))
                QVERIFY(item->shortcuts().contains(QKeySequence::fromString(key, QKeySequence::PortableText)));
            QCOMPARE(item->autoRepeat(), spec.repeats);
            QCOMPARE(Commands::findByItem(k.item), &spec);
            if (k.tag)
                QCOMPARE(item->data().toInt(), *k.tag);
        }
    }

    void unknownCommandChangesNothing()
    {
        Program p;
        const State before = p.state();
        // Three ways to miss the table: a known id with a delta it does not list, an id that needs
        // a side but gets none, and an id that does not exist. All must be refused and leave the
        // match as it was.
        QVERIFY(!p.c().runCommand(QStringLiteral("point"), {Commands::Side::Left, 2}));
        QVERIFY(!p.c().runCommand(QStringLiteral("timeout")));
        QVERIFY(!p.c().runCommand(QStringLiteral("nothing")));
        QCOMPARE(p.changesSince(before), QString());
        // Every match key is in the table.
        for (QAction *a : p.c().Control1->actions()) {
            // Items that have a shortcut but do not repeat while it is held are taken to be match
            // keys. Two of the windows' own items look the same by this test and are let through
            // by name, so another such item has to be added here or to the table.
            if (!a->shortcut().isEmpty() && !a->autoRepeat())
                QVERIFY2(Commands::findByItem(a->objectName()) || a == p.c().mFeed || a == p.c().mPair,
                         qPrintable(a->objectName()));
        }
    }

    void noShortcut_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const auto both = [](const char *name, Qt::Key key, Qt::KeyboardModifiers modifiers) {
            for (const char *window : {"console", "scoreboard"})
                QTest::addRow("%s in the %s", name, window) << QString::fromLatin1(window) << int(key) << int(modifiers);
        };
        both("Shift+1", Qt::Key_1, Qt::ShiftModifier);
        // Layouts differ in what Shift and the 1 key produce. Besides the plain digit with Shift,
        // the exclamation mark is sent, as a US keyboard reports it, and neither may count a
        // point.
        both("Shift+1 as the layout sends it", Qt::Key_Exclam, Qt::ShiftModifier);
        both("Ctrl+Alt+1", Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
        both("Ctrl+Alt+2", Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        both("Shift+F8", Qt::Key_F8, Qt::ShiftModifier);
        // Num Lock off: the keypad's 1 and 2 are End and Down.
        both("keypad 1 with Num Lock off", Qt::Key_End, Qt::KeypadModifier);
        both("keypad 2 with Num Lock off", Qt::Key_Down, Qt::KeypadModifier);
    }
    void noShortcut()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Program p;
        QVERIFY(Program::activate(p.window(window)));
        p.t.prompts.confirmAnswers = {true};
        const State before = p.state();
        Program::press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Here nothing is expected to happen, so there is no change to wait for, and a repeated
        // comparison would succeed at once. The short wait lets events that are still queued run
        // before the state is compared.
        QTest::qWait(5);
        QCOMPARE(p.changesSince(before), QString());
    }

    // A text field keeps the keys that type into it, as the running-text editor does; every
    // other command key still acts while it has the focus.
    void titleEditorTypesDigitsButKeepsTheOtherKeys()
    {
        Program p;
        QVERIFY(Program::activate(&p.c()));
        // The click puts the title's editor in place with the focus. Its text is selected next, so
        // that the typing replaces the old title instead of adding to it.
        QTest::mouseClick(p.c().PanelTitle, Qt::LeftButton);
        QLineEdit *editor = p.c().eTitle;
        QVERIFY(editor->hasFocus());
        editor->selectAll();
        const State before = p.state();

        QTest::keyClicks(editor, QStringLiteral("Saison 2012"));
        for (Qt::Key key : {Qt::Key_1, Qt::Key_2})
            Program::press(key, Qt::KeypadModifier);
        // The main keys typed "Saison 2012" and the keypad added 1 and 2. Not one of these digits
        // may reach the score, which the next line checks.
        QCOMPARE(editor->text(), QStringLiteral("Saison 201212"));
        QCOMPARE(p.changesSince(before), QString());

        // Keys that type nothing useful here still belong to the match, even with the editor
        // focused: serve, a timeout for the left team, a point taken back on the right (2 to 1)
        // and the next set number. The text and the focus must survive all four.
        Program::press(Qt::Key_Asterisk, Qt::KeypadModifier);
        Program::press(Qt::Key_1, Qt::AltModifier);
        Program::press(Qt::Key_2, Qt::ControlModifier);
        Program::press(Qt::Key_F6);
        QCOMPARE(p.changesSince(before),
                 changes(QStringList{"Shape=left", "OvalButton1=1", "lamps1=on off", "LabelC2=1", "Label5R=1",
                                     "Label5=2", "LabelTaym=2"}));
        QCOMPARE(editor->text(), QStringLiteral("Saison 201212"));
        QVERIFY(editor->hasFocus());

        // Enter ends the editing; the digits add points again.
        Program::press(Qt::Key_Return);
        QCOMPARE(p.c().PanelTitle->caption(), QStringLiteral("Saison 201212"));
        Program::press(Qt::Key_1);
        QCOMPARE(p.c().LabelC1->caption(), QStringLiteral("4"));
    }

    void lineEditorTypesDigitsButKeepsTheOtherKeys()
    {
        Program p;
        QVERIFY(Program::activate(&p.c()));
        QLineEdit *editor = p.c().Edit1;
        editor->setFocus();
        editor->clear();
        State before = p.state();

        for (auto [key, modifiers] : {std::pair(Qt::Key_1, Qt::KeyboardModifiers()), std::pair(Qt::Key_2, Qt::KeyboardModifiers()),
                                      std::pair(Qt::Key_1, Qt::KeyboardModifiers(Qt::KeypadModifier)),
                                      std::pair(Qt::Key_2, Qt::KeyboardModifiers(Qt::KeypadModifier)),
                                      std::pair(Qt::Key_Asterisk, Qt::KeyboardModifiers(Qt::KeypadModifier)),
                                      std::pair(Qt::Key_1, Qt::KeyboardModifiers(Qt::AltModifier))})
            Program::press(key, modifiers);
        // Of the six keys four are typed, 1 and 2 from either part of the keyboard. The keypad's
        // "*" and Alt+1 act on the match instead and leave no character behind.
        QCOMPARE(editor->text(), QStringLiteral("1212"));
        QCOMPARE(p.changesSince(before), changes(QStringList{"OvalButton1=1", "Shape=left", "lamps1=on off"}));

        // Over to the scoreboard and back: the editor's digits follow the keyboard focus.
        before = p.state();
        // The editor remains the console's focused field while the scoreboard is active, but the 1
        // must count as a point there. Back in the console the 2 is typed again, so the text grows
        // by a single digit and the left score goes from 3 to 4.
        QVERIFY(Program::activate(&p.b()));
        Program::press(Qt::Key_1);
        QVERIFY(Program::activate(&p.c()));
        QVERIFY(editor->hasFocus());
        Program::press(Qt::Key_2);
        QCOMPARE(editor->text(), QStringLiteral("12122"));
        QCOMPARE(p.changesSince(before), changes(QStringList{"LabelC1=4", "Label5L=4"}));

        // Once the editor has lost the focus, "1" adds a point again.
        p.c().ListStr->setFocus();
        QVERIFY(!editor->hasFocus());
        Program::press(Qt::Key_1);
        Program::press(Qt::Key_2, Qt::KeypadModifier);
        // Measured from the state before the visit to the scoreboard, so the left team has gained
        // two points, one there and one just now: 3 to 5. The right team has one more than its 2.
        QCOMPARE(p.changesSince(before), changes(QStringList{"LabelC1=5", "LabelC2=3", "Label5L=5", "Label5R=3"}));
        QCOMPARE(editor->text(), QStringLiteral("12122"));
    }

    // On X11 Qt's shortcut lookup drops the keypad flag, so keypad * and / match no shortcut
    // and arrive at the focused element as plain key presses. Here the press is handed to the
    // application's filters and then to the element, the way it arrives after such a miss
    // (sending it through QApplication would run the shortcut lookup again).
    void keypadKeyMissedByTheShortcutLookup_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("line editor") << "Edit1";
        QTest::newRow("list") << "ListStr";
        QTest::newRow("console") << "FormCtrl";
        QTest::newRow("scoreboard") << "scoreboard";
    }
    void keypadKeyMissedByTheShortcutLookup()
    {
        QFETCH(QString, focus);
        Program p;
        QWidget *target = nullptr;
        if (focus == QLatin1String("scoreboard")) {
            QVERIFY(Program::activate(&p.b()));
            target = &p.b();
        } else {
            QVERIFY(Program::activate(&p.c()));
            // findChild() searches below an object and does not return the object itself, so the
            // console has to be named separately.
            target = focus == QLatin1String("FormCtrl") ? &p.c() : p.c().findChild<QWidget *>(focus);
            target->setFocus();
        }
        const QString text = p.c().Edit1->text();
        const State before = p.state();
        for (Qt::Key key : {Qt::Key_Asterisk, Qt::Key_Slash})
            p.deliverMissedKey(target, key, Qt::KeypadModifier);
        // The order of the two keys shows in the result: the first gives the serve to the left
        // side, and the side change then carries it to the right together with names, points and
        // sets. In the opposite order the marker would end on the left.
        QCOMPARE(p.changesSince(before),
                 changes(QStringList{"names=GAST - HEIM", "LabelC1=2", "Label5L=2", "LabelC2=3", "Label5R=3",
                                     "LabelPart1=0", "LabelPart2=1", "Label3Dp1=0", "Label3Dp2=1", "Shape=right"}));
        // Checked before the next key on purpose. The main keyboard's "*" is passed on to the
        // element and is ordinary text for a line editor.
        QCOMPARE(p.c().Edit1->text(), text);
        // The main keyboard's "*" is no command key.
        p.deliverMissedKey(target, Qt::Key_Asterisk, Qt::NoModifier);
        QCOMPARE(p.state().value(QStringLiteral("Shape")), QStringLiteral("right"));
    }

    void listPopupKeysOnlyInTheList_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("acts");
        QTest::newRow("list") << "ListStr" << true;
        QTest::newRow("line editor") << "Edit1" << false;
        QTest::newRow("clock check box") << "Time1" << false;
        QTest::newRow("scoreboard") << "scoreboard" << false;
    }
    void listPopupKeysOnlyInTheList()
    {
        QFETCH(QString, focus);
        QFETCH(bool, acts);
        Program p;
        QListWidget *list = p.c().ListStr;
        QCOMPARE(list->count(), 2);
        if (focus == QLatin1String("scoreboard")) {
            QVERIFY(Program::activate(&p.b()));
        } else {
            QVERIFY(Program::activate(&p.c()));
            p.c().findChild<QWidget *>(focus)->setFocus();
        }

        Program::press(Qt::Key_O, Qt::ControlModifier); // the chooser is cancelled
        // The fake chooser records each request, so the count tells whether Ctrl+O was taken up at
        // all. With the focus elsewhere the key must not even ask.
        QCOMPARE(p.t.prompts.fileRequests.size(), acts ? 1 : 0);
        QCOMPARE(list->count(), 2);

        Program::press(Qt::Key_Delete, Qt::ControlModifier);
        // In the list the first of the two lines goes and "Zweite Zeile" moves up to the top. With
        // any other focus in this table both lines must remain.
        QCOMPARE(list->count(), acts ? 1 : 2);
        if (acts)
            QCOMPARE(list->item(0)->text(), QStringLiteral("Zweite Zeile"));
    }

    void modalDialogStopsTheCommandKeys_data()
    {
        QTest::addColumn<int>("openKey");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("information") << int(Qt::Key_F3) << "FormInfo";
        QTest::newRow("settings") << int(Qt::Key_F2) << "CfgDialog";
    }
    void modalDialogStopsTheCommandKeys()
    {
        QFETCH(int, openKey);
        QFETCH(QString, dialog);
        const Qt::Key opener = Qt::Key(openKey);
        Program p;
        QVERIFY(Program::activate(&p.c()));
        const State before = p.state();
        p.t.prompts.confirmAnswers = {true};
        // This text is overwritten by the function that runs in the dialog. If no dialog appears
        // it stays, and the comparison with an empty string further down fails instead of passing
        // unnoticed.
        QString changedWhileOpen = QStringLiteral("not opened");
        p.closeModalDialogs([&] {
            const State opened = p.state();
            // The keys go to the focused window and also straight to both main windows behind the
            // dialog, since a shortcut of the application could be set off from any of them.
            for (QWindow *w : {QGuiApplication::focusWindow(), p.b().windowHandle(), p.c().windowHandle()}) {
                for (Qt::Key key : {Qt::Key_F8, Qt::Key_1, Qt::Key_2, Qt::Key_F11})
                    QTest::keyClick(w, key);
                QTest::keyClick(w, Qt::Key_1, Qt::KeypadModifier);
            }
            QWidget *focused = QApplication::focusWidget();
            // The keypad's "*" can arrive past the shortcut lookup, so the filter is tried
            // separately. If nothing in the dialog has the focus, the dialog itself stands in as
            // the target.
            p.deliverMissedKey(focused ? focused : QApplication::activeModalWidget(), Qt::Key_Asterisk, Qt::KeypadModifier);
            // A pop-up of the dialog open (a drop-down list, a file name's completions): Qt's
            // own lookup lets application shortcuts through then.
            auto *combo = QApplication::activeModalWidget()->findChild<QComboBox *>();
            // This part runs for a dialog that has a drop-down list and is skipped for others. The
            // list is closed again before leaving, so that the dialog is once more in front when
            // it is rejected.
            if (combo) {
                combo->showPopup();
                QTRY_VERIFY(QApplication::activePopupWidget());
                for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_F8, Qt::Key_F11})
                    QTest::keyClick(QGuiApplication::focusWindow(), key);
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_2, Qt::KeypadModifier);
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Slash, Qt::KeypadModifier);
                combo->hidePopup();
            }
            // Compared with the state taken inside the dialog, where "active" and "modal" already
            // name it. What is left would be the work of the keys, and there must be none.
            changedWhileOpen = p.changesSince(opened);
        });
        Program::press(opener);
        QCOMPARE(changedWhileOpen, QString());
        QTRY_COMPARE(p.changesSince(before), changes(QStringList{"modal=" + dialog + " centred"}));
        QVERIFY(!QApplication::activeModalWidget());
        // Closed: the keys act again.
        Program::press(Qt::Key_1);
        // The score goes from 3 to 4. That also shows that the earlier presses of 1, F8 and F11
        // were not merely held back until the dialog closed.
        QCOMPARE(p.c().LabelC1->caption(), QStringLiteral("4"));
    }

    void undoKeysLeaveTextFieldsAlone()
    {
        Program p;
        QVERIFY(Program::activate(&p.c()));
        QLineEdit *editor = p.c().Edit1;
        editor->setFocus();
        editor->clear();
        Program::press(Qt::Key_A);
        Program::press(Qt::Key_B);
        const State before = p.state();

        Program::press(Qt::Key_Z, Qt::ControlModifier);
        // The field's own undo takes both letters away in one step and redo brings "ab" back. The
        // match has steps to undo as well, and they must not be touched while the field has the
        // focus.
        QCOMPARE(editor->text(), QString());
        Program::press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("ab"));
        QCOMPARE(p.changesSince(before), QString());

        // Away from the field the keys take back match commands, from either window.
        p.c().ListStr->setFocus();
        Program::press(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(Program::activate(&p.b()));
        Program::press(Qt::Key_Z, Qt::ControlModifier);
        const QStringList switched{"Window=off", "active=scoreboard"};
        // Two undos from two windows work on one history: the right score goes from 2 to 1 in the
        // console and to 0 from the scoreboard. The redo that follows returns it to 1. The window
        // entries differ because the keyboard has moved since the first state.
        QCOMPARE(p.changesSince(before), changes(QStringList{"LabelC2=0", "Label5R=0"} + switched));
        Program::press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(p.changesSince(before), changes(QStringList{"LabelC2=1", "Label5R=1"} + switched));
        QCOMPARE(editor->text(), QStringLiteral("ab"));
    }

    void stormOfCommandsAndUndos()
    {
        Program p;
        struct Key
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        const Qt::KeyboardModifiers none;
        // Match commands with their keys; undo and redo come up as often as all of them together.
        const QList<Key> commands{
            {Qt::Key_1, none}, {Qt::Key_2, none}, {Qt::Key_1, Qt::KeypadModifier}, {Qt::Key_2, Qt::KeypadModifier},
            {Qt::Key_1, Qt::ControlModifier}, {Qt::Key_2, Qt::ControlModifier}, {Qt::Key_1, Qt::AltModifier},
            {Qt::Key_2, Qt::AltModifier}, {Qt::Key_F6, none}, {Qt::Key_F11, none}, {Qt::Key_F12, none},
            {Qt::Key_Asterisk, Qt::KeypadModifier}, {Qt::Key_Slash, Qt::KeypadModifier}, {Qt::Key_F8, none}};
        // A fixed seed gives the same sequence of keys on each run, so the step number in a
        // failure message can be reached again.
        QRandomGenerator random(2026);
        QVERIFY(Program::activate(&p.c()));
        for (int step = 0; step < 10000; ++step) {
            // The window changes every 500 steps: console at step 0, scoreboard at 500, console
            // again at 1000. Both therefore send commands into the same history.
            if (step % 500 == 0)
                QVERIFY(Program::activate(step % 1000 ? static_cast<QWidget *>(&p.b()) : &p.c()));
            // With 14 commands the number runs from 0 to 27. 0 to 13 choose a command; of the 14
            // numbers above, the five that divide by 3 (15, 18, 21, 24, 27) redo and the other
            // nine undo. Undo thus outweighs redo, and new commands often follow an undo.
            const int pick = int(random.bounded(commands.size() * 2));
            if (pick < commands.size()) {
                // Set again before each command, so that F8 finds its question answered with OK
                // whenever it comes up.
                p.t.prompts.confirmAnswers = {true};
                Program::press(commands.at(pick).key, commands.at(pick).modifiers);
            } else {
                Program::press(Qt::Key(pick % 3 ? Qt::Key_Z : Qt::Key_Y), Qt::ControlModifier);
            }
            // Checked after each key and not just at the end, because a later command could cover
            // up a window that was not brought up to date.
            const QString wrong = disagreement(p.c(), p.b());
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(wrong)));
        }
        // This goes back past the storm to the commands that set up the Program, so the final
        // state is that of an unplayed match: 0 points, 0 sets, no set number and the names on
        // their first sides. The history has to reach back to the very first command for that.
        while (p.c().Session->canUndo())
            Program::press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(disagreement(p.c(), p.b()), QString());
        QCOMPARE(p.c().LabelC1->caption(), QStringLiteral("0"));
        QCOMPARE(p.b().Label5R->caption(), QStringLiteral("0"));
        QCOMPARE(p.b().Label5->caption(), QStringLiteral(":"));
        QCOMPARE(p.b().LabelPart1->caption(), QStringLiteral("0"));
        QCOMPARE(p.c().LabelNameCommands1->caption(), QStringLiteral("HEIM"));
    }

    void thousandPointKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("console") << "console";
        QTest::newRow("scoreboard") << "scoreboard";
    }
    void thousandPointKeys()
    {
        QFETCH(QString, window);
        Program p;
        // The score is written directly and then shown, without a command, so that the thousand
        // presses start from 0 and end at exactly 1000.
        p.c().Match.Score1 = 0;
        p.c().ShowPoints();
        QWidget *target = p.window(window);
        QVERIFY(Program::activate(target));
        QWindow *w = target->windowHandle();
        for (int i = 0; i < 1000; ++i)
            QTest::keyClick(w, Qt::Key_1);
        QCOMPARE(p.c().LabelC1->caption(), QStringLiteral("1000"));
        QCOMPARE(p.b().Label5L->caption(), QStringLiteral("1000"));
        // Both windows still answer.
        QCOMPARE(QApplication::activeWindow(), target);
        // After the long run one more point on the right (2 to 3) and the hidden clock show that
        // keys of both kinds are still handled.
        Program::press(Qt::Key_2);
        Program::press(Qt::Key_F7);
        QCOMPARE(p.b().Label5R->caption(), QStringLiteral("3"));
        QVERIFY(p.b().Label2->isHidden());
        QVERIFY(p.b().isVisible() && p.c().isVisible());
    }

    // One press, then the keyboard's auto-repeat presses while the key is held, then one
    // release.
    static void hold(QWindow *w, Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats)
    {
        QTest::keyPress(w, key, modifiers);
        // Text is sent along just for keys that would type a character: codes below 0x100, with no
        // modifier other than the keypad's. Key 1 carries "1"; F6, whose code is far higher, and
        // Ctrl+1 carry none.
        const bool printable = key < 0x100 && !(modifiers & ~Qt::KeypadModifier);
        const QString text = printable ? QString(QChar(key)) : QString();
        // The last argument marks these presses as repeats, which is how a program can tell a held
        // key from a new press. The first press and the release around the loop are ordinary ones,
        // so 0 repeats is a plain click.
        for (int i = 0; i < repeats; ++i)
            qt_handleKeyEvent(w, QEvent::KeyPress, key, modifiers, text, true);
        QTest::keyRelease(w, key, modifiers);
    }

    void heldMatchKeyCountsOnce_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const int keypad = Qt::KeypadModifier;
        const struct
        {
            const char *name;
            int key;
            int modifiers;
        } keys[] = {
            {"1", Qt::Key_1, 0},                 {"2", Qt::Key_2, 0},
            {"keypad 1", Qt::Key_1, keypad},     {"keypad 2", Qt::Key_2, keypad},
            {"Ctrl+1", Qt::Key_1, Qt::ControlModifier}, {"Ctrl+2", Qt::Key_2, Qt::ControlModifier},
            {"Alt+1", Qt::Key_1, Qt::AltModifier}, {"Alt+2", Qt::Key_2, Qt::AltModifier},
            {"F11", Qt::Key_F11, 0},             {"F12", Qt::Key_F12, 0},
            {"F6", Qt::Key_F6, 0},               {"keypad *", Qt::Key_Asterisk, keypad},
            {"keypad /", Qt::Key_Slash, keypad},
        };
        for (const auto &k : keys)
            QTest::addRow("%s held in the console", k.name) << "console" << k.key << k.modifiers;
        QTest::newRow("1 held in the scoreboard") << "scoreboard" << int(Qt::Key_1) << 0;
        QTest::newRow("keypad 2 held in the scoreboard") << "scoreboard" << int(Qt::Key_2) << keypad;
        QTest::newRow("F6 held in the scoreboard") << "scoreboard" << int(Qt::Key_F6) << 0;
    }
    void heldMatchKeyCountsOnce()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const auto run = [&](int repeats) {
            Program p;
            QWidget *target = p.window(window);
            if (!Program::activate(target))
                return State();
            hold(target->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers), repeats);
            return p.state();
        };
        // The single press serves as the reference, so no expected values are needed here. An
        // empty state means that the window could not be activated, which would make the
        // comparison below meaningless.
        const State pressedOnce = run(0);
        QVERIFY(!pressedOnce.isEmpty());
        QCOMPARE(run(14), pressedOnce); // about 1.2 s of a held key
    }

    void heldPointKeyThenAnotherPress()
    {
        Program p;
        p.c().Match.Score2 = 0;
        p.c().ShowPoints();
        QVERIFY(Program::activate(&p.b()));
        QWindow *w = p.b().windowHandle();
        hold(w, Qt::Key_2, {}, 14);
        QCOMPARE(p.b().Label5R->caption(), QStringLiteral("1"));
        // A second press after a release has to count again. The score therefore ends at 2 after
        // 30 press events: the repeats are ignored, but the key is not blocked for good.
        hold(w, Qt::Key_2, {}, 14);
        QCOMPARE(p.b().Label5R->caption(), QStringLiteral("2"));
        QCOMPARE(p.c().LabelC2->caption(), QStringLiteral("2"));
        QCOMPARE(p.c().Match.Score2, 2);
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code for the class above; it is required because a class with Q_OBJECT is defined in
// a source file rather than in a header.
QTEST_MAIN(TestKeys)
#include "test_keys.moc"
