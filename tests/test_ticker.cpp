/*
 * Drives a TickerController through a small console and scoreboard built from actual widgets, and
 * checks what it shows, selects, loads and saves. Each test builds its own Fixture, presses
 * buttons, triggers actions or sends mouse and key events, then reads the result back from the
 * list, the editor, the run label and the fake services. Passes of the running text are stepped by
 * hand with timerTick(), so a test need not wait for a timer. Prompts are answered from lists
 * filled beforehand, and files are compared byte for byte. The line list normally has to be
 * filled, and a line selected, before a start command, because a start without a selection goes to
 * the file first.
 */
#include "controls/TRunLabel.h"
#include "platform/LineListCodec.h"
#include "platform/Prompts.h"
#include "support/FakeServices.h"
#include "ticker/TickerController.h"
#include "toolkit/OvalButton.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// QVERIFY returns only from the function it stands in, so a file that can't be opened marks the
// test as failed but the caller runs on. The macro's plain return is also why this helper must be
// void.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // Opened without QIODevice::Text, so line ends reach the disk exactly as given. The destructor
    // closes the file, so the bytes are written out before the caller goes on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that can't be opened gives an empty array, the same as an empty file. Comparing with
// non-empty bytes therefore also proves that the file exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Differs from the lines the tests use, so a line copied into the editor can't be mistaken for the
// marker.
const QString kUntouched = QStringLiteral("unberührt");

// A console with the running-text elements and a scoreboard bar with a real TRunLabel.
struct Fixture
{
    // Members are destroyed in reverse order: the controller goes first, while the widgets and
    // services it was given still exist. Keep ticker declared last.
    TestServices services;
    // Read through the lambda given to the controller, so a test can change it between passes and
    // see when the new value is picked up.
    int speed = 3;

    QWidget console;
    QWidget board;
    TickerWidgets w;
    std::unique_ptr<TickerController> ticker;

    explicit Fixture(const QStringList &lines = {})
    {
        auto *layout = new QVBoxLayout(&console);
        // addWidget() hands the widget to console as its parent, so console deletes it. The
        // generic lambda returns the concrete pointer type, which lets one helper serve list,
        // editor, buttons and labels.
        const auto add = [&](auto *widget, const char *name) {
            widget->setObjectName(QString::fromLatin1(name));
            layout->addWidget(widget);
            return widget;
        };
        w.ListStr = add(new QListWidget, "ListStr");
        w.Edit1 = add(new QLineEdit(QStringLiteral("Neue Zeile")), "Edit1");
        w.OBS = add(new OvalButton, "OBS");
        w.OB1 = add(new OvalButton, "OB1");
        w.OBA = add(new OvalButton, "OBA");
        w.OBX = add(new OvalButton, "OBX");
        w.OBC = add(new OvalButton, "OBC");
        w.obADDstr = add(new OvalButton, "obADDstr");
        w.OvalButton3 = add(new OvalButton, "OvalButton3");
        w.OvalButton4 = add(new OvalButton, "OvalButton4");
        w.OvalButton5 = add(new OvalButton, "OvalButton5");
        w.DemoRS = add(new QLabel(QStringLiteral("LAUFSCHRIFT")), "DemoRS");
        w.LabelRS1 = add(new QLabel, "LabelRS1");
        w.LabelRS2 = add(new QLabel, "LabelRS2");
        const auto action = [&](const char *name) {
            auto *a = new QAction(&console);
            a->setObjectName(QString::fromLatin1(name));
            return a;
        };
        w.mStatStart = action("mStatStart");
        w.mRunStart = action("mRunStart");
        w.mStartAll = action("mStartAll");
        w.Clear1 = action("Clear1");
        w.Zeileloschen1 = action("Zeileloschen1");
        w.Openfile1 = action("Openfile1");
        w.Saveasdefault1 = action("Saveasdefault1");

        board.resize(427, 40);
        w.RunLabel = new TRunLabel(&board);
        w.RunLabel->setObjectName(QStringLiteral("RunLabel"));
        w.RunLabel->setGeometry(0, 0, 427, 40);
        w.RunLabel->hide();

        // The lambda captures this, so a Fixture must stay where it was built. The widget pointers
        // have to be filled in before this call.
        ticker = std::make_unique<TickerController>(w, services.services(), [this] { return speed; });
        ticker->attach();
        // The lines go straight into the list widget after attach(), not through a command of the
        // controller. With no lines, select() isn't called and the editor keeps "Neue Zeile",
        // which loadAtStartup() relies on.
        w.ListStr->addItems(lines);
        if (!lines.isEmpty())
            select(0);
        console.show();
        board.show();
    }

