#pragma once

#include "platform/Services.h"
#include "ticker/TickerMode.h"
#include "ticker/TickerWidgets.h"

#include <QObject>
#include <QStringList>
#include <functional>

class TRunString;
class QWidget;

// The console's running-text list and its commands: shows the selected line on the
// scoreboard's running text standing, once, or all lines one after another, keeps the list
// in "Werbung.txt" in the start directory, and edits it with the one-line editor.
//
// The list's selection is at once the line being edited, the line a start command shows and
// the line that playback has reached. Only selections the operator makes copy the line into
// the editor; the program's own moves of the selection leave the editor alone.
class TickerController : public QObject
{
    Q_OBJECT
public:
    // `speed` gives the running-text speed setting (pixels per tick); without one it is 3.
    TickerController(const TickerWidgets &widgets, const Services &services,
                     std::function<int()> speed = {}, QObject *parent = nullptr);

    // Connects the buttons, actions, list and editor; sets the actions' Tags where missing.
    // Call once, after the widgets exist.
    void attach();
    // The menu items run their commands elsewhere (the command table calls the handlers):
    // attach() then connects only the buttons, list and editor. Call before attach().
    void leaveItemsToCommands() { m_itemsElsewhere = true; }
    // The scoreboard's running text, which is created after the console: connects its pass
    // events. attach() does this itself when the widgets already carry it.
    void setRunLabel(TRunLabel *runLabel);

    // Console start-up: "Werbung.txt" into the list, first line selected; failures are silent
    // (false, list unchanged).
    bool loadAtStartup();
    // Console close: writes the list to "Werbung.txt". On failure asks the operator to try
    // again, to save the list elsewhere or to end without saving; false unless "Werbung.txt"
    // was written in the end, and the console then keeps its settings unsaved as well.
    bool saveAtClose();
    // True when the operator changed the list since it was last loaded or saved.
    bool isModified() const;

    // The command handlers.
    void mStartAllClick(QAction *sender);
    void start(int mode);
    void OBXClick();
    void OBCClick();
    void obADDstrClick();
    void Edit1KeyDown(int key);
    void Zeileloschen1Click();
    void Openfile1Click();
    void Saveasdefault1Click();
    void ListStrDblClick();
    void ListStrKeyDown(int key);
    // The scoreboard's pass events.
    void RunLabelBegin(TRunString *sender);
    void RunLabelEnd(TRunString *sender);

    // The selected line, -1 for none.
    int itemIndex() const;
    QStringList lines() const;
    // True while a line is shown on the scoreboard.
    bool isShowing() const;
    QString defaultFilePath() const;

signals:
    // The line editor gained (true) or lost (false) the focus; the console switches the
    // point keys off meanwhile so that digits can be typed.
    void editFocusChanged(bool hasFocus);
    // What the scoreboard's running text shows now: the line (empty: nothing) and whether it
    // moves (a standing line does not).
    void lineShown(const QString &text, bool moving);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // "Werbung.txt" into the list, first line selected; false (list unchanged) on failure.
    bool loadDefaultFile();
    // The list into "Werbung.txt" (keeping a file read only in part as "Werbung.txt.bak"
    // first); on failure false with the message for the operator.
    bool writeDefaultFile(QString &message);
    // A selection or content change made by the program, not by the operator.
    void setItemIndex(int index);
    void setLines(const QStringList &lines);
    void copySelectionToEditor();
    int currentSpeed() const;
    void goIdle();
    void setDemoShowing(bool showing);
    void reportLine(bool showing);
    void showIndicators(bool visible);
    QWidget *window() const;

    TickerWidgets m_w;
    Services m_services;
    std::function<int()> m_speed;
    // Kept, not asked of the list: the viewport still sends events while the list is being
    // destroyed, when the list is no scroll area any more.
    QWidget *m_listViewport = nullptr;
    int m_programChange = 0; // > 0 while the program itself changes the list
    bool m_modified = false; // edited since the last load or save
    bool m_defaultFileCut = false; // "Werbung.txt" was read only up to a NUL
    bool m_itemsElsewhere = false;
};
