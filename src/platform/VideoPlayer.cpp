#include "platform/VideoPlayer.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

QString VideoPlayer::errorText(const QString &text, int code)
{
    return QStringLiteral("%1 ($%2).").arg(text, QString::number(code, 16));
}

QtVideoPlayer::QtVideoPlayer(QObject *parent)
    : VideoPlayer(parent)
    , m_player(new QMediaPlayer(this))
{
    // No audio output is set: a clip's sound is never played.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        if (error != QMediaPlayer::NoError)
            fail(text.isEmpty() ? QStringLiteral("Media error") : text, int(error));
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (!m_opening)
            return;
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
            m_opening = false;
            // Only the video is rendered; a file without a picture has nothing to show.
            if (!m_player->hasVideo()) {
                m_player->setSource(QUrl());
                fail(QStringLiteral("The file has no video stream"), int(QMediaPlayer::FormatError));
                return;
            }
            emit opened();
        } else if (status == QMediaPlayer::InvalidMedia) {
            fail(m_player->errorString().isEmpty() ? QStringLiteral("Invalid media") : m_player->errorString(),
                 int(m_player->error() == QMediaPlayer::NoError ? QMediaPlayer::FormatError : m_player->error()));
        }
    });
}

QtVideoPlayer::~QtVideoPlayer()
{
    m_player->disconnect(this);
    m_player->stop();
}

void QtVideoPlayer::setVideoSink(QVideoSink *sink)
{
    m_player->setVideoSink(sink);
}

void QtVideoPlayer::open(const QString &path)
{
    m_path = path;
    m_opening = true;
    m_reported = false;
    m_player->setSource(QUrl());
    m_player->setSource(QUrl::fromLocalFile(path));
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
    m_player->play();
}

void QtVideoPlayer::stop()
{
    m_player->stop();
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
