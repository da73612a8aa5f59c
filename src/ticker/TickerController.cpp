/*
 * Drives a running-text label from a list of lines. attach() wires buttons, actions, list and
 * editor to the handlers. start() puts the selected line, the speed and the mode into the label
 * and starts a pass; when the label reports the end of a pass, RunLabelEnd() moves the selection
 * on and either feeds in the next line or calls goIdle(). The list selection thus serves as the
 * playback position. m_programChange marks selection moves made by the code itself, and m_modified
 * decides whether start() may reload the default file.
 */
#include "ticker/TickerController.h"

#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "platform/KeptCopy.h"
#include "platform/LineListCodec.h"
#include "platform/Prompts.h"
#include "ticker/CyclicSwitchPictures.h"
#include "toolkit/OvalButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

namespace {

const QString kDefaultFile = QStringLiteral("Werbung.txt");
constexpr int kDefaultSpeed = 3;

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void setLabelTextColor(QLabel *label, TColor color)
{
    if (!label)
        return;
    // A TLabel3D takes its colour through its own setter, so the palette is left alone for it; a
    // plain QLabel is coloured through WindowText.
    if (auto *label3D = qobject_cast<TLabel3D *>(label)) {
        label3D->setFontColor(color);
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(color));
    label->setPalette(palette);
}

void setVisible(QWidget *widget, bool visible)
{
    if (widget)
        widget->setVisible(visible);
}

QString cannotOpenMessage(const QString &path, const QString &error)
{
    // The two-argument arg() replaces both markers in one pass, so a path that itself contains
    // "%2" is not filled with the error text.
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), error);
}

QString cannotCreateMessage(const QString &path, const QString &error)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), error);
}

void setTagIfMissing(QAction *action, int tag)
{
    // Validity is tested rather than the number, because tmOne is 0: a Tag of 0 that was set on
    // purpose must count as present.
    if (action && !action->data().isValid())
        action->setData(tag);
}

void setToolTipIfMissing(QAbstractButton *button, const QString &tip)
{
    if (button && button->toolTip().isEmpty())
        button->setToolTip(tip);
}

} // namespace

TickerController::TickerController(const TickerWidgets &widgets, const Services &services,
                                   std::function<int()> speed, QObject *parent)
    : QObject(parent)
    , m_w(widgets)
    , m_services(services)
    , m_speed(std::move(speed))
{
}