    TRunLabel *run() const { return w.RunLabel; }
    QString werbung() const { return services.startDir + QStringLiteral("/Werbung.txt"); }
    int selected() const { return ticker->itemIndex(); }
    // The operator selects a line (which copies it into the editor); the editor then gets a
    // marker text so that tests see whether the program's later moves leave it alone.
    void select(int row)
    {
        w.ListStr->setCurrentRow(row);
        w.Edit1->setText(kUntouched);
    }
    bool editorUntouched() const { return w.Edit1->text() == kUntouched; }
    QStringList lines() const { return ticker->lines(); }
    // isHidden() reports the label's own hidden state, whereas isVisible() would also depend on
    // the board's window being shown.
    bool showing() const { return !run()->isHidden(); }
    QColor demoColor() const { return w.DemoRS->palette().color(QPalette::WindowText); }
    bool indicatorsShown() const { return !w.LabelRS1->isHidden() && !w.LabelRS2->isHidden(); }
    QString indicators() const { return w.LabelRS1->text() + u'|' + w.LabelRS2->text(); }

    // Ticks until the pass in progress has ended (Position back at 0) or the timer is off.
    void finishPass()
    {
        for (int i = 0; i < 100000 && run()->running(); ++i) {
            run()->timerTick();
            if (run()->position() == 0)
                return;
        }
    }

    // Hidden label, stopped timer, hidden indicators and grey demo text must go together. A failed
    // check leaves only this helper, not the calling test.
    void expectIdle() const
    {
        QVERIFY(!showing());
        QVERIFY(!run()->running());
        QVERIFY(!indicatorsShown());
        QCOMPARE(demoColor(), QColor(0x80, 0x80, 0x80));
    }
    // Doesn't look at the timer, because a static line is shown with the timer off; tests of
    // running text check running() themselves.
    void expectShowing(const QString &text) const
    {
        QVERIFY(showing());
        QCOMPARE(run()->rText(), text);
        QVERIFY(indicatorsShown());
        QCOMPARE(demoColor(), QColor(Qt::white));
    }

    void doubleClickRow(int row)
    {
        // A real double-click: press and release select the line, then the double-click.
        const QRect r = w.ListStr->visualItemRect(w.ListStr->item(row));
        // Mouse events of an item view arrive at its viewport, and visualItemRect() is in viewport
        // coordinates too.
        QTest::mouseClick(w.ListStr->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w.ListStr->viewport(), Qt::LeftButton, {}, r.center());
    }
};

const QStringList abc{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};

} // namespace

// Qt Test calls the private slots as tests in the order of declaration. A slot ending in _data
// supplies the rows for its namesake, which then runs once per row.
class TestTicker : public QObject
{
    Q_OBJECT
private slots:
    void startOneOnLastLine();
    void startAll_data();
    void startAll();
    void cyclicSwitchActsAtNextEndOfPass();
    void staticOnLastLine();
    void stopWhileIdleMovesSelection_data();
    void stopWhileIdleMovesSelection();
    void deleteLine_data();
    void deleteLine();
    void addAndReplaceLines();
    void operatorSelectionCopiesIntoEditor();
    void startWithoutSelectionReloadsFile();
    void startWithNothingToShow();
    void playAgainInCurrentMode();
    void openFile();
    void saveAsDefaultAndAtClose();
    void failedSaveAtCloseOffersChoices();
    void textFilesFromStartToClose_data();
    void textFilesFromStartToClose();
    void loadAtStartup();
    void editorFocusIsReported();
};

void TestTicker::startOneOnLastLine()
{
    Fixture f(abc);
    f.speed = 4;
    f.select(2);
    // The speed of 4 is read at the start and becomes the step width. The selection stays on row 2
    // during the pass and moves only at its end, wrapping from 2 to 0.
    f.w.OB1->click();

    f.expectShowing(QStringLiteral("Gamma"));
    QCOMPARE(f.indicators(), QStringLiteral("<|<"));
    QCOMPARE(f.run()->tag(), int(tmOne));
    QCOMPARE(f.run()->oneStep(), 4);
    QCOMPARE(f.run()->position(), 1);
    QVERIFY(f.run()->running());
    QCOMPARE(f.selected(), 2);

    f.finishPass();
    f.expectIdle();
    QCOMPARE(f.selected(), 0); // ready for the next "Start 1"

    // Stop while shown takes the line off without moving the selection.
    f.w.OB1->click();
    f.expectShowing(QStringLiteral("Alpha"));
    // Differs from a stop while nothing is shown, which does move the selection; see
    // stopWhileIdleMovesSelection().
    f.w.OBX->click();
    f.expectIdle();
    QCOMPARE(f.selected(), 0);
}

