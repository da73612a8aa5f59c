#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMediaPlayer;
class QThread;
class QVideoSink;

// Video clips for the scoreboard: loads a file, runs it, stops it; frames go to a video sink.
// No sound is played. Loading is asynchronous: open() answers with opened() or failed(), so
// the console stays responsive while a file is examined. A failure while a clip plays also
// comes as failed(). Messages are the media framework's text followed by " ($<code>)."
class VideoPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Where the frames go; null shows nothing.
    virtual void setVideoSink(QVideoSink *sink) = 0;
    // Loads a clip in place of the one loaded so far.
    virtual void open(const QString &path) = 0;
    // Runs the loaded clip from where it stands (from the start after stop()).
    virtual void play() = 0;
    virtual void stop() = 0;

    // "Could not open file" and 1 give "Could not open file ($1).".
    static QString errorText(const QString &text, int code);

signals:
    void opened();
    void failed(const QString &message);
};

// Plays through Qt Multimedia (GStreamer on Linux) without an audio output. The media player
// lives on a thread of its own: stopping a clip or changing its source waits for GStreamer's
// state change, which in turn waits for the thread that asked (about 300 ms of a frozen board
// each time when that is the user-interface thread). Results come back as signals on the
// thread that owns this object.
class QtVideoPlayer final : public VideoPlayer
{
    Q_OBJECT
public:
    explicit QtVideoPlayer(QObject *parent = nullptr);
    ~QtVideoPlayer() override;

    void setVideoSink(QVideoSink *sink) override;
    void open(const QString &path) override;
    void play() override;
    void stop() override;

private:
    void fail(const QString &text, int code);
    void statusChanged(int status, bool hasVideo, const QString &errorText, int error);
    // Runs `work` on the player's thread; `wait` blocks until it has run.
    void onPlayerThread(std::function<void()> work, bool wait = false);

    QThread *m_thread = nullptr;
    QObject *m_context = nullptr; // lives on m_thread; the player is its child
    QMediaPlayer *m_player = nullptr;
    QString m_path;
    bool m_opening = false;
    bool m_reported = false; // the current open or run has reported its failure
};
