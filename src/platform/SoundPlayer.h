#pragma once

#include <QString>

#include <functional>

// Wave playback by file name: asynchronous, a new sound cuts off the one still playing, a
// missing or unplayable file gives the default beep instead. Never blocks the caller.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // A name without a folder refers to the start directory.
    virtual void play(const QString &fileName) = 0;
    // The system's default beep.
    virtual void beep() = 0;
};

class QSoundEffect;

// Plays wave files through QSoundEffect. The beep is injectable so that a test sees the
// fallback without a sound device.
class QtSoundPlayer final : public SoundPlayer
{
public:
    using Beeper = std::function<void()>;

    // startDirectory: where names without a folder are looked for; an empty beeper takes
    // QApplication::beep().
    explicit QtSoundPlayer(QString startDirectory, Beeper beeper = {});
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer &) = delete;
    QtSoundPlayer &operator=(const QtSoundPlayer &) = delete;

    void play(const QString &fileName) override;
    void beep() override;

    // The file a name refers to.
    QString resolve(const QString &fileName) const;

private:
    void stopCurrent();

    QString m_startDir;
    Beeper m_beeper;
    QSoundEffect *m_current = nullptr;
};
