#include "app/SettingsSchema.h"

#include "app/RemoteKey.h"
#include "app/TFormCtrl.h"
#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "platform/SettingsStore.h"
#include "toolkit/TPanel.h"

#include <QCheckBox>
#include <QVariant>
#include <array>

namespace {

enum class Kind { Integer, String, Flag };

// One console value: how it is read into the console and taken from it for writing.
struct ConsoleValue
{
    const char *name;
    Kind kind;
    void (*apply)(TFormCtrl &, const QVariant &);
    QVariant (*current)(const TFormCtrl &);
};

#define INT_FIELD(field)                                                                                              \
    {                                                                                                                \
        #field, Kind::Integer, [](TFormCtrl &c, const QVariant &v) { c.Settings.field = v.toInt(); },                 \
            [](const TFormCtrl &c) { return QVariant(c.Settings.field); }                                            \
    }
#define STRING_FIELD(field)                                                                                           \
    {                                                                                                                \
        #field, Kind::String, [](TFormCtrl &c, const QVariant &v) { c.Settings.field = v.toString(); },              \
            [](const TFormCtrl &c) { return QVariant(c.Settings.field); }                                            \
    }
#define BOUNDS_EDGE(edge, getter)                                                                                     \
    {                                                                                                                \
        edge, Kind::Integer,                                                                                          \
            [](TFormCtrl &c, const QVariant &v) { c.setOuterEdge(*edge, v.toInt()); },                                \
            [](const TFormCtrl &c) { return QVariant(c.outerBoundsToStore().getter()); }                              \
    }

// In the order in which they are read.
const std::array<ConsoleValue, 18> kConsoleValues{{
    INT_FIELD(Monitor),
    STRING_FIELD(Comanda1),
    STRING_FIELD(Comanda2),
    INT_FIELD(TitelType),
    STRING_FIELD(TitelType1),
    STRING_FIELD(TitelType2),
    BOUNDS_EDGE("L", left),
    BOUNDS_EDGE("T", top),
    BOUNDS_EDGE("W", width),
    BOUNDS_EDGE("H", height),
    INT_FIELD(Speed),
    INT_FIELD(TimeBlinkT),
    INT_FIELD(TimeBlinkL),
    INT_FIELD(TimeOut),
    {"SoundFileT", Kind::String,
     [](TFormCtrl &c, const QVariant &v) {
         // An empty name keeps the default sound.
         if (!v.toString().isEmpty())
             c.Settings.SoundFileT = v.toString();
     },
     [](const TFormCtrl &c) { return QVariant(c.Settings.SoundFileT); }},
    {"Clock", Kind::Flag,
     // The check box's own handler follows when its state changes.
     [](TFormCtrl &c, const QVariant &v) { c.Time1->setChecked(v.toInt() != 0); },
     [](const TFormCtrl &c) { return QVariant(c.Time1->isChecked() ? 1 : 0); }},
    {"Hpole", Kind::Integer, [](TFormCtrl &c, const QVariant &v) { c.setScoreAreaHeight(v.toInt()); },
     [](const TFormCtrl &c) { return QVariant(c.Panel1->height()); }},
    INT_FIELD(MaxSet),
}};

// The order in which they are written.
constexpr std::array<const char *, 18> kConsoleWriteOrder{
    "L", "T", "W", "H", "Comanda1", "Comanda2", "TitelType", "TitelType1", "TitelType2",
    "Monitor", "Speed", "SoundFileT", "TimeBlinkT", "TimeBlinkL", "TimeOut", "Clock", "Hpole", "MaxSet"};

// The live feed's values: read in a block of their own after the console's (a key from before
// the feed ends there and keeps the defaults) and written after them. The remote's close it:
// a key from before the remote ends the block there. The shared key of earlier versions is
// read so that it becomes the first device, and written empty from then on: no key is kept.
const std::array<ConsoleValue, 6> kFeedValues{{
    INT_FIELD(FeedOn),
    INT_FIELD(FeedPort),
    INT_FIELD(FeedLan),
    INT_FIELD(RemoteOn),
    {"RemoteKey", Kind::String, [](TFormCtrl &c, const QVariant &v) { c.Settings.RemoteKey = v.toString(); },
     [](const TFormCtrl &) { return QVariant(QString()); }},
    {"RemoteDevices", Kind::String,
     [](TFormCtrl &c, const QVariant &v) {
         if (!v.toString().isEmpty())
             c.Settings.RemoteDevices = v.toString();
     },
     [](const TFormCtrl &c) { return QVariant(c.Settings.RemoteDevices); }},
}};

// The rules assistant's values, strings in a block of their own after the feed's; an empty or
// missing value keeps the default.
const std::array<ConsoleValue, 2> kRulesValues{{
    {"Rules", Kind::String,
     [](TFormCtrl &c, const QVariant &v) {
         if (!v.toString().isEmpty())
             c.Settings.Rules = v.toString();
     },
     [](const TFormCtrl &c) { return QVariant(c.Settings.Rules); }},
    {"RulesCustom", Kind::String,
     [](TFormCtrl &c, const QVariant &v) {
         if (!v.toString().isEmpty())
             c.Settings.RulesCustom = v.toString();
     },
     [](const TFormCtrl &c) { return QVariant(c.Settings.RulesCustom); }},
}};

// The report's scoresheet header, strings after the rules' values; a missing value stays empty.
struct ReportValue
{
    const char *name;
    QString AppSettings::ReportHeader::*field;
};
const std::array<ReportValue, 7> kReportValues{{
    {"ReportCompetition", &AppSettings::ReportHeader::Competition},
    {"ReportMatchNumber", &AppSettings::ReportHeader::MatchNumber},
    {"ReportVenue", &AppSettings::ReportHeader::Venue},
    {"ReportScheduled", &AppSettings::ReportHeader::Scheduled},
    {"ReportReferee1", &AppSettings::ReportHeader::Referee1},
    {"ReportReferee2", &AppSettings::ReportHeader::Referee2},
    {"ReportScorer", &AppSettings::ReportHeader::Scorer},
}};

// The tournament's values, a block of their own read after the feed's (and the rules'): a
// file from before them ends there and keeps the defaults. An empty name keeps its default.
const std::array<ConsoleValue, 8> kTournamentValues{{
    INT_FIELD(MqttOn),
    STRING_FIELD(MqttHost),
    INT_FIELD(MqttPort),
    INT_FIELD(MqttTls),
    STRING_FIELD(MqttUser),
    STRING_FIELD(MqttPassword),
    {"Tournament", Kind::String,
     [](TFormCtrl &c, const QVariant &v) {
         if (!v.toString().isEmpty())
             c.Settings.Tournament = v.toString();
     },
     [](const TFormCtrl &c) { return QVariant(c.Settings.Tournament); }},
    {"Court", Kind::String,
     [](TFormCtrl &c, const QVariant &v) {
         if (!v.toString().isEmpty())
             c.Settings.Court = v.toString();
     },
     [](const TFormCtrl &c) { return QVariant(c.Settings.Court); }},
}};

#undef INT_FIELD
#undef STRING_FIELD
#undef BOUNDS_EDGE

QString name(const char *prefix, int n) { return QLatin1String(prefix) + QString::number(n); }

TColor readColor(const SettingsStore &store, const QString &valueName)
{
    return TColor(quint32(store.readInteger(valueName)));
}

// A missing value ended a block: the values after it keep their defaults, and the next write
// would put those defaults over what the key holds for them. When the key holds any of them,
// the store keeps what it has before then. Returns the missing value's name in that case.
QString noteGap(const SettingsStore &store, const QString &missing, const QStringList &later)
{
    if (store.contains(missing))
        return QString(); // there but of the wrong type: kept as damaged
    for (const QString &valueName : later) {
        if (store.contains(valueName)) {
            store.keepBeforeNextSave();
            return missing;
        }
    }
    return QString();
}

template <size_t N>
QStringList namesAfter(const std::array<ConsoleValue, N> &values, size_t index)
{
    QStringList names;
    for (size_t i = index + 1; i < N; ++i)
        names << QLatin1String(values[i].name);
    return names;
}

// The scoreboard's values in the order of reading.
QStringList displayNames()
{
    QStringList names{QStringLiteral("CNames"), QStringLiteral("Title")};
    for (int i = 0; i < 6; ++i)
        names << name("C", i);
    for (int n = 1; n <= kFontSlotCount; ++n)
        names << name("FC", n) << name("FN", n) << name("FS", n);
    return names;
}

} // namespace

