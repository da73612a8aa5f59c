/*
 * Plays matches on the console window by simulated clicks, menu triggers and directly called
 * slots, then checks that the scoreboard window shows the matching state. Time, sound and prompts
 * come from fakes in TestServices, so a countdown is moved on by advancing a tick counter and a
 * question is answered from a list filled beforehand. Most tests work on a fresh Windows object,
 * which already has both windows joined. Tests about the start-up sound, the background files or
 * the life of the whole program build TFormCtrl or BranteloApplication themselves, because for
 * them the construction or the end is the thing under test.
 */
#include "operate/MatchDesk.h"
#include "app/BranteloApplication.h"
#include "app/BuiltInPictures.h"
#include "app/TFormCtrl.h"
#include "app/TSpinButton.h"
#include "app/TitlePanel.h"
#include "controls/TLabel3D.h"
#include "dialogs/TCfgDialog.h"
#include "display/TFormTablo.h"
#include "support/ConsoleWindows.h"
#include "support/FakeServices.h"
#include "toolkit/OvalButton.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"
#include "toolkit/TShape.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Both windows as after start-up, with the start-up sound forgotten.
struct Windows : ConsoleWindows
{
    // `prepare` goes straight to the base, which builds the windows before this body runs.
    // Clearing the list afterwards lets tests compare `played` with exactly the sounds they
    // caused.
    explicit Windows(const std::function<void(TestServices &)> &prepare = {})
        : ConsoleWindows(prepare)
    {
        t.sound.played.clear();
    }

    // Clicks land in the middle of the widget. That matters for the oval buttons, which ignore
    // clicks in the corners of their box.
    void clickTimes(QWidget *w, int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // One step of the countdown, `ms` after the previous one.
    void step(std::uint32_t ms)
    {
        // The counter must move before the slot runs, since the slot works out the remaining time
        // from it. Calling the slot by hand spares the tests any real waiting.
        t.ticks.advance(ms);
        console->TimerOutTimer();
    }
    // Both clocks' text; they always agree.
    QString clocks()
    {
        const QString text = console->LabelTime->caption();
        // On a mismatch the result holds both texts, so a comparison with any expected time fails
        // and the failure message shows which window differs.
        if (board->Label2->caption() != text)
            return QStringLiteral("console %1, scoreboard %2").arg(text, board->Label2->caption());
        return text;
    }
    // The countdown timer and the clock timer are meant to exclude each other. These three checks
    // cover one running, the other running and neither; if both ran at once, none of the three
    // would be true.
    bool countingDown() const { return console->TimerOut->isActive() && !console->Timer->isActive(); }
    bool halted() const { return !console->TimerOut->isActive() && !console->Timer->isActive(); }
    bool clockRuns() const { return !console->TimerOut->isActive() && console->Timer->isActive(); }
};

// A single flat colour lets one pixel identify the picture, and a distinct size does the same
// where only the size is compared.
QImage filled(QColor colour, QSize size = QSize(20, 10))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

} // namespace

// Qt Test runs the private slots as tests and takes a slot ending in _data as the row source for
// the test of the same name. The tests share no members, so each can run alone or in a different
// order.
class TestConsole : public QObject
{
    Q_OBJECT
private slots:
    void designAtStart()
    {
        Windows w;
        QCOMPARE(w.c().windowTitle(), QStringLiteral("Brantelo 0.92"));
        QCOMPARE(w.c().LabelC1->caption(), QStringLiteral("0"));
        QCOMPARE(w.c().LabelTaym->caption(), QStringLiteral(":"));
        QCOMPARE(w.c().OvalButton1->caption(), QStringLiteral("0"));
        QCOMPARE(w.c().OvalButton1->fontColor(), clGreen);
        QCOMPARE(w.b().Label5->caption(), QStringLiteral(":"));
        // The colon is visible at start-up, while after a reset the same colon is hidden;
        // resetAsksFirst checks that other case.
        QVERIFY(!w.b().Label5->isHidden());
        QCOMPARE(w.c().LabelNameCommands1->caption(), QStringLiteral("HEIM"));
        QCOMPARE(w.c().LabelNameCommands2->caption(), QStringLiteral("GAST"));
        QCOMPARE(w.c().LabelTime->caption(), w.t.clock.text);
        QCOMPARE(w.b().Label2->caption(), w.t.clock.text);
        QVERIFY(w.c().Timer->isActive());
        QCOMPARE(w.c().Timer->interval(), 10000);
        QCOMPARE(w.c().TimerOut->interval(), 200);
        QVERIFY(!w.c().TimerOut->isActive());
        QVERIFY(w.c().mTime1->isChecked() && w.c().ControlWindow->isChecked());
        QCOMPARE(w.c().Zeileloschen1->text(), QStringLiteral("Zeile löschen"));
        // The expected sizes are outer sizes including the frame, but minimumSize() counts the
        // client area only. Adding the frame difference makes the check independent of the
        // platform's border widths.
        const QSize frame = w.c().frameGeometry().size() - w.c().size();
        QCOMPARE(w.c().minimumSize() + frame, QSize(816, 570));
        QCOMPARE(w.c().frameGeometry(), QRect(580, 177, 816, 574));
        QCOMPARE(w.c().PanelCentr->width(), 414);
    }

