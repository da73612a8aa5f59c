/*
 * Drives the console's team, picture and video controls and passes their results to the
 * scoreboard. A chosen team goes from cbCommandChange, through the m_load hook when one is set, to
 * LoadTeamFolder, whose worker reads the logo and listing; showTeamLoad then fills the widgets
 * back on the UI thread. State for each side sits in two-element arrays, and a load number tells
 * the current load from replaced ones. The player answers an open through its opened and failed
 * signals, which end the wait cursor. Until setBoard() has run the board pointers are null, and
 * steps that need them are skipped.
 */
#include "media/MediaController.h"

#include "controls/TLabel3D.h"
#include "media/PictureTransitionView.h"
#include "media/TeamFolders.h"
#include "media/VideoView.h"
#include "platform/PictureLoader.h"
#include "platform/Prompts.h"
#include "platform/VideoPlayer.h"
#include "toolkit/BackgroundWork.h"
#include "toolkit/DockLayout.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TImage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QListWidget>

const QStringList MediaController::kBigPictures = {
    QStringLiteral("111.jpg"), QStringLiteral("222.jpg"), QStringLiteral("333.jpg"), QStringLiteral("444.jpg"),
    QStringLiteral("555.jpg"), QStringLiteral("666.bmp"), QStringLiteral("777.bmp")};
const QStringList MediaController::kBigVideos = {
    QStringLiteral("111.avi"), QStringLiteral("222.wmv"), QStringLiteral("333.mpg"), QStringLiteral("444.avi"),
    QStringLiteral("555.mpg"), QStringLiteral("666.avi"), QStringLiteral("777.vob")};
const QString MediaController::kVideoFilter = QStringLiteral(
    "*.avi (*.avi);;*.wmv (*.wmv);;*.mpg (*.mpg);;*.mp4 (*.mp4);;*.mkv (*.mkv);;*.webm (*.webm);;*.mov (*.mov);;*.* (*)");

namespace {

constexpr int kDropDownWidth = 21;

// Replaces the whole list; empty `entries` just clear it, which LoadTeamFolder uses to drop the
// previous team's pictures.
void fillList(QListWidget *list, const QStringList &entries)
{
    if (!list)
        return;
    list->clear();
    for (const QString &entry : entries) {
        // Passing the list as parent appends the item and gives the list its ownership.
        auto *item = new QListWidgetItem(entry, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once a check state has been set.
        item->setCheckState(Qt::Unchecked);
    }
}

void setEnabled(QAbstractButton *button, bool enabled)
{
    if (button)
        button->setEnabled(enabled);
}

} // namespace

MediaController::MediaController(const MediaConsoleWidgets &console, const Services &services, QObject *parent)
    : QObject(parent)
    , m_c(console)
    , m_services(services)
    , m_teamsRoot(TeamFolders::teamsRoot(services.paths))
{
    // Before any team is chosen, a double-click looks for its file in the start directory.
    m_folder[0] = m_folder[1] = services.paths.startDir();
}

void MediaController::attach()
{
    for (int side = 1; side <= 2; ++side) {
        const int i = index(side);
        // CheckListBox1aDblClick reads this tag to choose both the folder and the picture area.
        for (QListWidget *list : {m_c.CheckListBox[i], m_c.CheckListBoxA[i]})
            if (list)
                list->setProperty("Tag", side);
        // Only a TComboBox reports that its list opens; a plain QComboBox still gets the selection
        // handler below.
        if (auto *combo = qobject_cast<TComboBox *>(m_c.cbCommand[i]))
            connect(combo, &TComboBox::dropDown, this, [this, side] { cbCommandDropDown(side); });
        // activated fires for the user's choice only, so the setCurrentIndex(-1) in ListTeamNames
        // loads no team.
        if (m_c.cbCommand[i])
            connect(m_c.cbCommand[i], &QComboBox::activated, this, [this, side] { cbCommandChange(side); });
    }
    // Tag 1 ties the two fixed lists to the left side: their entries are looked up in the left
    // team's folder and shown on the left area.
    for (QListWidget *list : {m_c.CheckListBox3JPG, m_c.CheckListBox3AVI})
        if (list)
            list->setProperty("Tag", 1);
    fillList(m_c.CheckListBox3JPG, kBigPictures);
    fillList(m_c.CheckListBox3AVI, kBigVideos);
    for (QListWidget *list : {m_c.CheckListBox[0], m_c.CheckListBoxA[0], m_c.CheckListBox[1], m_c.CheckListBoxA[1],
                              m_c.CheckListBox3JPG, m_c.CheckListBox3AVI})
        if (list)
            connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { CheckListBox1aDblClick(list); });

