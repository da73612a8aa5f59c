/*
 * Checks what one pass through the settings dialog does to the stored settings, the scoreboard and
 * the feed server, closed with "OK" or with "Abbrechen". Each test builds its own Fixture, edits
 * the open dialog through Fixture::run() and compares settings and widgets afterwards, so no
 * fixture state carries over between tests. The settings command blocks while its modal dialog is
 * open, so run() queues the edits before it calls the command. Whatever a test wants to know of
 * the open dialog is read inside that edit callback; screens and stored values go into the
 * callback given to the Fixture constructor.
 */
#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "dialogs/TCfgDialog.h"
#include "dialogs/TSpinEdit.h"
#include "dialogs/ToColorCombo.h"
#include "feed/FeedServer.h"
#include "support/ConsoleWindows.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QWebSocket>
#include <QtTest>

namespace {

// The console, the scoreboard and the settings dialog on the fakes.
struct Fixture
{
    explicit Fixture(const std::function<void(TestServices &)> &prepare = {})
        : w(prepare)
        , dialog(w.t.services(), w.console.get())
    {
        // The console has to know the dialog before run() is called, because run() watches this
        // very object to see whether the command opened it.
        w.c().setCfgDialog(&dialog);
    }

    // Runs the settings command; `edit` acts in the open dialog, which then closes with "OK"
    // or "Abbrechen".
    void run(const std::function<void(TCfgDialog &)> &edit, bool ok)
    {
        bool opened = false;
        // Queued before the command is called: the zero timer can only fire once an event loop
        // runs, which is the dialog's own modal loop inside CFG1Click(). Started after that call,
        // it would come too late to edit or close anything.
        QTimer::singleShot(0, &dialog, [&] {
            opened = dialog.isVisible() && dialog.isModal();
            // The click comes when this lambda is left, so after `edit`, and also when `edit`
            // throws. Without it the modal loop would go on and CFG1Click() would not return.
            const auto close = qScopeGuard([&] { (ok ? dialog.OKBtn : dialog.CancelBtn)->click(); });
            if (edit)
                edit(dialog);
        });
        w.c().CFG1Click();
        // Still false if the dialog never came up as a modal window. A failing QVERIFY here leaves
        // only run(); the test is marked as failed, but its caller carries on with the next
        // statement.
        QVERIFY(opened);
        QVERIFY(!dialog.isVisible());
    }

    TFormCtrl &c() { return w.c(); }
    TFormTablo &b() { return w.b(); }

    // Declared before `dialog` on purpose: members are built in this order, and the dialog is
    // given the services and the console of `w`. It is also destroyed first, while both still
    // exist.
    ConsoleWindows w;
    TCfgDialog dialog;
};

// The settings the command writes, as one comparable string per field.
QStringList settingsOf(const AppSettings &s)
{
    // okTakesEveryValue() compares this list with literals, so a field added or moved here has to
    // be added or moved there too. The feed and remote settings are not part of it;
    // networkFollowsOk() checks those.
    return {QString::number(s.TimeOut), QString::number(s.MaxSet), QString::number(s.TimeBlinkT),
            QString::number(s.TimeBlinkL), s.SoundFileT, QString::number(s.TitelType), s.TitelType1,
            s.TitelType2, s.Comanda1, s.Comanda2, QString::number(s.Speed), QString::number(s.Monitor)};
}

// What the audience sees of the settings on the scoreboard.
QStringList boardOf(TFormTablo &b)
{
    QStringList colors;
    for (TColor c : {b.color(), b.Label1->color(), b.Label2->color(), b.Label3->color(), b.Panel5->color(),
                     b.LabelPart1->color(), b.LabelPart2->color()})
        colors << QString::number(c, 16);
    // Fonts and font colours are left out, since cancelChangesNothingButTheFonts() expects this
    // list to stay equal while exactly those change.
    return {b.Label1->caption(), b.Label3->caption(), b.Label1->isVisible() ? "title" : "no title",
            b.ImageTop->isVisible() ? "logo" : "no logo", colors.join(u','), QString::number(b.RunLabel->oneStep()),
            QString::number(b.geometry().x()) + u',' + QString::number(b.geometry().y())};
}

void writePicture(const QString &path)
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "BMP"));
}

} // namespace