    // Built without the Windows helper, because that helper clears the list this test has to read.
    void startupPlaysTheSoundOnce()
    {
        TestServices t;
        // The console receives pointers to the controller and the feed parts, so these are
        // declared first and are destroyed after it.
        MatchDesk desk(t.services());
        FeedParts feed;
        TFormCtrl console(t.services(), &desk.controller, &feed.hub, &feed.server);
        QCOMPARE(t.sound.played, QStringList{QStringLiteral("Auszeit.wav")});
    }

    void elementsCarryTheirTooltips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tip");
        // True where the element must show the pointing hand cursor; false demands that it does
        // not.
        QTest::addColumn<bool>("hand");
        QTest::newRow("bHelp") << "bHelp" << "Help (F1)" << true;
        QTest::newRow("bCFG") << "bCFG" << "Configuration (F2)" << true;
        QTest::newRow("LbSpeedButton1") << "LbSpeedButton1" << "Configuration (F2)" << true;
        QTest::newRow("bReset") << "bReset" << "Reset Game (F8)" << true;
        QTest::newRow("LabelC1") << "LabelC1" << "Point  ( 1 )" << true;
        QTest::newRow("LabelC2") << "LabelC2" << "Point  ( 2 )" << true;
        QTest::newRow("Schet1") << "Schet1" << "1 or Ctrl+1" << true;
        QTest::newRow("Schet2") << "Schet2" << "2 or Ctrl+2" << true;
        QTest::newRow("Label3Dp1") << "Label3Dp1" << "Win set left   (F11)" << true;
        QTest::newRow("Label3Dp2") << "Label3Dp2" << "Win set right  (F12)" << true;
        QTest::newRow("OvalButton1") << "OvalButton1" << "Timeout (Alt+1)" << false;
        QTest::newRow("OvalButton2") << "OvalButton2" << "Timeout (Alt+2)" << false;
        QTest::newRow("LabelTaym") << "LabelTaym" << "Set (F6)" << true;
        QTest::newRow("bSound") << "bSound" << "Auszeit Ton (F5)" << false;
        // An empty tip is an expectation too: the row fails if the element gains a tooltip.
        QTest::newRow("bSmena") << "bSmena" << "" << false;
        QTest::newRow("Time1") << "Time1" << "Show Clock (F7)" << false;
        QTest::newRow("PanelTitle") << "PanelTitle" << "" << true;
        QTest::newRow("ImageSW") << "ImageSW" << "" << true;
        QTest::newRow("Edit1") << "Edit1" << "String editor" << false;
        QTest::newRow("OBC") << "OBC" << "Cyclic strings list" << false;
        QTest::newRow("bAviOpen") << "bAviOpen" << "Open videofile" << false;
        QTest::newRow("bAviStop") << "bAviStop" << "Stopp" << false;
    }
    void elementsCarryTheirTooltips()
    {
        QFETCH(QString, name);
        Windows w;
        // The lookup goes by object name, so renaming an object breaks its row here even if the
        // member keeps its name. The null check stops the test before the pointer is used.
        auto *element = w.c().findChild<QWidget *>(name);
        QVERIFY2(element, qPrintable(name));
        QTEST(element->toolTip(), "tip");
        QTEST(element->cursor().shape() == Qt::PointingHandCursor, "hand");
    }

    void pointsByClickReachBothWindows()
    {
        Windows w;
        w.clickTimes(w.c().LabelC1, 3);
        w.clickTimes(w.c().LabelC2, 2);
        QCOMPARE(w.c().LabelC1->caption(), QStringLiteral("3"));
        QCOMPARE(w.b().Label5L->caption(), QStringLiteral("3"));
        QCOMPARE(w.c().LabelC2->caption(), QStringLiteral("2"));
        QCOMPARE(w.b().Label5R->caption(), QStringLiteral("2"));

        // Taken back at 0: stays 0 and still shows on both windows.
        w.b().Label5R->setCaption(QStringLiteral("stale"));
        // Starting from 2, the three triggers give 1, 0 and 0; the last one must not lead to -1.
        w.c().N212->trigger();
        w.c().N212->trigger();
        w.c().N212->trigger();
        QCOMPARE(w.b().Label5R->caption(), QStringLiteral("0"));
        QCOMPARE(w.c().LabelC2->caption(), QStringLiteral("0"));
    }

    void eighthPointStartsTheCountdownOnce()
    {
        Windows w;
        // Seven points leave the normal clock running, so the next single click isolates the step
        // from 7 to 8 as the trigger.
        w.clickTimes(w.c().LabelC1, 7);
        QVERIFY(w.clockRuns());
        w.clickTimes(w.c().LabelC1, 1);
        QVERIFY(w.countingDown());
        QCOMPARE(w.c().LabelTime->fontColor(), clGreen);
        QCOMPARE(w.t.sound.played, QStringList{QStringLiteral("Auszeit.wav")});
        // The other team reaching 8 in the same set starts none.
        w.clickTimes(w.c().LabelC2, 8);
        // Starting a countdown plays the sound, so a count still at 1 shows that the second team's
        // eighth point started nothing.
        QCOMPARE(w.t.sound.played.size(), 1);
    }

    void spinButtonsNeverStartACountdown()
    {
        Windows w;
        // Nine steps pass through 8 on the way up, and the later step down lands on 8 again.
        // Neither may start a countdown, unlike a click on the score itself.
        w.clickTimes(w.c().Schet1->upButton(), 9);
        QCOMPARE(w.b().Label5L->caption(), QStringLiteral("9"));
        w.clickTimes(w.c().Schet1->downButton(), 1);
        QCOMPARE(w.c().LabelC1->caption(), QStringLiteral("8"));
        // The right score is already 0, so both steps down must leave it there.
        w.clickTimes(w.c().Schet2->downButton(), 2);
        QCOMPARE(w.b().Label5R->caption(), QStringLiteral("0"));
        QVERIFY(w.clockRuns());
        QVERIFY(w.t.sound.played.isEmpty());
        // A click at 9 and above starts nothing either.
        w.clickTimes(w.c().LabelC1, 2);
        // The score stood at 8 after the spin buttons, so the two clicks made it 9 and 10 without
        // a click ever reaching 8.
        QVERIFY(w.clockRuns());
    }

    void setWonAndSetNumber()
    {
        Windows w;
        // Five points on the left and one timeout on the right give the set win something to clear
        // on both sides.
        w.clickTimes(w.c().LabelC1, 5);
        w.clickTimes(w.c().OvalButton2, 1);
        w.clickTimes(w.c().Label3Dp1, 1);
        QCOMPARE(w.b().LabelPart1->caption(), QStringLiteral("1"));
        QCOMPARE(w.c().Label3Dp1->caption(), QStringLiteral("1"));
        // Winning a set also moves the set number on, here from ":" to 1.
        QCOMPARE(w.c().LabelTaym->caption(), QStringLiteral("1"));
        QCOMPARE(w.b().Label5->caption(), QStringLiteral("1"));
        QVERIFY(!w.b().Label5->isHidden());
        QCOMPARE(w.b().Label5L->caption(), QStringLiteral("0"));
        QCOMPARE(w.c().OvalButton2->caption(), QStringLiteral("0"));
        QCOMPARE(w.b().Shape2_1->brushColor(), clBlack);

        // MaxSet 3: 2, 3, then ":" hidden, then 1.
        QStringList shown;
        for (int i = 0; i < 4; ++i) {
            w.clickTimes(w.c().LabelTaym, 1);
            // An "h" is appended when the scoreboard label is hidden, so ":h" records caption and
            // visibility in one string.
            shown << w.b().Label5->caption() + (w.b().Label5->isHidden() ? QStringLiteral("h") : QString());
        }
        QCOMPARE(shown, (QStringList{"2", "3", ":h", "1"}));
        QCOMPARE(w.c().LabelTaym->caption(), QStringLiteral("1"));

        // The fourth set won by a team shows 0 again.
        for (int i = 0; i < 3; ++i)
            w.c().mP2->trigger();
        QCOMPARE(w.b().LabelPart2->caption(), QStringLiteral("3"));
        w.clickTimes(w.c().Label3Dp2, 1);
        QCOMPARE(w.b().LabelPart2->caption(), QStringLiteral("0"));
        QCOMPARE(w.c().Label3Dp2->caption(), QStringLiteral("0"));
    }

    // Each entry reads "count:lamp1lamp2" with 1 for a lit lamp. The count runs 0, 1, 2 and back
    // to 0, so the third click puts both lamps out.
    void timeoutLamps()
    {
        Windows w;
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            w.clickTimes(w.c().OvalButton1, 1);
            seen << QStringLiteral("%1:%2%3").arg(w.c().OvalButton1->caption())
                        .arg(w.b().Shape1_1->brushColor() == clLime ? 1 : 0)
                        .arg(w.b().Shape1_2->brushColor() == clLime ? 1 : 0);
        }
        QCOMPARE(seen, (QStringList{"1:10", "2:11", "0:00"}));
        // The menu action does the same as one click on the right oval button: one lamp lit and
        // the count at 1.
        w.c().imeout21->trigger();
        QCOMPARE(w.b().Shape2_1->brushColor(), clLime);
        QCOMPARE(w.b().Shape2_2->brushColor(), clBlack);
        QCOMPARE(w.c().OvalButton2->caption(), QStringLiteral("1"));
        // Team timeouts only change lamps and counts; the sound belongs to the countdown and the
        // sound button.
        QVERIFY(w.t.sound.played.isEmpty());
    }

    void serveMarker()
    {
        Windows w;
        TShape *marker = w.b().Shape;
        const TLabel3D *setNumber = w.b().Label5;
        QVERIFY(marker->isHidden());
        w.c().mPodacha->trigger();
        QVERIFY(!marker->isHidden());
        // On the left the marker's right edge touches the set number, on the right its left edge
        // does. After the first trigger shows it on the left, further triggers alternate the side.
        QCOMPARE(marker->x(), setNumber->x() - marker->width());
        w.c().mPodacha->trigger();
        QCOMPARE(marker->x(), setNumber->x() + setNumber->width());
        w.c().mPodacha->trigger();
        QCOMPARE(marker->x() + marker->width(), setNumber->x());
    }

    // Every value is made different on the two sides first, since equal values would hide a
    // missing swap. Before the change the left has 4 points, 0 sets and 0 timeouts, and the right
    // has 0 points, 1 set and 2 timeouts.
    void sideChangeSwapsEverything()
    {
        Windows w;
        w.b().Image1->setPicture(filled(Qt::red));
        w.b().Image2->setPicture(filled(Qt::blue));
        w.clickTimes(w.c().LabelC1, 3);
        w.clickTimes(w.c().LabelC2, 5);
        w.c().mP2->trigger(); // set 1 to the right; points cleared
        w.clickTimes(w.c().LabelC1, 4);
        w.clickTimes(w.c().OvalButton2, 2);
        w.c().mPodacha->trigger(); // marker on the left
        // The side change rebuilds the title from the two names, so text entered here is lost.
        w.b().Label3->setCaption(QStringLiteral("free text"));

        w.clickTimes(w.c().bSmena, 1);

        QCOMPARE(w.c().LabelNameCommands1->caption(), QStringLiteral("GAST"));
        QCOMPARE(w.c().LabelNameCommands2->caption(), QStringLiteral("HEIM"));
        QCOMPARE(w.b().Label3->caption(), QStringLiteral("GAST - HEIM"));
        QCOMPARE(w.b().Label5L->caption(), QStringLiteral("0"));
        QCOMPARE(w.b().Label5R->caption(), QStringLiteral("4"));
        QCOMPARE(w.b().LabelPart1->caption(), QStringLiteral("1"));
        QCOMPARE(w.c().Label3Dp2->caption(), QStringLiteral("0"));
        // Left 0 / right 2 before: now the left lamps are on, the right ones off.
        QCOMPARE(w.b().Shape1_1->brushColor(), clLime);
        QCOMPARE(w.b().Shape1_2->brushColor(), clLime);
        QCOMPARE(w.b().Shape2_1->brushColor(), clBlack);
        QCOMPARE(w.c().OvalButton1->caption(), QStringLiteral("2"));
        QCOMPARE(w.b().Image1->picture().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(w.b().Image2->picture().pixelColor(0, 0), QColor(Qt::red));
        // The marker goes along with the serving team: it was on the left before and must now
        // touch the right edge of the set number.
        QCOMPARE(w.b().Shape->x(), w.b().Label5->x() + w.b().Label5->width());
        // The set number stays.
        QCOMPARE(w.b().Label5->caption(), QStringLiteral("1"));
    }

    void resetAsksFirst()
    {
        Windows w;
        w.clickTimes(w.c().LabelC1, 4);
        w.c().mP1->trigger();
        w.clickTimes(w.c().LabelC2, 3);
        w.clickTimes(w.c().OvalButton1, 1);
        w.c().mPodacha->trigger();

        // The list supplies the answer to the next question. With a refusal the scores must stay
        // as they are and no beep may sound.
        w.t.prompts.confirmAnswers = {false};
        w.clickTimes(w.c().bReset, 1);
        QCOMPARE(w.t.prompts.questions.size(), 1);
        QCOMPARE(w.t.prompts.questions.first().text, QStringLiteral("Reset GAME?"));
        QCOMPARE(w.t.prompts.questions.first().caption, QStringLiteral("Brantelo"));
        QCOMPARE(w.b().Label5R->caption(), QStringLiteral("3"));
        QCOMPARE(w.t.sound.beeps, 0);

        w.t.prompts.confirmAnswers = {true};
        w.c().Reset1->trigger();
        QCOMPARE(w.b().Label5R->caption(), QStringLiteral("0"));
        QCOMPARE(w.b().LabelPart1->caption(), QStringLiteral("0"));
        QCOMPARE(w.c().Label3Dp1->caption(), QStringLiteral("0"));
        QCOMPARE(w.b().Label5->caption(), QStringLiteral(":"));
        // A reset hides the colon as well as setting it, so the scoreboard shows no set number
        // until a set is won or the number is advanced.
        QVERIFY(w.b().Label5->isHidden());
        QCOMPARE(w.c().LabelTaym->caption(), QStringLiteral(":"));
        QCOMPARE(w.c().OvalButton1->caption(), QStringLiteral("0"));
        QCOMPARE(w.b().Shape1_1->brushColor(), clBlack);
        QCOMPARE(w.t.sound.beeps, 1);
        // The button must not stay pressed once the reset is done.
        QVERIFY(!w.c().bReset->isDown());
        QVERIFY(!w.b().Shape->isHidden()); // the serve marker stays
        QCOMPARE(w.c().LabelNameCommands1->caption(), QStringLiteral("HEIM"));
    }

    void countdownRunsAndEnds()
    {
        // No "Auszeit.wav" exists in the start directory: the countdown runs all the same.
        Windows w;
        // Starting from a tick count other than 0 shows that the countdown measures from its own
        // start and not from the counter's zero.
        w.t.ticks.now = 7000;
        w.clickTimes(w.c().LabelC2, 8);
        QVERIFY(w.countingDown());
        QCOMPARE(w.clocks(), w.t.clock.text); // the time stays until the first step
        QStringList texts;
        // Steps add up, and the remaining time is rounded up to whole seconds. After 0.2 s, 29.8 s
        // remain and show 0:30; after 21 s, 9 s show 0:09; after 29.999 s the last millisecond
        // still shows 0:01.
        for (std::uint32_t at : {200u, 800u, 20000u, 8999u}) { // 0.2 s, 1 s, 21 s, 29.999 s
            w.step(at);
            texts << w.clocks();
        }
        QCOMPARE(texts, (QStringList{"0:30", "0:29", "0:09", "0:01"}));
        QVERIFY(w.countingDown());
        // The clock text changes just before the end, so the final step passes only if it reads
        // the clock afresh and does not restore the old text.
        w.t.clock.text = QStringLiteral("20:15");
        w.step(1);
        QCOMPARE(w.clocks(), QStringLiteral("20:15"));
        QVERIFY(w.clockRuns());
        QCOMPARE(w.c().LabelTime->fontColor(), clBlack);
        // One sound marks the start of the countdown and one its end.
        QCOMPARE(w.t.sound.played, (QStringList{"Auszeit.wav", "Auszeit.wav"}));
        QVERIFY(!w.c().Match.TimeoutActive);
    }

    void countdownWithClockOffAndTimeOutZero()
    {
        Windows w;
        // With a length of 0 the countdown still starts, and the first step ends it.
        w.c().Settings.TimeOut = 0;
        w.c().Settings.SoundFileT = QStringLiteral("Other.wav");
        w.clickTimes(w.c().Time1, 1);
        QVERIFY(!w.c().mTime1->isChecked());
        QVERIFY(w.b().Label2->isHidden());
        QCOMPARE(w.c().LabelTime->fontColor(), clGray);

        w.c().mP01->trigger();
        // Setting the score directly saves seven clicks; the menu action then adds the point that
        // reaches 8 and starts the countdown.
        w.c().Match.Score1 = 7;
        w.c().N111->trigger();
        QVERIFY(!w.b().Label2->isHidden()); // shown for the countdown
        w.step(200);
        QVERIFY(w.clockRuns());
        // The clock option is off, so the scoreboard time that was shown for the countdown
        // disappears again at its end.
        QVERIFY(w.b().Label2->isHidden());
        QCOMPARE(w.c().LabelTime->fontColor(), clGray);
        QCOMPARE(w.t.sound.played, (QStringList{"Other.wav", "Other.wav"}));
    }

    void secondTechnicalTimeoutRestarts()
    {
        Windows w;
        w.clickTimes(w.c().LabelC1, 8);
        w.step(10000);
        QCOMPARE(w.clocks(), QStringLiteral("0:20"));
        // The score is set to 15 so that one click reaches 16, the second value that starts a
        // countdown. It begins while the first is still running.
        w.c().Match.Score1 = 15;
        w.clickTimes(w.c().LabelC1, 1);
        QCOMPARE(w.t.sound.played.size(), 2);
        w.step(200);
        QCOMPARE(w.clocks(), QStringLiteral("0:30"));
        // This makes 29.2 s since the restart, so the countdown still runs; the next 0.8 s
        // complete the 30 s. Measured from the first start, 39.2 s would already have passed.
        w.step(29000);
        QVERIFY(w.countingDown());
        w.step(800);
        QVERIFY(w.clockRuns());
    }

    void setWonDuringCountdown()
    {
        Windows w;
        w.clickTimes(w.c().Time1, 1); // clock option off
        w.clickTimes(w.c().LabelC1, 8);
        w.step(3000);
        // Winning a set breaks the countdown off and goes back to the clock. Unlike a normal end,
        // this plays no second sound and does not hide the scoreboard time, although the option is
        // off.
        w.c().mP1->trigger();
        QVERIFY(w.clockRuns());
        QCOMPARE(w.clocks(), w.t.clock.text);
        QCOMPARE(w.c().LabelTime->fontColor(), clGray);
        QCOMPARE(w.t.sound.played.size(), 1); // no closing sound
        QVERIFY(!w.b().Label2->isHidden());   // stays until a later end or a change of the option
    }

    void resetDuringCountdown()
    {
        Windows w;
        w.clickTimes(w.c().LabelC1, 8);
        w.step(3000);
        w.t.prompts.confirmAnswers = {true};
        w.c().Reset1->trigger();
        QVERIFY(w.clockRuns());
        QCOMPARE(w.clocks(), w.t.clock.text);
        // A reset leaves the green of the countdown in place, whereas a countdown that runs out
        // turns the time black.
        QCOMPARE(w.c().LabelTime->fontColor(), clGreen);
    }

    void setAdvanceDuringCountdownHalts()
    {
        Windows w;
        w.clickTimes(w.c().LabelC1, 8);
        w.step(4000);
        QCOMPARE(w.clocks(), QStringLiteral("0:26"));
        // Advancing the set number by hand stops the countdown without restarting the clock timer,
        // so both windows keep the last text, 0:26, in green.
        w.clickTimes(w.c().LabelTaym, 1);
        QVERIFY(w.halted());
        QCOMPARE(w.clocks(), QStringLiteral("0:26"));
        QCOMPARE(w.c().LabelTime->fontColor(), clGreen);
        // A later countdown ends the halt: 8 again in the next set.
        w.c().mP2->trigger();
        // The set counted for the right side is enough to set the clock timer going again; no
        // score is brought to 8 here.
        QVERIFY(w.clockRuns());
    }

    void clockOptionDuringCountdown()
    {
        Windows w;
        w.clickTimes(w.c().LabelC1, 8);
        w.step(1000);
        // The slot is called directly and flips the option on each call. The button and the menu
        // item must both follow, whichever of them is used.
        w.c().mTime1Click();
        QVERIFY(w.b().Label2->isHidden());
        QVERIFY(!w.c().Time1->isChecked());
        QVERIFY(!w.c().mTime1->isChecked());
        QCOMPARE(w.c().LabelTime->fontColor(), clGray);
        // Switching the clock off hides the scoreboard time but does not stop the countdown behind
        // it.
        QVERIFY(w.countingDown());
        w.c().mTime1Click();
        QVERIFY(!w.b().Label2->isHidden());
        QVERIFY(w.c().Time1->isChecked() && w.c().mTime1->isChecked());
        QCOMPARE(w.c().LabelTime->fontColor(), clBlack);
        // Together with the first 1000 ms this makes exactly 30 s. The option is on again by then,
        // so the scoreboard time stays visible after the end.
        w.step(29000);
        QVERIFY(w.clockRuns());
        QVERIFY(!w.b().Label2->isHidden());
    }

    void soundButtonOnlyPlays()
    {
        Windows w;
        w.clickTimes(w.c().bSound, 1);
        // Button and menu item each play the sound once, and neither touches the timers.
        w.c().Pause1->trigger();
        QCOMPARE(w.t.sound.played, (QStringList{"Auszeit.wav", "Auszeit.wav"}));
        QVERIFY(w.clockRuns());
    }

    void background_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QSize>("shown");
        // The size tells which picture was loaded: 30 by 20 for the bmp, 40 by 24 for the jpg. The
        // built-in size is asked for, so replacing that picture needs no change here.
        const QSize builtIn = BuiltInPictures::background().size();
        QTest::newRow("none") << QStringList{} << builtIn;
        QTest::newRow("damaged bmp keeps the built-in picture") << QStringList{"bad.bmp"} << builtIn;
        QTest::newRow("bmp wins over jpg") << QStringList{"bmp", "jpg"} << QSize(30, 20);
        QTest::newRow("jpg alone") << QStringList{"jpg"} << QSize(40, 24);
    }
    void background()
    {
        QFETCH(QStringList, files);
        TestServices t;
        const QString dir = t.startDir + QLatin1Char('/');
        for (const QString &f : files) {
            if (f == QLatin1String("bad.bmp")) {
                QFile bad(dir + QStringLiteral("Hintergrund.bmp"));
                QVERIFY(bad.open(QIODevice::WriteOnly));
                // The data begins with the bitmap signature "BM" but holds no valid header after
                // it, so loading must fail and leave the built-in picture.
                bad.write("BM this is no bitmap");
            } else if (f == QLatin1String("bmp")) {
                QVERIFY(filled(Qt::green, QSize(30, 20)).save(dir + QStringLiteral("Hintergrund.bmp")));
            } else {
                QVERIFY(filled(Qt::yellow, QSize(40, 24)).save(dir + QStringLiteral("Hintergrund.jpg")));
            }
        }
        // The files have to be in the start directory by now, because the picture is checked right
        // after construction.
        MatchDesk desk(t.services());
        FeedParts feed;
        TFormCtrl console(t.services(), &desk.controller, &feed.hub, &feed.server);
        QTEST(console.ImagePole->picture().size(), "shown");
    }

    void activationMovesThePointerAndTheCheckMark()
    {
        Windows w;
        // The activation handlers are called directly, so this test does not depend on the window
        // system granting focus.
        w.b().FormActivate();
        QVERIFY(!w.c().ControlWindow->isChecked());
        w.c().FormActivate();
        QVERIFY(w.c().ControlWindow->isChecked());
        const QRect outer = w.c().frameGeometry();
        // The pointer goes 2 pixels right of the middle of the frame and 86 below its top. For the
        // start-up frame at 580, 177 with width 816 that is 990, 263.
        QCOMPARE(QCursor::pos(), QPoint(outer.left() + outer.width() / 2 + 2, outer.top() + 86));
    }

    void ovalButtons()
    {
        Windows w;
        // Only the oval takes clicks: a corner of the box is outside it.
        QTest::mouseClick(w.c().OvalButton1, Qt::LeftButton, {}, QPoint(1, 1));
        // The click at 1, 1 fell inside the widget's rectangle but outside the oval, so the count
        // must not move.
        QCOMPARE(w.c().OvalButton1->caption(), QStringLiteral("0"));
        // The cyclic switch is a two-state button: each click toggles it.
        OvalButton *cyclic = w.c().OBC;
        QVERIFY(!cyclic->isChecked());
        w.clickTimes(cyclic, 1);
        QVERIFY(cyclic->isChecked());
        w.clickTimes(cyclic, 1);
        QVERIFY(!cyclic->isChecked());
    }

    void windowToggleBringsTheOtherWindow()
    {
        Windows w;
        w.c().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.c()));
        w.c().ControlWindowClick();
        QVERIFY(QTest::qWaitForWindowActive(&w.b()));
        QVERIFY(!w.c().ControlWindow->isChecked());
        // The pointer is parked in the screen corner, so that its later position can only match if
        // the console's activation moved it.
        QCursor::setPos(0, 0);
        w.c().ControlWindowClick();
        QVERIFY(QTest::qWaitForWindowActive(&w.c()));
        QVERIFY(w.c().ControlWindow->isChecked());
        // Taking over from the scoreboard runs the console's activation: the pointer moves.
        const QRect outer = w.c().frameGeometry();
        // The activation may still be in the event queue when the window becomes active, so the
        // position is polled instead of read once.
        QTRY_COMPARE(QCursor::pos(), QPoint(outer.left() + outer.width() / 2 + 2, outer.top() + 86));
    }

    void popupMenuIsNoChangeOfWindow()
    {
        Windows w;
        w.c().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.c()));
        // This position serves as a witness: it would change if closing the menu counted as a
        // switch back to the console.
        QCursor::setPos(3, 3);
        w.c().PopupMenu1->popup(w.c().mapToGlobal(QPoint(300, 400)));
        QVERIFY(QTest::qWaitForWindowExposed(w.c().PopupMenu1));
        // The focus must really have left the console first; otherwise its return would prove
        // nothing.
        QTRY_VERIFY(QGuiApplication::focusWindow() != w.c().windowHandle());
        w.c().PopupMenu1->close();
        w.c().activateWindow(); // the focus comes back from the menu
        QTRY_COMPARE(QGuiApplication::focusWindow(), w.c().windowHandle());
        // A short run of the event loop gives a late activation the chance to move the pointer
        // before the position is checked.
        QTest::qWait(5);
        QCOMPARE(QCursor::pos(), QPoint(3, 3));
    }

    void programWindowsComeAndGoInOrder()
    {
        TestServices t;
        t.monitors.screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
        // Declared outside the inner block because the lambdas below write to it while the
        // application object is being destroyed at the end of that block.
        QStringList destroyed;
        {
            BranteloApplication app(t.services());
            app.start();
            QVERIFY(app.scoreboard()->isVisible());
            // With two screens given, the scoreboard fills the first one completely.
            QCOMPARE(app.scoreboard()->geometry(), QRect(0, 0, 1280, 1024));
            QVERIFY(!app.infoDialog()->isVisible());
            // The settings dialog's window is made ahead; the console's widgets stay without
            // windows of their own.
            QVERIFY(app.cfgDialog()->testAttribute(Qt::WA_WState_Created));
            // internalWinId() reports an existing native window without making one. winId() would
            // create it and so spoil the check.
            for (const QWidget *widget : app.console()->findChildren<QWidget *>())
                QVERIFY2(widget->isWindow() || !widget->internalWinId(), qPrintable(widget->objectName()));
            QCOMPARE(app.console()->scoreboard(), app.scoreboard());
            QCOMPARE(app.scoreboard()->Label2->caption(), t.clock.text);
            QObject::connect(app.scoreboard(), &QObject::destroyed, [&] { destroyed << QStringLiteral("scoreboard"); });
            QObject::connect(app.console(), &QObject::destroyed, [&] { destroyed << QStringLiteral("console"); });
        }
        // The scoreboard has to go before the console; swapping their destruction breaks this
        // comparison.
        QCOMPARE(destroyed, (QStringList{"scoreboard", "console"}));
    }

    void gameOverEndsTheProgramWithZero()
    {
        TestServices t;
        // The first close request is refused and the second accepted, one answer for each
        // question.
        t.prompts.confirmAnswers = {false, true};
        BranteloApplication app(t.services());
        app.start();
        int asked = 0;
        // The timer is set before exec(), so its function runs inside the event loop. The nested
        // timer fires only if the loop survives the refused close.
        QTimer::singleShot(20, [&] {
            QVERIFY(app.console()->isVisible()); // the loop has shown the console
            app.console()->close();            // Cancel: it goes on
            ++asked;
            QTimer::singleShot(10, [&] {
                QVERIFY(app.console()->isVisible());
                app.console()->close(); // OK: the loop ends
                ++asked;
            });
        });
        QTimer guard;
        guard.setSingleShot(true);
        // If the loop fails to end by itself, this guard stops it after five seconds. Exit code 7
        // then differs from the expected 0, so the test fails instead of hanging.
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(5000);
        QCOMPARE(app.exec(), 0);
        QCOMPARE(asked, 2);
        QCOMPARE(t.prompts.questions.size(), 2);
    }

    void closeAsksGameOver()
    {
        Windows w;
        // An accepted close is reported by this signal while the window stays open, so the test
        // counts signals rather than looking at visibility.
        QSignalSpy ended(&w.c(), &TFormCtrl::closeAccepted);
        w.t.prompts.confirmAnswers = {false};
        QVERIFY(!w.c().close());
        QVERIFY(w.c().isVisible());
        QCOMPARE(ended.count(), 0);
        QCOMPARE(w.t.prompts.questions.last().text, QStringLiteral("Game Over?"));
        w.t.prompts.confirmAnswers = {true};
        w.c().close();
        QCOMPARE(ended.count(), 1);
        QVERIFY(w.c().isVisible()); // the application ends it, after the save
    }

    void titleStripEditsInPlace()
    {
        Windows w;
        w.c().activateWindow();
        // A widget has focus only inside the active window, so without this wait the hasFocus()
        // check below could fail by chance.
        QVERIFY(QTest::qWaitForWindowActive(&w.c()));
        QTest::mouseClick(w.c().PanelTitle, Qt::LeftButton);
        QVERIFY(!w.c().eTitle->isHidden());
        QCOMPARE(w.c().eTitle->geometry(), w.c().PanelTitle->geometry());
        QVERIFY(w.c().eTitle->hasFocus());
        // Selecting the old title makes the typed text replace it instead of being added to it.
        w.c().eTitle->selectAll();
        QTest::keyClicks(w.c().eTitle, QStringLiteral("Finale"));
        QTest::keyClick(w.c().eTitle, Qt::Key_Return);
        QVERIFY(w.c().eTitle->isHidden());
        QCOMPARE(w.c().PanelTitle->caption(), QStringLiteral("Finale"));
    }

    void sideColumnsStayEqual()
    {
        Windows w;
        // The centre keeps 414 pixels and the sides halve the rest: at 816 they get 201 each, at
        // 901 they get 243 each with one pixel over. Returning to 816 shows that repeated resizing
        // leaves no drift.
        for (int width : {816, 1100, 901, 816}) {
            w.c().resize(width, w.c().height());
            QCOMPARE(w.c().PanelCentr->width(), 414);
            QCOMPARE(w.c().PanelC1->width(), w.c().PanelCentr->x());
            QCOMPARE(w.c().PanelC2->width(), w.c().PanelC1->width());
            // An odd remainder leaves one pixel between the centre and the right column.
            const int gap = w.c().PanelC2->x() - (w.c().PanelCentr->geometry().right() + 1);
            // QRect::right() is the last pixel inside the rectangle, hence the 1 added above. The
            // gap must equal the remainder, 0 for an even width and 1 for an odd one.
            QVERIFY2(gap == (w.c().width() - 414) % 2, qPrintable(QString::number(gap)));
        }
    }
};

// The macro supplies main() with a QApplication, which the widgets need. The moc include has to
// follow the class, since the class is declared in a source file and not in a header.
QTEST_MAIN(TestConsole)
#include "test_console.moc"