void TestTicker::startAll_data()
{
    QTest::addColumn<bool>("cyclicDown");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("passes");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("stillShowing");
    QTest::addColumn<int>("selectedAfter");

    // From row 1 the four passes play rows 1, 2, 0 and 1. The end of the fourth already puts up
    // row 2, hence still showing with row 2 selected.
    QTest::newRow("cyclic up runs on from the last to the first")
        << false << 1 << 4 << QStringList{"Beta", "Gamma", "Alpha", "Beta"} << true << 2;
    // Four passes are allowed but only rows 1 and 2 play: the end of the last line takes the text
    // off, which ends the loop in startAll() early.
    QTest::newRow("cyclic down stops after the last, first selected")
        << true << 1 << 4 << QStringList{"Beta", "Gamma"} << false << 0;
}

void TestTicker::startAll()
{
    QFETCH(bool, cyclicDown);
    QFETCH(int, startRow);
    QFETCH(int, passes);
    QFETCH(QStringList, shown);
    QFETCH(bool, stillShowing);
    QFETCH(int, selectedAfter);

    Fixture f(abc);
    // The click toggles the button: checked means stop after the last line, unchecked means go on
    // from the first.
    if (cyclicDown)
        f.w.OBC->click();
    QCOMPARE(f.w.OBC->isChecked(), cyclicDown);
    f.select(startRow);
    f.w.OBA->click();
    QCOMPARE(f.indicators(), QStringLiteral("<<<|<<<"));

    QStringList seen;
    for (int i = 0; i < passes && f.showing(); ++i) {
        // The text is noted before its pass is played, since finishPass() may already have put the
        // next line in its place.
        seen << f.run()->rText();
        f.finishPass();
    }
    QCOMPARE(seen, shown);
    QCOMPARE(f.showing(), stillShowing);
    QCOMPARE(f.run()->running(), stillShowing);
    QCOMPARE(f.selected(), selectedAfter);
    if (!stillShowing)
        f.expectIdle();
}

void TestTicker::cyclicSwitchActsAtNextEndOfPass()
{
    Fixture f(abc);
    f.select(2);
    f.w.OBA->click(); // cyclic up
    // Fifty ticks bring the text into its pass without ending it, so the switch is made while the
    // line runs. The running line must not react; the button's state counts when the pass ends.
    for (int i = 0; i < 50; ++i)
        f.run()->timerTick();
    f.w.OBC->click(); // down, in the middle of the last line's pass
    QVERIFY(f.run()->running());
    QCOMPARE(f.run()->rText(), QStringLiteral("Gamma"));
    f.finishPass();
    f.expectIdle();
    QCOMPARE(f.selected(), 0);

    // And back up while the last line runs: it goes on with the first line, at the new speed.
    f.select(2);
    f.w.OBA->click();
    f.w.OBC->click();
    QVERIFY(!f.w.OBC->isChecked());
    // Set during the pass of "Gamma"; the step width of 5 is expected once "Alpha" has been put
    // up.
    f.speed = 5;
    f.finishPass();
    f.expectShowing(QStringLiteral("Alpha"));
    QVERIFY(f.run()->running());
    QCOMPARE(f.run()->oneStep(), 5);
    // The next pass begins with OnBegin, which brings the control to the front again.
    QWidget sibling(&f.board);
    sibling.show();
    // raise() moves a widget to the end of its parent's child list, so the last child is the one
    // in front. The sibling is put there first, or the check below would prove nothing.
    sibling.raise();
    f.run()->timerTick();
    QCOMPARE(f.board.children().last(), f.run());
}

void TestTicker::staticOnLastLine()
{
    Fixture f(abc);
    f.select(2);
    f.w.OBS->click();
    f.expectShowing(QStringLiteral("Gamma"));
    QCOMPARE(f.indicators(), QStringLiteral("<|>"));
    QCOMPARE(f.run()->tag(), int(tmStatic));
    // A static line stands at the middle step with the timer off. As no end of pass will come, the
    // selection moves on right at the start, here from 2 to 0.
    QCOMPARE(f.run()->position(), f.run()->steps() / 2);
    QVERIFY(!f.run()->running());
    QCOMPARE(f.selected(), 0);
    QVERIFY(f.editorUntouched()); // the program's move copies nothing

    // F9 again shows the following line.
    f.w.mStatStart->trigger();
    // Row 0 is shown and the selection steps to 1, so repeated static starts walk through the
    // list.
    f.expectShowing(QStringLiteral("Alpha"));
    QCOMPARE(f.selected(), 1);
}