// A second call would connect the handlers again, and one click would then run its command twice.
void TickerController::attach()
{
    setTagIfMissing(m_w.mStatStart, tmStatic);
    setTagIfMissing(m_w.mRunStart, tmOne);
    setTagIfMissing(m_w.mStartAll, tmAll);

    // The mode buttons invoke their menu entries, so the handler always sees the entry.
    const auto buttonToAction = [this](QAbstractButton *button, QAction *action) {
        // These connections are made even when m_itemsElsewhere is set: the button triggers the
        // entry, and whoever listens to the entry runs the command.
        if (button && action)
            connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    };
    buttonToAction(m_w.OBS, m_w.mStatStart);
    buttonToAction(m_w.OB1, m_w.mRunStart);
    buttonToAction(m_w.OBA, m_w.mStartAll);

    for (QAction *action : {m_w.mStatStart, m_w.mRunStart, m_w.mStartAll}) {
        if (action && !m_itemsElsewhere)
            connect(action, &QAction::triggered, this, [this, action] { mStartAllClick(action); });
    }

    const auto onCommand = [this](QObject *source, void (TickerController::*handler)()) {
        // qobject_cast gives null for a null source, so a widget the window lacks falls through
        // both branches without a connection.
        if (auto *action = qobject_cast<QAction *>(source)) {
            if (!m_itemsElsewhere)
                connect(action, &QAction::triggered, this, handler);
        }
        else if (auto *button = qobject_cast<QAbstractButton *>(source))
            connect(button, &QAbstractButton::clicked, this, handler);
    };
    onCommand(m_w.Clear1, &TickerController::OBXClick);
    onCommand(m_w.OBX, &TickerController::OBXClick);
    onCommand(m_w.obADDstr, &TickerController::obADDstrClick);
    onCommand(m_w.Zeileloschen1, &TickerController::Zeileloschen1Click);
    onCommand(m_w.OvalButton5, &TickerController::Zeileloschen1Click);
    onCommand(m_w.Openfile1, &TickerController::Openfile1Click);
    onCommand(m_w.OvalButton3, &TickerController::Openfile1Click);
    onCommand(m_w.Saveasdefault1, &TickerController::Saveasdefault1Click);
    onCommand(m_w.OvalButton4, &TickerController::Saveasdefault1Click);

    setToolTipIfMissing(m_w.OBA, QStringLiteral("Show all strings"));
    setToolTipIfMissing(m_w.OBX, QStringLiteral("Stop running string"));

    // The cyclic switch toggles itself on every click: up goes on after the last line.
    if (m_w.OBC) {
        // Must come before setChecked(), which Qt ignores on a button that is not checkable.
        m_w.OBC->setCheckable(true);
        m_w.OBC->setChecked(false);
        if (auto *oval = qobject_cast<OvalButton *>(m_w.OBC); oval && oval->picture().isNull()) {
            // Leaves 4 pixels free on each side, but not below 16: a 40 by 30 button gets a
            // picture of 22, a 20 by 20 one gets 16.
            const int side = qMax(16, qMin(oval->width(), oval->height()) - 8);
            oval->setPicture(cyclicSwitchPicture(false, side));
            oval->setPictureDown(cyclicSwitchPicture(true, side));
        }
    }

    if (QListWidget *list = m_w.ListStr) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setUniformItemSizes(true); // stays quick with a very long list
        // The signal arrives synchronously while setItemIndex() or setLines() still holds the
        // counter above zero, which is how the code's own moves are told from the operator's.
        connect(list, &QListWidget::itemSelectionChanged, this, [this] {
            if (m_programChange == 0)
                copySelectionToEditor();
        });
        // A click on the line that is already selected copies it again as well.
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            if (m_programChange == 0 && item && item->isSelected())
                copySelectionToEditor();
        });
        // Two filters are needed: key presses go to the list itself, while mouse events of a
        // scroll area go to its viewport.
        list->installEventFilter(this);
        m_listViewport = list->viewport();
        m_listViewport->installEventFilter(this);
    }
    if (m_w.Edit1)
        m_w.Edit1->installEventFilter(this);

    // Start-up state: Start 1, nothing shown.
    setDemoShowing(false);
    showIndicators(false);
    if (m_w.RunLabel)
        setRunLabel(m_w.RunLabel);
}

void TickerController::setRunLabel(TRunLabel *runLabel)
{
    m_w.RunLabel = runLabel;
    if (!runLabel)
        return;
    runLabel->setOnBegin([this](TRunString *sender) { RunLabelBegin(sender); });
    runLabel->setOnEnd([this](TRunString *sender) { RunLabelEnd(sender); });
}

bool TickerController::loadAtStartup()
{
    return loadDefaultFile();
}

bool TickerController::loadDefaultFile()
{
    QStringList loaded;
    QString error;
    bool cut = false;
    if (!LineListCodec::readFile(defaultFilePath(), loaded, error, &cut))
        return false;
    // The file was read into a local list, so a failed read has returned before anything on screen
    // changed. setLines() leaves no selection, hence the setItemIndex(0) after it.
    setLines(loaded);
    setItemIndex(0);
    m_modified = false;
    m_defaultFileCut = cut;
    return true;
}

bool TickerController::writeDefaultFile(QString &message)
{
    const QString path = defaultFilePath();
    QString error;
    // The list holds only the part before a NUL: the whole old file is kept beside it first.
    if (m_defaultFileCut && QFileInfo::exists(path)) {
        const QString backup = path + QStringLiteral(".bak");
        bool readFailed = false;
        QString reason;
        // A failed copy ends the save before the old file is touched. readFailed picks the
        // message: either the old file could not be read or the backup could not be written.
        if (!keepCopy(path, backup, reason, &readFailed)) {
            message = readFailed ? cannotOpenMessage(path, reason) : cannotCreateMessage(backup, reason);
            return false;
        }
    }
    if (!LineListCodec::writeFile(path, lines(), error)) {
        message = cannotCreateMessage(path, error);
        return false;
    }
    // Both flags are cleared only after a successful write; after a failure the list still counts
    // as edited, and the next attempt makes the backup again.
    m_modified = false;
    m_defaultFileCut = false;
    return true;
}

