// The running text across both windows: the console's list, loaded at start-up and written
// back at the end, and the scoreboard's running label that the start commands drive.
#include "app/TFormCtrl.h"
#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "display/TFormTablo.h"
#include "platform/FontUnits.h"
#include "support/ConsoleWindows.h"
#include "support/FakeServices.h"
#include "ticker/TickerController.h"
#include "ticker/TickerMode.h"
#include "toolkit/OvalButton.h"
#include "toolkit/TPanel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

const QString kUntouched = QStringLiteral("Neue Zeile");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Both windows as after the program's start; at the end the console writes the list back.
struct Program : ConsoleWindows
{
    using ConsoleWindows::ConsoleWindows;

    TRunLabel *run() { return board->RunLabel; }
    QString werbung() const { return t.startDir + QStringLiteral("/Werbung.txt"); }
    QStringList lines() { return console->ticker()->lines(); }
    int selected() { return console->ticker()->itemIndex(); }
    QColor demoColor() { return console->DemoRS->palette().color(QPalette::WindowText); }
    bool indicatorsShown() { return !console->LabelRS1->isHidden() && !console->LabelRS2->isHidden(); }

    // The operator types a line into the editor and adds it before the selected one.
    void addLine(const QString &text)
    {
        console->Edit1->setText(text);
        QTest::mouseClick(console->obADDstr, Qt::LeftButton, {}, console->obADDstr->rect().center());
    }
};

const QByteArray kWerbungUtf8 = "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln\r\n"
                                "S\xc3\xbc\xc3\x9fwaren M\xc3\xbcller\n"
                                "\xc3\x84rger? Nein!";
const QStringList kWerbungLines{QStringLiteral("Grüße aus Köln"), QStringLiteral("Süßwaren Müller"),
                                QStringLiteral("Ärger? Nein!")};

bool isYellow(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60; }

// Makes a folder immutable for as long as it lives (root may write into any folder that
// merely lacks write permission).
class ImmutableFolder
{
public:
    explicit ImmutableFolder(QString path) : m_path(std::move(path))
    {
        m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    ~ImmutableFolder()
    {
        if (m_ok)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
};

} // namespace

class TestConsoleTicker : public QObject
{
    Q_OBJECT
private slots:
    void startupLoadsTheList_data();
    void startupLoadsTheList();
    void startOneShowsTheLineOnTheScoreboard_data();
    void startOneShowsTheLineOnTheScoreboard();
    void startAllFollowsThePassEvents();
    void closeWritesTheListToTheStartDirectory();
    void failedWriteAtClose_data();
    void failedWriteAtClose();
};

void TestConsoleTicker::startupLoadsTheList_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("UTF-8, mixed line ends") << "file" << kWerbungUtf8 << kWerbungLines;
    QTest::newRow("Windows-1252") << "file" << QByteArray("Gr\xfc\xdf" "e\r\n\xc4rger\r\n")
                                  << QStringList{QStringLiteral("Grüße"), QStringLiteral("Ärger")};
    QTest::newRow("missing") << "missing" << QByteArray() << QStringList();
    QTest::newRow("a folder of that name") << "folder" << QByteArray() << QStringList();
}

void TestConsoleTicker::startupLoadsTheList()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    Program p([&](TestServices &t) {
        const QString path = t.startDir + QStringLiteral("/Werbung.txt");
        if (kind == QLatin1String("file"))
            writeFile(path, bytes);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        // A file of that name in the executable's folder is not the one meant.
        writeFile(t.exeDir + QStringLiteral("/Werbung.txt"), "falsch\r\n");
    });

    QCOMPARE(p.lines(), expected);
    QCOMPARE(p.selected(), expected.isEmpty() ? -1 : 0);
    // Silent either way, and the program's selection leaves the editor alone.
    QVERIFY(p.t.prompts.errorBoxes.isEmpty());
    QCOMPARE(p.c().Edit1->text(), kUntouched);
    // Nothing runs yet.
    QVERIFY(p.run()->isHidden());
    QVERIFY(!p.indicatorsShown());
    QCOMPARE(p.demoColor(), QColor(0x80, 0x80, 0x80));
}

void TestConsoleTicker::startOneShowsTheLineOnTheScoreboard_data()
{
    QTest::addColumn<bool>("button");
    QTest::newRow("menu entry (F10)") << false;
    QTest::newRow("button OB1") << true;
}

