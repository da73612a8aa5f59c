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
#include "platform/SoundPlayer.h"
#include "platform/TickSource.h"
#include "platform/VideoPlayer.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>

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
    };

    // Answers for confirm(), taken from the front; when empty the answer is Cancel (false),
    // the boxes' default button.
    QList<bool> confirmAnswers;
    // Answers for openFileName(), taken from the front; when empty the chooser is cancelled ("").
    QStringList fileNames;

    // What was asked, in order.
    QList<Question> questions;
    QList<ErrorBox> errorBoxes;
    QList<FileRequest> fileRequests;

    // The error texts alone, in order.
    QStringList errors() const;

    bool confirm(QWidget *parent, const QString &caption, const QString &text) override;
    void error(QWidget *parent, const QString &message) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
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

// Monitors the test sets; one 1280 x 1024 monitor at the origin unless changed.
class FakeMonitors final : public Monitors
{
public:
    QList<QRect> screens{QRect(0, 0, 1280, 1024)};

    QList<QRect> bounds() const override { return screens; }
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
// created in them; tests put their files there. The folder is removed on destruction.
struct TestServices
{
    TestServices();

    QTemporaryDir root;
    QString exeDir;   // absolute
    QString startDir; // absolute
    AppPaths paths;

    FakePrompts prompts;
    FakeSoundPlayer sound;
    FakeTickSource ticks;
    FakeClock clock;
    FakeMonitors monitors;
    FakeHelpViewer help;
    FakeVideoPlayer video;

    // A Services bundle pointing at the fakes above (valid while this object lives).
    Services services();
};
