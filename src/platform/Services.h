#pragma once

#include "platform/AppPaths.h"

class Prompts;
class SoundPlayer;
class TickSource;
class Clock;
class Monitors;
class HelpViewer;
class SettingsStore;
class VideoPlayer;

// The platform seams the windows use; created in main, replaced by fakes in tests.
// The pointers are not owned and outlive the windows.
struct Services
{
    AppPaths paths;
    Prompts *prompts = nullptr;
    SoundPlayer *sound = nullptr;
    TickSource *ticks = nullptr;
    Clock *clock = nullptr;
    Monitors *monitors = nullptr;
    HelpViewer *help = nullptr;
    SettingsStore *settings = nullptr;
    VideoPlayer *video = nullptr;
    // Where the match journal lives (the per-user data folder); empty: no journal.
    QString journalFolder;
};
