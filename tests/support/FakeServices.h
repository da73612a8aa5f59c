#pragma once

// Fakes of the platform seams for tests. Each one records what the program asked of it and
// answers from values the test sets beforehand; none shows a window or makes a sound.
//
//   TestServices t;                      // owns one fake of each seam and a temp folder
//   t.prompts.confirmAnswers = {true};   // next confirm() says OK, later ones Cancel
//   Services s = t.services();           // hand this to a window
//   QCOMPARE(t.prompts.errors.size(), 1);

#include "platform/HelpViewer.h"
#include "platform/Monitors.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/SoundPlayer.h"
#include "platform/TickSource.h"
#include "platform/VideoPlayer.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <functional>

class QWidget;

// Message boxes and file choosers answered ahead of time.
class FakePrompts final : public Prompts
{
public:
    struct Question
    {
        QWidget *parent = nullptr;
        QString caption;
        QString text;
    };
    struct ErrorBox
    {
        QWidget *parent = nullptr;
        QString message;
    };
    struct FileRequest
    {
        QWidget *parent = nullptr;
        QString caption;
        QString directory;
        QString filter;
        QString defaultSuffix;
    };

    struct ColorRequest
    {
        QWidget *parent = nullptr;
        TColor initial = clBlack;
    };
    struct FontRequest
    {
        QWidget *parent = nullptr;
        FontChoice initial;
    };

    // Answers for confirm(), taken from the front; when empty the answer is Cancel (false),
    // the boxes' default button.
    QList<bool> confirmAnswers;
    // Answers for askYesNo(), taken from the front; when empty the answer is No.
    QList<bool> yesNoAnswers;
    // Answers for openFileName(), taken from the front; when empty the chooser is cancelled ("").
    QStringList fileNames;

    // Answers for chooseColor() and chooseFont(), taken from the front; an empty optional, or
    // none left, cancels the chooser.
    QList<std::optional<TColor>> colorAnswers;
    QList<std::optional<FontChoice>> fontAnswers;
    // Answers for saveFailed(), taken from the front; when empty the list is not saved
    // (Discard), so a test never loops.
    QList<SaveFailure> saveFailureAnswers;
    // Runs when a save-failure box shows, before it is answered (the test mends the cause).
    std::function<void()> onSaveFailed;
    // Answers for saveFileName(), taken from the front; when empty the chooser is cancelled ("").
    QStringList saveFileNames;

    // What was asked, in order.
    QList<Question> questions;
    QList<ErrorBox> saveFailures; // the save-failure boxes
    QList<FileRequest> saveFileRequests;
    QList<ErrorBox> errorBoxes;
    QList<FileRequest> fileRequests;
    QList<ColorRequest> colorRequests;
    QList<FontRequest> fontRequests;

    // The error texts alone, in order.
    QStringList errors() const;

    bool confirm(QWidget *parent, const QString &caption, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &caption, const QString &text) override;
    void error(QWidget *parent, const QString &message) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter, const QString &defaultSuffix = QString()) override;
    bool chooseColor(QWidget *parent, TColor &color) override;
    bool chooseFont(QWidget *parent, FontChoice &choice) override;
    SaveFailure saveFailed(QWidget *parent, const QString &message) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;
};

// Records the sounds asked for (names as given, not resolved) and the beeps.
class FakeSoundPlayer final : public SoundPlayer
{
public:
    QStringList played;
    int beeps = 0;

    void play(const QString &fileName) override { played.append(fileName); }
    void beep() override { ++beeps; }
};

// A tick count the test sets or advances; wraps at 2^32 like the real one.
class FakeTickSource final : public TickSource
{
public:
    std::uint32_t now = 0;

    void advance(std::uint32_t ms) { now += ms; }
    std::uint32_t ticks() const override { return now; }
};

// A time of day the test sets.
class FakeClock final : public Clock
{
public:
    QString text = QStringLiteral("12:34");

    QString shortTime() const override { return text; }
};

// Monitors the test sets; one 1280 x 1024 monitor at the origin unless changed. Names are
// optional (empty ones are left out); change both lists, then emit changed() for a hot-plug.
// Records the bounds of every window asked to cover its monitor.
class FakeMonitors final : public Monitors
{
    Q_OBJECT
public:
    QList<QRect> screens{QRect(0, 0, 1280, 1024)};
    QStringList names;
    QStringList models;
    QList<QRect> covered;

    QList<MonitorInfo> list() const override;
    QList<bool> coveredAboveDocks;
    void coverWholeMonitor(QWidget *, const QRect &bounds, bool aboveDocks) override
    {
        covered.append(bounds);
        coveredAboveDocks.append(aboveDocks);
    }
};

// The settings key in memory. Values hold a QString or a qint32, as written; a test may put
// any QVariant in to store a value of the wrong type. `saveError` makes save() fail with it.
class FakeSettingsStore final : public SettingsStore
{
public:
    QVariantMap values;
    bool keyExists = false;
    QString saveError;
    int saves = 0;
    QStringList writeOrder; // names in the order written

    bool exists() const override { return keyExists; }
    QString readString(const QString &name) const override;
    qint32 readInteger(const QString &name) const override;
    void writeString(const QString &name, const QString &value) override;
    void writeInteger(const QString &name, qint32 value) override;
    bool save(QString *error) override;
    QString location() const override { return QStringLiteral("fake-settings"); }
    bool contains(const QString &name) const override { return values.contains(name); }
    // How often a read asked to keep the key before the next save.
    mutable int keepRequests = 0;
    QString keepBeforeNextSave() const override
    {
        ++keepRequests;
        return location() + QStringLiteral(".partial");
    }
};

// Records what should have been opened; answers `succeed` (true unless changed).
class FakeHelpViewer final : public HelpViewer
{
public:
    QStringList openedFiles;
    QStringList openedUrls;
    bool succeed = true;

    bool openFile(const QString &path) override;
    bool openUrl(const QString &url) override;
};

// A video player that records what it was asked and answers as the test says: open() and
// play() fail with `openError` / `playError` when set, else open() reports opened(). Answers
// come at once unless `deferOpen` is set; then answerOpen() gives them.
class FakeVideoPlayer final : public VideoPlayer
{
    Q_OBJECT
public:
    QStringList calls; // "open <path>", "play", "stop"
    QString openError;
    QString playError;
    bool deferOpen = false;
    QVideoSink *sink = nullptr;

    void setVideoSink(QVideoSink *videoSink) override { sink = videoSink; }
    void open(const QString &path) override;
    void play() override;
    void stop() override { calls.append(QStringLiteral("stop")); }
    // Gives the deferred answer to the last open().
    void answerOpen();
};

// One fake of each seam and a fresh temporary folder with two sub-folders: "exe" holds the
// (not existing) executable "exe/Brantelo", "start" is the start directory. Nothing is
// created in them; tests put their files there. The match journal goes to a folder of its own,
// in memory where the system has one (/dev/shm), so that thousands of journaled commands do not
// wait for the disk; never into the user's data folder. The folders are removed on destruction.
struct TestServices
{
    TestServices();

    QTemporaryDir root;
    QTemporaryDir dataRoot;
    QString exeDir;   // absolute
    QString startDir; // absolute
    QString dataDir;  // absolute: the journal folder
    AppPaths paths;

    FakePrompts prompts;
    FakeSoundPlayer sound;
    FakeTickSource ticks;
    FakeClock clock;
    FakeMonitors monitors;
    FakeHelpViewer help;
    FakeSettingsStore settings;
    FakeVideoPlayer video;

    // A Services bundle pointing at the fakes above (valid while this object lives).
    Services services();
};
