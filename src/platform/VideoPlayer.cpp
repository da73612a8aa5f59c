#include "platform/VideoPlayer.h"

#include "platform/ThreadPriority.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

QString VideoPlayer::errorText(const QString &text, int code)
{
    return QStringLiteral("%1 ($%2).").arg(text, QString::number(code, 16));
}

QtVideoPlayer::QtVideoPlayer(QObject *parent)
    : VideoPlayer(parent)
    , m_thread(new QThread(this))
    , m_context(new QObject)
{
    m_thread->setObjectName(QStringLiteral("video player"));
    m_context->moveToThread(m_thread);
    m_thread->start();
    // Made on its own thread, so GStreamer's bus is watched by that thread's event loop.
    onPlayerThread(
        [this] {
            // Before the player exists: the decoder's threads are made from this one and keep
            // its lower priority.
            lowerCurrentThreadPriority();
            m_player = new QMediaPlayer(m_context);
            // No audio output is set: a clip's sound is never played.
            connect(m_player, &QMediaPlayer::errorOccurred, m_context,
                    [this](QMediaPlayer::Error error, const QString &text) {
                        if (error == QMediaPlayer::NoError)
                            return;
                        const QString message = text.isEmpty() ? QStringLiteral("Media error") : text;
                        QMetaObject::invokeMethod(this, [this, message, error] { fail(message, int(error)); },
                                                  Qt::QueuedConnection);
                    });
            connect(m_player, &QMediaPlayer::mediaStatusChanged, m_context,
                    [this](QMediaPlayer::MediaStatus status) {
                        const bool hasVideo = m_player->hasVideo();
                        const QString text = m_player->errorString();
                        const int error = int(m_player->error());
                        QMetaObject::invokeMethod(
                            this, [this, status, hasVideo, text, error] { statusChanged(status, hasVideo, text, error); },
                            Qt::QueuedConnection);
                    });
        },
        true);
}

QtVideoPlayer::~QtVideoPlayer()
{
    onPlayerThread(
        [this] {
            m_player->disconnect();
            m_player->stop();
            delete m_context;
        },
        true);
    m_thread->quit();
    m_thread->wait();
}

void QtVideoPlayer::onPlayerThread(std::function<void()> work, bool wait)
{
    QMetaObject::invokeMethod(m_context, std::move(work), wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void QtVideoPlayer::statusChanged(int status, bool hasVideo, const QString &errorText, int error)
{
    if (!m_opening)
        return;
    if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
        m_opening = false;
        // Only the video is rendered; a file without a picture has nothing to show.
        if (!hasVideo) {
            onPlayerThread([this] { m_player->setSource(QUrl()); });
            fail(QStringLiteral("The file has no video stream"), int(QMediaPlayer::FormatError));
            return;
        }
        emit opened();
    } else if (status == QMediaPlayer::InvalidMedia) {
        fail(errorText.isEmpty() ? QStringLiteral("Invalid media") : errorText,
             error == int(QMediaPlayer::NoError) ? int(QMediaPlayer::FormatError) : error);
    }
}

void QtVideoPlayer::setVideoSink(QVideoSink *sink)
{
    // Waits: a sink about to be destroyed must be out of the player's hands first.
    onPlayerThread([this, sink] { m_player->setVideoSink(sink); }, true);
}

void QtVideoPlayer::open(const QString &path)
{
    m_path = path;
    m_opening = true;
    m_reported = false;
    const QUrl url = QUrl::fromLocalFile(path);
    onPlayerThread([this, url] {
        m_player->setSource(QUrl());
        m_player->setSource(url);
    });
}

void QtVideoPlayer::play()
{
    // A file removed since it was opened is reported, not played from what is still open.
    if (!m_path.isEmpty() && !QFileInfo::exists(m_path)) {
        m_reported = false;
        fail(QStringLiteral("File not found: %1").arg(m_path), int(QMediaPlayer::ResourceError));
        return;
    }
    m_reported = false;
    onPlayerThread([this] { m_player->play(); });
}

void QtVideoPlayer::stop()
{
    onPlayerThread([this] { m_player->stop(); });
}

void QtVideoPlayer::fail(const QString &text, int code)
{
    m_opening = false;
    // The framework may report one fault both as an error and as invalid media.
    if (m_reported)
        return;
    m_reported = true;
    emit failed(errorText(text, code));
}
