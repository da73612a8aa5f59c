// Team folders, picture lists and video buttons across both windows: what the operator
// sees on the console and on the scoreboard after choosing teams, double-clicking pictures
// and pressing the video buttons (the video player is the fake).
#include "app/TFormCtrl.h"
#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "feed/FeedHub.h"
#include "media/MediaController.h"
#include "media/PictureTransitionView.h"
#include "media/VideoView.h"
#include "support/ConsoleWindows.h"
#include "support/FakeServices.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest>

namespace {

// A picture file of one colour; the format follows the extension.
void writePicture(const QString &path, QColor colour, QSize size = QSize(40, 30))
{
    // Makes the parent folders too, so callers can write into a team folder that does not exist
    // yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // Like the other checks in these helpers, a failure leaves only the helper and the calling
    // test continues with it recorded.
    QVERIFY2(image.save(path), qPrintable(path));
}

// A team folder under `teams` with its logo and the given pictures, each in its own colour.
void makeTeam(const QString &teams, const QString &name, const QStringList &pictures, bool logo = true)
{
    QDir().mkpath(teams + QLatin1Char('/') + name);
    // The logo carries the name of its folder: for "Heim" it is Heim/Heim.bmp. It is red in each
    // team made here, so tests that must tell two logos apart overwrite one with another colour.
    if (logo)
        writePicture(teams + QStringLiteral("/%1/%1.bmp").arg(name), Qt::red);
    for (const QString &file : pictures)
        writePicture(teams + QLatin1Char('/') + name + QLatin1Char('/') + file, Qt::green);
}

// Keeps the order shown on the console, so comparing with a list checks the sorting along with the
// contents.
QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

// The test pictures have a single colour, so the middle pixel is enough to tell which one is
// shown, even when it is scaled or has a border.
QRgb centre(const QImage &image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

// JPEG keeps colours only nearly.
bool near(QRgb pixel, QColor colour)
{
    // Each channel may be off by up to 11. For pure green, a pixel of 3, 250, 5 passes, while 12,
    // 255, 0 does not.
    return qAbs(qRed(pixel) - colour.red()) < 12 && qAbs(qGreen(pixel) - colour.green()) < 12
        && qAbs(qBlue(pixel) - colour.blue()) < 12;
}

// Both windows with the teams of `teamsIn` ("exe" or "start"); `prepare` adds more.
struct Program : ConsoleWindows
{
    // The folders that `prepare` makes are expected in the drop-downs as soon as the constructor
    // is done, so tests set up their files here and not afterwards.
    explicit Program(const std::function<void(TestServices &)> &prepare = {})
        : ConsoleWindows(prepare)
    {
    }

    // Static and given the services, because the `prepare` callbacks receive a TestServices and
    // have no Program to ask.
    static QString teams(TestServices &t, bool besideExe = true)
    {
        return (besideExe ? t.exeDir : t.startDir) + QStringLiteral("/Teams");
    }

    // The operator picks `name` in the side's drop-down; the logo and the lists come a moment
    // later.
    void pick(int side, const QString &name)
    {
        QComboBox *combo = side == 1 ? console->cbCommand1 : console->cbCommand2;
        const int index = combo->findText(name);
        // A name that is not offered ends this helper before any signal is sent, so no load starts
        // for it.
        QVERIFY2(index >= 0, qPrintable(name));
        // Setting the index from code does not emit activated, which Qt keeps for choices made by
        // the user. The test therefore emits it itself.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The same, and the logo and the lists are there.
    void choose(int side, const QString &name)
    {
        pick(side, name);
        // Completes the pending loads, so a test can read the lists and logos on the next line
        // without running the event loop.
        console->media()->finishTeamLoads();
    }

    // Selects an entry and double-clicks it, then waits for the picture to be decoded.
    void doubleClick(QListWidget *list, const QString &entry)
    {
        const auto found = list->findItems(entry, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(entry));
        // The signal alone does not select anything, whereas a real double click does, so the
        // entry is made current first.
        list->setCurrentItem(found.first());
        emit list->itemDoubleClicked(found.first());
        // Both sides are finished because this helper does not know which one the list feeds.
        board->PicShow1->finishLoading();
        board->PicShow2->finishLoading();
    }

    // Runs a started transition to its end.
    static void finish(PictureTransitionView *view)
    {
        // Steps the transition by hand, so the test does not depend on timers or on how long the
        // effect lasts.
        while (view->isRunning())
            view->advance();
    }
};

} // namespace

// QtTest runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the slot it is named after.
class TestMediaConsole : public QObject
{
    Q_OBJECT
private slots:
    void teamNamesOfferFoldersWithoutDots();
    void teamFolderFillsListsAndLogos();
    void teamFolderCases_data();
    void teamFolderCases();
    void startedFromAnotherDirectory_data();
    void startedFromAnotherDirectory();
    void dropDownCoversLabelAndShrinksBack();
    void doubleClickShowsPictureOnItsSide_data();
    void doubleClickShowsPictureOnItsSide();
    void doubleClickFailuresReportAndKeepPicture_data();
    void doubleClickFailuresReportAndKeepPicture();
    void sideChangeKeepsPanelsFeedingTheirSide();
    void bigListsAndVideoToolBarAsDesigned();
    void videoButtonsFollowTheTable();
    void videoOpenShowsHourglassUntilAnswered();
    void videoFailures();
    void videoWindowKeepsItsSizeAtResize();
    void videoFrameDrawnScaledAndCentred();
};

void TestMediaConsole::teamNamesOfferFoldersWithoutDots()
{
    Program w([](TestServices &t) {
        // Names with a drive colon or a backslash never open: they are not offered either.
        for (const char *name : {"Heim", "gast", "VfB.1900", "Adler", "Zwickau", "Ülzen", "ulm", "C:Team", "A\\B"})
            QDir().mkpath(Program::teams(t) + QLatin1Char('/') + QString::fromUtf8(name));
        // Has the right place but is a file, so it must not be offered as a team.
        writePicture(Program::teams(t) + QStringLiteral("/Zebra.jpg"), Qt::blue); // a file, not a team
    });
    // Sorted as a German reader expects, ignoring case: "Ülzen" after "ulm", before "Zwickau".
    const QStringList expected{QStringLiteral("Adler"), QStringLiteral("gast"), QStringLiteral("Heim"),
                               QStringLiteral("ulm"), QStringLiteral("Ülzen"), QStringLiteral("Zwickau")};
    QCOMPARE(items(w.c().cbCommand1), expected);
    QCOMPARE(items(w.c().cbCommand2), expected);
}

void TestMediaConsole::teamFolderFillsListsAndLogos()
{
    Program w([](TestServices &t) {
        // The first character decides the list: a digit leads to the players, a letter to the
        // adverts. "-old.jpg" starts with neither and "notes.png" has another extension, so both
        // stay out, as does the hidden file below.
        makeTeam(Program::teams(t), QStringLiteral("Heim"),
                 {QStringLiteral("07 Keeper.jpg"), QStringLiteral("-old.jpg"), QStringLiteral("Bank.jpg"),
                  QStringLiteral("1 Libero.JPG"), QStringLiteral("aachen.jpg"), QStringLiteral("notes.png")});
        QFile hidden(Program::teams(t) + QStringLiteral("/Heim/.hidden.jpg"));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        makeTeam(Program::teams(t), QStringLiteral("Leer"), {QStringLiteral("1 X.jpg")}, false);
    });
    // The right side is filled first, so that the later choice for the left can be shown to leave
    // it alone.
    w.choose(2, QStringLiteral("Heim"));
    QCOMPARE(w.c().CheckListBox2->count(), 2);

    // The name at once, and nothing of the team before it; the logo and the lists follow
    // without anyone waiting for them.
    w.pick(1, QStringLiteral("Heim"));
    QCOMPARE(w.c().Settings.Comanda1, QStringLiteral("Heim"));
    QCOMPARE(w.c().LabelNameCommands1->caption(), QStringLiteral("Heim"));
    // Checked right after the pick, before the event loop has run: the left panel must be empty
    // until the new team's files arrive.
    QCOMPARE(w.c().CheckListBox1->count(), 0);
    QVERIFY(w.c().Image1->picture().isNull());
    QTRY_COMPARE_WITH_TIMEOUT(w.c().CheckListBox1->count(), 2, 5000);
    // Sorted as text and not by number, so "07" comes before "1". The extension counts in capitals
    // too.
    QCOMPARE(entries(w.c().CheckListBox1), (QStringList{QStringLiteral("07 Keeper.jpg"), QStringLiteral("1 Libero.JPG")}));
    QCOMPARE(entries(w.c().CheckListBox1a), (QStringList{QStringLiteral("aachen.jpg"), QStringLiteral("Bank.jpg")}));
    // There is no further wait here, so the logo has to be in place by the time the list is
    // filled.
    QCOMPARE(centre(w.c().Image1->picture()), QColor(Qt::red).rgb());
    QCOMPARE(centre(w.b().Image1->picture()), QColor(Qt::red).rgb());
    // The other side is untouched.
    QCOMPARE(centre(w.b().Image2->picture()), QColor(Qt::red).rgb());
    QCOMPARE(w.c().CheckListBox2->count(), 2);

    // A newer choice for the side wins over one still loading.
    w.pick(1, QStringLiteral("Heim"));
    // Both picks follow each other without an event loop between them, so the first load has had
    // no chance to be delivered.
    w.pick(1, QStringLiteral("Leer"));
    // Runs the event loop for a while, giving a late result of the first pick the chance to
    // arrive; the checks below would then see "Heim".
    QTest::qWait(100);
    w.c().media()->finishTeamLoads();
    QCOMPARE(w.c().LabelNameCommands1->caption(), QStringLiteral("Leer"));
    QCOMPARE(entries(w.c().CheckListBox1), QStringList{QStringLiteral("1 X.jpg")});
    // "Leer" was made without a logo, so both windows must show the placeholder and not the red
    // logo of the team before.
    QCOMPARE(w.c().Image1->picture(), w.c().ImageNoLogo->picture());
    QCOMPARE(w.b().Image1->picture(), w.c().ImageNoLogo->picture());
}

void TestMediaConsole::teamFolderCases_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("logoShown"); // else: the placeholder on both windows and in the feed
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("adverts");

    QTest::newRow("logo and pictures") << "Heim" << true << 1 << 1;
    // Copied from Windows: the logo's name in other letters still counts.
    QTest::newRow("logo in capitals") << "Gross" << true << 1 << 1;
    // A team without a logo that loads still shows its pictures, and no other team's logo.
    QTest::newRow("no logo") << "Ohne" << false << 1 << 1;
    // A file of zero bytes has the right name but no picture in it, and the side gets the
    // placeholder.
    QTest::newRow("empty logo") << "Leer" << false << 1 << 1;
    QTest::newRow("logo is a folder") << "Ordner" << false << 1 << 1;
    QTest::newRow("damaged logo") << "Kaputt" << false << 1 << 1;
    // Removed after start-up: nothing to list.
    QTest::newRow("folder removed") << "Weg" << false << 0 << 0;
    // Names that would leave "Teams" count as missing folders.
    QTest::newRow("parent path") << "../Outside" << false << 0 << 0;
    QTest::newRow("separator") << "Heim/../Outside" << false << 0 << 0;
    QTest::newRow("absolute") << "/tmp" << false << 0 << 0;
    QTest::newRow("drive") << "C:Outside" << false << 0 << 0;
    QTest::newRow("dot dot") << ".." << false << 0 << 0;
}

void TestMediaConsole::teamFolderCases()
{
    QFETCH(QString, name);
    QFETCH(bool, logoShown);
    QFETCH(int, players);
    QFETCH(int, adverts);
    // One name starts with a digit and one with a letter, so a team that is found has exactly one
    // player and one advert.
    const QStringList pictures{QStringLiteral("1 A.jpg"), QStringLiteral("B.jpg")};
    Program w([&pictures](TestServices &t) {
        const QString teams = Program::teams(t);
        makeTeam(teams, QStringLiteral("Vorher"), {});
        // Overwrites the red logo with yellow. A logo left over from this team can then be told
        // from a newly loaded red one.
        writePicture(teams + QStringLiteral("/Vorher/Vorher.bmp"), Qt::yellow);
        makeTeam(teams, QStringLiteral("Heim"), pictures);
        makeTeam(teams, QStringLiteral("Gross"), pictures, false);
        // Where file names are case sensitive this is not the name "Gross.bmp", so the logo has to
        // be found by a comparison that ignores case.
        writePicture(teams + QStringLiteral("/Gross/GROSS.BMP"), Qt::red);
        for (const char *team : {"Ohne", "Leer", "Ordner", "Kaputt", "Weg"})
            makeTeam(teams, QLatin1String(team), pictures, false);
        // Opening for writing creates the file, and the temporary QFile closes it at the end of
        // the statement with nothing written.
        QFile(teams + QStringLiteral("/Leer/Leer.bmp")).open(QIODevice::WriteOnly);
        QDir().mkpath(teams + QStringLiteral("/Ordner/Ordner.bmp"));
        QFile damaged(teams + QStringLiteral("/Kaputt/Kaputt.bmp"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The first two bytes are those of a real bitmap, so the file fails only when its contents
        // are decoded.
        damaged.write("BM not a bitmap at all");
        // A complete team outside "Teams", which no name may reach.
        makeTeam(t.exeDir, QStringLiteral("Outside"), {QStringLiteral("1 A.jpg")});
    });
    w.choose(1, QStringLiteral("Vorher"));
    QCOMPARE(centre(w.b().Image1->picture()), QColor(Qt::yellow).rgb());
    // Done after the windows are up, so the name has already been offered when its folder
    // disappears.
    QDir(Program::teams(w.t) + QStringLiteral("/Weg")).removeRecursively();

    // Called directly, because names such as "../Outside" are not in the drop-down and cannot be
    // picked there.
    w.c().LoadTeamFolder(1, name);
    w.c().media()->finishTeamLoads();
    // The name is taken over even when its folder cannot be used; only the logo and the lists
    // depend on the files.
    QCOMPARE(w.c().Settings.Comanda1, name);
    QCOMPARE(w.c().LabelNameCommands1->caption(), name);
    QCOMPARE(w.c().CheckListBox1->count(), players);
    QCOMPARE(w.c().CheckListBox1a->count(), adverts);
    const QImage placeholder = w.c().ImageNoLogo->picture();
    // The same answer is wanted in three places: the console, the scoreboard and the feed.
    for (const QImage &logo : {w.c().Image1->picture(), w.b().Image1->picture(), w.c().feedHub()->logo(1)}) {
        if (logoShown)
            QCOMPARE(centre(logo), QColor(Qt::red).rgb());
        else
            QCOMPARE(logo, placeholder);
    }
    // A missing logo or folder shows itself through the placeholder and empty lists, without an
    // error box.
    QVERIFY(w.t.prompts.errors().isEmpty());
}

void TestMediaConsole::startedFromAnotherDirectory_data()
{
    QTest::addColumn<bool>("teamsBesideExe");
    QTest::addColumn<bool>("teamsInStartDir");
    QTest::addColumn<QString>("expectedTeam"); // the team offered and loaded

    // An installed program: the teams live in the working directory only.
    QTest::newRow("start directory only") << false << true << "Start";
    QTest::newRow("beside the executable only") << true << false << "Exe";
    // Both: one folder for list and load, the executable's.
    QTest::newRow("both") << true << true << "Exe";
}

void TestMediaConsole::startedFromAnotherDirectory()
{
    QFETCH(bool, teamsBesideExe);
    QFETCH(bool, teamsInStartDir);
    QFETCH(QString, expectedTeam);
    Program w([&](TestServices &t) {
        if (teamsBesideExe)
            makeTeam(Program::teams(t, true), QStringLiteral("Exe"), {QStringLiteral("Exe.jpg")});
        if (teamsInStartDir)
            makeTeam(Program::teams(t, false), QStringLiteral("Start"), {QStringLiteral("Start.jpg")});
    });
    // A list with one entry also shows that the two folders are not merged when both exist.
    QCOMPARE(items(w.c().cbCommand1), QStringList{expectedTeam});
    w.choose(2, expectedTeam);
    // The picture is named after its team, so this entry tells which of the two folders the files
    // were read from.
    QCOMPARE(entries(w.c().CheckListBox2a), QStringList{expectedTeam + QStringLiteral(".jpg")});
    QCOMPARE(centre(w.b().Image2->picture()), QColor(Qt::red).rgb());
}

void TestMediaConsole::dropDownCoversLabelAndShrinksBack()
{
    Program w([](TestServices &t) {
        makeTeam(Program::teams(t), QStringLiteral("Heim"), {QStringLiteral("1 A.jpg")});
    });
    for (int side : {1, 2}) {
        QComboBox *combo = side == 1 ? w.c().cbCommand1 : w.c().cbCommand2;
        TLabel3D *label = side == 1 ? w.c().LabelNameCommands1 : w.c().LabelNameCommands2;
        // Remembered before the popup opens, as the geometry the box has to return to.
        const QRect closed = combo->geometry();
        QCOMPARE(closed.width(), 21);
        combo->showPopup();
        // While the list is open the narrow box takes the whole place of the name label, and both
        // rectangles must be equal.
        QCOMPARE(combo->geometry(), label->geometry());
        combo->hidePopup();
        w.choose(side, QStringLiteral("Heim"));
        QCOMPARE(combo->geometry(), closed);
        QCOMPARE(label->caption(), QStringLiteral("Heim"));
        QCOMPARE(entries(side == 1 ? w.c().CheckListBox1 : w.c().CheckListBox2), QStringList{QStringLiteral("1 A.jpg")});
    }
    QCOMPARE(w.c().Settings.Comanda2, QStringLiteral("Heim"));
}

void TestMediaConsole::doubleClickShowsPictureOnItsSide_data()
{
    // Holds the object name of the list, which the test looks up among the console's children.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("side");

    QTest::newRow("left players") << "CheckListBox1" << "1 Left.jpg" << 1;
    QTest::newRow("left adverts") << "CheckListBox1a" << "Left.jpg" << 1;
    QTest::newRow("right players") << "CheckListBox2" << "2 Right.jpg" << 2;
    QTest::newRow("right adverts") << "CheckListBox2a" << "Right.jpg" << 2;
    // The "BIG" list reads from the left team's folder.
    QTest::newRow("BIG jpg") << "CheckListBox3JPG" << "111.jpg" << 1;
    QTest::newRow("BIG bmp") << "CheckListBox3JPG" << "666.bmp" << 1;
}

void TestMediaConsole::doubleClickShowsPictureOnItsSide()
{
    QFETCH(QString, list);
    QFETCH(QString, entry);
    QFETCH(int, side);
    Program w([](TestServices &t) {
        // The names follow the rule for the first character, so each team has one entry in its
        // player list and one in its advert list.
        makeTeam(Program::teams(t), QStringLiteral("L"), {QStringLiteral("1 Left.jpg"), QStringLiteral("Left.jpg")});
        makeTeam(Program::teams(t), QStringLiteral("R"), {QStringLiteral("2 Right.jpg"), QStringLiteral("Right.jpg")});
        writePicture(Program::teams(t) + QStringLiteral("/L/111.jpg"), Qt::green);
        writePicture(Program::teams(t) + QStringLiteral("/L/666.bmp"), Qt::green);
    });
    w.choose(1, QStringLiteral("L"));
    w.choose(2, QStringLiteral("R"));
    PictureTransitionView *target = side == 1 ? w.b().PicShow1 : w.b().PicShow2;
    PictureTransitionView *other = side == 1 ? w.b().PicShow2 : w.b().PicShow1;
    // Kept to show that the double click leaves the scoreboard's other side as it was.
    const QImage otherBefore = other->picture();

    w.doubleClick(w.c().findChild<QListWidget *>(list), entry);
    // doubleClick has already waited for the decoding, so the transition must be under way at this
    // point.
    QVERIFY(target->isRunning());
    Program::finish(target);
    // Grabs what the view paints, not the picture it holds, so the drawing after the transition is
    // checked as well.
    QVERIFY(near(centre(target->grab().toImage()), Qt::green));
    QCOMPARE(other->picture(), otherBefore);
    QVERIFY(w.t.prompts.errors().isEmpty());
}

void TestMediaConsole::doubleClickFailuresReportAndKeepPicture_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("entry");
    // Only a part of the message is given, since the test looks for it inside the whole text.
    QTest::addColumn<QString>("message");

    QTest::newRow("BIG jpg missing") << "CheckListBox3JPG" << "222.jpg" << "File not found";
    // The clip exists in the team folder, so this is not a missing file: the error has to name the
    // clip that could not be shown as a picture.
    QTest::newRow("BIG video") << "CheckListBox3AVI" << "111.avi" << "111.avi";
    QTest::newRow("file gone") << "CheckListBox1a" << "Gone.jpg" << "File not found";
    QTest::newRow("not a picture") << "CheckListBox1a" << "Text.jpg" << "Text.jpg";
}

void TestMediaConsole::doubleClickFailuresReportAndKeepPicture()
{
    QFETCH(QString, list);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    Program w([](TestServices &t) {
        makeTeam(Program::teams(t), QStringLiteral("L"), {QStringLiteral("Gone.jpg")});
        QFile clip(Program::teams(t) + QStringLiteral("/L/111.avi"));
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.write("RIFF....AVI ");
        // Written before the team is chosen, so it is listed by its extension. Only the double
        // click finds out that it is not a picture.
        QFile text(Program::teams(t) + QStringLiteral("/L/Text.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just some words, not a picture\n");
    });
    w.choose(1, QStringLiteral("L"));
    // Removed after the lists were filled, so the entry is still there to be clicked while its
    // file is gone.
    QFile::remove(Program::teams(w.t) + QStringLiteral("/L/Gone.jpg"));
    const QImage before = w.b().PicShow1->picture();

    w.doubleClick(w.c().findChild<QListWidget *>(list), entry);
    QCOMPARE(w.t.prompts.errors().size(), 1);
    QVERIFY2(w.t.prompts.errors().first().contains(message), qPrintable(w.t.prompts.errors().first()));
    // The box must belong to the console, where the operator is, and not to the scoreboard.
    QCOMPARE(w.t.prompts.errorBoxes.first().parent, &w.c());
    QVERIFY(!w.b().PicShow1->isRunning());
    QCOMPARE(w.b().PicShow1->picture(), before);

    // No selection, or an empty list: nothing happens.
    w.c().CheckListBox1->clearSelection();
    w.c().CheckListBox1aDblClick(w.c().CheckListBox1);
    w.c().CheckListBox3JPG->clearSelection();
    // Clearing the selection leaves the current item set, so it is taken away separately to leave
    // the list with neither.
    w.c().CheckListBox3JPG->setCurrentItem(nullptr);
    w.c().CheckListBox1aDblClick(w.c().CheckListBox3JPG);
    QVERIFY(!w.b().PicShow1->isLoading());
    // Still the one error from the double click above, so the two calls without a selection
    // reported nothing.
    QCOMPARE(w.t.prompts.errors().size(), 1);
}

void TestMediaConsole::sideChangeKeepsPanelsFeedingTheirSide()
{
    Program w([](TestServices &t) {
        makeTeam(Program::teams(t), QStringLiteral("L"), {QStringLiteral("Left.jpg")});
        makeTeam(Program::teams(t), QStringLiteral("R"), {QStringLiteral("Right.jpg")});
        // Replaces the red logo, so that after the side change the two teams can be told apart on
        // the scoreboard.
        writePicture(Program::teams(t) + QStringLiteral("/R/R.bmp"), Qt::blue);
    });
    w.choose(1, QStringLiteral("L"));
    // The side change comes while the logo may still be loading: it lands where it would have.
    w.pick(2, QStringLiteral("R"));
    // Called with the load of the right team still open; finishing the loads is left to the code
    // behind the click or to later calls.
    w.c().bSmenaClick();
    // Names and scoreboard logos changed sides; the console panels did not.
    QCOMPARE(w.c().Settings.Comanda1, QStringLiteral("R"));
    QCOMPARE(centre(w.b().Image1->picture()), QColor(Qt::blue).rgb());
    // The left panel still lists the left team's picture although the names have changed sides, so
    // the panel belongs to the folder and not to the name above it.
    QCOMPARE(entries(w.c().CheckListBox1a), QStringList{QStringLiteral("Left.jpg")});
    // The controller reports the resolved path, so the expected one is resolved too; a temporary
    // folder may be reached through a link.
    QCOMPARE(w.c().media()->teamFolder(1), QFileInfo(Program::teams(w.t) + QStringLiteral("/L")).canonicalFilePath());

    const QImage rightBefore = w.b().PicShow2->picture();
    // The left panel goes on feeding the left picture area, which the two checks below confirm.
    w.doubleClick(w.c().CheckListBox1a, QStringLiteral("Left.jpg"));
    QVERIFY(w.b().PicShow1->isRunning());
    QCOMPARE(w.b().PicShow2->picture(), rightBefore);
    QVERIFY(w.t.prompts.errors().isEmpty());
}

void TestMediaConsole::bigListsAndVideoToolBarAsDesigned()
{
    Program w;
    QListWidget *pictures = w.c().CheckListBox3JPG;
    QListWidget *videos = w.c().CheckListBox3AVI;
    // The caption "BIG" stands between the two fixed lists.
    QLabel *big = nullptr;
    // isVisibleTo asks whether the label would be visible if the console were, so the test does
    // not need the console on screen.
    for (QLabel *label : w.c().findChildren<QLabel *>())
        if (label->text() == QLatin1String("BIG") && label->isVisibleTo(&w.c()))
            big = label;
    QVERIFY(big);
    // Geometry is relative to the parent, so the comparisons below hold only if the label and the
    // lists share one.
    QCOMPARE(big->parentWidget(), pictures->parentWidget());
    QVERIFY(big->geometry().left() >= pictures->geometry().right());
    QVERIFY(big->geometry().right() <= videos->geometry().left());
    // The rectangle is far wider than needed, which leaves just the height to be tested: the label
    // has to overlap the rows of the lists.
    QVERIFY(big->geometry().intersects(QRect(0, pictures->y(), 10000, pictures->height())));
    // The video buttons are picture buttons on the tool bar beside them, named by their tips.
    auto *bar = w.c().findChild<QToolBar *>(QStringLiteral("ToolBar7"));
    QVERIFY(bar);
    QVERIFY(bar->isVisibleTo(&w.c()));
    for (QToolButton *button : {w.c().bAviOpen, w.c().bAviPlay, w.c().bAviStop}) {
        QVERIFY(bar->isAncestorOf(button));
        QVERIFY(!button->icon().isNull());
        // A button may keep a text as long as its style shows the icon alone.
        QVERIFY(button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly);
        QVERIFY(bar->rect().contains(button->geometry()));
    }
    QCOMPARE(w.c().bAviStop->toolTip(), QStringLiteral("Stopp"));
}

void TestMediaConsole::videoButtonsFollowTheTable()
{
    Program w;
    QToolButton *open = w.c().bAviOpen, *play = w.c().bAviPlay, *stop = w.c().bAviStop;
    VideoView *video = w.b().VideoWindow1;
    // Packs the four states into one string, with "-" for off. "O-SV" means that Open and Stopp
    // can be pressed, Play cannot, and the video window is visible.
    const auto state = [&] {
        return QString::fromLatin1(open->isEnabled() ? "O" : "-") + QLatin1String(play->isEnabled() ? "P" : "-")
            + QLatin1String(stop->isEnabled() ? "S" : "-") + QLatin1String(video->isVisible() ? "V" : "-");
    };
    QCOMPARE(open->toolTip(), QStringLiteral("Open videofile"));
    QCOMPARE(play->toolTip(), QStringLiteral("Play"));
    QCOMPARE(stop->toolTip(), QStringLiteral("Stopp"));
    // The player must already hold the sink of the scoreboard's video window before any button is
    // pressed.
    QCOMPARE(w.t.video.sink, video->videoSink());
    QCOMPARE(state(), QStringLiteral("O---"));

    // Cancelled dialog: nothing, not even the pointer.
    open->click();
    // The dialog was asked for once but gave no file name, so the player below has received no
    // call.
    QCOMPARE(w.t.prompts.fileRequests.size(), 1);
    QCOMPARE(w.t.prompts.fileRequests.first().filter, MediaController::kVideoFilter);
    QVERIFY(w.t.video.calls.isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(state(), QStringLiteral("O---"));

    const QString clip = w.t.startDir + QStringLiteral("/a.webm");
    const QString second = w.t.startDir + QStringLiteral("/b.webm");
    // The file names are handed out one for each opened dialog, in this order: the first click
    // gets a.webm and the one during playback b.webm.
    w.t.prompts.fileNames = {clip, second};
    open->click();
    QCOMPARE(state(), QStringLiteral("OP--"));
    play->click();
    QCOMPARE(state(), QStringLiteral("O-SV"));
    // On Play the window is laid over the whole panel of the scoreboard.
    QCOMPARE(video->geometry(), w.b().PanelBigVideo->rect());
    // Opening during playback enables Play, Stopp stays.
    open->click();
    QCOMPARE(state(), QStringLiteral("OPSV"));
    stop->click();
    QCOMPARE(state(), QStringLiteral("OP--"));
    play->click();
    QCOMPARE(state(), QStringLiteral("O-SV"));
    // The complete record of calls. The cancelled dialog left none, and opening b.webm during
    // playback did not stop the running clip first.
    QCOMPARE(w.t.video.calls, (QStringList{QStringLiteral("open ") + clip, QStringLiteral("play"),
                                           QStringLiteral("open ") + second, QStringLiteral("stop"),
                                           QStringLiteral("play")}));
    QVERIFY(w.t.prompts.errors().isEmpty());
    // The player outlives the scoreboard and lets go of its sink with it.
    w.board.reset();
    // The fake belongs to the services and is still there after the scoreboard is gone, so a
    // pointer left in it would point to a deleted sink.
    QCOMPARE(w.t.video.sink, nullptr);
}

void TestMediaConsole::videoOpenShowsHourglassUntilAnswered()
{
    Program w;
    // Holds back the answer to open, which gives the test a moment in which the request is still
    // pending.
    w.t.video.deferOpen = true;
    w.t.prompts.fileNames = {QStringLiteral("/x/a.avi")};
    w.c().bAviOpen->click();
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Play has to wait for the answer; a chosen file name alone does not enable it.
    QVERIFY(!w.c().bAviPlay->isEnabled());
    w.t.video.answerOpen();
    // Qt keeps override cursors on a stack, so a null here means that each one set has also been
    // taken back.
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(w.c().bAviPlay->isEnabled());
}

void TestMediaConsole::videoFailures()
{
    Program w;
    // Contains a "$2" that has to reach the error box unchanged, as the comparison is with the
    // whole text.
    const QString message = QStringLiteral("Could not demultiplex stream ($2).");
    // A failed open: the error box, the pointer normal, Play as before.
    w.t.video.openError = message;
    // Two names for two clicks: the first open fails and the second succeeds.
    w.t.prompts.fileNames = {QStringLiteral("/x/a.avi"), QStringLiteral("/x/b.avi")};
    w.c().bAviOpen->click();
    QCOMPARE(w.t.prompts.errors(), QStringList{message});
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!w.c().bAviPlay->isEnabled());

    // A clip that cannot run: the error box and the state after "Stopp".
    w.t.video.openError.clear();
    w.c().bAviOpen->click();
    // Set after the successful open, so that the failure comes from Play alone.
    w.t.video.playError = QStringLiteral("File not found ($1).");
    w.c().bAviPlay->click();
    // Counts the box of the failed open too, so this step has added exactly one.
    QCOMPARE(w.t.prompts.errors().size(), 2);
    // Play stays enabled because the clip is still open and can be tried again, while Stopp and
    // the video window go back to off.
    QVERIFY(w.c().bAviPlay->isEnabled());
    QVERIFY(!w.c().bAviStop->isEnabled());
    QVERIFY(w.b().VideoWindow1->isHidden());
}

void TestMediaConsole::videoWindowKeepsItsSizeAtResize()
{
    Program w;
    w.t.prompts.fileNames = {QStringLiteral("/x/a.avi")};
    w.c().bAviOpen->click();
    w.c().bAviPlay->click();
    // Taken while the clip runs, as the size the window has to keep.
    const QRect atPlay = w.b().VideoWindow1->geometry();
    w.b().setFormBounds(QRect(0, 0, 1280, 1024));
    // Makes sure the panel really grew. Had it kept its size, the check below would pass without
    // showing anything.
    QVERIFY(w.b().PanelBigVideo->width() > atPlay.width());
    QCOMPARE(w.b().VideoWindow1->geometry(), atPlay);
}

// The tests create widgets and so need the QApplication that this macro sets up. The slot defined
// below it still belongs to the class, since its declaration stands further up.
QTEST_MAIN(TestMediaConsole)
// A frame is prepared on a worker thread and then copied: the window shows what drawing the
// frame smoothly scaled into its place, black beside it, shows. The images of one frame are
// reused for the next: the second frame shows nothing of the first.
void TestMediaConsole::videoFrameDrawnScaledAndCentred()
{
    // The seed shifts all three colours, so frames with different seeds differ throughout. Pixel x
    // 10, y 5 with seed 100 gets red 140, green 335 modulo 256 = 79 and blue 150.
    const auto frameOf = [](int seed) {
        QImage picture(64, 36, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 4 + seed) % 256, (y * 7 + 3 * seed) % 256, (x * y + seed) % 256));
        // On a little-endian machine this format has the same byte order as Format_RGB32, blue
        // first and four bytes to a pixel, so rows can be copied as they are.
        QVideoFrame frame(QVideoFrameFormat(picture.size(), QVideoFrameFormat::Format_BGRX8888));
        if (frame.map(QVideoFrame::WriteOnly)) {
            // Copied row by row because a frame's rows may be longer than the 256 bytes that 64
            // pixels take.
            for (int y = 0; y < picture.height(); ++y)
                memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture.constScanLine(y), picture.width() * 4);
            // The mapping has to end before the frame is handed on, so that it can be mapped again
            // for reading.
            frame.unmap();
        }
        return frame;
    };

