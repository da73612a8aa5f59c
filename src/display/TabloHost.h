#pragma once

#include <QImage>
#include <QString>

class Monitors;
class TFormTablo;

// What the scoreboard takes from the console while it starts and ends: the console holds the
// settings, the clock and the team folders; the scoreboard only shows them.
class TabloHost
{
public:
    virtual ~TabloHost() = default;

    // Writes the time of day into the clocks of both windows.
    virtual void refreshClock() = 0;
    virtual QString consoleCaption() const = 0;
    virtual QImage noLogoPicture() const = 0;
    // The scoreboard's own stored values: read while it is created, written while it ends.
    virtual void readDisplaySettings(TFormTablo &board) = 0;
    virtual void writeDisplaySettings(const TFormTablo &board) = 0;
    virtual Monitors *monitors() const = 0;
    // The stored monitor index; the scoreboard corrects it when that monitor is gone.
    virtual int monitorIndex() const = 0;
    virtual void setMonitorIndex(int index) = 0;
    virtual int titleMode() const = 0;
    virtual QString titleLogoFile() const = 0;
    virtual bool clockShown() const = 0;
    // Loads the stored teams of both sides into the logos and lists of both windows.
    virtual void loadTeamFolders() = 0;
};