    if (m_c.bAviOpen)
        connect(m_c.bAviOpen, &QAbstractButton::clicked, this, &MediaController::bAviOpenClick);
    if (m_c.bAviPlay)
        connect(m_c.bAviPlay, &QAbstractButton::clicked, this, &MediaController::bAviPlayClick);
    if (m_c.bAviStop)
        connect(m_c.bAviStop, &QAbstractButton::clicked, this, &MediaController::bAviStopClick);
    setEnabled(m_c.bAviOpen, true);
    // Play stays off until videoOpened reports a clip that can be played.
    setEnabled(m_c.bAviPlay, false);
    setEnabled(m_c.bAviStop, false);

    if (VideoPlayer *player = m_services.video) {
        connect(player, &VideoPlayer::opened, this, &MediaController::videoOpened);
        connect(player, &VideoPlayer::failed, this, &MediaController::videoFailed);
    }
}

void MediaController::setBoard(const MediaBoardWidgets &board)
{
    // The raw pointers are copied into QPointers, which turn null when the scoreboard's widgets
    // are destroyed; later code tests them before use.
    for (int i : {0, 1}) {
        m_b.Image[i] = board.Image[i];
        m_b.PicShow[i] = board.PicShow[i];
    }
    m_b.VideoWindow1 = board.VideoWindow1;
    m_b.PanelBigVideo = board.PanelBigVideo;
    for (PictureTransitionView *view : board.PicShow)
        if (view)
            connect(view, &PictureTransitionView::loadFailed, this, &MediaController::showError);
    if (VideoPlayer *player = m_services.video; player && m_b.VideoWindow1) {
        player->setVideoSink(m_b.VideoWindow1->videoSink());
        // The player outlives the scoreboard; it must not keep feeding a sink that is gone.
        connect(m_b.VideoWindow1, &VideoView::closing, player, [player] { player->setVideoSink(nullptr); });
    }
}

// ---- team folders ----

void MediaController::ListTeamNames()
{
    const QStringList names = TeamFolders::listTeamNames(m_teamsRoot);
    for (QComboBox *combo : m_c.cbCommand) {
        if (!combo)
            continue;
        // Clearing first keeps a repeated call from listing the teams twice.
        combo->clear();
        combo->addItems(names);
        // Adding entries to an empty combo box selects the first one; -1 undoes that, so no team
        // looks chosen.
        combo->setCurrentIndex(-1);
    }
    if (m_c.ImageNoLogo)
        for (TImage *logo : m_c.Image)
            if (logo)
                logo->setPicture(m_c.ImageNoLogo->picture());
}

QSize MediaController::logoDecodeSize(int side) const
{
    // The larger of the two places the logo is shown; never the picture's own size, which
    // for a huge logo would not even fit in memory.
    QSize size(115, 130);
    // expandedTo takes the larger width and height separately: 115x130 against a 200x100 logo
    // gives 200x130, and a 150x300 scoreboard logo then makes it 200x300.
    if (TImage *logo = m_c.Image[index(side)])
        size = size.expandedTo(logo->size());
    if (TImage *logo = m_b.Image[index(side)])
        size = size.expandedTo(logo->size());
    return size;
}

