#include "toolkit/CommandKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace {

// True while a modal window shuts out every widget that carries the action: its key must not
// act then, as Qt's own shortcut lookup refuses it.
bool blockedByModalWindow(const QAction *action)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    const QList<QObject *> carriers = action->associatedObjects();
    for (const QObject *carrier : carriers) {
        const auto *widget = qobject_cast<const QWidget *>(carrier);
        if (widget && (widget->window() == modal || modal->isAncestorOf(widget)))
            return false;
    }
    return true;
}

} // namespace

CommandKeys::CommandKeys(QObject *parent)
    : QObject(parent)
{
}

void CommandKeys::addActions(const QList<QAction *> &actions)
{
    for (QAction *action : actions)
        m_actions.append(action);
}

QAction *CommandKeys::commandFor(int key, Qt::KeyboardModifiers modifiers) const
{
    if (key == 0 || key == Qt::Key_unknown)
        return nullptr;
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key)));
    for (const QPointer<QAction> &action : m_actions) {
        if (!action || !action->isEnabled())
            continue;
        const QList<QKeySequence> shortcuts = action->shortcuts();
        for (const QKeySequence &shortcut : shortcuts) {
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
                return action;
        }
    }
    return nullptr;
}

bool CommandKeys::isCommandKey(int key, Qt::KeyboardModifiers modifiers) const
{
    return commandFor(key, modifiers) != nullptr;
}

bool CommandKeys::runMissedKeypadCommand(const QKeyEvent *event) const
{
    // Where the shortcut lookup matched the key, the key press never reaches an element, so a
    // command runs at most once per press.
    if (!event->modifiers().testFlag(Qt::KeypadModifier))
        return false;
    QAction *action = commandFor(event->key(), event->modifiers());
    if (!action || blockedByModalWindow(action))
        return false;
    if (event->isAutoRepeat() && !action->autoRepeat())
        return true;
    action->trigger();
    return true;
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
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        if (runMissedKeypadCommand(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