class TestSettingsCommand : public QObject
{
    Q_OBJECT
private slots:
    void liveValuesGoIntoTheDialog();
    void okWithoutChange();
    void okTakesEveryValue();
    void cancelChangesNothingButTheFonts_data();
    void cancelChangesNothingButTheFonts();
    void titleMode_data();
    void titleMode();
    void monitorChoice_data();
    void monitorChoice();
    void veryLongTitle();
    void networkFollowsOk_data();
    void networkFollowsOk();
};

void TestSettingsCommand::liveValuesGoIntoTheDialog()
{
    Fixture f;
    AppSettings &s = f.c().Settings;
    s.Speed = 9;      // beyond 5
    s.TimeOut = 5;    // below 10
    s.MaxSet = 0;     // below 1
    s.TimeBlinkT = 0;
    s.TimeBlinkL = 700;
    s.SoundFileT = QStringLiteral("gong.wav");
    f.b().DisplayColors = {clNavy, clRed, 0x123456, clOlive, clGray, clMaroon};
    // Filled while the dialog is open and compared after run() has returned, so that a failing
    // comparison ends the test itself and not just the callback.
    QList<int> fields;
    QList<uint> colors;
    // Starts as true so that the check below can only pass if the callback really ran and found
    // the box disabled.
    bool logoBlinkEnabled = true;
    QString sound;
    f.run([&](TCfgDialog &d) {
        for (TSpinEdit *e : {d.seRunSpeed, d.seTimeOut, d.seMaxSet, d.seTimeBlink, d.seLogoBlink})
            fields << e->value();
        for (int slot = 0; slot < 6; ++slot)
            colors << d.colorCombo(slot)->colorValue();
        logoBlinkEnabled = d.seLogoBlink->isEnabled();
        sound = d.eSound->text();
    }, false);
    // In the order of the loop above: speed 9 is cut to 5, TimeOut 5 raised to 10, MaxSet 0 raised
    // to 1, TimeBlinkT 0 is kept and TimeBlinkL 700 cut to 600.
    QCOMPARE(fields, QList<int>({5, 10, 1, 0, 600}));
    QCOMPARE(colors, QList<uint>({clNavy, clRed, 0x123456, clOlive, clGray, clMaroon}));
    QVERIFY(!logoBlinkEnabled);
    QCOMPARE(sound, QStringLiteral("gong.wav"));
    // Filling the combos while hidden opened no colour chooser; cancelled, nothing was taken.
    QVERIFY(f.w.t.prompts.colorRequests.isEmpty());
    // The limits belong to the dialog's boxes alone: 9 was shown as 5, yet the stored value is
    // still 9 after the cancel.
    QCOMPARE(f.c().Settings.Speed, 9);
}

void TestSettingsCommand::okWithoutChange()
{
    Fixture f;
    // A caption that differs from the stored title, so that the comparison after OK proves the
    // title was written again even though nothing was edited.
    f.b().Label1->setCaption(QStringLiteral("alt"));
    const AppSettings before = f.c().Settings;
    const QRect bounds = f.b().geometry();
    const int covered = f.w.t.monitors.covered.size();
    // First start: the sets-won boxes still show the bottom band's green, not slot 5.
    QVERIFY(f.b().LabelPart1->color() != clMaroon);

    f.run({}, true);

    QCOMPARE(settingsOf(f.c().Settings), settingsOf(before));
    // Title and names written and fitted again, the colours applied, the board not moved.
    QCOMPARE(f.b().Label1->caption(), before.TitelType1);
    QCOMPARE(f.b().Label3->caption(), QStringLiteral("HEIM - GAST"));
    QVERIFY(f.b().Label1->font().pixelSize() > 1);
    QCOMPARE(f.b().LabelPart1->color(), clMaroon);
    QCOMPARE(f.b().LabelPart2->color(), clMaroon);
    QCOMPARE(f.b().Label1->color(), clTeal);
    QCOMPARE(f.b().geometry(), bounds);
    QCOMPARE(f.w.t.monitors.covered.size(), covered);
}

