#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;

// Lets the program's command keys win over a focused edit field. Qt lets a focused line edit
// claim printable keys ("1", "*") before any shortcut is looked at; the operator expects the
// point and serve keys to act whatever has the focus. Installed on the application, it refuses
// that claim for every key that one of the registered, enabled actions carries, so the shortcut
// runs and the key types nothing. An action whose shortcut was cleared (the running-text
// editor's digits while it has the focus) no longer counts, and its key types as usual.
//
// It also runs the commands of keypad keys that Qt's shortcut lookup misses: on X11 the lookup
// drops the keypad flag, so a shortcut such as keypad * never matches there and the key would
// reach the focused element instead.
class CommandKeys : public QObject
{
    Q_OBJECT
public:
    explicit CommandKeys(QObject *parent = nullptr);

    void addActions(const QList<QAction *> &actions);
    // True when a registered, enabled action carries this key combination.
    bool isCommandKey(int key, Qt::KeyboardModifiers modifiers) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The registered, enabled action that carries this key combination, if any.
    QAction *commandFor(int key, Qt::KeyboardModifiers modifiers) const;
    // A keypad key that reached an element although a command carries it: runs the command.
    bool runMissedKeypadCommand(const QKeyEvent *event) const;

    QList<QPointer<QAction>> m_actions;
};
