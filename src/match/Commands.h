#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// The operator's commands as one table: every way to give a command (keys, menus, buttons, a
// device on the network) names it by an id and its arguments, and the controller runs it
// through the table. The table also describes the designed menu items that carry each command
// (object name, keys, Tag), so the console builds its hidden menus from it and the help, the
// remote and the control API list every command from it. Core only, so that a part without
// widgets can build and hand over `(id, args)`.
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

// Where a designed item lives: the hidden menus "Control" and "RunLabel", the running-text
// list's pop-up menu, or the console itself (items without a menu).
enum class Menu
{
    Control,
    RunLabel,
    Popup,
    Console,
};

// One key of a command and the designed menu item that carries it. An item with two keys
// appears twice, once per key.
struct Key
{
    // The item's object name in the hidden menus ("N111"); empty for a command without item.
    QString item;
    // The key in QKeySequence's portable text ("1", "Ctrl+1", "Num+*", "F6"); empty: none.
    QString key;
    // The item's designed caption and Tag (the handler's sender tells its side by it).
    QString text;
    std::optional<int> tag;
    Menu menu = Menu::Control;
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
    // A paired device on the network may give it (the match, the running text, the rules'
    // proposals); the rest (dialogs, windows, files) belongs to this PC.
    bool device = false;
    // The item carries a check mark (the clock on the board, the console in front, the feed).
    bool checkable = false;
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

// Who gave a command: this PC (keys, clicks) or a device on the network, by its name.
struct Origin
{
    QString device;
    // A device paired to watch only ("Anzeige"): every command it gives is refused.
    bool watchOnly = false;

    static Origin console() { return {}; }
    static Origin named(const QString &device) { return {device, false}; }
    static Origin watching(const QString &device) { return {device, true}; }
    bool isDevice() const { return !device.isEmpty(); }
};

// What became of a command: run, or refused with the reason a device is told.
struct Outcome
{
    bool ok = false;
    QString reason;

    static Outcome done() { return {true, {}}; }
    static Outcome refused(const QString &reason) { return {false, reason}; }
};

// Runs commands by id; the controller implements it, keys, the remote and the rules' bar call it.
class Runner
{
public:
    virtual ~Runner() = default;
    // Runs the command as its key does; refused for a command the table does not have.
    virtual Outcome run(const QString &id, const Args &args, const Origin &origin) = 0;
};

} // namespace Commands

Q_DECLARE_METATYPE(Commands::Request)
