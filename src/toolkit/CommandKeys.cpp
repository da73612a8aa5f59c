#include "toolkit/CommandKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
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

void CommandKeys::addActions(const QList<QAction *> &actions, bool textFieldsKeepKeys)
{
    for (QAction *action : actions)
        m_commands.append({action, textFieldsKeepKeys});
}

bool CommandKeys::editsText(const QWidget *w)
{
    if (!w)
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return false;
}

const CommandKeys::Command *CommandKeys::commandFor(int key, Qt::KeyboardModifiers modifiers) const
{
    if (key == 0 || key == Qt::Key_unknown)
        return nullptr;
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key)));
    for (const Command &command : m_commands) {
        if (!command.action || !command.action->isEnabled())
            continue;
        const QList<QKeySequence> shortcuts = command.action->shortcuts();
        for (const QKeySequence &shortcut : shortcuts) {
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
                return &command;
        }
    }
    return nullptr;
}

bool CommandKeys::isCommandKey(int key, Qt::KeyboardModifiers modifiers) const
{
    return commandFor(key, modifiers) != nullptr;
}

CommandKeys::Stroke CommandKeys::strokeOf(const QKeyEvent *event)
{
    return {event->nativeScanCode(), event->timestamp(), event->key()};
}

bool CommandKeys::isRepeat(const QKeyEvent *event) const
{
    if (event->isAutoRepeat())
        return true;
    const Stroke stroke = strokeOf(event);
    return stroke.scanCode != 0 && stroke == m_lastRelease;
}

bool CommandKeys::filterShortcutOverride(QKeyEvent *event)
{
    const Command *command = commandFor(event->key(), event->modifiers());
    if (!command)
        return false;
    if (blockedByModalWindow(command->action)) {
        // Qt's lookup lets application shortcuts through while any pop-up shows; the key
        // belongs to the dialog: claimed for its focused element, the lookup never sees it.
        if (QApplication::activePopupWidget()) {
            event->accept();
            return true;
        }
        return false;
    }
    if (command->textFieldsKeepKeys && editsText(QApplication::focusWidget()))
        return false; // the field claims it
    if (isRepeat(event) && !command->action->autoRepeat()) {
        // Claimed, so the lookup does not run the command again; the press itself is eaten.
        m_swallowed = strokeOf(event);
        m_swallowPending = true;
        event->accept();
        return true;
    }
    // Left unaccepted: the shortcut lookup gets the key, not the element.
    event->ignore();
    return true;
}

bool CommandKeys::runMissedKeypadCommand(const QKeyEvent *event) const
{
    // Where the shortcut lookup matched the key, the key press never reaches an element, so a
    // command runs at most once per press.
    if (!event->modifiers().testFlag(Qt::KeypadModifier))
        return false;
    const Command *command = commandFor(event->key(), event->modifiers());
    if (!command || blockedByModalWindow(command->action))
        return false;
    if (command->textFieldsKeepKeys && editsText(QApplication::focusWidget()))
        return false;
    if (isRepeat(event) && !command->action->autoRepeat())
        return true;
    command->action->trigger();
    return true;
}

bool CommandKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (filterShortcutOverride(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::KeyRelease: {
        const Stroke stroke = strokeOf(static_cast<QKeyEvent *>(event));
        if (stroke.scanCode != 0)
            m_lastRelease = stroke;
        m_swallowPending = false;
        break;
    }
    case QEvent::KeyPress: {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (m_swallowPending && strokeOf(keyEvent) == m_swallowed)
            return true;
        if (watched->isWidgetType() && runMissedKeypadCommand(keyEvent))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