void MediaController::LoadTeamFolder(int side, const QString &name)
{
    const int i = index(side);
    m_teamLoading[i] = false; // a load still running for the side is no longer wanted
    // Raised before the early return below, so that even a name without a folder makes an older
    // load's result stale.
    ++m_teamLoadNumber[i];
    if (m_c.LabelNameCommands[i])
        m_c.LabelNameCommands[i]->setCaption(name);
    fillList(m_c.CheckListBox[i], {});
    fillList(m_c.CheckListBoxA[i], {});
    const QString folder = TeamFolders::teamFolder(m_teamsRoot, name);
    // On this path m_folder keeps its earlier value, and the lists have already been emptied.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // No logo rather than the previous team's under the new name.
        showNoLogo(i);
        return;
    }
    const QString full = QFileInfo(folder).canonicalFilePath();
    m_folder[i] = full;
    if (TImage *logo = m_c.Image[i])
        logo->clearPicture();

    // Measured here because widgets may be read only on the UI thread; the worker gets copies and
    // touches no member.
    const QSize size = logoDecodeSize(side);
    m_teamLoad[i] = runInBackground([name, size, full] {
        TeamLoad loaded;
        // The pictures do not depend on the logo: a team without one still shows them.
        loaded.listing = TeamFolders::listPictures(full);
        const QString logoPath = TeamFolders::findLogo(full, name);
        // When no logo is found, the plain name with .bmp still goes to the loader, so a missing
        // logo is handled through the same result as a damaged one.
        loaded.logo = PictureLoader::load(logoPath.isEmpty() ? QDir(full).filePath(name + QStringLiteral(".bmp"))
                                                             : logoPath,
                                          size);
        return loaded;
    });
    m_teamLoading[i] = true;
    // Example: choosing A and then B gives numbers 1 and 2. When A finishes late, its 1 no longer
    // equals 2 and only its watcher is deleted.
    const unsigned number = m_teamLoadNumber[i];
    auto *watcher = new QFutureWatcher<TeamLoad>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, i, watcher, number] {
        watcher->deleteLater();
        if (number == m_teamLoadNumber[i])
            showTeamLoad(i);
    });
    // Set after the connection, so that a load which finishes at once is still noticed.
    watcher->setFuture(m_teamLoad[i]);
}

// Blocks the UI thread until the workers are done. The watchers' finished signals still arrive
// afterwards, but showTeamLoad finds the flag cleared and does nothing.
void MediaController::finishTeamLoads()
{
    for (int i : {0, 1}) {
        if (m_teamLoading[i]) {
            m_teamLoad[i].waitForFinished();
            showTeamLoad(i);
        }
    }
}

void MediaController::showNoLogo(int i)
{
    // Without a placeholder widget this is a null image.
    const QImage none = m_c.ImageNoLogo ? m_c.ImageNoLogo->picture() : QImage();
    if (TImage *logo = m_c.Image[i])
        logo->setPicture(none);
    // The feed follows the scoreboard's logo, so it shows no other team's either.
    if (m_b.Image[i])
        m_b.Image[i]->setPicture(none);
}

void MediaController::showTeamLoad(int i)
{
    // Testing and clearing the flag in one step shows each load once, whether finishTeamLoads or
    // the watcher comes first.
    if (!std::exchange(m_teamLoading[i], false))
        return;
    const TeamLoad loaded = m_teamLoad[i].result();
    // Lets go of the future, so the decoded logo is not held here until the next load.
    m_teamLoad[i] = {};
    if (loaded.logo.ok()) {
        if (TImage *logo = m_c.Image[i])
            logo->setPicture(loaded.logo.image);
        if (m_b.Image[i])
            m_b.Image[i]->setPicture(loaded.logo.image);
    } else {
        showNoLogo(i);
    }
    // Outside the branch above: a failed logo does not keep the pictures from being listed.
    const TeamFolders::TeamPictures pictures = TeamFolders::classifyPictures(loaded.listing);
    fillList(m_c.CheckListBox[i], pictures.players);
    fillList(m_c.CheckListBoxA[i], pictures.adverts);
}

void MediaController::cbCommandDropDown(int side)
{
    const int i = index(side);
    QComboBox *combo = m_c.cbCommand[i];
    TLabel3D *label = m_c.LabelNameCommands[i];
    if (!combo || !label)
        return;
    // While its list is open the drop-down covers the whole name label.
    DockLayout::setBounds(combo, label->geometry());
    // Widget and label now share the same rectangle, so the combo box must be on top to be seen
    // and clicked.
    combo->raise();
    combo->setFocus();
}

