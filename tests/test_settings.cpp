// Settings that survive a restart: the console's and the scoreboard's values read through the
// store seam at start-up and written at the end, the colour and font slots, the title mode
// and the scoreboard's monitor.
#include "operate/MatchDesk.h"
#include "app/BranteloApplication.h"
#include "app/TFormCtrl.h"
#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "display/DisplayLook.h"
#include "display/TFormTablo.h"
#include "feed/FeedServer.h"
#include "feed/RemoteDevices.h"
#include "support/ConsoleWindows.h"
#include "support/FakeServices.h"
#include "support/TestFiles.h"
#include "platform/JsonSettingsStore.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <limits>

namespace {

// Every value name of the key, console's and scoreboard's.
QStringList allValueNames()
{
    // The order matters: firstStartUsesDefaultsAndLeavesEveryValue() slices this list by position.
    // The first 18 names, L to MaxSet, are the console's. CNames and Title after them belong to
    // the scoreboard, with the colours and fonts appended below. A new name has to go into its own
    // block, or the slices there no longer line up.
    QStringList names{QStringLiteral("L"), QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("H"),
                      QStringLiteral("Comanda1"), QStringLiteral("Comanda2"), QStringLiteral("TitelType"),
                      QStringLiteral("TitelType1"), QStringLiteral("TitelType2"), QStringLiteral("Monitor"),
                      QStringLiteral("Speed"), QStringLiteral("SoundFileT"), QStringLiteral("TimeBlinkT"),
                      QStringLiteral("TimeBlinkL"), QStringLiteral("TimeOut"), QStringLiteral("Clock"),
                      QStringLiteral("Hpole"), QStringLiteral("MaxSet"), QStringLiteral("CNames"),
                      QStringLiteral("Title")};
    // C0 to C5 take positions 20 to 25.
    for (int i = 0; i < 6; ++i)
        names << QStringLiteral("C%1").arg(i);
    // Three names for each of six font slots (colour, face, style) take positions 26 to 43, so the
    // feed's block starts at 44. That is the same place as in the real write order, where the
    // scoreboard's 26 values come before the console's 18.
    for (int n = 1; n <= 6; ++n)
        names << QStringLiteral("FC%1").arg(n) << QStringLiteral("FN%1").arg(n) << QStringLiteral("FS%1").arg(n);
    // The live feed's block, written last.
    names << QStringLiteral("FeedOn") << QStringLiteral("FeedPort") << QStringLiteral("FeedLan")
          << QStringLiteral("RemoteOn") << QStringLiteral("RemoteKey") << QStringLiteral("RemoteDevices");
    // The rules assistant's, after the feed's.
    names << QStringLiteral("Rules") << QStringLiteral("RulesCustom") << QStringLiteral("RulesBoard");
    // The report's scoresheet header, after the rules'.
    names << QStringLiteral("ReportCompetition") << QStringLiteral("ReportMatchNumber") << QStringLiteral("ReportVenue")
          << QStringLiteral("ReportScheduled") << QStringLiteral("ReportReferee1") << QStringLiteral("ReportReferee2")
          << QStringLiteral("ReportScorer");
    // The tournament's, last.
    names << QStringLiteral("MqttOn") << QStringLiteral("MqttHost") << QStringLiteral("MqttPort") << QStringLiteral("MqttTls")
          << QStringLiteral("MqttUser") << QStringLiteral("MqttPassword") << QStringLiteral("Tournament") << QStringLiteral("Court");
    // 68 names in all: 44 for console and scoreboard, then 6 for the feed and remote, 3 for the
    // rules, 7 for the report and 8 for the tournament.
    return names;
}

// A complete key as a previous run of the program leaves it, with values unlike the defaults.
QVariantMap storedKey()
{
    // The feed, rules, report and tournament blocks are left out, so this map also serves as a key
    // from before those existed. TitelType is 1, which is the default too, so a test that must
    // tell a stored title mode from the default has to set another value.
    QVariantMap v{
        {QStringLiteral("Monitor"), 0},          {QStringLiteral("Comanda1"), QStringLiteral("TV Hausen")},
        {QStringLiteral("Comanda2"), QStringLiteral("SC Dorf")}, {QStringLiteral("TitelType"), 1},
        {QStringLiteral("TitelType1"), QStringLiteral("Pokal")}, {QStringLiteral("TitelType2"), QStringLiteral("logo.png")},
        {QStringLiteral("L"), 100},              {QStringLiteral("T"), 50},
        {QStringLiteral("W"), 900},              {QStringLiteral("H"), 640},
        {QStringLiteral("Speed"), 5},            {QStringLiteral("TimeBlinkT"), 7},
        {QStringLiteral("TimeBlinkL"), 9},       {QStringLiteral("TimeOut"), 45},
        {QStringLiteral("SoundFileT"), QStringLiteral("Gong.wav")}, {QStringLiteral("Clock"), 1},
        {QStringLiteral("Hpole"), 400},          {QStringLiteral("MaxSet"), 5},
        {QStringLiteral("CNames"), QStringLiteral("TV Hausen 1887 e.V. - SC Dorf")}, {QStringLiteral("Title"), QStringLiteral("Finale")},
    };
    // The six colours differ from each other, so a slot applied to the wrong part of the
    // scoreboard shows up in completeKeyRestoresTheScoreboard().
    const TColor colours[6] = {clNavy, clRed, clBlue, clPurple, clSilver, clYellow};
    for (int i = 0; i < 6; ++i)
        v.insert(QStringLiteral("C%1").arg(i), int(colours[i]));
    for (int n = 1; n <= 6; ++n) {
        // A different colour per slot: slot 1 gets 0x102030 and slot 6 gets 0x60C120, still within
        // 24 bits.
        v.insert(QStringLiteral("FC%1").arg(n), int(0x102030 * n));
        v.insert(QStringLiteral("FN%1").arg(n), QStringLiteral("Face %1").arg(n));
        v.insert(QStringLiteral("FS%1").arg(n), 2); // italic, not bold
    }
    // The map is returned by value, so each test can alter its copy without touching another
    // test's key.
    return v;
}

// Gives the set-up function that ConsoleWindows takes. The existence flag is set along with the
// values, because a store without a key makes the program start from its defaults.
std::function<void(TestServices &)> withKey(const QVariantMap &values)
{
    // Captured by copy: the function may outlive the map it was made from, as when a caller passes
    // a temporary such as with(storedKey(), ...).
    return [values](TestServices &t) {
        t.settings.keyExists = true;
        t.settings.values = values;
    };
}

// Takes the map by value and returns the changed copy, so calls can be nested and the caller's map
// stays whole. Removing a name that is not there changes nothing.
QVariantMap without(QVariantMap values, const QString &name)
{
    values.remove(name);
    return values;
}

// The counterpart of without(). An existing value is replaced, which is how the rows below give a
// value the wrong type: the name stays in the key, but holds a string where a number is expected.
QVariantMap with(QVariantMap values, const QString &name, const QVariant &value)
{
    values.insert(name, value);
    return values;
}

} // namespace

