#include "match/Commands.h"

namespace Commands {

namespace {

QList<Spec> makeTable()
{
    const Args none;
    const Args left{Side::Left, 0};
    const Args right{Side::Right, 0};
    // Match commands count once per press: a held key must not run up the score (and start a
    // technical timeout on the way). A text field keeps the four keys that add a point for its
    // digits, and the undo keys for its own text.
    return {
        {QStringLiteral("point"), {Side::Left, 1}, QStringLiteral("Punkt links"),
         {{QStringLiteral("N111"), QStringLiteral("1")}, {QStringLiteral("mP01"), QStringLiteral("Num+1")}}, false, true},
        {QStringLiteral("point"), {Side::Right, 1}, QStringLiteral("Punkt rechts"),
         {{QStringLiteral("N211"), QStringLiteral("2")}, {QStringLiteral("mP02"), QStringLiteral("Num+2")}}, false, true},
        {QStringLiteral("point"), {Side::Left, -1}, QStringLiteral("Punkt links zurück"),
         {{QStringLiteral("N112"), QStringLiteral("Ctrl+1")}}, false, false},
        {QStringLiteral("point"), {Side::Right, -1}, QStringLiteral("Punkt rechts zurück"),
         {{QStringLiteral("N212"), QStringLiteral("Ctrl+2")}}, false, false},
        {QStringLiteral("timeout"), left, QStringLiteral("Auszeit links"),
         {{QStringLiteral("imeout11"), QStringLiteral("Alt+1")}}, false, false},
        {QStringLiteral("timeout"), right, QStringLiteral("Auszeit rechts"),
         {{QStringLiteral("imeout21"), QStringLiteral("Alt+2")}}, false, false},
        {QStringLiteral("serve"), none, QStringLiteral("Aufschlag wechseln"),
         {{QStringLiteral("mPodacha"), QStringLiteral("Num+*")}}, false, false},
        {QStringLiteral("side"), none, QStringLiteral("Seitenwechsel"),
         {{QStringLiteral("mSmena"), QStringLiteral("Num+/")}}, false, false},
        {QStringLiteral("set"), none, QStringLiteral("Nächster Satz"),
         {{QStringLiteral("Periode1"), QStringLiteral("F6")}}, false, false},
        {QStringLiteral("won"), left, QStringLiteral("Satz gewonnen links"),
         {{QStringLiteral("mP1"), QStringLiteral("F11")}}, false, false},
        {QStringLiteral("won"), right, QStringLiteral("Satz gewonnen rechts"),
         {{QStringLiteral("mP2"), QStringLiteral("F12")}}, false, false},
        {QStringLiteral("reset"), none, QStringLiteral("Spiel zurücksetzen"),
         {{QStringLiteral("Reset1"), QStringLiteral("F8")}}, false, false},
        {QStringLiteral("undo"), none, QStringLiteral("Rückgängig"),
         {{QStringLiteral("mUndo"), QStringLiteral("Ctrl+Z")}}, false, true},
        {QStringLiteral("redo"), none, QStringLiteral("Wiederholen"),
         {{QStringLiteral("mRedo"), QStringLiteral("Ctrl+Y")}}, false, true},
        {QStringLiteral("clock"), none, QStringLiteral("Uhr auf der Anzeige ein/aus"),
         {{QStringLiteral("mTime1"), QStringLiteral("F7")}}, true, false},
        {QStringLiteral("sound"), none, QStringLiteral("Auszeit-Ton"),
         {{QStringLiteral("Pause1"), QStringLiteral("F5")}}, true, false},
        {QStringLiteral("ticker"), {Side::None, kTickerStanding}, QStringLiteral("Lauftext stehend"),
         {{QStringLiteral("mStatStart"), QStringLiteral("F9")}}, true, false},
        {QStringLiteral("ticker"), {Side::None, kTickerScrolling}, QStringLiteral("Lauftext laufend"),
         {{QStringLiteral("mRunStart"), QStringLiteral("F10")}}, true, false},
        {QStringLiteral("ticker"), {Side::None, kTickerAll}, QStringLiteral("Lauftext: alle Zeilen"),
         {{QStringLiteral("mStartAll"), QString()}}, true, false},
        {QStringLiteral("ticker-stop"), none, QStringLiteral("Lauftext anhalten"),
         {{QStringLiteral("Clear1"), QString()}}, true, false},
        // What the rules propose (set end, match end, side change): confirmed or passed over.
        // Their keys act only while a proposal shows.
        {QStringLiteral("confirm"), none, QStringLiteral("Vorschlag bestätigen"),
         {{QStringLiteral("mRulesConfirm"), QStringLiteral("Return")}}, false, false},
        {QStringLiteral("dismiss"), none, QStringLiteral("Vorschlag übergehen"),
         {{QStringLiteral("mRulesDismiss"), QStringLiteral("Esc")}}, false, false},
        // The new toss before the deciding set: the side (as it stands now) that serves first, and
        // delta 1 when the teams change sides, 0 when they stay. No key: the confirmation's
        // choice gives it.
        {QStringLiteral("toss"), {Side::Left, 0}, QStringLiteral("Auslosung: links schlägt auf"), {}, false, false},
        {QStringLiteral("toss"), {Side::Right, 0}, QStringLiteral("Auslosung: rechts schlägt auf"), {}, false, false},
        {QStringLiteral("toss"), {Side::Left, 1}, QStringLiteral("Auslosung: links schlägt auf, Seitenwechsel"), {},
         false, false},
        {QStringLiteral("toss"), {Side::Right, 1}, QStringLiteral("Auslosung: rechts schlägt auf, Seitenwechsel"), {},
         false, false},
        {QStringLiteral("report"), none, QStringLiteral("Spielbericht"),
         {{QStringLiteral("mReport"), QStringLiteral("Ctrl+B")}}, false, false},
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