void TestTicker::stopWhileIdleMovesSelection_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("down one") << 3 << 0 << 1;
    QTest::newRow("last wraps to first") << 3 << 2 << 0;
    QTest::newRow("none selects first") << 3 << -1 << 0;
    // abc.mid(0, 0) gives an empty list. The selection has no row to go to and must stay at -1,
    // not become 0.
    QTest::newRow("empty list") << 0 << -1 << -1;
}

void TestTicker::stopWhileIdleMovesSelection()
{
    QFETCH(int, count);
    QFETCH(int, from);
    QFETCH(int, to);
    Fixture f(abc.mid(0, count));
    // Also sets the marker for the empty list, where the constructor didn't, so the editor check
    // below holds for each row.
    f.select(from);
    f.w.Clear1->trigger();
    QCOMPARE(f.selected(), to);
    f.expectIdle();
    QVERIFY(f.editorUntouched());
}

void TestTicker::deleteLine_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("selectedAfter");
    // The selection keeps its row number if that row still exists, otherwise it takes the new last
    // row: deleting row 2 of 3 leaves rows 0 and 1, so 1 is selected, while deleting row 0 leaves
    // 0 selected on "Beta".
    QTest::newRow("last of three selects new last") << 3 << 2 << QStringList{"Alpha", "Beta"} << 1;
    QTest::newRow("first selects the follower") << 3 << 0 << QStringList{"Beta", "Gamma"} << 0;
    QTest::newRow("only line leaves no selection") << 1 << 0 << QStringList{} << -1;
    // Without a selection the delete command must not fall back to the first or last line.
    QTest::newRow("none selected deletes nothing") << 3 << -1 << abc << -1;
}

void TestTicker::deleteLine()
{
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QFETCH(int, selectedAfter);
    Fixture f(abc.mid(0, count));
    f.select(row);
    f.w.OvalButton5->click();
    QCOMPARE(f.lines(), left);
    QCOMPARE(f.selected(), selectedAfter);
    QVERIFY(f.editorUntouched());
}

void TestTicker::addAndReplaceLines()
{
    Fixture f(abc);
    f.console.activateWindow();

    // Add before the selected line, which becomes the new selection.
    f.select(1);
    // Set after select(), which would otherwise overwrite it with the marker.
    f.w.Edit1->setText(QStringLiteral("Neu"));
    f.w.obADDstr->click();
    QCOMPARE(f.lines(), (QStringList{"Alpha", "Neu", "Beta", "Gamma"}));
    QCOMPARE(f.selected(), 1);

    // With none selected it is appended, and still none is selected.
    f.select(-1);
    f.w.Edit1->setText(QStringLiteral("Ende"));
    f.w.obADDstr->click();
    QCOMPARE(f.lines().last(), QStringLiteral("Ende"));
    QCOMPARE(f.selected(), -1);

    // Enter in the editor replaces the selected line and keeps the selection...
    f.select(0);
    f.w.Edit1->setFocus();
    f.w.Edit1->setText(QStringLiteral("Erster"));
    QTest::keyClick(f.w.Edit1, Qt::Key_Return);
    QCOMPARE(f.lines().first(), QStringLiteral("Erster"));
    // Three lines at first and two added make five; a replacement must not change the count.
    QCOMPARE(f.lines().size(), 5);
    QCOMPARE(f.selected(), 0);

    // ... and appends with none selected; then the list has the focus.
    f.select(-1);
    f.w.Edit1->setFocus();
    f.w.Edit1->setText(QStringLiteral("Angehängt"));
    // Key_Enter is the keypad key and Key_Return the main one; between them the two halves cover
    // both.
    QTest::keyClick(f.w.Edit1, Qt::Key_Enter);
    QCOMPARE(f.lines().size(), 6);
    QCOMPARE(f.lines().last(), QStringLiteral("Angehängt"));
    QCOMPARE(f.selected(), -1);
    // focusWidget() is null while the application has no active window, as on some test platforms,
    // so the focus is checked only where there is one.
    if (QApplication::focusWidget())
        QCOMPARE(QApplication::focusWidget(), f.w.ListStr);
}

