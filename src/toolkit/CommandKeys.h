#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

// The program's command keys, between the window system and Qt's shortcut lookup. Installed on
// the application, it sees every key before an element or a shortcut does:
//
// - A command key wins over a focused element that would claim it (Qt lets a focused line edit
//   claim printable keys such as "*" before any shortcut is looked at), except the keys a text
//   field keeps: a command registered for that gives its key to a focused text field, which
//   types it (digits) or edits with it (its own undo). An action whose shortcut was cleared no
//   longer counts at all.
// - A held key runs a command that does not repeat once. X repeats a held key as release and
//   press pairs with one timestamp, which Qt flags as a repeat only when the press is already
//   queued as the release is read, so the flag alone misses most of them: a press with the
//   scan code and the time of the release just before it is a repeat too.
// - While a modal dialog shuts the console out, its command keys belong to the dialog, also
//   while a pop-up of the dialog shows (a file name's completion list), where Qt's own lookup
//   would let application shortcuts through.
// - It runs the commands of keypad keys that Qt's shortcut lookup misses: on X11 the lookup
//   drops the keypad flag, so a shortcut such as keypad * never matches there and the key would
//   reach the focused element instead.
class CommandKeys : public QObject
{
    Q_OBJECT
public:
    explicit CommandKeys(QObject *parent = nullptr);

    // `textFieldsKeepKeys`: a focused text field keeps these actions' keys.
    void addActions(const QList<QAction *> &actions, bool textFieldsKeepKeys = false);
    // True when a registered, enabled action carries this key combination.
    bool isCommandKey(int key, Qt::KeyboardModifiers modifiers) const;
    // An element that edits text: a line edit, a spin box, an editable combo box or text edit.
    static bool editsText(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Command
    {
        QPointer<QAction> action;
        bool textFieldsKeepKeys = false;
    };
    // One key stroke as the window system stamped it; a scan code of 0 is no real key.
    struct Stroke
    {
        quint32 scanCode = 0;
        quint64 time = 0;
        int key = 0;
        bool operator==(const Stroke &o) const { return scanCode == o.scanCode && time == o.time && key == o.key; }
    };
    static Stroke strokeOf(const QKeyEvent *event);

    // The registered, enabled command that carries this key combination, if any.
    const Command *commandFor(int key, Qt::KeyboardModifiers modifiers) const;
    // A press that the window system repeats for a held key.
    bool isRepeat(const QKeyEvent *event) const;
    bool filterShortcutOverride(QKeyEvent *event);
    // A keypad key that reached an element although a command carries it: runs the command.
    bool runMissedKeypadCommand(const QKeyEvent *event) const;

    QList<Command> m_commands;
    // The last release of a real key, to know its repeat's press.
    Stroke m_lastRelease;
    // A repeat taken from the shortcut lookup: its press is eaten too.
    Stroke m_swallowed;
    bool m_swallowPending = false;
};
