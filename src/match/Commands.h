#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The operator's commands as one table: every way to give a command (keys, menus, buttons, and
// anything that hands over a command from elsewhere) names it by an id and its arguments, and
// the console runs it through the table. Core only, so that a part without widgets can build
// and hand over `(id, args)`.
namespace Commands {

enum class Side
{
    None,
    Left,
    Right,
};

struct Args
{
    Side side = Side::None;
    // Points: +1 or -1; ticker: the running-text mode (see `tickerMode`); toss: 1 the teams
    // change sides, 0 they stay; otherwise 0.
    int delta = 0;

    friend bool operator==(const Args &a, const Args &b) { return a.side == b.side && a.delta == b.delta; }
};

// Running-text modes as the ticker command's argument: standing, scrolling, all lines.
constexpr int kTickerStanding = -2;
constexpr int kTickerScrolling = 0;
constexpr int kTickerAll = -1;

// A command with its arguments, as it is handed over to the console.
struct Request
{
    QString id;
    Args args;
};

// One key of a command and the designed menu item that carries it.
struct Key
{
    // The item's object name in the hidden menus ("N111"); empty for a command without item.
    QString item;
    // The key in QKeySequence's portable text ("1", "Ctrl+1", "Num+*", "F6"); empty: none.
    QString key;
};

struct Spec
{
    QString id;
    Args args;
    // What the command does, in German, for captions and help outside the designed menus.
    QString caption;
    QList<Key> keys;
    // A held key repeats the command; false: a press counts once, however long it is held.
    bool repeats = false;
    // While a text field has the focus, it keeps these keys for its text (typing, its own undo).
    bool textFieldsKeepKeys = false;
};

// Every operator command, one entry per id and arguments.
const QList<Spec> &table();
// The entry of a command, or null for an unknown id or arguments the id does not take.
const Spec *find(const QString &id, const Args &args);
// The entry whose keys include the designed item, or null.
const Spec *findByItem(const QString &item);

// Arguments from their text form as other programs send them: side "left"/"right", delta.
Side sideFromText(const QString &text);
QString sideText(Side side);

// Runs commands by id; the console implements it, a remote or a rule bar calls it.
class Runner
{
public:
    virtual ~Runner() = default;
    // Runs the command as its key does; false for a command the table does not have.
    virtual bool runCommand(const QString &id, const Args &args = {}) = 0;
};

} // namespace Commands

Q_DECLARE_METATYPE(Commands::Request)
