/*
 * Turns journal entries and the journal's header into single lines of compact JSON and back. On
 * the way out, line joins the fields of commandJson with the match state from encodeSnapshot; on
 * the way in, read takes them apart through commandFromJson and decodeSnapshot. The command's
 * fields are read leniently, with defaults for what is absent, while the snapshot is checked value
 * by value and refused as a whole. No state is kept between calls, so each line is read on its
 * own.
 */
#include "match/JournalCodec.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <limits>
#include <utility>

namespace JournalCodec {

namespace {

// What a live match can hold; a journal value outside it is refused. Points and the set number
// have no upper bound of their own: the highest set number comes from the settings.
constexpr int kMaxPoints = std::numeric_limits<int>::max();
constexpr int kMaxSetNumber = std::numeric_limits<int>::max();
// Written by headerLine and compared by readHeader: with another text here, journals written
// before would no longer be recognised.
const char kMagic[] = "Brantelo match journal";

// Serves both directions, name and command, so a row's text is part of the file format: change it
// and older lines read as Unknown. The array size has to grow with each new row. Unknown has no
// row on purpose of the lookup, which returns it when nothing matches.
const std::array<std::pair<Command, const char *>, 16> kNames{{
    {Command::Point, "point"},
    {Command::Timeout, "timeout"},
    {Command::Serve, "serve"},
    {Command::Side, "side"},
    {Command::Set, "set"},
    {Command::Won, "won"},
    {Command::SetEnd, "setend"},
    {Command::Reset, "reset"},
    {Command::Countdown, "countdown"},
    {Command::CountdownEnd, "countdown-end"},
    {Command::Names, "names"},
    {Command::Undo, "undo"},
    {Command::Redo, "redo"},
    {Command::Toss, "toss"},
    {Command::Snapshot, "snapshot"},
    {Command::End, "end"},
}};

QJsonArray pair(int a, int b) { return QJsonArray{a, b}; }
// Without this overload two flags would be promoted to int and written as 0 and 1, which
// decodeSnapshot refuses because it asks for real JSON booleans.
QJsonArray pair(bool a, bool b) { return QJsonArray{a, b}; }
QJsonArray pair(const QString &a, const QString &b) { return QJsonArray{a, b}; }

} // namespace

// Gives an empty string for a command without a row, such as Unknown.
QString name(Command command)
{
    for (const auto &[c, text] : kNames) {
        if (c == command)
            return QString::fromLatin1(text);
    }
    return QString();
}

Command command(const QString &name)
{
    for (const auto &[c, text] : kNames) {
        if (name == QLatin1String(text))
            return c;
    }
    return Command::Unknown;
}

// A command not listed here counts as undoable, Unknown included, so a new command that only keeps
// records must be added to the list.
bool undoable(Command command)
{
    switch (command) {
    case Command::Countdown:
    case Command::CountdownEnd:
    case Command::Names:
    case Command::Undo:
    case Command::Redo:
    case Command::Snapshot:
    case Command::End:
        return false;
    default:
        return true;
    }
}

// Here the default is the other way round from undoable: a command not listed is not ruled, and
// commandJson then writes no rules for it. Reset, for one, can be undone but is not ruled.
bool ruled(Command command)
{
    // The commands the rules may change or refuse.
    switch (command) {
    case Command::Point:
    case Command::Won:
    case Command::SetEnd:
    case Command::Timeout:
    case Command::Serve:
    case Command::Side:
    case Command::Set:
    case Command::Toss:
        return true;
    default:
        return false;
    }
}

QJsonObject commandJson(const Entry &e)
{
    // The name as it was read goes first, so an entry with a command this table does not know is
    // written back under its own name instead of an empty one.
    QJsonObject o{{QStringLiteral("c"), e.name.isEmpty() ? name(e.command) : e.name}};
    switch (e.command) {
    case Command::Point:
        o.insert(QStringLiteral("tag"), e.tag);
        o.insert(QStringLiteral("check"), e.check);
        break;
    case Command::Timeout:
        o.insert(QStringLiteral("tag"), e.tag);
        break;
    case Command::Set:
        o.insert(QStringLiteral("max"), e.max);
        break;
    case Command::Won:
        o.insert(QStringLiteral("tag"), e.tag);
        o.insert(QStringLiteral("max"), e.max);
        break;
    case Command::Countdown:
        // The tick is an unsigned 32-bit count; as an int, values from 2147483648 on would turn
        // negative and be refused on reading where they stand in a snapshot.
        o.insert(QStringLiteral("tick"), qint64(e.tick));
        break;
    case Command::Names:
        o.insert(QStringLiteral("names"), pair(e.names[0], e.names[1]));
        break;
    case Command::Toss:
        o.insert(QStringLiteral("tag"), e.tag);
        // The toss keeps its flag in the same field as a point's check but under a key of its own;
        // commandFromJson picks the key by the command.
        o.insert(QStringLiteral("change"), e.check);
        break;
    default:
        break;
    }
    // Commands with the rules off keep the entries they always had.
    if (ruled(e.command) && e.rules.on)
        o.insert(QStringLiteral("rules"), e.rules.name == RuleSet::customName()
                                              ? e.rules.name + QLatin1Char(':') + e.rules.customText()
                                              : e.rules.name);
    return o;
}

// Checks nothing: a missing or mistyped field becomes 0, false or empty, and an unknown name
// becomes Unknown with its text kept in e.name. Deciding whether the entry is usable is left to
// the caller.
Entry commandFromJson(const QJsonObject &o)
{
    Entry e;
    e.name = o.value(QLatin1String("c")).toString();
    e.command = command(e.name);
    e.tag = o.value(QLatin1String("tag")).toInt();
    // Needs e.command, so the name has to be looked up before this line.
    e.check = o.value(QLatin1String(e.command == Command::Toss ? "change" : "check")).toBool();
    e.max = o.value(QLatin1String("max")).toInt();
    e.tick = std::uint32_t(o.value(QLatin1String("tick")).toInteger());
    const QJsonArray names = o.value(QLatin1String("names")).toArray();
    e.names[0] = names.at(0).toString();
    e.names[1] = names.at(1).toString();
    const QString rules = o.value(QLatin1String("rules")).toString();
    // Only the first colon divides: "x:a:b" gives the name "x" and the text "a:b", so the custom
    // text may hold colons itself. A plain name gives an empty text, and without the key e.rules
    // keeps its default.
    if (!rules.isEmpty())
        e.rules = RuleSet::named(rules.section(QLatin1Char(':'), 0, 0), rules.section(QLatin1Char(':'), 1));
    e.time = o.value(QLatin1String("t")).toInteger();
    e.by = o.value(QLatin1String("by")).toString();
    return e;
}

// The result has no line break, neither inside nor at the end: compact JSON adds none and those
// within strings are escaped.
QByteArray line(const Entry &entry)
{
    // The end mark is a fixed text without time, origin or snapshot, which is why read asks for no
    // snapshot there.
    if (entry.command == Command::End)
        return QByteArrayLiteral("{\"c\":\"end\"}");
    QJsonObject o = commandJson(entry);
    // The wall-clock time is for the report; replaying ignores it.
    if (entry.time != 0)
        o.insert(QStringLiteral("t"), entry.time);
    // Who gave it, for the report's audit; replaying ignores it too.
    if (!entry.by.isEmpty())
        o.insert(QStringLiteral("by"), entry.by);
    o.insert(QStringLiteral("s"), encodeSnapshot(entry.after));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// *entry is written only on success, so after false it still holds its former value; problem may
// be null.
bool read(const QByteArray &text, Entry *entry, QString *problem)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        if (problem)
            *problem = QStringLiteral("keine lesbare Zeile");
        return false;
    }
    const QJsonObject o = doc.object();
    Entry e = commandFromJson(o);
    // For these three commands "s" is not looked at and e.after stays as constructed. An unknown
    // command therefore still returns true, and the caller has to look at e.command before using
    // the snapshot.
    if (e.command != Command::End && e.command != Command::Unknown && e.command != Command::Snapshot
        && !decodeSnapshot(o.value(QLatin1String("s")).toObject(), &e.after, problem))
        return false;
    *entry = std::move(e);
    return true;
}

