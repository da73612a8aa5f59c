#pragma once

#include "match/MatchSnapshot.h"
#include "match/RuleSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <cstdint>

// The journal's lines as values: the header, one entry per command with the match after it,
// and the end entry. The session writes and replays them and the report reads them; the
// commands' names and the keys of their values are written down here and nowhere else.
namespace JournalCodec {

enum class Command {
    Unknown, // a name of a later version: it changed nothing this version knows of
    Point,
    Timeout,
    Serve,
    Side,
    Set,
    Won,
    SetEnd,
    Reset,
    Countdown,
    CountdownEnd,
    Names,
    Undo,
    Redo,
    // The new toss before the deciding set: the side serving first, whether the sides change.
    Toss,
    // The match and its undo steps as they stood: a long journal's tail starts from it.
    Snapshot,
    End,
};

// The command's name in the journal ("point"); empty for Unknown.
QString name(Command command);
// The command of a journal name; Unknown for a name this version does not know.
Command command(const QString &name);
// Whether undo can take the command back. The countdown runs on its own time, team names are
// no match step, and undo and redo only move between steps.
bool undoable(Command command);
// Whether the entry names the rule set the command ran under (point, set won, set end).
bool ruled(Command command);

struct Entry
{
    Command command = Command::Unknown;
    QString name;            // as written; kept for a command of a later version
    int tag = 0;             // point: 1 left +1, 2 left -1, 3 right +1, 4 right -1; timeout and won: 1 left, 2 right
    bool check = false;      // point: the technical-timeout rule ran; toss: the teams change sides
    int max = 0;             // set and won: the highest set number
    std::uint32_t tick = 0;  // countdown: the tick count at its start
    QString names[2];        // names: left and right
    RuleSet rules;           // ruled commands: the rule set they ran under ("aus" when the entry names none)
    qint64 time = 0;         // wall clock, ms since the epoch; 0: none written
    QString by;              // the device that gave the command (its name); empty: this PC
    MatchSnapshot after;     // the match after the command
};

// The command's values alone (name, its arguments, the rule set): what replay needs.
QJsonObject commandJson(const Entry &entry);
Entry commandFromJson(const QJsonObject &object);
// The whole line: the command's values, the time (when set) and the match after it.
QByteArray line(const Entry &entry);
// Reads a whole line; false with the reason when it is no JSON object or its match cannot be
// true (an end entry reads without a match).
bool read(const QByteArray &line, Entry *entry, QString *problem = nullptr);

// The snapshot as a journal value, and back with every value checked.
QJsonObject encodeSnapshot(const MatchSnapshot &snapshot);
bool decodeSnapshot(const QJsonObject &object, MatchSnapshot *snapshot, QString *problem);

struct Header
{
    bool isJournal = false; // the first line of one of our journals
    int version = -1;
    QString id;             // the match's id, when the header has one
    QDateTime started;      // when the journal began (the match's first command)
    bool hasNames = false;
    QString names[2];       // the names the match started with
};
// `id` names the match for the tournament's messages; empty: none written.
QByteArray headerLine(int version, const QDateTime &started, const QString &left, const QString &right,
                      const QString &id = {});
Header readHeader(const QByteArray &line);

} // namespace JournalCodec
