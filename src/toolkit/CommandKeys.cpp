#include "toolkit/CommandKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>

CommandKeys::CommandKeys(QObject *parent)
    : QObject(parent)
{
}

void CommandKeys::addActions(const QList<QAction *> &actions)
{
    for (QAction *action : actions)
        m_actions.append(action);
}

bool CommandKeys::isCommandKey(int key, Qt::KeyboardModifiers modifiers) const
{
    if (key == 0 || key == Qt::Key_unknown)
        return false;
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key)));
    for (const QPointer<QAction> &action : m_actions) {
        if (!action || !action->isEnabled())
            continue;
        const QList<QKeySequence> shortcuts = action->shortcuts();
        for (const QKeySequence &shortcut : shortcuts) {
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
    }
    return false;
}

bool CommandKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (isCommandKey(keyEvent->key(), keyEvent->modifiers())) {
            // Leave the override unaccepted: the shortcut map gets the key, not the field.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