void TestTicker::operatorSelectionCopiesIntoEditor()
{
    Fixture f(abc);
    QListWidget *list = f.w.ListStr;

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QCOMPARE(f.selected(), 2);
    QCOMPARE(f.w.Edit1->text(), QStringLiteral("Gamma"));

    list->setFocus();
    // Moving by keyboard counts as the operator's choice just like a click, so the text follows
    // from row 2 to row 1.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(f.selected(), 1);
    QCOMPARE(f.w.Edit1->text(), QStringLiteral("Beta"));

    // A click below the last line keeps the selection, as the system's list box does; losing
    // it would make the next start command reload the file over the operator's edits.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    QCOMPARE(f.selected(), 1);

    // Clicking the selected line again brings its text back after an edit.
    f.w.Edit1->setText(QStringLiteral("verworfen"));
    // The current row doesn't change here, so copying only when the row changes wouldn't be enough
    // to bring "Beta" back.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(f.w.Edit1->text(), QStringLiteral("Beta"));

    // The program's own moves (a pass ending) leave the editor alone.
    f.w.mRunStart->trigger();
    // Row 1 plays and the end of its pass selects row 2. Had that move been copied, the editor
    // would read "Gamma".
    f.finishPass();
    QCOMPARE(f.selected(), 2);
    QCOMPARE(f.w.Edit1->text(), QStringLiteral("Beta"));
}

void TestTicker::startWithoutSelectionReloadsFile()
{
    Fixture f(abc);
    // The lone byte FC isn't valid UTF-8 and is expected to be read as "ü" in Windows-1252.
    writeFile(f.werbung(), "Aus der Datei \xFC\r\nZweite\r\n");
    // The reload may replace the list because its lines weren't changed by a command. Lines added
    // with obADDstr are kept instead; see the "lines added" row of
    // textFilesFromStartToClose_data().
    f.select(-1);
    f.w.mRunStart->trigger();
    QCOMPARE(f.lines(), (QStringList{QStringLiteral("Aus der Datei ü"), "Zweite"}));
    QCOMPARE(f.selected(), 0);
    f.expectShowing(QStringLiteral("Aus der Datei ü"));

    // With a selection the file is not read.
    writeFile(f.werbung(), "Anders\r\n");
    f.select(1);
    f.w.mRunStart->trigger();
    f.expectShowing(QStringLiteral("Zweite"));
    QCOMPARE(f.lines().size(), 2);
}

void TestTicker::startWithNothingToShow()
{
    // Empty list and no file: nothing shown.
    {
        Fixture f;
        f.w.OB1->click();
        f.expectIdle();
        // A missing default file is an ordinary state at a start command, so no error box may come
        // up.
        QVERIFY(f.services.prompts.errorBoxes.isEmpty());
    }
    // Lines but none selected and no file: the list stays, nothing shown.
    {
        Fixture f(abc);
        f.select(-1);
        f.w.OBS->click();
        f.expectIdle();
        // A reload that finds no file must not clear the list first.
        QCOMPARE(f.lines(), abc);
    }
    // A line running, then all lines deleted: the next start takes the line off and
    // "LAUFSCHRIFT" turns grey again.
    {
        Fixture f(QStringList{"Einzige"});
        f.w.OBA->click();
        f.expectShowing(QStringLiteral("Einzige"));
        // Deleting the only line leaves the list empty while its text was put up by the earlier
        // start. The next start finds neither a selection nor a file.
        f.w.Zeileloschen1->trigger();
        QCOMPARE(f.selected(), -1);
        f.w.OBA->click();
        f.expectIdle();
    }
}

void TestTicker::playAgainInCurrentMode()
{
    Fixture f(abc);

    // After "Static 1" a double-click shows the clicked line static.
    f.w.OBS->click();
    // The static start showed row 0 and moved on to row 1. The double-click on row 2 must override
    // that selection before the line is played.
    QCOMPARE(f.selected(), 1);
    f.doubleClickRow(2);
    f.expectShowing(QStringLiteral("Gamma"));
    QCOMPARE(f.run()->tag(), int(tmStatic));
    QVERIFY(!f.run()->running());
    QCOMPARE(f.selected(), 0);

    // After "Start All" it starts the whole run from the clicked line.
    f.w.OBA->click();
    f.doubleClickRow(1);
    f.expectShowing(QStringLiteral("Beta"));
    QCOMPARE(f.run()->tag(), int(tmAll));
    // Position 1 shows that the pass was started afresh and not carried on from the line that ran
    // before.
    QCOMPARE(f.run()->position(), 1);
    f.finishPass();
    QCOMPARE(f.run()->rText(), QStringLiteral("Gamma"));

    // Enter in the list does the same; after "Start 1" it plays the selected line once.
    f.w.OBX->click();
    f.w.OB1->click();
    f.w.OBX->click();
    f.select(0);
    f.w.ListStr->setFocus();
    QTest::keyClick(f.w.ListStr, Qt::Key_Return);
    f.expectShowing(QStringLiteral("Alpha"));
    QCOMPARE(f.run()->tag(), int(tmOne));
}

