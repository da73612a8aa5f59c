// The console's side of the command table: its designed items and buttons run their command
// through the controller, and the console binds the calls of the commands that are its own
// (help, dialogs, windows, the feed, the running text). A key, a click and a device's command
// thus run the very same operation.
#include "app/TFormCtrl.h"

#include "match/Commands.h"
#include "operate/MatchController.h"
#include "ticker/TickerController.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>

void TFormCtrl::bindCommands()
{
    using Commands::Args;
    using Commands::Side;
    const Args none;
    const auto bind = [this](const char *id, const Args &args, std::function<void()> call) {
        Controller->bind(QLatin1String(id), args, std::move(call));
    };
    bind("help", none, [this] { Help1Click(); });
    bind("settings", none, [this] { CFG1Click(); });
    bind("info", none, [this] { Info1Click(); });
    bind("feed", none, [this] { mFeedClick(); });
    bind("pair", none, [this] { mPairClick(); });
    // The checkable commands: the call moves the check mark, then does the work.
    bind("clock", none, [this] {
        mTime1->setChecked(!mTime1->isChecked());
        applyClockOption(mTime1->isChecked());
    });
    bind("window", none, [this] {
        ControlWindow->setChecked(!ControlWindow->isChecked());
        bringWindowToFront(ControlWindow->isChecked());
    });
    for (QAction *mode : {mStatStart, mRunStart, mStartAll}) {
        bind("ticker", {Side::None, tagOf(mode)}, [this, mode] {
            mode->setChecked(true);
            m_ticker->mStartAllClick(mode);
        });
    }
    bind("ticker-stop", none, [this] { m_ticker->OBXClick(); });
    bind("line-delete", none, [this] { m_ticker->Zeileloschen1Click(); });
    bind("line-open", none, [this] { m_ticker->Openfile1Click(); });
    bind("line-default", none, [this] { m_ticker->Saveasdefault1Click(); });
    Q_ASSERT_X(Controller->unboundCommands().isEmpty(), "bindCommands",
               qPrintable(Controller->unboundCommands().join(QLatin1Char(' '))));

    // Each designed item runs its entry. A checkable item has already moved its mark when it
    // tells of the trigger: the mark goes back, and the command's call moves it.
    for (const Commands::Spec &spec : Commands::table()) {
        QSet<QString> done;
        for (const Commands::Key &k : spec.keys) {
            if (k.item.isEmpty() || done.contains(k.item))
                continue;
            done.insert(k.item);
            auto *a = findChild<QAction *>(k.item);
            Q_ASSERT(a);
            if (!a)
                continue;
            const QString id = spec.id;
            const Args args = spec.args;
            if (a == mUndo) {
                connect(a, &QAction::triggered, this, &TFormCtrl::mUndoClick);
            } else if (a == mRedo) {
                connect(a, &QAction::triggered, this, &TFormCtrl::mRedoClick);
            } else if (spec.checkable) {
                connect(a, &QAction::triggered, this, [this, a, id, args](bool checked) {
                    {
                        const QSignalBlocker blocker(a);
                        a->setChecked(!checked);
                    }
                    runCommand(id, args);
                });
            } else {
                connect(a, &QAction::triggered, this, [this, id, args] { runCommand(id, args); });
            }
        }
    }
}