// Most tests build a ConsoleWindows, whose set-up function fills the fake services first; the
// console is then w.c(), the scoreboard w.b() and the services w.t. A slot ending in _data
// supplies the rows for the slot of the same name, and w.end() stands for the end of the program,
// when the values are written. Each test makes its own windows and store, so no test depends on
// another having run.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // The bits are 1 bold, 2 italic, 4 underline and 8 strike-out, so 3 is bold italic and 15 is
    // all four. The last column is what comes back when the font is turned into bits again:
    // anything above the low four bits is lost, so 16 comes back as 0.
    void fontStyleBits_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strikeOut");
        QTest::addColumn<int>("storedAgain");
        QTest::newRow("all four") << 15 << true << true << true << true << 15;
        QTest::newRow("16 is plain") << 16 << false << false << false << false << 0;
        QTest::newRow("bold italic") << 3 << true << true << false << false << 3;
        // All higher bits but the sign are set, together with 4: underline alone must come out of
        // it.
        QTest::newRow("high bits dropped") << (0x7FFFFFF0 | 4) << false << false << true << false << 4;
    }
    void fontStyleBits()
    {
        QFETCH(int, bits);
        QFont font(QStringLiteral("Arial"));
        // The font starts bold and struck out, so the function has to clear styles as well as set
        // them. In the row with 16 both must be gone afterwards.
        font.setBold(true);
        font.setStrikeOut(true);
        FontStyleFromBits(font, bits);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QCOMPARE(font.bold(), bold);
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        QCOMPARE(font.italic(), italic);
        QCOMPARE(font.underline(), underline);
        QCOMPARE(font.strikeOut(), strikeOut);
        // The way back, from the same font: it yields the stored number without the bits that mean
        // nothing.
        QTEST(FontStyleToBits(font), "storedAgain");
    }

    // Changed settings reach the store at once, not only at the end, so a crash keeps them;
    // a command that changes no stored value writes nothing.
    void changesAreStoredWhenTheyHappen()
    {
        ConsoleWindows w([](TestServices &t) {
            // The team's folder has to exist before the console is built, so that "Adler" can be
            // found in the team list further down. A QVERIFY that fails in here leaves this
            // function, not the test, but the failure is still recorded.
            QVERIFY(QDir().mkpath(t.startDir + QStringLiteral("/Teams/Adler")));
        });
        TFormCtrl &c = w.c();
        FakeSettingsStore &store = w.t.settings;
        // Building the windows must not save by itself; the counts below are totals from this
        // point on.
        QCOMPARE(store.saves, 0);

        c.Schet1UpClick(); // a point: no stored value changes
        // Saving is put off until the event loop runs, so the loop gets a turn before the count is
        // read. Without it the check would pass even if a save were waiting.
        QCoreApplication::processEvents();
        QCOMPARE(store.saves, 0);

        c.Time1->click(); // the clock option
        // The save comes after the click has returned, so the test waits for the count. Once it is
        // reached, the values can be compared directly.
        QTRY_COMPARE(store.saves, 1);
        // The option is on by default, so one click stores 0.
        QCOMPARE(store.values.value(QStringLiteral("Clock")), QVariant(0));

        c.cbCommand1->setCurrentIndex(c.cbCommand1->findText(QStringLiteral("Adler"))); // a team pick
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it itself to stand for the operator's pick.
        emit c.cbCommand1->activated(c.cbCommand1->currentIndex());
        QTRY_COMPARE(store.saves, 2);
        QCOMPARE(store.values.value(QStringLiteral("Comanda1")), QVariant(QStringLiteral("Adler")));

        c.bSmenaClick(); // the side change swaps the names
        QTRY_COMPARE(store.saves, 3);
        // Before the change the names were "Adler" and the default "GAST"; afterwards each is
        // stored under the other's name.
        QCOMPARE(store.values.value(QStringLiteral("Comanda1")), QVariant(QStringLiteral("GAST")));
        QCOMPARE(store.values.value(QStringLiteral("Comanda2")), QVariant(QStringLiteral("Adler")));
        // Every value goes with them, the scoreboard's too.
        QCOMPARE(store.values.value(QStringLiteral("Title")), QVariant(w.b().Label1->caption()));
        // The stored width is that of the window with its frame, the same measure
        // storedBoundsComeOntoTheScreens() restores from.
        QCOMPARE(store.values.value(QStringLiteral("W")), QVariant(c.outerBounds().width()));
        QVERIFY(w.t.prompts.errors().isEmpty());

        // A failing write is told once while the program runs.
        store.saveError = QStringLiteral("Kein Platz mehr auf dem Gerät");
        c.Time1->click();
        // A failed attempt counts as a save as well. Waiting for 4 and then 5 proves that both
        // clicks tried to write, so the single message below is due to the second failure being
        // kept quiet, not to a missing attempt.
        QTRY_COMPARE(store.saves, 4);
        c.Time1->click();
        QTRY_COMPARE(store.saves, 5);
        QCOMPARE(w.t.prompts.errors().size(), 1);
        QVERIFY(w.t.prompts.errors().first().contains(QStringLiteral("Kein Platz mehr auf dem Gerät")));
    }

    // A missing value ends its block; when the key holds later values of that block, the
    // store is asked to keep what it holds before the defaults replace them, and the operator
    // is told once. A key that simply ends (from before a value existed) asks nothing.
    void missingValueWithLaterOnesKeepsTheKey_data()
    {
        // The "missing" column names the value the message must quote; it is empty where nothing
        // is asked of the store.
        QTest::addColumn<QVariantMap>("key");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("missing");
        QTest::newRow("complete") << storedKey() << false << "";
        // Monitor is read first in the console's block, so all the other console values count as
        // later ones.
        QTest::newRow("Monitor deleted") << without(storedKey(), QStringLiteral("Monitor")) << true << "Monitor";
        QTest::newRow("C3 deleted") << without(storedKey(), QStringLiteral("C3")) << true << "C3";
        // Nothing follows FS6 in the fonts' block, so there is nothing the defaults could
        // overwrite. The feed's block comes later in the key, but is a block of its own.
        QTest::newRow("FS6 deleted, the last of its block")
            << without(storedKey(), QStringLiteral("FS6")) << false << "";
        // The value is there but cannot be read as a number. That also ends the block, yet it is
        // not a gap, so this path neither asks the store nor tells the operator.
        QTest::newRow("Monitor of the wrong type: kept as damaged instead")
            << with(storedKey(), QStringLiteral("Monitor"), QStringLiteral("1")) << false << "";
        QVariantMap feedOnly;
        feedOnly.insert(QStringLiteral("FeedLan"), 1);
        // The console and scoreboard blocks are wholly absent here, which counts as a key that
        // simply ends. The feed's block alone has a gap, with FeedLan present after the missing
        // FeedOn.
        QTest::newRow("only FeedLan, written by hand") << feedOnly << true << "FeedOn";
        QVariantMap beforeRemote = storedKey();
        // The three feed values complete the first part of the feed's block, so that reading gets
        // as far as RemoteOn in the next two rows.
        for (const char *name : {"FeedOn", "FeedPort", "FeedLan"})
            beforeRemote.insert(QLatin1String(name), 0);
        QTest::newRow("key from before the remote") << beforeRemote << false << "";
        QTest::newRow("RemoteOn deleted, RemoteKey there")
            << with(beforeRemote, QStringLiteral("RemoteKey"), QStringLiteral("00112233445566778899aabbccddeeff")) << true
            << "RemoteOn";
        QVariantMap tournament = storedKey();
        tournament.insert(QStringLiteral("MqttOn"), 1);
        tournament.insert(QStringLiteral("MqttPassword"), QStringLiteral("geheim"));
        // MqttHost is absent too, but the port is the one named: a missing text reads as empty and
        // reading goes on, as for Comanda1 in consoleBlock_data(), while a missing number ends the
        // block.
        QTest::newRow("MqttPort missing, the password there") << tournament << true << "MqttPort";
    }
    // The tournament's block: read whole, or up to a missing value, which ends only that block.
    void tournamentBlock_data()
    {
        QTest::addColumn<QVariantMap>("key");
        QTest::addColumn<int>("mqttOn");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("court");
        // Every value differs from its default, so a row shows which values were really taken from
        // the key.
        QVariantMap full = storedKey();
        full.insert(QStringLiteral("MqttOn"), 1);
        full.insert(QStringLiteral("MqttHost"), QStringLiteral("broker.halle"));
        full.insert(QStringLiteral("MqttPort"), 8883);
        full.insert(QStringLiteral("MqttTls"), 1);
        full.insert(QStringLiteral("MqttUser"), QStringLiteral("feld-3"));
        full.insert(QStringLiteral("MqttPassword"), QStringLiteral("geheim"));
        full.insert(QStringLiteral("Tournament"), QStringLiteral("Pfingstturnier Süd"));
        full.insert(QStringLiteral("Court"), QStringLiteral("Feld 3"));
        QTest::newRow("whole") << full << 1 << "broker.halle" << 8883 << "Feld 3";
        QTest::newRow("from before the tournament") << storedKey() << 0 << "" << 1883 << "Feld 1";
        // The switch and host before the port are kept. The port falls back to 1883, and the court
        // stays "Feld 1" although the key says "Feld 3", because reading stopped before it.
        QTest::newRow("port of the wrong type ends the block")
            << with(full, QStringLiteral("MqttPort"), QStringLiteral("x")) << 1 << "broker.halle" << 1883 << "Feld 1";
        QTest::newRow("empty court name keeps the default") << with(full, QStringLiteral("Court"), QString()) << 1 << "broker.halle"
                                                            << 8883 << "Feld 1";
    }
    void tournamentBlock()
    {
        QFETCH(QVariantMap, key);
        ConsoleWindows w(withKey(key));
        TFormCtrl &c = w.c();
        QTEST(c.Settings.MqttOn, "mqttOn");
        QTEST(c.Settings.MqttHost, "host");
        QTEST(c.Settings.MqttPort, "port");
        QTEST(c.Settings.Court, "court");
        // The values before it were read all the same.
        QCOMPARE(c.Settings.Comanda1, QStringLiteral("TV Hausen"));
        // True for the two rows with a readable port. The password comes after the port, so in the
        // other rows it is never reached; "x" and a missing value both convert to 0 here.
        if (key.value(QStringLiteral("MqttPort")).toInt() == 8883) {
            QCOMPARE(c.Settings.MqttPassword, QStringLiteral("geheim"));
            // The password is kept in the settings and nowhere in the caption.
            QVERIFY(!c.windowTitle().contains(QStringLiteral("geheim")));
        }
    }

    void missingValueWithLaterOnesKeepsTheKey()
    {
        QFETCH(QVariantMap, key);
        QFETCH(bool, kept);
        QFETCH(QString, missing);
        ConsoleWindows w(withKey(key));
        // Compared as yes or no, because several requests in one start would be just as right as
        // one.
        QCOMPARE(w.t.settings.keepRequests > 0, kept);
        const QStringList errors = w.t.prompts.errors();
        // One message at most, and none at all in the rows where the store was not asked.
        QCOMPARE(errors.size(), kept ? 1 : 0);
        if (kept) {
            // The message has to name the missing value in German quotation marks and, below, the
            // copy that was kept, so the operator can find both.
            QVERIFY2(errors.first().contains(QStringLiteral("„") + missing + QStringLiteral("“")), qPrintable(errors.first()));
            QVERIFY2(errors.first().contains(QStringLiteral("fake-settings.partial")), qPrintable(errors.first()));
        }
    }

    // A hand-edited settings file with "Monitor" deleted: the values after it keep their
    // defaults and the end writes those, but the file as it was stays beside it, once.
    void handEditedFileWithAValueDeletedIsKept()
    {
        TestServices t;
        const QString path = t.dataDir + QStringLiteral("/Quorvane/Brantelo.json");
        // One whole run of the program, from start to end. A new store is opened on the same path
        // each time, so a run sees only what the file holds. The services are shared by all runs,
        // which is why the error count below is a running total.
        const auto run = [&] {
            JsonSettingsStore store(path);
            Services s = t.services();
            s.settings = &store;
            BranteloApplication app(s);
            app.start();
            app.end();
        };
        // It leaves a complete file, so that removing one name below makes exactly one gap.
        run(); // the first run leaves every value
        QJsonObject values = QJsonDocument::fromJson(readBytes(path)).object();
        QVERIFY(values.contains(QStringLiteral("MaxSet")));
        values.remove(QStringLiteral("Monitor"));
        // A value after the gap that differs from the default of 3. The second run must not read
        // it, and the copy is the one place where the 7 survives.
        values.insert(QStringLiteral("MaxSet"), 7);
        const QByteArray edited = QJsonDocument(values).toJson();
        QVERIFY(writeBytes(path, edited));

        run();
        // Compared byte for byte: the copy is the file as edited, not the values written out
        // again.
        QCOMPARE(readBytes(path + QStringLiteral(".partial")), edited);
        QCOMPARE(t.prompts.errors().size(), 1);
        QVERIFY2(t.prompts.errors().first().contains(QStringLiteral("„Monitor“")), qPrintable(t.prompts.errors().first()));
        // Reading stopped at Monitor, so MaxSet kept its default, and the end of the run wrote 3
        // over the 7.
        QCOMPARE(JsonSettingsStore(path).readInteger(QStringLiteral("MaxSet")), 3); // the default, as read

        run(); // complete again: nothing to say, the copy stays as it was
        QCOMPARE(t.prompts.errors().size(), 1);
        QCOMPARE(readBytes(path + QStringLiteral(".partial")), edited);
    }

    // Stored bounds from a monitor that is gone, or edited by hand: the console comes onto the
    // screens there are, at most their size, and is stored so at the end.
    void storedBoundsComeOntoTheScreens_data()
    {
        // Size is settled first: at least 816 by 570, at most the size of the screen. The place is
        // then left alone as long as the title bar can be reached, even if the window hangs over
        // the right or lower edge; otherwise the window is moved just far enough to fit.
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QList<int>>("stored"); // L, T, W, H
        QTest::addColumn<QRect>("placed");
        const QList<QRect> one{QRect(0, 0, 1280, 1024)};
        const QList<QRect> two{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
        // The limits of int test the arithmetic as well: a left edge of hi plus a width of 900
        // does not fit an int, and the result must still be a sensible place.
        const int lo = std::numeric_limits<int>::min();
        const int hi = std::numeric_limits<int>::max();
        QTest::newRow("on the screen") << one << QList<int>{100, 50, 900, 640} << QRect(100, 50, 900, 640);
        // The right edge would be at 1900 on a screen 1280 wide, but enough of the title bar is
        // left to drag the window, so nothing moves.
        QTest::newRow("partly off, title bar on the screen")
            << one << QList<int>{1000, 500, 900, 640} << QRect(1000, 500, 900, 640);
        // The size is cut to the screen while the corner stays at 100, 50, so the window reaches
        // past both edges.
        QTest::newRow("largest size") << one << QList<int>{100, 50, hi, hi} << QRect(100, 50, 1280, 1024);
        QTest::newRow("smallest place") << one << QList<int>{lo, lo, 900, 640} << QRect(0, 0, 900, 640);
        QTest::newRow("both") << one << QList<int>{lo, lo, hi, hi} << QRect(0, 0, 1280, 1024);
        // Pushed back until the far edges meet the screen's: 1280 - 900 = 380 and 1024 - 640 =
        // 384.
        QTest::newRow("largest place") << one << QList<int>{hi, hi, 900, 640} << QRect(380, 384, 900, 640);
        QTest::newRow("below the minimum size") << one << QList<int>{100, 50, -5, 0} << QRect(100, 50, 816, 570);
        // Just 20 pixels too high, but that hides the title bar, so the top comes down to 0 and
        // the left edge stays.
        QTest::newRow("title bar above the screen") << one << QList<int>{100, -20, 900, 640} << QRect(100, 0, 900, 640);
        QTest::newRow("on the second monitor") << two << QList<int>{2000, 100, 900, 640} << QRect(2000, 100, 900, 640);
        // The same stored values as in the row above, with one screen left: the left edge becomes
        // 1280 - 900 = 380, and the top of 100 is kept because it still fits.
        QTest::newRow("second monitor gone") << one << QList<int>{2000, 100, 900, 640} << QRect(380, 100, 900, 640);
        // The limit is the size of the screen the window is on, here the second, not that of the
        // first.
        QTest::newRow("larger than the second monitor")
            << two << QList<int>{1500, 0, 5000, 5000} << QRect(1500, 0, 1920, 1080);
    }
    void storedBoundsComeOntoTheScreens()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QList<int>, stored);
        QFETCH(QRect, placed);
        QVariantMap key = storedKey();
        // The same order as the "stored" list and the "written" list below, which are matched to
        // it by index.
        const QStringList edges{QStringLiteral("L"), QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("H")};
        for (int i = 0; i < 4; ++i)
            key.insert(edges[i], stored[i]);
        ConsoleWindows w([&](TestServices &t) {
            // The screens must be in place before the console is built, since the bounds are
            // worked out against them at start-up.
            withKey(key)(t);
            t.monitors.screens = screens;
        });
        QCOMPARE(w.c().outerBounds(), placed);
        w.end();
        // What is stored at the end is the corrected place, so the next start finds bounds that
        // already fit.
        const QList<int> written{placed.x(), placed.y(), placed.width(), placed.height()};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w.t.settings.values.value(edges[i]).toInt(), written[i]);
    }

    void firstStartUsesDefaultsAndLeavesEveryValue()
    {
        // No set-up function: the store has no key.
        ConsoleWindows w;
        TFormCtrl &c = w.c();
        QCOMPARE(c.outerBounds(), QRect(580, 177, 816, 574));
        QCOMPARE(c.Settings.Comanda1, QStringLiteral("HEIM"));
        QCOMPARE(c.Settings.Comanda2, QStringLiteral("GAST"));
        QCOMPARE(c.Settings.TitelType1, QStringLiteral("SPIELTITEL"));
        QCOMPARE(c.Settings.TimeOut, 30);
        QCOMPARE(c.Settings.MaxSet, 3);
        // The clock option is on by default, which is why one click stores 0 in
        // changesAreStoredWhenTheyHappen().
        QVERIFY(c.Time1->isChecked());
        // Without a key the colour slots are not applied: the sets won keep the band's green.
        QCOMPARE(w.b().LabelPart1->color(), clGreen);
        QCOMPARE(w.b().Label1->caption(), QStringLiteral("TITEL"));

        w.end();
        QStringList missing;
        // The missing names are gathered first, so that a failure lists all of them and not just
        // the first.
        for (const QString &name : allValueNames())
            if (!w.t.settings.values.contains(name))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        // With no name missing, an equal count also proves that no value was written under a name
        // the list does not know.
        QCOMPARE(w.t.settings.values.size(), allValueNames().size());
        // The scoreboard's values go first, the console's after the running text was saved.
        QCOMPARE(w.t.settings.writeOrder.first(), QStringLiteral("CNames"));
        // The scoreboard writes 26 values (two texts, six colours, 18 font values), so the
        // console's 18 start at 26.
        QCOMPARE(w.t.settings.writeOrder.mid(26, 18), allValueNames().mid(0, 18));
        // From 44 on, the written order and the list agree: feed, rules, report, tournament.
        QCOMPARE(w.t.settings.writeOrder.mid(44), allValueNames().mid(44));
        QCOMPARE(w.t.settings.values.value(QStringLiteral("FeedOn")), QVariant(0));
        QCOMPARE(w.t.settings.values.value(QStringLiteral("FeedPort")), QVariant(8765));
        QCOMPARE(w.t.settings.values.value(QStringLiteral("Comanda1")), QVariant(QStringLiteral("HEIM")));
        // The slot's own value is stored, although the label still shows green: without a key the
        // slots are not applied. A later start that finds this key does apply it.
        QCOMPARE(w.t.settings.values.value(QStringLiteral("C5")), QVariant(int(clMaroon)));
        QCOMPARE(w.t.settings.values.value(QStringLiteral("FS6")), QVariant(1));
        QCOMPARE(w.t.settings.values.value(QStringLiteral("Hpole")), QVariant(323));
    }

    // Which console values are taken when the key holds everything but one broken value.
    void consoleBlock_data()
    {
        // The rows show the reading order, which is not the writing order: Monitor comes before
        // Comanda1, TitelType before the bounds, and TimeOut before SoundFileT. Defaults to
        // recognise are "HEIM", a left edge of 580, "Auszeit.wav" and 3.
        QTest::addColumn<QVariantMap>("key");
        QTest::addColumn<QString>("comanda1");
        QTest::addColumn<int>("titelType");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<int>("maxSet");
        QTest::newRow("complete") << storedKey() << "TV Hausen" << 1 << 100 << "Gong.wav" << 5;
        // The team name was read before the break; bounds, sound and MaxSet after it keep their
        // defaults. The 1 in the title column is the default, equal to the stored value.
        QTest::newRow("TitelType missing")
            << without(storedKey(), QStringLiteral("TitelType")) << "TV Hausen" << 1 << 580 << "Auszeit.wav" << 3;
        QTest::newRow("Monitor a string")
            << with(storedKey(), QStringLiteral("Monitor"), QStringLiteral("1")) << "HEIM" << 1 << 580 << "Auszeit.wav"
            << 3;
        // An empty sound name keeps the default but does not end the block: MaxSet is still read
        // as 5.
        QTest::newRow("SoundFileT empty")
            << with(storedKey(), QStringLiteral("SoundFileT"), QString()) << "TV Hausen" << 1 << 100 << "Auszeit.wav"
            << 5;
        // A missing text is not a break either. It reads as empty, which replaces the default
        // "HEIM".
        QTest::newRow("Comanda1 missing reads empty")
            << without(storedKey(), QStringLiteral("Comanda1")) << "" << 1 << 100 << "Gong.wav" << 5;
        // The bounds come before TimeOut and are restored; the sound and MaxSet come after it and
        // are not.
        QTest::newRow("TimeOut a string")
            << with(storedKey(), QStringLiteral("TimeOut"), QStringLiteral("45")) << "TV Hausen" << 1 << 100
            << "Auszeit.wav" << 3;
    }
    void consoleBlock()
    {
        QFETCH(QVariantMap, key);
        ConsoleWindows w(withKey(key));
        TFormCtrl &c = w.c();
        QTEST(c.Settings.Comanda1, "comanda1");
        QTEST(c.Settings.TitelType, "titelType");
        // The left edge stands for all four bounds: 100 when they were read, 580 when they were
        // not.
        QTEST(c.outerBounds().left(), "left");
        QTEST(c.Settings.SoundFileT, "sound");
        QTEST(c.Settings.MaxSet, "maxSet");
    }

    // The feed's values are a block of their own: a key from before the feed keeps every other
    // value, and a break in either block leaves the other one alone.
    void feedBlock_data()
    {
        QTest::addColumn<QVariantMap>("key");
        QTest::addColumn<int>("feedOn");
        QTest::addColumn<int>("feedPort");
        QTest::addColumn<int>("feedLan");
        QTest::addColumn<int>("maxSet");
        QTest::addColumn<int>("remoteOn");
        QTest::addColumn<QString>("adopted"); // the key of an earlier version that became "Gerät 1"
        QVariantMap feed = storedKey();
        feed.insert(QStringLiteral("FeedOn"), 1);
        feed.insert(QStringLiteral("FeedPort"), 0); // any free port: the test may start it
        feed.insert(QStringLiteral("FeedLan"), 0);
        // The form an earlier key must have to be taken over: 32 lower-case hexadecimal digits.
        // The last two remote rows break this rule in different ways.
        const QString key = QStringLiteral("00112233445566778899aabbccddeeff");
        QTest::newRow("key from before the feed") << storedKey() << 0 << 8765 << 0 << 5 << 0 << "";
        QTest::newRow("feed values, key from before the remote") << feed << 1 << 0 << 0 << 5 << 0 << "";
        QTest::newRow("remote values")
            << with(with(feed, QStringLiteral("RemoteOn"), 1), QStringLiteral("RemoteKey"), key) << 1 << 0 << 0 << 5 << 1
            << key;
        // Whether the remote is on has no say in the adoption: the key becomes a device here too,
        // while the remote stays off.
        QTest::newRow("remote off keeps its key")
            << with(with(feed, QStringLiteral("RemoteOn"), 0), QStringLiteral("RemoteKey"), key) << 1 << 0 << 0 << 5 << 0
            << key;
        // The remote is on all the same, just with no device paired to it.
        QTest::newRow("a key that is none pairs no device")
            << with(with(feed, QStringLiteral("RemoteOn"), 1), QStringLiteral("RemoteKey"), QStringLiteral("0011 geheim"))
            << 1 << 0 << 0 << 5 << 1 << "";
        QTest::newRow("upper-case key is not the stored form")
            << with(with(feed, QStringLiteral("RemoteOn"), 1), QStringLiteral("RemoteKey"), key.toUpper()) << 1 << 0 << 0
            << 5 << 1 << "";
        // FeedLan is 1 in the key but comes out as 0, because the broken port ended the block
        // before it. MaxSet is still 5, so the console's block was not affected.
        QTest::newRow("broken port ends the feed block")
            << with(with(with(storedKey(), QStringLiteral("FeedOn"), 0), QStringLiteral("FeedPort"), QStringLiteral("x")),
                    QStringLiteral("FeedLan"), 1)
            << 0 << 8765 << 0 << 5 << 0 << "";
        // Hpole missing leaves MaxSet at its default of 3, while the feed's three values are read
        // in full.
        QTest::newRow("broken console block, feed read")
            << with(with(with(without(storedKey(), QStringLiteral("Hpole")), QStringLiteral("FeedOn"), 0),
                         QStringLiteral("FeedPort"), 9001), QStringLiteral("FeedLan"), 1)
            << 0 << 9001 << 1 << 3 << 0 << "";
    }
    void feedBlock()
    {
        QFETCH(QVariantMap, key);
        ConsoleWindows w(withKey(key));
        TFormCtrl &c = w.c();
        QTEST(c.Settings.FeedOn, "feedOn");
        QTEST(c.Settings.FeedPort, "feedPort");
        QTEST(c.Settings.FeedLan, "feedLan");
        QTEST(c.Settings.MaxSet, "maxSet");
        // Holds in every row, even the one with the broken console block, since the team name is
        // read before Hpole.
        QCOMPARE(c.Settings.Comanda1, QStringLiteral("TV Hausen"));
        QTEST(c.Settings.RemoteOn, "remoteOn");
        QFETCH(QString, adopted);
        // The setting holds the devices as JSON text; it is parsed so that the devices are
        // compared, not the spelling of the text.
        const QList<RemoteDevices::Device> devices = RemoteDevices::fromJson(c.Settings.RemoteDevices);
        if (adopted.isEmpty()) {
            QVERIFY(devices.isEmpty());
        } else {
            // An adopted key gives exactly one device, allowed to control, which carries the hash
            // and not the key itself.
            const QList<RemoteDevices::Device> first{
                {QStringLiteral("Gerät 1"), RemoteDevices::Role::Control, RemoteDevices::hashKey(adopted.toLatin1())}};
            QCOMPARE(devices, first);
            // The running server must know the device too, not just the settings, or the phone
            // paired earlier would be refused until the next start.
            QCOMPARE(c.feedServer()->remoteDevices(), first);
            // Written at once, not only at the end: the key leaves the file, its hash stays.
            QTRY_COMPARE(w.t.settings.values.value(QStringLiteral("RemoteKey")).toString(), QString());
            QCOMPARE(w.t.settings.values.value(QStringLiteral("RemoteDevices")).toString(), RemoteDevices::toJson(first));
        }
        // The server follows the setting in each row, with or without a device.
        QCOMPARE(c.feedServer()->remoteOn(), c.Settings.RemoteOn == 1);
    }

    // Each value checked here differs from its default, so a default left in place would fail.
    void completeKeyRestoresTheConsole()
    {
        ConsoleWindows w(withKey(storedKey()));
        TFormCtrl &c = w.c();
        QCOMPARE(c.outerBounds(), QRect(100, 50, 900, 640));
        QCOMPARE(c.Settings.Comanda2, QStringLiteral("SC Dorf"));
        QCOMPARE(c.Settings.Speed, 5);
        QCOMPARE(c.Settings.TimeBlinkT, 7);
        QCOMPARE(c.Settings.TimeBlinkL, 9);
        QCOMPARE(c.Settings.TimeOut, 45);
        QCOMPARE(c.Panel1->height(), 400);
        // The start-up sound is the stored one.
        QCOMPARE(w.t.sound.played.value(0), QStringLiteral("Gong.wav"));
    }

    // The report's header: stored values come back; a key from before them leaves them empty.
    void reportHeaderBlock()
    {
        // Venue and scorer are stored without the values before and between them. These are all
        // texts, so a gap reads as empty and the later ones are still found.
        ConsoleWindows stored(withKey(with(with(storedKey(), QStringLiteral("ReportVenue"), QStringLiteral("Halle Nord")),
                                           QStringLiteral("ReportScorer"), QStringLiteral("Jana Schröder"))));
        QCOMPARE(stored.c().Settings.Report.Venue, QStringLiteral("Halle Nord"));
        QCOMPARE(stored.c().Settings.Report.Scorer, QStringLiteral("Jana Schröder"));
        QCOMPARE(stored.c().Settings.Report.Competition, QString());
        ConsoleWindows older(withKey(storedKey()));
        QVERIFY(older.c().Settings.Report == AppSettings::ReportHeader{});
    }

    // The option, its menu entry, the console's clock label and the scoreboard's clock all have to
    // follow the one stored value.
    void clockStoredOff()
    {
        ConsoleWindows w(withKey(with(storedKey(), QStringLiteral("Clock"), 0)));
        TFormCtrl &c = w.c();
        QVERIFY(!c.Time1->isChecked());
        QVERIFY(!c.mTime1->isChecked());
        QCOMPARE(c.LabelTime->fontColor(), clGray);
        // isHidden() tells whether the label itself was hidden, whether or not the window around
        // it is on the screen.
        QVERIFY(w.b().Label2->isHidden());
        // Read on after the clock.
        QCOMPARE(c.Panel1->height(), 400);
        QCOMPARE(c.Settings.MaxSet, 5);
    }

    // 100 is raised to 323, the same height a first start stores as Hpole.
    void scoreAreaNeverBelowItsMinimum()
    {
        ConsoleWindows w(withKey(with(storedKey(), QStringLiteral("Hpole"), 100)));
        QCOMPARE(w.c().Panel1->height(), 323);
    }

    void completeKeyRestoresTheScoreboard()
    {
        ConsoleWindows w(withKey(storedKey()));
        TFormTablo &b = w.b();
        QCOMPARE(b.Label3->caption(), QStringLiteral("TV Hausen 1887 e.V. - SC Dorf"));
        QCOMPARE(b.Label1->caption(), QStringLiteral("Finale"));
        // C0 to C5 in turn: the board itself, then Label1, Label2, Label3, Panel5, and last the
        // two LabelPart labels, which share one colour.
        QCOMPARE(b.color(), clNavy);
        QCOMPARE(b.Label1->color(), clRed);
        QCOMPARE(b.Label2->color(), clBlue);
        QCOMPARE(b.Label3->color(), clPurple);
        QCOMPARE(b.Panel5->color(), clSilver);
        QCOMPARE(b.LabelPart1->color(), clYellow);
        QCOMPARE(b.LabelPart2->color(), clYellow);
        // The running text has no colour slot of its own; it takes that of the panel.
        QCOMPARE(b.RunLabel->color(), b.Panel3->color());
        for (int n = 1; n <= 6; ++n) {
            const FontSlot slot = b.fontSlot(n);
            QCOMPARE(slot.color, TColor(0x102030 * n));
            QCOMPARE(slot.face, QStringLiteral("Face %1").arg(n));
            QCOMPARE(slot.style, 2);
        }
        // The slot's values must also have reached a label: slot 6 sets the font of LabelPart2.
        QCOMPARE(b.LabelPart2->font().family(), QStringLiteral("Face 6"));
        QCOMPARE(b.LabelPart2->fontColor(), TColor(0x102030 * 6));
        QVERIFY(b.Label2->font().italic() && !b.Label2->font().bold());
        // The stored texts are fitted to their bars.
        for (TLabel3D *bar : {b.Label1, b.Label3})
            QVERIFY2(QFontMetrics(bar->font()).horizontalAdvance(bar->caption()) < bar->width(), qPrintable(bar->objectName()));
    }

    // C4 and C5 are in the key but come after the gap, so they are not taken: Panel5 shows the
    // initial grey, not the stored silver, and LabelPart1 maroon, not yellow.
    void colourMissing()
    {
        ConsoleWindows w(withKey(without(storedKey(), QStringLiteral("C3"))));
        TFormTablo &b = w.b();
        QCOMPARE(b.color(), clNavy);
        QCOMPARE(b.Label2->color(), clBlue);
        // The rest keep their initial values, and all six are applied.
        QCOMPARE(b.Label3->color(), clOlive);
        QCOMPARE(b.Panel5->color(), clGray);
        QCOMPARE(b.LabelPart1->color(), clMaroon);
        // The fonts are still read.
        QCOMPARE(b.fontSlot(6).face, QStringLiteral("Face 6"));
    }

    // Within a slot the order is colour, face, style. Slot 2 therefore gets its stored colour and
    // face but keeps its own style, and slots 3 to 6 keep everything they had.
    void fontStyleMissing()
    {
        ConsoleWindows w(withKey(without(storedKey(), QStringLiteral("FS2"))));
        TFormTablo &b = w.b();
        QCOMPARE(b.fontSlot(1).style, 2);
        QCOMPARE(b.fontSlot(2).color, TColor(0x102030 * 2));
        QCOMPARE(b.fontSlot(2).face, QStringLiteral("Face 2"));
        QCOMPARE(b.fontSlot(2).style, 1); // the design's bold stays
        QCOMPARE(b.fontSlot(3).face, QStringLiteral("Arial"));
        QCOMPARE(b.fontSlot(6).color, clLime);
    }

    // An empty face is skipped, not treated as a break: the style of slot 4 and the face of slot 5
    // are still read.
    void emptyFaceKeepsArial()
    {
        ConsoleWindows w(withKey(with(storedKey(), QStringLiteral("FN4"), QString())));
        QCOMPARE(w.b().fontSlot(4).face, QStringLiteral("Arial"));
        QCOMPARE(w.b().fontSlot(4).style, 2);
        QCOMPARE(w.b().fontSlot(5).face, QStringLiteral("Face 5"));
    }

    // What one run leaves is what the next one shows.
    void restartKeepsWhatWasChanged()
    {
        // Declared outside the block because the first run's windows and services are gone before
        // the second run starts; this copy is all that passes between them.
        QVariantMap stored;
        {
            ConsoleWindows w;
            FontSlot sets = w.b().fontSlot(6);
            sets.color = 0x123456;
            sets.style = 3;
            w.b().setFontSlot(6, sets);
            w.b().DisplayColors[5] = clTeal;
            // Writing to DisplayColors changes just the stored slots; this call brings them onto
            // the labels.
            w.b().ApplyDisplayColors();
            // Quotes, a backslash, a line break and a character that takes two UTF-16 units: each
            // would show a step that shortens or rewrites the text.
            w.b().Label3->setCaption(QStringLiteral("Grün-Weiß – \"Ü\" \\ 🏐\nzwei"));
            w.c().Settings.Comanda1 = QStringLiteral("Mädchen 🏐");
            w.end();
            stored = w.t.settings.values;
        }
        ConsoleWindows w(withKey(stored));
        QCOMPARE(w.b().fontSlot(6).color, TColor(0x123456));
        QCOMPARE(w.b().fontSlot(6).style, 3);
        QCOMPARE(w.b().LabelPart2->fontColor(), TColor(0x123456));
        // Independent of the set number's colour.
        QCOMPARE(w.b().Label5->fontColor(), clWhite);
        QCOMPARE(w.b().LabelPart1->color(), clTeal);
        QCOMPARE(w.b().Label3->caption(), QStringLiteral("Grün-Weiß – \"Ü\" \\ 🏐\nzwei"));
        QCOMPARE(w.c().Settings.Comanda1, QStringLiteral("Mädchen 🏐"));
    }

    void failedSaveIsReportedOnceAndTheProgramStillEnds()
    {
        // The error is set before start-up and stays, so the write at the end fails.
        ConsoleWindows w([](TestServices &t) { t.settings.saveError = QStringLiteral("/x/Brantelo.json: Disk full"); });
        w.end();
        // end() has returned and a single message was shown: a store that cannot write does not
        // keep the program from closing.
        QCOMPARE(w.t.prompts.errors().size(), 1);
        QVERIFY(w.t.prompts.errors().first().contains(QStringLiteral("/x/Brantelo.json: Disk full")));
    }

    // Mode 2 shows the picture, provided the file can be loaded. Every other mode, 0 and 3
    // included, shows the title as text, even when the file is good.
    void titleMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("logoShown");
        QTest::newRow("logo") << 2 << "logo.png" << true;
        QTest::newRow("logo missing") << 2 << "nothing.png" << false;
        QTest::newRow("logo not a picture") << 2 << "text.png" << false;
        QTest::newRow("text") << 1 << "logo.png" << false;
        QTest::newRow("mode 0") << 0 << "logo.png" << false;
        QTest::newRow("mode 3") << 3 << "logo.png" << false;
    }
    void titleMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, file);
        QFETCH(bool, logoShown);
        ConsoleWindows w([&](TestServices &t) {
            // One real picture and one text file with a picture's name, so that the third row
            // fails on the contents and not on the file being absent.
            QImage logo(40, 20, QImage::Format_RGB32);
            logo.fill(Qt::red);
            QVERIFY(logo.save(t.startDir + QStringLiteral("/logo.png")));
            QFile text(t.startDir + QStringLiteral("/text.png"));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a picture");
            t.settings.keyExists = true;
            t.settings.values = with(with(storedKey(), QStringLiteral("TitelType"), mode), QStringLiteral("TitelType2"),
                                     t.startDir + QLatin1Char('/') + file);
        });
        TFormTablo &b = w.b();
        // Called after each request for a logo and before the labels are looked at, so the checks
        // do not depend on when the picture is loaded.
        b.finishTitleLogo();
        QCOMPARE(!b.ImageTop->isHidden(), logoShown);
        // Exactly one of the two is visible. They share the same place on the board, so a failed
        // picture must bring the text back instead of leaving a gap.
        QCOMPARE(!b.Label1->isHidden(), !logoShown);
        if (logoShown) {
            QCOMPARE(b.ImageTop->geometry(), b.Label1->geometry());
            // One pixel is enough, as the whole picture is red: it shows that this file was
            // loaded.
            QCOMPARE(b.ImageTop->picture().pixelColor(0, 0), QColor(Qt::red));
        }
        // The logo shows until text mode hides it; a later bad file changes nothing.
        b.ApplyTitleMode(2, QStringLiteral("/no/such/file.png"));
        b.finishTitleLogo();
        QCOMPARE(!b.ImageTop->isHidden(), logoShown);
        b.ApplyTitleMode(1, QString());
        QVERIFY(b.ImageTop->isHidden());
        QVERIFY(!b.Label1->isHidden());
    }

    // The stored number is a position in the list of screens, not a place on the desktop: the
    // third screen lies to the left of the first and is still number 2. A number outside the list,
    // too high or negative, means the first screen, and 0 is stored in its stead.
    void monitor_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("saved");
        const QRect first(0, 0, 1280, 1024), second(1280, 0, 1920, 1080), third(-1024, 0, 1024, 768);
        QTest::newRow("second of two") << QList<QRect>{first, second} << 1 << second << 1;
        QTest::newRow("second gone") << QList<QRect>{first} << 1 << first << 0;
        QTest::newRow("third of three") << QList<QRect>{first, second, third} << 2 << third << 2;
        QTest::newRow("negative") << QList<QRect>{first, second} << -1 << first << 0;
    }
    void monitor()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(int, stored);
        QFETCH(QRect, bounds);
        ConsoleWindows w([&](TestServices &t) {
            t.monitors.screens = screens;
            t.settings.keyExists = true;
            t.settings.values = with(storedKey(), QStringLiteral("Monitor"), stored);
        });
        // The first area the board was told to cover, so it must be right from the start and not
        // after a correction. With nothing covered, value(0) is an empty rectangle and the
        // comparison fails.
        QCOMPARE(w.t.monitors.covered.value(0), bounds);
        QTEST(w.c().Settings.Monitor, "saved");
        w.end();
        // The number in use is what gets written, so a monitor missing at start-up is forgotten.
        QTEST(w.t.settings.values.value(QStringLiteral("Monitor")).toInt(), "saved");
    }

    // Unlike a monitor that is missing at start-up, one that goes while the program runs is
    // remembered by name. The screens and names are parallel lists, and each step sets what it
    // needs of both before changed() is emitted, because the board is moved in answer to that
    // signal.
    void boardFollowsItsMonitorOutAndBack()
    {
        const QRect first(0, 0, 1280, 1024), projector(1280, 0, 1920, 1080), tv(3200, 0, 1366, 768);
        TestServices t;
        t.monitors.screens = {first, projector, tv};
        t.monitors.names = {QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("T")};
        t.settings.keyExists = true;
        t.settings.values = with(storedKey(), QStringLiteral("Monitor"), 1);
        // Built by hand, in this order: the console is given pointers to the desk's controller and
        // the feed's parts, so these are declared first and destroyed after it.
        MatchDesk desk(t.services());
        FeedParts feed;
        TFormCtrl console(t.services(), &desk.controller, &feed.hub, &feed.server);
        TFormTablo board;
        console.setScoreboard(&board);
        QCOMPARE(board.geometry(), projector);

        // The projector is switched off: the board goes to the first monitor.
        t.monitors.screens = {first, tv};
        t.monitors.names = {QStringLiteral("A"), QStringLiteral("T")};
        emit t.monitors.changed();
        QCOMPARE(board.geometry(), first);
        // Another monitor changing moves nothing.
        t.monitors.screens = {first, tv.translated(0, 10)};
        emit t.monitors.changed();
        QCOMPARE(board.geometry(), first);
        // Back on, now listed last: the board goes back to it by its name.
        t.monitors.screens = {first, tv, projector};
        t.monitors.names = {QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("P")};
        emit t.monitors.changed();
        // The projector is now at position 2, while position 1 is the television: the name "P" is
        // what brings the board back.
        QCOMPARE(board.geometry(), projector);
        QCOMPARE(t.monitors.covered.last(), projector);
        // The stored choice stays as it was.
        QCOMPARE(console.Settings.Monitor, 1);
    }
};

// Makes the application object that widgets need before any of them is built, then runs the
// private slots in the order they are declared.
QTEST_MAIN(TestSettings)
#include "test_settings.moc"
