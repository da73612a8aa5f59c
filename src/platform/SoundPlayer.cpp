#include "platform/SoundPlayer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

QtSoundPlayer::QtSoundPlayer(QString startDirectory, Beeper beeper)
    : m_startDir(std::move(startDirectory))
    , m_beeper(std::move(beeper))
{
}

QtSoundPlayer::~QtSoundPlayer()
{
    stopCurrent();
}

QString QtSoundPlayer::resolve(const QString &fileName) const
{
    if (fileName.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(fileName))
        return QDir::cleanPath(fileName);
    return QDir::cleanPath(QDir(m_startDir).filePath(fileName));
}

void QtSoundPlayer::stopCurrent()
{
    if (!m_current)
        return;
    QSoundEffect *old = m_current;
    m_current = nullptr;
    QObject::disconnect(old, nullptr, nullptr, nullptr);
    old->stop();
    // The effect may be inside one of its own signals when a new sound starts.
    old->deleteLater();
}

void QtSoundPlayer::play(const QString &fileName)
{
    // A new sound always cuts off the one still playing, the fallback beep included.
    stopCurrent();

    const QString path = resolve(fileName);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        beep();
        return;
    }

    auto *effect = new QSoundEffect();
    m_current = effect;
    // Loading happens in the background; a file that turns out unplayable gives the beep.
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, effect] {
        if (effect == m_current && effect->status() == QSoundEffect::Error) {
            stopCurrent();
            beep();
        }
    });
    effect->setSource(QUrl::fromLocalFile(path));
    if (effect->status() == QSoundEffect::Error) {
        stopCurrent();
        beep();
        return;
    }
    effect->play();
}

void QtSoundPlayer::beep()
{
    if (m_beeper)
        m_beeper();
    else
        QApplication::beep();
}
