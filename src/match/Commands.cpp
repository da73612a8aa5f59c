#include "match/Commands.h"

namespace Commands {

namespace {

Key item(const char *name, const char *key, const char *text, std::optional<int> tag = std::nullopt,
         Menu menu = Menu::Control)
{
    return {QLatin1String(name), QLatin1String(key), QString::fromUtf8(text), tag, menu};
}

QList<Spec> makeTable()
{
    const Args none;
    const Args left{Side::Left, 0};
    const Args right{Side::Right, 0};
    const auto spec = [](const char *id, Args args, const char *caption, QList<Key> keys) {
        Spec s;
        s.id = QLatin1String(id);
        s.args = args;
        s.caption = QString::fromUtf8(caption);
        s.keys = std::move(keys);
        return s;
    };
    // Once per press: a held key must not run up the score (and start a technical timeout on
    // the way). Repeats: a held key runs the command again (the windows' own commands).
    const auto repeating = [](Spec s) {
        s.repeats = true;
        return s;
    };
    const auto fromDevices = [](Spec s) {
        s.device = true;
        return s;
    };
    const auto checkable = [](Spec s) {
        s.checkable = true;
        return s;
    };
    // A text field keeps the four keys that add a point for its digits, and the undo keys for
    // its own text.
    const auto textKeeps = [](Spec s) {
        s.textFieldsKeepKeys = true;
        return s;
    };
    // In the order of the designed menus: "Control", "RunLabel", the list's pop-up menu, then
    // the console's own items and what only devices give.
    return {
        repeating(spec("help", none, "Hilfe", {item("Help1", "F1", "Help")})),
        repeating(spec("settings", none, "Einstellungen", {item("CFG1", "F2", "CFG")})),
        repeating(spec("info", none, "Info", {item("Info1", "F3", "Info")})),
        spec("won", left, "Satz gewonnen links", {item("mP1", "F11", "P1", 1)}),
        spec("won", right, "Satz gewonnen rechts", {item("mP2", "F12", "P2", 2)}),
        repeating(spec("sound", none, "Auszeit-Ton", {item("Pause1", "F5", "Auszeit")})),
        fromDevices(textKeeps(spec("point", {Side::Left, 1}, "Punkt links",
                                   {item("N111", "1", "1. +1", 1), item("mP01", "Num+1", "1. +1", 1)}))),
        fromDevices(textKeeps(spec("point", {Side::Right, 1}, "Punkt rechts",
                                   {item("N211", "2", "2. +1", 3), item("mP02", "Num+2", "2. +1", 3)}))),
        fromDevices(spec("point", {Side::Left, -1}, "Punkt links zurück", {item("N112", "Ctrl+1", "1. -1", 2)})),
        fromDevices(spec("point", {Side::Right, -1}, "Punkt rechts zurück", {item("N212", "Ctrl+2", "2. -1", 4)})),
        fromDevices(spec("set", none, "Nächster Satz", {item("Periode1", "F6", "Periode")})),
        spec("serve", none, "Aufschlag wechseln", {item("mPodacha", "Num+*", "Podacha")}),
        fromDevices(spec("side", none, "Seitenwechsel", {item("mSmena", "Num+/", "Smena")})),
        fromDevices(spec("reset", none, "Spiel zurücksetzen", {item("Reset1", "F8", "Reset")})),
        checkable(repeating(spec("clock", none, "Uhr auf der Anzeige ein/aus", {item("mTime1", "F7", "Time")}))),
        checkable(repeating(spec("window", none, "Pult oder Anzeige nach vorn", {item("ControlWindow", "Ctrl+W", "Window")}))),
        fromDevices(spec("timeout", left, "Auszeit links", {item("imeout11", "Alt+1", "Timeout 1", 1)})),
        fromDevices(spec("timeout", right, "Auszeit rechts", {item("imeout21", "Alt+2", "Timeout 2", 2)})),
        spec("report", none, "Spielbericht", {item("mReport", "Ctrl+B", "Spielbericht")}),
        checkable(spec("feed", none, "Live-Feed ein/aus", {item("mFeed", "F4", "Feed")})),
        spec("pair", none, "Fernbedienung koppeln", {item("mPair", "Shift+F4", "Fernbedienung koppeln…")}),
        fromDevices(repeating(spec("ticker", {Side::None, kTickerStanding}, "Lauftext stehend",
                                   {item("mStatStart", "F9", "Static 1", kTickerStanding, Menu::RunLabel)}))),
        fromDevices(repeating(spec("ticker", {Side::None, kTickerScrolling}, "Lauftext laufend",
                                   {item("mRunStart", "F10", "Start 1", kTickerScrolling, Menu::RunLabel)}))),
        fromDevices(repeating(spec("ticker", {Side::None, kTickerAll}, "Lauftext: alle Zeilen",
                                   {item("mStartAll", "", "Start All", kTickerAll, Menu::RunLabel)}))),
        fromDevices(repeating(spec("ticker-stop", none, "Lauftext anhalten", {item("Clear1", "", "Stop", {}, Menu::RunLabel)}))),
        // The design spells it without the umlaut; start-up gives it its real caption.
        repeating(spec("line-delete", none, "Lauftext-Zeile löschen",
                       {item("Zeileloschen1", "Ctrl+Del", "Zeile loschen", {}, Menu::Popup)})),
        repeating(spec("line-open", none, "Lauftext-Datei öffnen", {item("Openfile1", "Ctrl+O", "Open file...", {}, Menu::Popup)})),
        repeating(spec("line-default", none, "Lauftext als Standard sichern",
                       {item("Saveasdefault1", "", "Save as default", {}, Menu::Popup)})),
        fromDevices(textKeeps(spec("undo", none, "Rückgängig", {item("mUndo", "Ctrl+Z", "Undo", {}, Menu::Console)}))),
        fromDevices(textKeeps(spec("redo", none, "Wiederholen", {item("mRedo", "Ctrl+Y", "Redo", {}, Menu::Console)}))),
        // What the rules propose (set end, match end, side change): confirmed or passed over.
        // Their keys act only while a proposal shows.
        fromDevices(spec("confirm", none, "Vorschlag bestätigen",
                         {item("mRulesConfirm", "Return", "Bestätigen", {}, Menu::Console),
                          item("mRulesConfirm", "Enter", "Bestätigen", {}, Menu::Console)})),
        fromDevices(spec("dismiss", none, "Vorschlag übergehen", {item("mRulesDismiss", "Esc", "Weiter", {}, Menu::Console)})),
        // The new toss before the deciding set: the side (as it stands now) that serves first, and
        // delta 1 when the teams change sides, 0 when they stay. No key: the confirmation's
        // choice gives it.
        fromDevices(spec("toss", {Side::Left, 0}, "Auslosung: links schlägt auf", {})),
        fromDevices(spec("toss", {Side::Right, 0}, "Auslosung: rechts schlägt auf", {})),
        fromDevices(spec("toss", {Side::Left, 1}, "Auslosung: links schlägt auf, Seitenwechsel", {})),
        fromDevices(spec("toss", {Side::Right, 1}, "Auslosung: rechts schlägt auf, Seitenwechsel", {})),
        // A device names the side that serves; the console's key moves the marker on.
        fromDevices(spec("serve", left, "Aufschlag links", {})),
        fromDevices(spec("serve", right, "Aufschlag rechts", {})),
    };
}

} // namespace

const QList<Spec> &table()
{
    static const QList<Spec> commands = makeTable();
    return commands;
}

const Spec *find(const QString &id, const Args &args)
{
    for (const Spec &spec : table()) {
        if (spec.id == id && spec.args == args)
            return &spec;
    }
    return nullptr;
}

const Spec *findByItem(const QString &item)
{
    if (item.isEmpty())
        return nullptr;
    for (const Spec &spec : table()) {
        for (const Key &key : spec.keys) {
            if (key.item == item)
                return &spec;
        }
    }
    return nullptr;
}

Side sideFromText(const QString &text)
{
    if (text == QLatin1String("left"))
        return Side::Left;
    if (text == QLatin1String("right"))
        return Side::Right;
    return Side::None;
}

QString sideText(Side side)
{
    switch (side) {
    case Side::Left:
        return QStringLiteral("left");
    case Side::Right:
        return QStringLiteral("right");
    case Side::None:
        break;
    }
    return QString();
}

} // namespace Commands