void TestTicker::openFile()
{
    Fixture f(abc);
    writeFile(f.werbung(), "Standard\r\n");
    const QString other = f.services.exeDir + QStringLiteral("/Andere.txt");
    // Plain LF line ends, an empty line in the middle and no line end at the close: this must give
    // four lines, with the empty one kept.
    writeFile(other, "Eins\nZwei\n\nVier");

    f.select(2);
    f.services.prompts.fileNames = {other};
    f.w.OvalButton3->click();
    QCOMPARE(f.services.prompts.fileRequests.size(), 1);
    QCOMPARE(f.services.prompts.fileRequests.first().directory, f.services.exeDir);
    QCOMPARE(f.services.prompts.fileRequests.first().filter, QStringLiteral("Text files (*.txt)"));
    QCOMPARE(f.lines(), (QStringList{"Eins", "Zwei", "", "Vier"}));
    QCOMPARE(f.selected(), 0);
    // Opening another file changes only the list; the default file isn't written by it.
    QCOMPARE(readAll(f.werbung()), QByteArray("Standard\r\n"));

    // Cancelled: nothing changes.
    f.w.Openfile1->trigger();
    QCOMPARE(f.lines().size(), 4);
    QVERIFY(f.services.prompts.errorBoxes.isEmpty());

    // Unreadable: the error box with the system's message, the list stays.
    f.select(3);
    const QString missing = f.services.exeDir + QStringLiteral("/weg.txt");
    f.services.prompts.fileNames = {missing};
    f.w.Openfile1->trigger();
    QCOMPARE(f.services.prompts.errorBoxes.size(), 1);
    const QString message = f.services.prompts.errorBoxes.first().message;
    QVERIFY2(message.contains(QDir::toNativeSeparators(missing)), qPrintable(message));
    // The wording of the system's message depends on platform and language, so it is taken from a
    // failed open of the same path rather than written out.
    QFile probe(missing);
    QVERIFY(!probe.open(QIODevice::ReadOnly));
    QVERIFY2(message.contains(probe.errorString()), qPrintable(message)); // the system's message
    QCOMPARE(f.lines(), (QStringList{"Eins", "Zwei", "", "Vier"}));
    QCOMPARE(f.selected(), 3);
}

void TestTicker::saveAsDefaultAndAtClose()
{
    Fixture f(QStringList{QStringLiteral("Grüße"), "", "Ende"});
    f.w.OvalButton4->click();
    QVERIFY(f.services.prompts.errorBoxes.isEmpty());
    // The literal is split after \x9F because "e" is a hex digit and would be read as part of the
    // escape. Each line ends in CRLF, the empty one and the last included.
    QCOMPARE(readAll(f.werbung()), QByteArray("Gr\xC3\xBC\xC3\x9F""e\r\n\r\nEnde\r\n"));
    QVERIFY(f.ticker->saveAtClose());

    // "Werbung.txt" is a folder: the error box, the list and the folder stay.
    QVERIFY(QFile::remove(f.werbung()));
    QVERIFY(QDir().mkdir(f.werbung()));
    f.w.Saveasdefault1->trigger();
    QCOMPARE(f.services.prompts.errorBoxes.size(), 1);
    QVERIFY(f.services.prompts.errorBoxes.first().message.contains(QStringLiteral("Werbung.txt")));
    QCOMPARE(f.lines().size(), 3);
    QVERIFY(!f.ticker->saveAtClose());
    // A failure at close goes to the save-failure prompt and not to the error box, so this count
    // stays at the one from the command above.
    QCOMPARE(f.services.prompts.errorBoxes.size(), 1);
    QCOMPARE(f.services.prompts.saveFailures.size(), 1); // answered: end without saving
    QVERIFY(f.services.prompts.saveFailures.first().message.contains(QStringLiteral("Werbung.txt")));
    QVERIFY(QFileInfo(f.werbung()).isDir());
}

