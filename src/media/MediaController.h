#pragma once

#include "media/MediaWidgets.h"
#include "platform/PictureLoader.h"
#include "platform/Services.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// The team folders, the picture lists and the video of both windows: the team drop-downs
// offer the folders under "Teams", a chosen team's logo goes to both windows and its pictures
// into the console's lists, a double-click shows a picture on the scoreboard's area of the
// list's side, and three buttons open, play and stop a clip over the scoreboard's middle.
//
// Each console panel keeps its team folder: a side change swaps names and scoreboard logos
// but the left lists go on feeding the left picture area.
class MediaController : public QObject
{
    Q_OBJECT
public:
    // The "BIG" lists' fixed entries.
    static const QStringList kBigPictures;
    static const QStringList kBigVideos;
    // The video file dialog's choices.
    static const QString kVideoFilter;

    MediaController(const MediaConsoleWidgets &console, const Services &services, QObject *parent = nullptr);

    // Connects the drop-downs, lists and buttons; fills the "BIG" lists; Play and Stop off.
    void attach();
    // The scoreboard, created after the console.
    void setBoard(const MediaBoardWidgets &board);

    // Console start-up: the team names into both drop-downs, the placeholder into both
    // console logos. A missing "Teams" folder leaves the drop-downs empty.
    void ListTeamNames();
    // A team's logo onto both windows and its pictures into the side's lists (side 1 or 2).
    // Silent on failure: a team whose logo cannot be shown (no folder, no logo, a damaged or
    // unreadable one) shows the placeholder on both windows, never the previous team's logo;
    // its pictures are listed all the same (none without a folder). The name label shows the
    // name in every case.
    // The name, the emptied lists and the cleared console logo show at once; the logo is read
    // and the folder listed off the user-interface thread (a logo takes milliseconds to decode,
    // which would stall the running text), and both come when ready. A newer choice for the
    // side replaces one still loading.
    void LoadTeamFolder(int side, const QString &name);
    // Waits for the logos and lists still loading and shows them; before anything moves the
    // scoreboard's logos, so that a logo still loading lands where it was meant to.
    void finishTeamLoads();
    // The folder of the side's last successful listing; the start directory before any.
    QString teamFolder(int side) const { return m_folder[index(side)]; }
    QString teamsRoot() const { return m_teamsRoot; }

    void cbCommandDropDown(int side);
    // The operator chose a team in the side's drop-down. Loading goes through `load`, so
    // the console can record the team name first.
    void cbCommandChange(int side);
    void setLoadTeamFolder(std::function<void(int, const QString &)> load) { m_load = std::move(load); }

    // Any of the six picture lists: its selected entry from the side's team folder onto the
    // side's picture area (Tag 1 left, else right).
    void CheckListBox1aDblClick(QObject *sender);

    void bAviOpenClick();
    void bAviPlayClick();
    void bAviStopClick();
    // True from Open until the player has answered.
    bool isOpeningVideo() const { return m_openingVideo; }

private:
    static int index(int side) { return side == 2 ? 1 : 0; }
    QSize logoDecodeSize(int side) const;
    void showError(const QString &message);
    void videoOpened();
    void videoFailed(const QString &message);
    void endHourglass();
    struct TeamLoad
    {
        PictureResult logo;
        QStringList listing;
    };
    void showTeamLoad(int i);
    void showNoLogo(int i);

    // The scoreboard's elements, each watched: the scoreboard goes first at the end, while a
    // logo still loading or a clip failing may report to the console after it.
    struct BoardElements
    {
        QPointer<TImage> Image[2];
        QPointer<PictureTransitionView> PicShow[2];
        QPointer<VideoView> VideoWindow1;
        QPointer<QWidget> PanelBigVideo;
    };

    MediaConsoleWidgets m_c;
    BoardElements m_b;
    Services m_services;
    QString m_teamsRoot;
    QString m_folder[2];
    QFuture<TeamLoad> m_teamLoad[2]; // the side's logo and listing while they load
    bool m_teamLoading[2] = {false, false};
    unsigned m_teamLoadNumber[2] = {0, 0}; // tells a side's latest load from older ones
    std::function<void(int, const QString &)> m_load;
    bool m_openingVideo = false;
    bool m_videoRunning = false;
};