QString ReadConsoleSettings(const SettingsStore &store, TFormCtrl &console)
{
    if (!store.exists())
        return QString();
    QString gap;
    size_t at = 0;
    try {
        for (at = 0; at < kConsoleValues.size(); ++at) {
            const ConsoleValue &value = kConsoleValues[at];
            const QString valueName = QLatin1String(value.name);
            const QVariant read = value.kind == Kind::String ? QVariant(store.readString(valueName))
                                                             : QVariant(int(store.readInteger(valueName)));
            value.apply(console, read);
        }
    } catch (const SettingsStore::ReadError &) {
        // The values read so far stay; the rest keep their defaults.
        gap = noteGap(store, QLatin1String(kConsoleValues[at].name), namesAfter(kConsoleValues, at));
    }
    try {
        for (at = 0; at < kFeedValues.size(); ++at) {
            const ConsoleValue &value = kFeedValues[at];
            const QString valueName = QLatin1String(value.name);
            value.apply(console, value.kind == Kind::String ? QVariant(store.readString(valueName))
                                                            : QVariant(int(store.readInteger(valueName))));
        }
    } catch (const SettingsStore::ReadError &) {
        // As above, for the feed's block alone.
        const QString feedGap = noteGap(store, QLatin1String(kFeedValues[at].name), namesAfter(kFeedValues, at));
        if (gap.isEmpty())
            gap = feedGap;
    }
    // Once, as it is read: a key read later is none of an earlier version's.
    adoptRemoteKey(console.Settings);
    for (const ConsoleValue &value : kRulesValues)
        value.apply(console, store.readString(QLatin1String(value.name)));
    try {
        console.Settings.RulesBoard = store.readInteger(QStringLiteral("RulesBoard")) == 1 ? 1 : 0;
    } catch (const SettingsStore::ReadError &) {
        // Missing in files from before the option: the board shows what it always showed.
    }
    try {
        for (const ReportValue &value : kReportValues)
            console.Settings.Report.*value.field = store.readString(QLatin1String(value.name));
    } catch (const SettingsStore::ReadError &) {
        // Not text: that value and the ones after it stay empty.
    }
    try {
        for (at = 0; at < kTournamentValues.size(); ++at) {
            const ConsoleValue &value = kTournamentValues[at];
            const QString valueName = QLatin1String(value.name);
            value.apply(console, value.kind == Kind::String ? QVariant(store.readString(valueName))
                                                            : QVariant(int(store.readInteger(valueName))));
        }
    } catch (const SettingsStore::ReadError &) {
        const QString tournamentGap
            = noteGap(store, QLatin1String(kTournamentValues[at].name), namesAfter(kTournamentValues, at));
        if (gap.isEmpty())
            gap = tournamentGap;
    }
    return gap;
}