// The keys and the order within each pair must match decodeSnapshot, which refuses a snapshot
// lacking any of them except "history".
QJsonObject encodeSnapshot(const MatchSnapshot &snapshot)
{
    const MatchState &s = snapshot.state;
    QJsonObject o{
        {QStringLiteral("points"), pair(s.Score1, s.Score2)},
        {QStringLiteral("sets"), pair(s.Sets1, s.Sets2)},
        {QStringLiteral("timeouts"), pair(s.Timeouts1, s.Timeouts2)},
        {QStringLiteral("serve"), s.ServeSide},
        {QStringLiteral("set"), s.SetNumber},
        {QStringLiteral("tech"), pair(s.TechTimeout8Done, s.TechTimeout16Done)},
        {QStringLiteral("countdown"), QJsonArray{s.TimeoutActive, qint64(s.TimeoutStartTick)}},
        {QStringLiteral("names"), pair(snapshot.name1, snapshot.name2)},
        {QStringLiteral("line"), snapshot.namesLine},
        {QStringLiteral("swapped"), snapshot.sidesSwapped},
        {QStringLiteral("setShown"), snapshot.setNumberSet},
    };
    // Journals of matches without the rules stay as they were.
    if (!snapshot.history.isEmpty()) {
        QJsonArray history;
        for (const SetScore &set : snapshot.history)
            history.append(pair(set.left, set.right));
        o.insert(QStringLiteral("history"), history);
    }
    return o;
}