// Shrinks the combo box, which cbCommandDropDown spread over the label, back to a narrow button so
// that the new name can be read.
void MediaController::cbCommandChange(int side)
{
    const int i = index(side);
    QComboBox *combo = m_c.cbCommand[i];
    TLabel3D *label = m_c.LabelNameCommands[i];
    if (!combo || !label)
        return;
    label->setCaption(combo->currentText());
    const QRect box = label->geometry();
    // The left side's button sits at the label's right end: a label at x 100 with width 200 puts
    // it at 279, ending where the label ends. The right side's button keeps its own position, the
    // label's left end after cbCommandDropDown.
    if (side == 1)
        DockLayout::setBounds(combo, QRect(box.x() + box.width() - kDropDownWidth, box.y(), kDropDownWidth, box.height()));
    else
        DockLayout::setBounds(combo, QRect(combo->x(), combo->y(), kDropDownWidth, combo->height()));
    // A hook replaces the direct call altogether, so it has to call LoadTeamFolder itself for the
    // team to load.
    if (m_load)
        m_load(side, label->caption());
    else
        LoadTeamFolder(side, label->caption());
}

// ---- pictures ----

void MediaController::CheckListBox1aDblClick(QObject *sender)
{
    auto *list = qobject_cast<QListWidget *>(sender);
    if (!list)
        return;
    QListWidgetItem *item = list->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click; then nothing is shown.
    if (!item || !item->isSelected())
        return;
    const int side = list->property("Tag").toInt() == 1 ? 1 : 2;
    // The folder is looked up at the click, not when the list was filled.
    const QString path = m_folder[index(side)] + QLatin1Char('/') + item->text();
    if (PictureTransitionView *view = m_b.PicShow[index(side)])
        view->showFile(path);
}

void MediaController::showError(const QString &message)
{
    if (m_services.prompts)
        m_services.prompts->error(m_c.window, message);
}

// ---- video ----

void MediaController::bAviOpenClick()
{
    if (!m_services.prompts || !m_services.video)
        return;
    const QString path = m_services.prompts->openFileName(m_c.window, QStringLiteral("Open videofile"),
                                                          m_services.paths.startDir(), kVideoFilter);
    // The dialog was cancelled; the clip and the buttons stay as they are.
    if (path.isEmpty())
        return;
    // Override cursors stack, and endHourglass takes off just one. A second open while the first
    // is unanswered must therefore not push another.
    if (!m_openingVideo)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Set before open(), so that an answer given during the call still ends the wait cursor.
    m_openingVideo = true;
    m_services.video->open(path);
}

void MediaController::endHourglass()
{
    if (!m_openingVideo)
        return;
    m_openingVideo = false;
    QApplication::restoreOverrideCursor();
}

void MediaController::videoOpened()
{
    endHourglass();
    setEnabled(m_c.bAviPlay, true);
}

void MediaController::videoFailed(const QString &message)
{
    // An open in progress is tested first: its failure leaves the buttons and a running clip's
    // state alone.
    if (m_openingVideo) {
        // A failed open: Play keeps its state.
        endHourglass();
    } else if (m_videoRunning) {
        // The clip cannot run (or stopped running): back to the state after "Stopp", so the
        // buttons and the board agree with what plays.
        bAviStopClick();
    }
    // Comes last, so the wait cursor is gone before the message appears.
    showError(message);
}

void MediaController::bAviPlayClick()
{
    if (!m_services.video)
        return;
    if (VideoView *video = m_b.VideoWindow1) {
        video->clear();
        video->show();
        video->raise();
        // Placed once: resizing the scoreboard later leaves the window at this size.
        if (m_b.PanelBigVideo)
            DockLayout::setBounds(video, DockLayout::clientRect(m_b.PanelBigVideo));
    }
    setEnabled(m_c.bAviPlay, false);
    setEnabled(m_c.bAviStop, true);
    // Set before play(), so that a failure reported during the call finds a running clip and
    // videoFailed resets the buttons and the board.
    m_videoRunning = true;
    m_services.video->play();
}

void MediaController::bAviStopClick()
{
    // Cleared before stop(), so that a failure reported while stopping does not lead videoFailed
    // back into this method. It also serves videoFailed as the way back to the stopped state.
    m_videoRunning = false;
    if (m_services.video)
        m_services.video->stop();
    setEnabled(m_c.bAviStop, false);
    setEnabled(m_c.bAviPlay, true);
    if (m_b.VideoWindow1) {
        m_b.VideoWindow1->hide();
        m_b.VideoWindow1->clear();
    }
}