bool TickerController::saveAtClose()
{
    QString message;
    if (writeDefaultFile(message))
        return true;
    if (!m_services.prompts)
        return false;
    // The console is still there: the operator may try again, keep the lines in another
    // file, or end without them.
    for (;;) {
        // Each round shows the latest message, since a failed retry or a failed save elsewhere
        // replaces it. The loop ends with a successful write or with Discard.
        switch (m_services.prompts->saveFailed(window(), message)) {
        case Prompts::SaveFailure::Retry:
            if (writeDefaultFile(message))
                return true;
            break;
        case Prompts::SaveFailure::SaveElsewhere: {
            const QString other = m_services.prompts->saveFileName(window(), QString(), m_services.paths.startDir(),
                                                                   QStringLiteral("Text files (*.txt)"));
            if (other.isEmpty())
                break; // back to the choice, with the message it had
            QString error;
            if (LineListCodec::writeFile(other, lines(), error))
                return false; // kept, but not as "Werbung.txt": the settings stay unsaved
            message = cannotCreateMessage(other, error);
            break;
        }
        case Prompts::SaveFailure::Discard:
            return false;
        }
    }
}

bool TickerController::isModified() const
{
    return m_modified;
}

void TickerController::mStartAllClick(QAction *sender)
{
    if (sender)
        start(sender->data().toInt());
}

// Shows the selected line in the given mode. The old pass is stopped and hidden first, so when no
// line can be found the early return leaves the bar empty.
void TickerController::start(int mode)
{
    TRunLabel *run = m_w.RunLabel;
    if (run) {
        run->stop();
        run->hide();
    }
    showIndicators(false);
    if (run)
        run->setTag(mode);

    if (itemIndex() < 0) {
        // Reloading would throw away lines the operator added or changed since: then the
        // list's own first line is shown instead.
        if (!m_modified)
            loadDefaultFile();
        else
            setItemIndex(0);
    }
    const int index = itemIndex();
    if (index < 0 || !run) {
        // Nothing to show: the bar is empty, so "LAUFSCHRIFT" must not claim otherwise.
        setDemoShowing(false);
        return;
    }

    run->setRText(m_w.ListStr->item(index)->text());
    run->setOneStep(currentSpeed());

    const TickerIndicators indicators = tickerIndicators(mode);
    if (m_w.LabelRS1)
        m_w.LabelRS1->setText(indicators.left);
    if (m_w.LabelRS2)
        m_w.LabelRS2->setText(indicators.right);

    run->raise();
    run->show();
    showIndicators(true);
    // Comes after the text and the Tag are set, because reportLine() reads both from the label for
    // its signal.
    setDemoShowing(true);

    if (mode == tmStatic) {
        // Centred and standing: no pass events follow, and the next F9 shows the next line.
        run->startAt(run->steps() / 2);
        // The label is stopped but not hidden here, so isShowing() stays true and the next
        // OBXClick() clears the bar.
        run->stop();
        setItemIndex(nextLineWrapped(index, m_w.ListStr->count()));
    } else {
        // Step 1, so the text enters at the right edge without an OnBegin for this pass.
        run->startAt(1);
    }
}

void TickerController::RunLabelBegin(TRunString *sender)
{
    if (TRunString *run = sender ? sender : m_w.RunLabel)
        run->raise();
}

// Moves the selection on first and only then decides whether to continue, so after a single pass
// in tmOne the next start shows the following line.
void TickerController::RunLabelEnd(TRunString *sender)
{
    TRunString *control = sender ? sender : m_w.RunLabel;
    const int count = m_w.ListStr ? m_w.ListStr->count() : 0;
    const int index = itemIndex();

    bool stopNow = false;
    if (count == index + 1) {
        setItemIndex(0);
        stopNow = m_w.OBC && m_w.OBC->isChecked();
    } else {
        setItemIndex(index + 1);
    }

    const int selected = itemIndex();
    if (!stopNow && control && control->tag() == tmAll && selected >= 0) {
        // The control starts the next pass by itself.
        control->setRText(m_w.ListStr->item(selected)->text());
        control->setOneStep(currentSpeed());
        // Only the report is needed: the label is still showing, so DemoRS already has its lit
        // colour.
        reportLine(true);
        return;
    }
    goIdle();
}

// Has two roles: while a line is shown it stops the display and keeps the selection; when idle it
// steps to the next line, or to the first when none is selected.
void TickerController::OBXClick()
{
    if (isShowing()) {
        goIdle();
        return;
    }
    if (m_w.ListStr)
        setItemIndex(nextLineWrapped(itemIndex(), m_w.ListStr->count()));
}