bool decodeSnapshot(const QJsonObject &o, MatchSnapshot *snapshot, QString *problem)
{
    bool ok = true;
    QString why;
    // Only the first problem is kept, since later ones often follow from it. Reading goes on after
    // a failure, so the helpers below must cope with absent values; QJsonArray::at gives an
    // undefined value beyond the end.
    const auto fail = [&](const QString &text) {
        if (ok)
            why = text;
        ok = false;
    };
    // Accepts whole numbers from low to high. With 0 to 3 for the sets, 4 is reported as
    // impossible and so is 1.5, which differs from its truncated 1.
    const auto number = [&](const QJsonValue &v, int low, int high, const QString &what) {
        if (!v.isDouble())
            fail(QStringLiteral("%1 fehlt").arg(what));
        const double d = v.toDouble();
        if (d != double(qint64(d)) || d < low || d > high)
            fail(QStringLiteral("unmöglicher Wert: %1 %2").arg(what).arg(d));
        // Bounded before the conversion, because a double outside int's range must not be cast to
        // int; after a failure the number is discarded anyway.
        return int(qBound<double>(low, d, high));
    };
    const auto two = [&](const char *key, int low, int high, const QString &what, int *a, int *b) {
        const QJsonArray arr = o.value(QLatin1String(key)).toArray();
        if (arr.size() != 2)
            fail(QStringLiteral("%1 fehlen").arg(what));
        *a = number(arr.at(0), low, high, what);
        *b = number(arr.at(1), low, high, what);
    };
    const auto flag = [&](const QJsonValue &v, const QString &what) {
        if (!v.isBool())
            fail(QStringLiteral("%1 fehlt").arg(what));
        return v.toBool();
    };

    MatchSnapshot r;
    MatchState &s = r.state;
    two("points", 0, kMaxPoints, QStringLiteral("Punkte"), &s.Score1, &s.Score2);
    two("sets", 0, 3, QStringLiteral("Gewinnsätze"), &s.Sets1, &s.Sets2);
    two("timeouts", 0, 2, QStringLiteral("Auszeiten"), &s.Timeouts1, &s.Timeouts2);
    s.ServeSide = number(o.value(QLatin1String("serve")), 0, 2, QStringLiteral("Aufschlag"));
    s.SetNumber = number(o.value(QLatin1String("set")), 0, kMaxSetNumber, QStringLiteral("Satz"));
    const QJsonArray tech = o.value(QLatin1String("tech")).toArray();
    s.TechTimeout8Done = flag(tech.at(0), QStringLiteral("technische Auszeit"));
    s.TechTimeout16Done = flag(tech.at(1), QStringLiteral("technische Auszeit"));
    const QJsonArray countdown = o.value(QLatin1String("countdown")).toArray();
    s.TimeoutActive = flag(countdown.at(0), QStringLiteral("Countdown"));
    // The default -1 makes a missing tick fail the test below, where 0 would pass as a real one.
    // The number helper does not fit here, as its int bounds end below the highest tick,
    // 4294967295.
    const double tick = countdown.at(1).toDouble(-1);
    if (tick < 0 || tick > 4294967295.0 || tick != double(qint64(tick)))
        fail(QStringLiteral("unmöglicher Wert: Countdown-Start %1").arg(tick));
    s.TimeoutStartTick = std::uint32_t(qint64(tick));
    const QJsonArray names = o.value(QLatin1String("names")).toArray();
    // Empty names are allowed; what is refused is a name that is absent or not a string.
    if (names.size() != 2 || !names.at(0).isString() || !names.at(1).isString())
        fail(QStringLiteral("Mannschaftsnamen fehlen"));
    r.name1 = names.at(0).toString();
    r.name2 = names.at(1).toString();
    if (!o.value(QLatin1String("line")).isString())
        fail(QStringLiteral("Namenszeile fehlt"));
    r.namesLine = o.value(QLatin1String("line")).toString();
    r.sidesSwapped = flag(o.value(QLatin1String("swapped")), QStringLiteral("Seitenwechsel"));
    r.setNumberSet = flag(o.value(QLatin1String("setShown")), QStringLiteral("Satzanzeige"));
    // A missing "history" gives an empty array and no pass through the loop, matching
    // encodeSnapshot, which leaves the key out when there are no finished sets to write.
    for (const QJsonValue &set : o.value(QLatin1String("history")).toArray()) {
        const QJsonArray score = set.toArray();
        if (score.size() != 2)
            fail(QStringLiteral("Satzergebnis fehlt"));
        r.history.append(SetScore{number(score.at(0), 0, kMaxPoints, QStringLiteral("Satzergebnis")),
                                  number(score.at(1), 0, kMaxPoints, QStringLiteral("Satzergebnis"))});
    }

    // Values were collected in r, so a refused snapshot leaves the caller's *snapshot untouched.
    if (!ok) {
        if (problem)
            *problem = why;
        return false;
    }
    *snapshot = r;
    return true;
}