    VideoView view;
    view.resize(700, 500);
    view.show();
    // The window must be on screen before the frames come, so that it has its final size and can
    // paint.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QImage previous;
    for (int seed : {0, 100, 200}) {
        view.videoSink()->setVideoFrame(frameOf(seed));
        // The frame arrives from the worker thread some time later. Until then the view still
        // holds the last one, so it has to be non-null and also different from the previous image.
        QTRY_VERIFY(!view.frame().isNull() && view.frame() != previous);
        previous = view.frame();
        // Paints at once instead of waiting for the next pass of the event loop.
        view.repaint();

        QImage expected(view.size(), QImage::Format_RGB32);
        expected.fill(Qt::black);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A frame of 64 by 36 becomes 700 by 393 here, as the width is the tighter limit. The next
        // line then puts it at the left edge, 53 pixels from the top.
        const QSize shown = view.frame().size().scaled(view.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((700 - shown.width()) / 2, (500 - shown.height()) / 2), shown), view.frame());
        // Ends the painting before the image is compared, so that nothing is drawing on it any
        // more.
        painter.end();
        // Both images are in the same format, and the comparison is exact, pixel by pixel, with no
        // tolerance for rounding in the scaling.
        QCOMPARE(view.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    }
}

#include "test_media_console.moc"