void TestSettingsCommand::okTakesEveryValue()
{
    // The team file is in place before the dialog opens, so that the pick of row 0 below finds
    // "Adler", its first line.
    Fixture f([](TestServices &t) {
        QFile file(t.startDir + QStringLiteral("/Mannschaften.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Adler\nBiber\n");
    });
    f.run([](TCfgDialog &d) {
        d.seTimeOut->setValue(45);
        d.seMaxSet->setValue(5);
        d.seTimeBlink->setValue(2);
        d.seLogoBlink->setValue(99);
        d.seRunSpeed->setValue(5);
        d.eSound->setText(QStringLiteral("/sounds/pfiff.wav"));
        d.eTitle->setText(QStringLiteral("Pokal"));
        // Clicked before the row is chosen, as it directs the pick to the second team: Comanda2
        // becomes "Adler" while Comanda1 stays "HEIM".
        d.bComanda2->click();
        d.ListBox1->setCurrentRow(0); // "Adler"
        // The combo's number is the slot in DisplayColors: slot 1 ends up as the colour of Label1,
        // slot 0 as that of the board itself.
        d.cbColor1->setColorValue(clRed);
        d.cbColor0->setColorValue(clNavy);
    }, true);
    const AppSettings &s = f.c().Settings;
    // Same order as settingsOf(). The title type, the logo file, the first team and the monitor
    // were not edited and keep their defaults.
    QCOMPARE(settingsOf(s), QStringList({"45", "5", "2", "99", "/sounds/pfiff.wav", "1", "Pokal", AppSettings().TitelType2,
                                         "HEIM", "Adler", "5", "0"}));
    QCOMPARE(f.b().RunLabel->oneStep(), 5);
    QCOMPARE(f.b().Label1->caption(), QStringLiteral("Pokal"));
    QCOMPARE(f.b().Label3->caption(), QStringLiteral("HEIM - Adler"));
    QCOMPARE(f.b().DisplayColors[1], clRed);
    QCOMPARE(f.b().Label1->color(), clRed);
    QCOMPARE(f.b().color(), clNavy);
    // The team names are only stored, also past the next match command: the console's team
    // labels stay with their logos and lists until a team is picked or the program starts again.
    QCOMPARE(f.c().LabelNameCommands2->caption(), QStringLiteral("GAST"));
    f.c().LabelCClick(f.c().LabelC1);
    QCOMPARE(f.c().LabelC1->caption(), QStringLiteral("1"));
    QCOMPARE(f.c().LabelNameCommands2->caption(), QStringLiteral("GAST"));
    QCOMPARE(f.c().Settings.Comanda2, QStringLiteral("Adler"));
    // A side change exchanges what is shown and what is stored alike.
    f.c().bSmenaClick();
    // Each pair is exchanged within itself: shown HEIM/GAST becomes GAST/HEIM, stored HEIM/Adler
    // becomes Adler/HEIM. The label therefore still says GAST where Adler is stored.
    QCOMPARE(f.c().LabelNameCommands1->caption(), QStringLiteral("GAST"));
    QCOMPARE(f.c().LabelNameCommands2->caption(), QStringLiteral("HEIM"));
    QCOMPARE(f.c().Settings.Comanda1, QStringLiteral("Adler"));
    QCOMPARE(f.c().Settings.Comanda2, QStringLiteral("HEIM"));
}

void TestSettingsCommand::cancelChangesNothingButTheFonts_data()
{
    QTest::addColumn<bool>("useDefault");
    QTest::newRow("a font picked, then Abbrechen") << false;
    QTest::newRow("Default, then Abbrechen") << true;
}

void TestSettingsCommand::cancelChangesNothingButTheFonts()
{
    QFETCH(bool, useDefault);
    // Two screens give the monitor box a second entry; with a single one, choosing index 1 below
    // would not be a change that the cancel has to drop.
    Fixture f([](TestServices &t) { t.monitors.screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)}; });
    const AppSettings before = f.c().Settings;
    const QStringList board = boardOf(f.b());
    const DisplayColorSlots colors = f.b().DisplayColors;
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setItalic(true);
    f.w.t.prompts.fontAnswers = {FontChoice{serif, clFuchsia}};
    f.w.t.prompts.colorAnswers = {clRed};

    f.run([&](TCfgDialog &d) {
        d.seTimeOut->setValue(45);
        d.seRunSpeed->setValue(5);
        d.eTitle->setText(QStringLiteral("Pokal"));
        d.eNames->setText(QStringLiteral("A - B"));
        d.cbColor3->setColorValue(clLime);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is emitted by hand to start the colour chooser. The chooser then
        // takes clRed from colorAnswers.
        d.cbColor2->setCurrentIndex(d.cbColor2->count() - 1);
        emit d.cbColor2->activated(d.cbColor2->count() - 1); // "Other..." picked, red chosen
        d.cbMonitor->setCurrentIndex(1);
        (useDefault ? d.bDefault : d.bFont3)->click();
    }, false);

    QCOMPARE(settingsOf(f.c().Settings), settingsOf(before));
    QCOMPARE(boardOf(f.b()), board);
    QCOMPARE(f.b().DisplayColors, colors);
    // Fonts are the exception to the cancel: the picked font, or the ones set by the Default
    // button, are still on the board after the dialog was dismissed.
    if (useDefault) {
        QCOMPARE(f.b().Label3->font().family(), QStringLiteral("Arial"));
        QCOMPARE(f.b().Label3->fontColor(), clWhite);
        QCOMPARE(f.b().LabelPart1->fontColor(), TColor(0x0000C0));
        QCOMPARE(f.b().RunLabel->rFontColor(), clYellow);
    } else {
        QCOMPARE(f.b().Label3->font().family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(f.b().Label3->font().italic());
        QCOMPARE(f.b().Label3->fontColor(), clFuchsia);
    }
}