void WriteConsoleSettings(SettingsStore &store, const TFormCtrl &console)
{
    for (const char *valueName : kConsoleWriteOrder) {
        for (const ConsoleValue &value : kConsoleValues) {
            if (qstrcmp(value.name, valueName) != 0)
                continue;
            const QVariant current = value.current(console);
            if (value.kind == Kind::String)
                store.writeString(QLatin1String(valueName), current.toString());
            else
                store.writeInteger(QLatin1String(valueName), current.toInt());
        }
    }
    for (const ConsoleValue &value : kFeedValues) {
        if (value.kind == Kind::String)
            store.writeString(QLatin1String(value.name), value.current(console).toString());
        else
            store.writeInteger(QLatin1String(value.name), value.current(console).toInt());
    }
    for (const ConsoleValue &value : kRulesValues)
        store.writeString(QLatin1String(value.name), value.current(console).toString());
    store.writeInteger(QStringLiteral("RulesBoard"), console.Settings.RulesBoard);
    for (const ReportValue &value : kReportValues)
        store.writeString(QLatin1String(value.name), console.Settings.Report.*value.field);
    for (const ConsoleValue &value : kTournamentValues) {
        if (value.kind == Kind::String)
            store.writeString(QLatin1String(value.name), value.current(console).toString());
        else
            store.writeInteger(QLatin1String(value.name), value.current(console).toInt());
    }
}

QString ReadDisplaySettings(const SettingsStore &store, TFormTablo &board)
{
    if (!store.exists())
        return QString();
    const QStringList order = displayNames();
    QString current; // the value being read
    QString gap;
    const auto later = [&order](const QString &valueName, const QString &endOfBlock = QString()) {
        const qsizetype from = order.indexOf(valueName) + 1;
        const qsizetype to = endOfBlock.isEmpty() ? order.size() : order.indexOf(endOfBlock) + 1;
        return order.mid(from, to - from);
    };
    try {
        current = QStringLiteral("CNames");
        board.Label3->setCaption(store.readString(current));
        current = QStringLiteral("Title");
        board.Label1->setCaption(store.readString(current));
        try {
            for (int i = 0; i < int(board.DisplayColors.size()); ++i) {
                current = name("C", i);
                board.DisplayColors[size_t(i)] = readColor(store, current);
            }
        } catch (const SettingsStore::ReadError &) {
            // Only the colours end here; the slots not read keep their values.
            gap = noteGap(store, current, later(current, name("C", 5)));
        }
        board.ApplyDisplayColors();
        for (int n = 1; n <= kFontSlotCount; ++n) {
            FontSlot slot = board.fontSlot(n);
            current = name("FC", n);
            slot.color = readColor(store, current);
            board.setFontSlot(n, slot);
            slot.face = store.readString(name("FN", n)); // empty keeps the face
            board.setFontSlot(n, slot);
            current = name("FS", n);
            slot.style = store.readInteger(current) & 15;
            board.setFontSlot(n, slot);
        }
    } catch (const SettingsStore::ReadError &) {
        // What was read stays applied.
        const QString fontGap = noteGap(store, current, later(current));
        if (gap.isEmpty())
            gap = fontGap;
    }
    return gap;
}

void WriteDisplaySettings(SettingsStore &store, const TFormTablo &board)
{
    store.writeString(QStringLiteral("CNames"), board.Label3->caption());
    store.writeString(QStringLiteral("Title"), board.Label1->caption());
    for (int i = 0; i < int(board.DisplayColors.size()); ++i)
        store.writeInteger(name("C", i), qint32(board.DisplayColors[size_t(i)]));
    for (int n = 1; n <= kFontSlotCount; ++n) {
        const FontSlot slot = board.fontSlot(n);
        store.writeInteger(name("FC", n), qint32(slot.color));
        store.writeString(name("FN", n), slot.face);
        store.writeInteger(name("FS", n), slot.style);
    }
}