void TestTicker::failedSaveAtCloseOffersChoices()
{
    using Choice = Prompts::SaveFailure;
    {
        // Elsewhere: a cancelled chooser asks again; the lines land in the chosen file, and
        // "Werbung.txt" still counts as not saved.
        Fixture f(abc);
        QVERIFY(QDir().mkdir(f.werbung()));
        const QString other = f.services.startDir + QStringLiteral("/Kopie.txt");
        // Retry fails again as the folder is still there; the first SaveElsewhere meets the empty
        // name, which stands for a cancelled chooser; the second gets the other file. That makes
        // three prompts but only two file requests.
        f.services.prompts.saveFailureAnswers = {Choice::Retry, Choice::SaveElsewhere, Choice::SaveElsewhere};
        f.services.prompts.saveFileNames = {QString(), other};
        QVERIFY(!f.ticker->saveAtClose());
        QCOMPARE(f.services.prompts.saveFailures.size(), 3);
        QCOMPARE(f.services.prompts.saveFileRequests.size(), 2);
        QCOMPARE(readAll(other), QByteArray("Alpha\r\nBeta\r\nGamma\r\n"));
    }
    {
        // Try again once the cause is gone.
        Fixture f(abc);
        QVERIFY(QDir().mkdir(f.werbung()));
        f.services.prompts.saveFailureAnswers = {Choice::Retry};
        // Runs when the failure is reported, so the folder is gone before the retry. rmdir()
        // succeeds because the folder is empty.
        f.services.prompts.onSaveFailed = [&f] { QDir().rmdir(f.werbung()); };
        QVERIFY(f.ticker->saveAtClose());
        QCOMPARE(f.services.prompts.saveFailures.size(), 1);
        QCOMPARE(readAll(f.werbung()), QByteArray("Alpha\r\nBeta\r\nGamma\r\n"));
    }
    {
        // A failing other file is reported by its own name, then the operator gives up.
        Fixture f(abc);
        QVERIFY(QDir().mkdir(f.werbung()));
        f.services.prompts.saveFailureAnswers = {Choice::SaveElsewhere, Choice::Discard};
        // The parent folder doesn't exist, so this write fails too and leads to a second prompt,
        // which must name x.txt and no longer the default file.
        f.services.prompts.saveFileNames = {f.services.startDir + QStringLiteral("/no/such/x.txt")};
        QVERIFY(!f.ticker->saveAtClose());
        QCOMPARE(f.services.prompts.saveFailures.size(), 2);
        QVERIFY(f.services.prompts.saveFailures.last().message.contains(QStringLiteral("x.txt")));
    }
}

void TestTicker::textFilesFromStartToClose_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("lines");  // the list after the action
    QTest::addColumn<QString>("shown");      // on the scoreboard after the action
    QTest::addColumn<QByteArray>("written"); // "Werbung.txt" after the close
    QTest::addColumn<QByteArray>("backup");  // "Werbung.txt.bak", null for none

    const QByteArray tuer = "T\xC3\xBCr\r\n";
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // 2 bytes of mark and 5 characters of 2 bytes make 12. After the close the file is UTF-8 with
    // CRLF.
    QTest::newRow("utf16 le bom") << QByteArray("\xFF\xFE" "T\0\xFC\0r\0\r\0\n\0", 12) << "" << QStringList{"Tür"}
                                  << "" << tuer << QByteArray();
    // Has no line end at the close, yet the saved file gets one.
    QTest::newRow("utf16 be bom") << QByteArray("\xFE\xFF" "\0T\0\xFC\0r", 8) << "" << QStringList{"Tür"} << ""
                                  << tuer << QByteArray();
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF" "T\xC3\xBCr") << "" << QStringList{"Tür"} << "" << tuer
                              << QByteArray();
    // The encoding is settled line by line: the first is valid UTF-8, the second isn't and is read
    // as Windows-1252. Deciding for the whole file would garble one of them.
    QTest::newRow("utf8 and 1252 lines") << QByteArray("M\xC3\xBCnchen\r\nK\xF6ln\r\n") << ""
                                         << QStringList{"München", "Köln"} << ""
                                         << QByteArray("M\xC3\xBCnchen\r\nK\xC3\xB6ln\r\n") << QByteArray();
    // 6 + 7 + 6 = 19 bytes. Reading stops at the zero byte, so "ei" and "Drei" are missing from
    // the list and the save would lose them; hence the backup with the full content.
    const QByteArray withNul("Eins\r\nZw\0ei\r\nDrei\r\n", 19);
    QTest::newRow("nul in the middle") << withNul << "" << QStringList{"Eins", "Zw"} << ""
                                       << QByteArray("Eins\r\nZw\r\n") << withNul;
    // The added line isn't in the file yet, so a reload would lose it. The start must keep the
    // list and play its first line instead.
    QTest::newRow("lines added, then F10 with no selection")
        << QByteArray("Eins\r\n") << "add, F10" << QStringList{"Eins", "Neu"} << "Eins"
        << QByteArray("Eins\r\nNeu\r\n") << QByteArray();
    // Nothing was changed since loading, so the start may take over the file's new content.
    QTest::newRow("unchanged list reloaded by F10")
        << QByteArray("Eins\r\n") << "file changed, F10" << QStringList{"Anders"} << "Anders"
        << QByteArray("Anders\r\n") << QByteArray();
}