void TestSettingsCommand::titleMode_data()
{
    QTest::addColumn<QString>("logo"); // "" none, "missing", "picture", "text file"
    QTest::addColumn<bool>("logoFirst");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("shown");
    QTest::newRow("logo file missing, title was text") << "missing" << false << 2 << "title";
    QTest::newRow("logo not a picture, title was text") << "text file" << false << 2 << "title";
    QTest::newRow("logo picture") << "picture" << false << 2 << "logo";
    QTest::newRow("logo back to text") << "picture" << true << 1 << "title";
    // The logo shown before stays up when the new file cannot be found, whereas the settings still
    // take the new path and mode 2.
    QTest::newRow("missing logo while a logo shows") << "missing" << true << 2 << "logo";
}

void TestSettingsCommand::titleMode()
{
    QFETCH(QString, logo);
    QFETCH(bool, logoFirst);
    QFETCH(int, mode);
    QFETCH(QString, shown);
    Fixture f;
    const QString picture = f.w.t.startDir + QStringLiteral("/logo.bmp");
    writePicture(picture);
    if (logoFirst) {
        // A first pass through the dialog puts a real logo on the board. The path is entered
        // before the radio button is checked, because checking it brings up the file chooser, and
        // a cancelled chooser leaves the text as it is.
        f.run([&](TCfgDialog &d) {
            d.eTitleFile->setText(picture);
            d.RadioButton2->setChecked(true); // the chooser is cancelled
        }, true);
        f.b().finishTitleLogo();
        QVERIFY(f.b().ImageTop->isVisible());
    }
    QString file = picture;
    if (logo == QLatin1String("missing")) {
        file = f.w.t.startDir + QStringLiteral("/gibt-es-nicht.bmp");
    } else if (logo == QLatin1String("text file")) {
        file = f.w.t.startDir + QStringLiteral("/kein-bild.bmp");
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture at all");
    }
    f.run([&](TCfgDialog &d) {
        // Set in every row, so the caption check below also shows that the title text is written
        // while a logo covers its place.
        d.eTitle->setText(QStringLiteral("Finale"));
        d.eTitleFile->setText(file);
        (mode == 1 ? d.RadioButton1 : d.RadioButton2)->setChecked(true);
    }, true);
    f.b().finishTitleLogo();
    // Mode and path are stored as entered, even in the rows whose file is missing or is no
    // picture; only what the board shows falls back.
    QCOMPARE(f.c().Settings.TitelType, mode);
    QCOMPARE(f.c().Settings.TitelType2, file);
    QCOMPARE(f.b().Label1->caption(), QStringLiteral("Finale"));
    QCOMPARE(f.b().ImageTop->isVisible(), shown == QLatin1String("logo"));
    QCOMPARE(f.b().Label1->isVisible(), shown == QLatin1String("title"));
    QVERIFY(f.b().Label1time->isHidden());
    // A logo that cannot be loaded is passed over without an error box.
    QVERIFY(f.w.t.prompts.errorBoxes.isEmpty());
}

