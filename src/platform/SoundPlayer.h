#pragma once

#include <QString>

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