void TestConsoleTicker::startOneShowsTheLineOnTheScoreboard()
{
    QFETCH(bool, button);
    Program p([](TestServices &t) { writeFile(t.startDir + QStringLiteral("/Werbung.txt"), kWerbungUtf8); });
    p.c().Settings.Speed = 5;
    if (button)
        QTest::mouseClick(p.c().OB1, Qt::LeftButton, {}, p.c().OB1->rect().center());
    else
        p.c().mRunStart->trigger();

    TRunLabel *run = p.run();
    QVERIFY(!run->isHidden());
    QVERIFY(run->running());
    QCOMPARE(run->rText(), kWerbungLines.first());
    QCOMPARE(run->oneStep(), 5);
    QCOMPARE(run->tag(), int(tmOne));
    QCOMPARE(run->position(), 1);
    QVERIFY(p.indicatorsShown());
    QCOMPARE(p.c().LabelRS1->text(), QStringLiteral("<"));
    QCOMPARE(p.c().LabelRS2->text(), QStringLiteral("<"));
    QCOMPARE(p.demoColor(), QColor(Qt::white));

    // The scoreboard's look: grey bar, yellow bold Arial at half the clock's size, a tick
    // every 10 ms.
    QCOMPARE(run->color(), p.board->Panel3->color());
    QCOMPARE(run->color(), clGray);
    QCOMPARE(run->rFontColor(), clYellow);
    QVERIFY(run->rFont().bold());
    QCOMPARE(QFontInfo(run->rFont()).family(), QFontInfo(QFont(QStringLiteral("Arial"))).family());
    QCOMPARE(fontPoints(run->rFont()), fontPoints(p.board->Label2->font()) / 2);
    QCOMPARE(fontPoints(run->rFont()), 29); // 1024 x 768
    QCOMPARE(run->speed(), 10);
    QCOMPARE(run->geometry(), p.board->Panel3->rect().adjusted(0, 0, -p.board->PanelBadge->width(), 0));

    // Half-way through the pass the line stands in the bar, yellow on grey.
    const int ticks = (run->steps() - 1 + 4) / 5; // from Position 1 in steps of 5
    for (int i = 0; i < ticks / 2; ++i)
        run->timerTick();
    const QImage frame = run->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(QColor(frame.pixel(0, 0)), QColor(0x80, 0x80, 0x80));
    QCOMPARE(QColor(frame.pixel(frame.width() - 1, frame.height() - 1)), QColor(0x80, 0x80, 0x80));
    int yellow = 0;
    int left = frame.width();
    int right = -1;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (isYellow(frame.pixel(x, y))) {
                ++yellow;
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    QVERIFY2(yellow > 500, qPrintable(QString::number(yellow)));
    // Centred within a few pixels of the cell's edges.
    QVERIFY2(qAbs((left + right) / 2 - frame.width() / 2) < 12, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));

    // The pass ends after exactly that many ticks; then the bar is empty again.
    for (int i = ticks / 2; i < ticks - 1; ++i)
        run->timerTick();
    QVERIFY(!run->isHidden());
    run->timerTick();
    QVERIFY(run->isHidden());
    QVERIFY(!run->running());
    QVERIFY(!p.indicatorsShown());
    QCOMPARE(p.demoColor(), QColor(0x80, 0x80, 0x80));
    QCOMPARE(p.selected(), 1); // ready for the next "Start 1"
    QCOMPARE(p.c().Edit1->text(), kUntouched);
}

void TestConsoleTicker::startAllFollowsThePassEvents()
{
    Program p([](TestServices &t) { writeFile(t.startDir + QStringLiteral("/Werbung.txt"), kWerbungUtf8); });
    TRunLabel *run = p.run();
    QTest::mouseClick(p.c().OBA, Qt::LeftButton, {}, p.c().OBA->rect().center());
    QCOMPARE(run->tag(), int(tmAll));
    QCOMPARE(p.c().LabelRS1->text(), QStringLiteral("<<<"));
    QCOMPARE(p.c().LabelRS2->text(), QStringLiteral("<<<"));

    // Each end of a pass puts the next line on the bar; after the last, the first again.
    for (int line : {1, 2, 0, 1}) {
        int guard = 0;
        do {
            run->timerTick();
        } while (run->position() != 0 && ++guard < 10000);
        QVERIFY(!run->isHidden());
        QVERIFY(run->running());
        QCOMPARE(run->rText(), kWerbungLines.at(line));
        QCOMPARE(p.selected(), line);
    }

    // The next pass begins by bringing the label in front of the bar's other elements.
    run->lower();
    QVERIFY(p.board->Panel3->children().last() != run);
    run->timerTick();
    QCOMPARE(p.board->Panel3->children().last(), run);

    QTest::mouseClick(p.c().OBX, Qt::LeftButton, {}, p.c().OBX->rect().center());
    QVERIFY(run->isHidden());
    QVERIFY(!run->running());
}