void TestSettingsCommand::monitorChoice_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("stored");
    // A null rectangle stands for "the board stays where it was"; the test then compares with the
    // geometry taken before the dialog opened.
    QTest::addColumn<QRect>("bounds");
    const QRect first(0, 0, 1280, 1024);
    const QRect second(1280, 0, 1024, 768);
    QTest::newRow("one monitor: Default") << QList<QRect>{first} << 0 << 0 << QRect();
    QTest::newRow("second of two") << QList<QRect>{first, second} << 1 << 1 << second;
    QTest::newRow("first of two, unchanged") << QList<QRect>{first, second} << 0 << 0 << QRect();
    // Index -1 leaves the box without a selection. It is stored as 0, which equals the value
    // before, so the board does not move.
    QTest::newRow("none selected") << QList<QRect>{first, second} << -1 << 0 << QRect();
}

void TestSettingsCommand::monitorChoice()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(int, chosen);
    QFETCH(int, stored);
    QFETCH(QRect, bounds);
    Fixture f([&](TestServices &t) { t.monitors.screens = screens; });
    const QRect before = f.b().geometry();
    f.run([&](TCfgDialog &d) { d.cbMonitor->setCurrentIndex(chosen); }, true);
    QCOMPARE(f.c().Settings.Monitor, stored);
    // The board moves at once, and only when the choice changed.
    QCOMPARE(f.b().geometry(), bounds.isNull() ? before : bounds);
}

void TestSettingsCommand::veryLongTitle()
{
    Fixture f;
    const QString title(10000, u'W');
    f.run([&](TCfgDialog &d) { d.eTitle->setText(title); }, true);
    QCOMPARE(f.b().Label1->caption(), title);
    QCOMPARE(f.c().Settings.TitelType1, title);
    // pixelSize() returns -1 for a font sized in points, so this also proves that fitting 10000
    // letters still ended in a valid pixel size.
    QVERIFY(f.b().Label1->font().pixelSize() >= 1);
}

