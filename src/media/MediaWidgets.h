#pragma once

class QAbstractButton;
class QComboBox;
class QListWidget;
class QWidget;
class TImage;
class TLabel3D;
class PictureTransitionView;
class VideoView;

// The console's elements of the team folders, the picture lists and the video buttons, which
// MediaController drives. None is owned. Arrays are indexed by side - 1.
struct MediaConsoleWidgets
{
    QWidget *window = nullptr; // parent of the error boxes and dialogs
    TLabel3D *LabelNameCommands[2] = {};
    QComboBox *cbCommand[2] = {};
    TImage *Image[2] = {};            // console logos
    QListWidget *CheckListBox[2] = {};  // player pictures
    QListWidget *CheckListBoxA[2] = {}; // advertising pictures
    QListWidget *CheckListBox3JPG = nullptr;
    QListWidget *CheckListBox3AVI = nullptr;
    TImage *ImageNoLogo = nullptr;
    QAbstractButton *bAviOpen = nullptr;
    QAbstractButton *bAviPlay = nullptr;
    QAbstractButton *bAviStop = nullptr;
};

// The scoreboard's elements that show logos, pictures and video.
struct MediaBoardWidgets
{
    TImage *Image[2] = {}; // scoreboard logos
    PictureTransitionView *PicShow[2] = {};
    VideoView *VideoWindow1 = nullptr;
    QWidget *PanelBigVideo = nullptr;
};
