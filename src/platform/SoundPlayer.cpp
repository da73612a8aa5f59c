#include "platform/SoundPlayer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

namespace {

// QSoundEffect waits forever on a wave file whose header ends early and cannot play
// compressed waves, without ever reporting an error; so the header is checked first: RIFF
// "WAVE", a PCM or float "fmt " chunk, and a "data" chunk that holds samples.
bool isPlayableWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riff = file.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return false;
    bool formatOk = false;
    for (;;) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return false;
        const qint64 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        const qint64 next = file.pos() + size + (size & 1);
        if (chunk.startsWith("fmt ")) {
            const QByteArray fmt = file.read(16);
            if (size < 16 || fmt.size() < 16)
                return false;
            const quint16 tag = qFromLittleEndian<quint16>(fmt.constData());
            const quint16 channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            const quint32 rate = qFromLittleEndian<quint32>(fmt.constData() + 4);
            const quint16 bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
            formatOk = (tag == 1 || tag == 3 || tag == 0xFFFE) && channels > 0 && rate > 0
                && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!formatOk)
                return false;
        } else if (chunk.startsWith("data")) {
            return formatOk && size > 0 && file.size() > file.pos();
        }
        if (!file.seek(next))
            return false;
    }
}

} // namespace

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
    if (path.isEmpty() || !QFileInfo(path).isFile() || !isPlayableWave(path)) {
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