// For callers other than the button itself: the button is checkable and flips on its own click, so
// connecting that click to this handler would flip it back.
void TickerController::OBCClick()
{
    if (m_w.OBC)
        m_w.OBC->setChecked(!m_w.OBC->isChecked());
}

void TickerController::obADDstrClick()
{
    QListWidget *list = m_w.ListStr;
    if (!list || !m_w.Edit1)
        return;
    const QString text = m_w.Edit1->text();
    const int index = itemIndex();
    m_modified = true;
    {
        ++m_programChange;
        if (index >= 0) {
            // Inserts before the selected line and then selects the new one: A, B, C with B
            // selected becomes A, X, B, C with X selected. Without a selection the line goes to
            // the end and nothing is selected.
            list->insertItem(index, text);
            setItemIndex(index);
        } else {
            list->addItem(text);
            setItemIndex(-1);
        }
        --m_programChange;
    }
    list->setFocus();
}

// Enter in the editor overwrites the selected line, whereas obADDstrClick() inserts a new one.
// With no line selected the text is appended instead.
void TickerController::Edit1KeyDown(int key)
{
    QListWidget *list = m_w.ListStr;
    if (!isEnterKey(key) || !list || !m_w.Edit1)
        return;
    const QString text = m_w.Edit1->text();
    const int index = itemIndex();
    m_modified = true;
    ++m_programChange;
    if (index >= 0)
        list->item(index)->setText(text);
    else
        list->addItem(text);
    --m_programChange;
    list->setFocus();
}

void TickerController::Zeileloschen1Click()
{
    QListWidget *list = m_w.ListStr;
    const int index = itemIndex();
    if (!list || index < 0)
        return;
    m_modified = true;
    // Held across the removal as well, because Qt picks a neighbouring item when the current one
    // goes, and that change would otherwise overwrite the editor's text.
    ++m_programChange;
    // takeItem() hands ownership to the caller, so the item has to be deleted here.
    delete list->takeItem(index);
    const int count = list->count();
    // The line that moved up takes the selection. Deleting index 2 of three leaves a count of 2
    // and selects 1; deleting the sole line gives -1, meaning none.
    setItemIndex(index < count ? index : count - 1);
    --m_programChange;
}

void TickerController::Openfile1Click()
{
    if (!m_services.prompts)
        return;
    const QString path = m_services.prompts->openFileName(window(), QString(),
                                                          m_services.paths.executableDir(),
                                                          QStringLiteral("Text files (*.txt)"));
    if (path.isEmpty())
        return;
    QStringList loaded;
    QString error;
    if (!LineListCodec::readFile(path, loaded, error)) {
        m_services.prompts->error(window(), cannotOpenMessage(path, error));
        return;
    }
    // m_defaultFileCut is left as it is, since it describes the default file and not the one
    // opened here.
    setLines(loaded);
    setItemIndex(0);
    m_modified = false; // loaded: the lines are in that file
}

void TickerController::Saveasdefault1Click()
{
    QString message;
    if (!writeDefaultFile(message) && m_services.prompts)
        m_services.prompts->error(window(), message);
}

// Repeats the last mode, which start() left in the label's Tag; without a label it acts as tmOne.
// Going through the action reaches its handler wherever that is connected, and a disabled action
// does nothing.
void TickerController::ListStrDblClick()
{
    const int mode = m_w.RunLabel ? m_w.RunLabel->tag() : tmOne;
    QAction *command = nullptr;
    switch (mode) {
    case tmStatic:
        command = m_w.mStatStart;
        break;
    case tmAll:
        command = m_w.mStartAll;
        break;
    case tmOne:
        command = m_w.mRunStart;
        break;
    default:
        break;
    }
    if (command)
        command->trigger();
}

void TickerController::ListStrKeyDown(int key)
{
    if (isEnterKey(key))
        ListStrDblClick();
}

int TickerController::itemIndex() const
{
    if (!m_w.ListStr)
        return -1;
    QListWidgetItem *item = m_w.ListStr->currentItem();
    // Qt can have a current item that is not selected, for instance after the list gains focus, so
    // both are required before a line counts as chosen.
    return (item && item->isSelected()) ? m_w.ListStr->row(item) : -1;
}