QByteArray headerLine(int version, const QDateTime &started, const QString &left, const QString &right,
                      const QString &id)
{
    QJsonObject o{{QStringLiteral("journal"), QLatin1String(kMagic)},
                  {QStringLiteral("v"), version},
                  {QStringLiteral("started"), started.toString(Qt::ISODate)},
                  {QStringLiteral("names"), pair(left, right)}};
    if (!id.isEmpty())
        o.insert(QStringLiteral("id"), id);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Has no failure result: for a line that is no JSON object, isJournal is false, the version -1 and
// the start an invalid date. The caller must test isJournal first and judge the version itself.
Header readHeader(const QByteArray &line)
{
    Header h;
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    h.isJournal = o.value(QLatin1String("journal")).toString() == QLatin1String(kMagic);
    h.version = o.value(QLatin1String("v")).toInt(-1);
    h.id = o.value(QLatin1String("id")).toString();
    h.started = QDateTime::fromString(o.value(QLatin1String("started")).toString(), Qt::ISODate);
    const QJsonArray names = o.value(QLatin1String("names")).toArray();
    // hasNames tells a header without a names pair from one whose two names are empty.
    if (names.size() == 2) {
        h.hasNames = true;
        h.names[0] = names.at(0).toString();
        h.names[1] = names.at(1).toString();
    }
    return h;
}

} // namespace JournalCodec
