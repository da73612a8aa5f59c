// The console's team folders, picture lists and video buttons: thin handlers over the media
// controller, which drives the elements of both windows.
#include "app/TFormCtrl.h"

#include "display/TFormTablo.h"
#include "match/MatchSession.h"
#include "media/MediaController.h"
#include "toolkit/TPanel.h"

#include <QToolButton>

void TFormCtrl::createMedia()
{
    m_media = new MediaController(mediaWidgets(), m_services, this);
    // The team name is recorded before its folder is opened, also when opening fails.
    m_media->setLoadTeamFolder([this](int side, const QString &name) { LoadTeamFolder(side, name); });
    m_media->attach();
}

MediaConsoleWidgets TFormCtrl::mediaWidgets() const
{
    MediaConsoleWidgets w;
    w.window = const_cast<TFormCtrl *>(this);
    w.LabelNameCommands[0] = LabelNameCommands1;
    w.LabelNameCommands[1] = LabelNameCommands2;
    w.cbCommand[0] = cbCommand1;
    w.cbCommand[1] = cbCommand2;
    w.Image[0] = Image1;
    w.Image[1] = Image2;
    w.CheckListBox[0] = CheckListBox1;
    w.CheckListBox[1] = CheckListBox2;
    w.CheckListBoxA[0] = CheckListBox1a;
    w.CheckListBoxA[1] = CheckListBox2a;
    w.CheckListBox3JPG = CheckListBox3JPG;
    w.CheckListBox3AVI = CheckListBox3AVI;
    w.ImageNoLogo = ImageNoLogo;
    w.bAviOpen = bAviOpen;
    w.bAviPlay = bAviPlay;
    w.bAviStop = bAviStop;
    return w;
}

void TFormCtrl::attachMediaBoard()
{
    if (!FormTablo)
        return;
    MediaBoardWidgets b;
    b.Image[0] = FormTablo->Image1;
    b.Image[1] = FormTablo->Image2;
    b.PicShow[0] = FormTablo->PicShow1;
    b.PicShow[1] = FormTablo->PicShow2;
    b.VideoWindow1 = FormTablo->VideoWindow1;
    b.PanelBigVideo = FormTablo->PanelBigVideo;
    m_media->setBoard(b);
}

void TFormCtrl::ListTeamNames()
{
    m_media->ListTeamNames();
}

void TFormCtrl::LoadTeamFolder(int side, const QString &teamName)
{
    (side == 1 ? Settings.Comanda1 : Settings.Comanda2) = teamName;
    m_media->LoadTeamFolder(side, teamName);
    // The match shows the names the console shows: this one together with its logo and lists.
    const MatchSnapshot &shown = Session->snapshot();
    Session->setTeamNames(side == 1 ? teamName : shown.name1, side == 2 ? teamName : shown.name2);
}

void TFormCtrl::cbCommand1DropDown() { m_media->cbCommandDropDown(1); }
void TFormCtrl::cbCommand2DropDown() { m_media->cbCommandDropDown(2); }
void TFormCtrl::cbCommand1Change() { m_media->cbCommandChange(1); }
void TFormCtrl::cbCommand2Change() { m_media->cbCommandChange(2); }
void TFormCtrl::CheckListBox1aDblClick(QObject *sender) { m_media->CheckListBox1aDblClick(sender); }
void TFormCtrl::bAviOpenClick() { m_media->bAviOpenClick(); }
void TFormCtrl::bAviPlayClick() { m_media->bAviPlayClick(); }
void TFormCtrl::bAviStopClick() { m_media->bAviStopClick(); }