QStringList TickerController::lines() const
{
    QStringList result;
    if (!m_w.ListStr)
        return result;
    const int count = m_w.ListStr->count();
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(m_w.ListStr->item(i)->text());
    return result;
}

bool TickerController::isShowing() const
{
    // isHidden() reflects the label's own hide() and show(), so a line still counts as shown while
    // the window around it is not visible.
    return m_w.RunLabel && !m_w.RunLabel->isHidden();
}

QString TickerController::defaultFilePath() const
{
    return m_services.paths.inStartDir(kDefaultFile);
}

// Returning true consumes the event; everything else goes on to the widget. The casts rely on the
// event type having been checked first.
bool TickerController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_w.Edit1 && watched == m_w.Edit1) {
        switch (event->type()) {
        case QEvent::FocusIn:
            emit editFocusChanged(true);
            break;
        case QEvent::FocusOut:
            emit editFocusChanged(false);
            break;
        case QEvent::KeyPress:
            if (const auto *key = static_cast<QKeyEvent *>(event); isEnterKey(key->key())) {
                Edit1KeyDown(key->key());
                return true;
            }
            break;
        default:
            break;
        }
    } else if (m_w.ListStr && watched == m_w.ListStr) {
        if (event->type() == QEvent::KeyPress) {
            if (const auto *key = static_cast<QKeyEvent *>(event); isEnterKey(key->key())) {
                ListStrKeyDown(key->key());
                return true;
            }
        }
    } else if (m_w.ListStr && watched == m_listViewport) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            ListStrDblClick();
            return true;
        }
        // A press below the last line would clear the selection; the list keeps it, so that
        // a stray click never makes the next start command reload the file over the edits.
        if (event->type() == QEvent::MouseButtonPress) {
            // The event was sent to the viewport, so its position is already in the coordinates
            // indexAt() expects.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (!m_w.ListStr->indexAt(mouse->position().toPoint()).isValid())
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TickerController::setItemIndex(int index)
{
    QListWidget *list = m_w.ListStr;
    if (!list)
        return;
    // A counter rather than a flag, because calls nest: obADDstrClick() holds it at 1, this raises
    // it to 2 and returns it to 1, and the caller's protection lasts.
    ++m_programChange;
    if (index < 0 || index >= list->count()) {
        // An index outside the list, including 0 in an empty one, means no selection.
        list->setCurrentRow(-1);
        list->clearSelection();
    } else {
        list->setCurrentRow(index);
    }
    --m_programChange;
}

// Replaces the content but leaves the selection and m_modified to the caller.
void TickerController::setLines(const QStringList &newLines)
{
    QListWidget *list = m_w.ListStr;
    if (!list)
        return;
    ++m_programChange;
    list->clear();
    list->addItems(newLines);
    --m_programChange;
}

void TickerController::copySelectionToEditor()
{
    const int index = itemIndex();
    if (index >= 0 && m_w.Edit1)
        m_w.Edit1->setText(m_w.ListStr->item(index)->text());
}

// Asked again for each line, so a changed speed setting takes effect with the next line rather
// than during the current pass.
int TickerController::currentSpeed() const
{
    return m_speed ? m_speed() : kDefaultSpeed;
}

// Text and Tag stay on the hidden label, so ListStrDblClick() can still find the last mode.
void TickerController::goIdle()
{
    if (TRunLabel *run = m_w.RunLabel) {
        run->stop();
        run->hide();
    }
    setDemoShowing(false);
    showIndicators(false);
}

void TickerController::setDemoShowing(bool showing)
{
    setLabelTextColor(m_w.DemoRS, showing ? clWhite : clGray);
    // "LAUFSCHRIFT" lights exactly while the bar shows a line: the same moment for the report.
    reportLine(showing);
}

void TickerController::reportLine(bool showing)
{
    const TRunLabel *run = m_w.RunLabel;
    const bool shown = showing && run;
    // Without a label, shown is false and both expressions avoid the null pointer; the signal then
    // carries an empty text and false.
    emit lineShown(shown ? run->rText() : QString(), shown && run->tag() != tmStatic);
}

void TickerController::showIndicators(bool visible)
{
    setVisible(m_w.LabelRS1, visible);
    setVisible(m_w.LabelRS2, visible);
}

QWidget *TickerController::window() const
{
    return m_w.ListStr ? m_w.ListStr->window() : nullptr;
}
