// The console's side of the command table: each entry's call, and the designed menu items and
// buttons that run a command by its id. A key, a click and a command handed over from elsewhere
// thus run the very same operation.
#include "app/TFormCtrl.h"

#include "match/Commands.h"

#include <QAction>
#include <QMenu>

namespace {

QString commandKey(const QString &id, const Commands::Args &args)
{
    return QStringLiteral("%1/%2/%3").arg(id, Commands::sideText(args.side)).arg(args.delta);
}

} // namespace

void TFormCtrl::bindCommands()
{
    using Commands::Args;
    using Commands::Side;
    const auto handler = [this](const QString &id, const Args &args, std::function<void()> call) {
        Q_ASSERT(Commands::find(id, args));
        m_commandCalls.insert(commandKey(id, args), std::move(call));
    };
    const Args none;
    const Args left{Side::Left, 0};
    const Args right{Side::Right, 0};
    handler(QStringLiteral("point"), {Side::Left, 1}, [this] { SchetDownClick(N111); });
    handler(QStringLiteral("point"), {Side::Right, 1}, [this] { SchetDownClick(N211); });
    handler(QStringLiteral("point"), {Side::Left, -1}, [this] { SchetDownClick(N112); });
    handler(QStringLiteral("point"), {Side::Right, -1}, [this] { SchetDownClick(N212); });
    handler(QStringLiteral("timeout"), left, [this] { OvalButtonClick(imeout11); });
    handler(QStringLiteral("timeout"), right, [this] { OvalButtonClick(imeout21); });
    handler(QStringLiteral("serve"), none, [this] { mPodachaClick(); });
    handler(QStringLiteral("side"), none, [this] { bSmenaClick(); });
    handler(QStringLiteral("set"), none, [this] { Periode1Click(); });
    handler(QStringLiteral("won"), left, [this] { PClick(mP1); });
    handler(QStringLiteral("won"), right, [this] { PClick(mP2); });
    handler(QStringLiteral("reset"), none, [this] { Reset1Click(); });
    handler(QStringLiteral("undo"), none, [this] { mUndoClick(); });
    handler(QStringLiteral("redo"), none, [this] { mRedoClick(); });
    handler(QStringLiteral("sound"), none, [this] { bSoundClick(); });

    // The items of these commands are the entry: a checkable item keeps its mark with the
    // command, and the running-text items are handled by the running-text controller.
    const QList<QAction *> items =
        Control1->actions() + RunLabel1->actions() + QList<QAction *>{mUndo, mRedo, mRulesConfirm, mRulesDismiss};
    const auto item = [&items](const QString &name) -> QAction * {
        for (QAction *a : items) {
            if (a && a->objectName() == name)
                return a;
        }
        return nullptr;
    };
    for (const Commands::Spec &spec : Commands::table()) {
        const QString key = commandKey(spec.id, spec.args);
        QAction *first = spec.keys.isEmpty() ? nullptr : item(spec.keys.first().item);
        const bool runsItsItem = !m_commandCalls.contains(key);
        if (runsItsItem && first)
            m_commandCalls.insert(key, [first] { first->trigger(); });
        for (const Commands::Key &k : spec.keys) {
            QAction *a = item(k.item);
            Q_ASSERT(a);
            if (!a)
                continue;
            a->setAutoRepeat(spec.repeats);
            if (!runsItsItem) {
                const Args args = spec.args;
                const QString id = spec.id;
                connect(a, &QAction::triggered, this, [this, id, args] { runCommand(id, args); });
            }
        }
    }
}

bool TFormCtrl::runCommand(const QString &id, const Commands::Args &args)
{
    const auto call = m_commandCalls.constFind(commandKey(id, args));
    if (call == m_commandCalls.constEnd())
        return false;
    (*call)();
    return true;
}