// A port free right now.
quint16 freePort()
{
    // Without a port given, listen() lets the system choose one. The probe closes when the
    // function returns, which leaves the number for the server under test; 0 means that listening
    // failed.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// The network section's values take effect on OK: the server runs while the feed or the
// remote is on, on every interface while the LAN option or the remote is on, and restarts
// only when its port or interfaces change (a restart drops the clients).
void TestSettingsCommand::networkFollowsOk_data()
{
    QTest::addColumn<QString>("before"); // FeedOn, FeedLan, RemoteOn as stored
    QTest::addColumn<QString>("ticked"); // the same three in the dialog
    QTest::addColumn<QString>("port");   // "same", "other" or "taken"
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("lan");
    // Means that an existing client loses its connection, by a restart or by a stop. It is
    // compared only in rows where the feed or the remote was stored as on; the rows that begin
    // with "000" have no client.
    QTest::addColumn<bool>("restarted");
    QTest::addColumn<int>("feedOn");
    QTest::newRow("all off stays off") << "000" << "000" << "same" << false << false << false << 0;
    QTest::newRow("feed on") << "000" << "100" << "same" << true << false << false << 1;
    QTest::newRow("remote on, on every interface") << "000" << "001" << "same" << true << true << false << 0;
    QTest::newRow("unchanged: no restart") << "100" << "100" << "same" << true << false << false << 1;
    // The feed goes off, but the remote alone keeps the server needed and on every interface.
    // Neither port nor interfaces change, so the client stays connected.
    QTest::newRow("feed off, remote on: keeps running") << "101" << "001" << "same" << true << true << false << 0;
    QTest::newRow("remote on beside a LAN feed: no restart") << "110" << "111" << "same" << true << true << false << 1;
    QTest::newRow("LAN on restarts") << "100" << "110" << "same" << true << true << true << 1;
    QTest::newRow("remote on restarts a loopback feed") << "100" << "101" << "same" << true << true << true << 1;
    QTest::newRow("other port restarts") << "100" << "100" << "other" << true << false << true << 1;
    QTest::newRow("all off stops") << "111" << "000" << "same" << false << false << true << 0;
    // The feed was ticked, yet FeedOn is stored as 0 because the server could not start. The port
    // is stored all the same.
    QTest::newRow("taken port: off and said") << "000" << "100" << "taken" << false << false << false << 0;
}

void TestSettingsCommand::networkFollowsOk()
{
    QFETCH(QString, before);
    QFETCH(QString, ticked);
    QFETCH(QString, port);
    QFETCH(bool, running);
    QFETCH(bool, lan);
    QFETCH(bool, restarted);
    const quint16 first = freePort();
    QTcpServer occupant;
    quint16 chosen = first;
    if (port == QLatin1String("other"))
        chosen = freePort();
    if (port == QLatin1String("taken")) {
        // The occupant lives until the test ends, so the port stays taken while the dialog is
        // confirmed.
        QVERIFY(occupant.listen(QHostAddress::Any));
        chosen = occupant.serverPort();
    }
    // Position 0 is the feed, 1 the LAN option, 2 the remote: "101" means feed on, LAN off, remote
    // on.
    const auto flag = [](const QString &bits, int i) { return bits.at(i) == u'1'; };
    Fixture f([&](TestServices &t) {
        t.settings.keyExists = true;
        t.settings.values = {{QStringLiteral("FeedOn"), int(flag(before, 0))},
                             {QStringLiteral("FeedPort"), int(first)},
                             {QStringLiteral("FeedLan"), int(flag(before, 1))},
                             {QStringLiteral("RemoteOn"), int(flag(before, 2))},
                             {QStringLiteral("RemoteKey"), QStringLiteral("00112233445566778899aabbccddeeff")}};
    });
    FeedServer &server = *f.c().feedServer();
    // Connected before the dialog opens, as a witness: whether it is still connected afterwards
    // tells a restart from a server that kept running. QTRY_COMPARE keeps events going while the
    // handshake completes.
    QWebSocket client;
    if (server.isRunning()) {
        client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(first)));
        QTRY_COMPARE(client.state(), QAbstractSocket::ConnectedState);
    }
    bool shownBefore[3] = {};
    f.run([&](TCfgDialog &d) {
        // Read before the boxes are changed below, to show that the dialog opened with the stored
        // values.
        shownBefore[0] = d.cbFeedOn->isChecked();
        shownBefore[1] = d.cbFeedLan->isChecked();
        shownBefore[2] = d.cbRemoteOn->isChecked();
        QCOMPARE(d.sePort->value(), int(first));
        d.cbFeedOn->setChecked(flag(ticked, 0));
        d.cbFeedLan->setChecked(flag(ticked, 1));
        d.cbRemoteOn->setChecked(flag(ticked, 2));
        d.sePort->setValue(chosen);
    }, true);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(shownBefore[i], flag(before, i));

    QCOMPARE(server.isRunning(), running);
    if (running) {
        QCOMPARE(server.port(), chosen);
        // On a machine without a LAN address the overlay URL has no other host to offer, so the
        // comparison is left out there.
        if (!FeedServer::lanAddresses().isEmpty())
            QCOMPARE(server.overlayUrl().host() != QStringLiteral("127.0.0.1"), lan);
    }
    QCOMPARE(server.remoteOn(), flag(ticked, 2));
    // QTEST compares with the data column of that name. The ticked flag would not do here: with
    // the port taken it is 1 while 0 is stored.
    QTEST(f.c().Settings.FeedOn, "feedOn");
    QCOMPARE(f.c().Settings.FeedPort, int(chosen));
    QCOMPARE(f.c().Settings.FeedLan, int(flag(ticked, 1)));
    QCOMPARE(f.c().Settings.RemoteOn, int(flag(ticked, 2)));
    QCOMPARE(f.c().mFeed->isChecked(), f.c().Settings.FeedOn == 1);
    if (flag(before, 0) || flag(before, 2)) {
        // A restart or a stop closes what was connected; otherwise the client stays.
        // A ping answered shows the connection still up; a closed one answers none.
        bool answered = false;
        connect(&client, &QWebSocket::pong, this, [&answered] { answered = true; });
        client.ping();
        // Ends at whichever comes first, the pong or the disconnect. For "100" to "110" the
        // restart drops the client; for "110" to "111" the pong arrives and it stays connected.
        QTRY_VERIFY(answered || client.state() == QAbstractSocket::UnconnectedState);
        QCOMPARE(client.state() == QAbstractSocket::UnconnectedState, restarted);
    }
    if (port == QLatin1String("taken"))
        QVERIFY2(f.c().windowTitle().contains(QStringLiteral("Port %1 nicht verfügbar").arg(chosen)),
                 qPrintable(f.c().windowTitle()));
}

QTEST_MAIN(TestSettingsCommand)
#include "test_settings_command.moc"