void TestTicker::textFilesFromStartToClose()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, action);
    QFETCH(QStringList, lines);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, backup);

    Fixture f;
    writeFile(f.werbung(), file);
    QVERIFY(f.ticker->loadAtStartup());
    if (action == QStringLiteral("add, F10")) {
        f.select(-1);
        f.w.Edit1->setText(QStringLiteral("Neu"));
        f.w.obADDstr->click(); // appended, no line selected
        QCOMPARE(f.selected(), -1);
        f.w.mRunStart->trigger();
    } else if (action == QStringLiteral("file changed, F10")) {
        writeFile(f.werbung(), "Anders\r\n");
        f.select(-1);
        f.w.mRunStart->trigger();
    }
    QCOMPARE(f.lines(), lines);
    if (shown.isEmpty())
        QVERIFY(!f.showing());
    else
        f.expectShowing(shown);

    QVERIFY(f.ticker->saveAtClose());
    QCOMPARE(readAll(f.werbung()), written);
    const QString bak = f.werbung() + QStringLiteral(".bak");
    // A null array means that no backup may exist. Null is used, not empty, so that an empty
    // backup could still be told apart.
    QCOMPARE(QFileInfo::exists(bak), !backup.isNull());
    if (!backup.isNull()) {
        QCOMPARE(readAll(bak), backup);
        // Kept once: a later save does not overwrite the copy with the shortened file.
        QVERIFY(f.ticker->saveAtClose());
        QCOMPARE(readAll(bak), backup);
    }
}

void TestTicker::loadAtStartup()
{
    {
        Fixture f;
        writeFile(f.werbung(), "Eins\r\nZwei");
        QVERIFY(f.ticker->loadAtStartup());
        QCOMPARE(f.lines(), (QStringList{"Eins", "Zwei"}));
        QCOMPARE(f.selected(), 0);
        // Loading selects row 0 as a move of the program, so the editor keeps its initial text.
        QCOMPARE(f.w.Edit1->text(), QStringLiteral("Neue Zeile"));
        f.expectIdle();
        // Before the first start command the mode is that of "Start 1", with cyclic running not
        // switched off.
        QCOMPARE(f.run()->tag(), int(tmOne));
        QVERIFY(!f.w.OBC->isChecked());
    }
    {
        Fixture f;
        QVERIFY(!f.ticker->loadAtStartup()); // no file: empty list, no message
        QVERIFY(f.lines().isEmpty());
        QCOMPARE(f.selected(), -1);
        QVERIFY(f.services.prompts.errorBoxes.isEmpty());
    }
}

void TestTicker::editorFocusIsReported()
{
    Fixture f(abc);
    // Attached before the window is activated, so an unwanted report caused by the activation
    // would show up in the count.
    QSignalSpy spy(f.ticker.get(), &TickerController::editFocusChanged);
    f.console.raise();
    // Focus events are delivered only in an active window. Platforms that don't give one skip the
    // test instead of failing it.
    f.console.activateWindow();
    if (!QTest::qWaitForWindowActive(&f.console))
        QSKIP("no active window on this platform");
    f.w.Edit1->setFocus();
    // QTRY_COMPARE keeps processing events until the count is right or time runs out, since the
    // focus change may come with a delay.
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    f.w.ListStr->setFocus();
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

// Creates the QApplication that the widgets need before the first test runs. The .moc include
// below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTicker)
#include "test_ticker.moc"