void TestConsoleTicker::closeWritesTheListToTheStartDirectory()
{
    const QString before = QDir::currentPath();
    QByteArray atSettingsWrite;
    int settingsWrites = 0;
    QString elsewhere;
    QString werbung;
    {
        Program p([](TestServices &t) { writeFile(t.startDir + QStringLiteral("/Werbung.txt"), kWerbungUtf8); });
        werbung = p.werbung();
        elsewhere = p.t.exeDir;
        connect(&p.c(), &TFormCtrl::consoleSettingsWritten, this, [&] {
            ++settingsWrites;
            atSettingsWrite = readAll(werbung);
        });
        p.addLine(QStringLiteral("Öffnungszeiten: täglich"));
        // The program ends while the text runs: the scoreboard and its label go first.
        p.c().mStartAll->trigger();
        p.run()->timerTick();
        QVERIFY(p.run()->running());
        // ... and while the operator is typing in the line editor.
        p.c().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.c()));
        p.c().Edit1->setFocus();
        QVERIFY(p.c().Edit1->hasFocus());
        QVERIFY(QDir::setCurrent(elsewhere));
        p.end();
        QVERIFY(p.t.prompts.errorBoxes.isEmpty());
        QVERIFY(!QFile::exists(elsewhere + QStringLiteral("/Werbung.txt")));
        const QByteArray expected = "\xc3\x96" "ffnungszeiten: t\xc3\xa4glich\r\n"
                                    "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln\r\n"
                                    "S\xc3\xbc\xc3\x9fwaren M\xc3\xbcller\r\n"
                                    "\xc3\x84rger? Nein!\r\n";
        QCOMPARE(readAll(werbung), expected);
        // The list is written first, then the settings.
        QCOMPARE(settingsWrites, 1);
        QCOMPARE(atSettingsWrite, expected);
    }
    QDir::setCurrent(before);
}

void TestConsoleTicker::failedWriteAtClose_data()
{
    QTest::addColumn<bool>("immutableFolder");
    QTest::newRow("Werbung.txt is a folder") << false;
    QTest::newRow("start directory immutable") << true;
}

void TestConsoleTicker::failedWriteAtClose()
{
    QFETCH(bool, immutableFolder);
    const QByteArray old = "Alt\r\n";
    Program p([&](TestServices &t) {
        const QString path = t.startDir + QStringLiteral("/Werbung.txt");
        if (immutableFolder) {
            writeFile(path, old);
        } else {
            QVERIFY(QDir().mkpath(path));
            writeFile(path + QStringLiteral("/inside.txt"), old);
        }
    });
    int settingsWrites = 0;
    connect(&p.c(), &TFormCtrl::consoleSettingsWritten, this, [&] { ++settingsWrites; });
    p.addLine(QStringLiteral("Neu"));

    QString systemMessage = QStringLiteral("refers to a directory");
    std::unique_ptr<ImmutableFolder> lock;
    if (immutableFolder) {
        lock = std::make_unique<ImmutableFolder>(p.t.startDir);
        if (!lock->ok())
            QSKIP("chattr +i is not available here");
        systemMessage = QString::fromLocal8Bit(std::strerror(EPERM));
    }
    QWidget *console = &p.c();
    p.board.reset();
    p.console.reset();

    // Answered with the boxes' default here: end without saving.
    QVERIFY(p.t.prompts.errorBoxes.isEmpty());
    QCOMPARE(p.t.prompts.saveFailures.size(), 1);
    const FakePrompts::ErrorBox box = p.t.prompts.saveFailures.first();
    QCOMPARE(box.parent, console);
    QVERIFY2(box.message.contains(QDir::toNativeSeparators(p.werbung())), qPrintable(box.message));
    QVERIFY2(box.message.contains(systemMessage, Qt::CaseInsensitive), qPrintable(box.message));
    QCOMPARE(settingsWrites, 0);
    if (immutableFolder) {
        QCOMPARE(readAll(p.werbung()), old);
        QCOMPARE(QDir(p.t.startDir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Werbung.txt")});
    } else {
        QCOMPARE(readAll(p.werbung() + QStringLiteral("/inside.txt")), old);
    }
}

QTEST_MAIN(TestConsoleTicker)
#include "test_console_ticker.moc"
