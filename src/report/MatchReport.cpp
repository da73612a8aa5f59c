/*
 * Turns a match record into a PDF, two CSV tables and a JSON document under one shared base name.
 * The name comes from the match's start and the teams, and write() looks for a free number in the
 * folder before it saves anything. The JSON doubles as the mark of a report already written: when
 * its bytes agree with the file on disk, nothing is written again. writeLater() moves both the
 * reading of the journal entries and the writing to a pool thread and hands back a future.
 */
#include "report/MatchReport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace MatchReport {

namespace {

QString clockTime(qint64 ms)
{
    // Local time of day without the date; 0, for no known time, gives an empty text instead of the
    // epoch's.
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString teamName(const MatchRecord &r, int team)
{
    // -1, for an open set or an unknown server, gives an empty name.
    return team == 0 || team == 1 ? r.teams[team] : QString();
}

// A CSV field, quoted where it holds the separator, a quote or a line end.
QString field(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    // Inner quotes are doubled before the whole is wrapped: A;"B" becomes "A;""B""".
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool saveWhole(const QString &path, const QByteArray &data, QString *error)
{
    // QSaveFile writes to a temporary file that replaces the target in commit(), so a failed write
    // leaves no half file under `path`. `error` must not be null.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

// Fixed words for readers of the JSON; changing one also changes the bytes that write() compares.
QString kindName(MatchRecord::Event::Kind kind)
{
    switch (kind) {
    case MatchRecord::Event::Timeout: return QStringLiteral("timeout");
    case MatchRecord::Event::TechnicalTimeout: return QStringLiteral("technical-timeout");
    case MatchRecord::Event::SideChange: return QStringLiteral("side-change");
    }
    return QString();
}

} // namespace

QString duration(qint64 ms)
{
    // Whole seconds, the rest cut off: 65900 ms gives "1:05", 3725000 ms gives "1:02:05".
    const qint64 s = ms / 1000;
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString safeFileName(const QString &name)
{
    QString out;
    // Each refused or control character becomes one underscore: "A/B: C" gives "A_B_ C".
    for (const QChar c : name) {
        static const QString refused = QStringLiteral("\\/:*?\"<>|");
        out += c.unicode() < 32 || refused.contains(c) ? QLatin1Char('_') : c;
    }
    out = out.trimmed();
    // Windows drops trailing dots and spaces; a name of dots alone would leave the folder.
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    if (out.isEmpty())
        out = QStringLiteral("Spiel");
    // The cut leaves room for the number and the suffix that write() adds.
    return out.left(150);
}

QString baseName(const MatchRecord &record)
{
    const qint64 start = record.startTime();
    // The first rally or its toss dates the report, else the journal's start, else the present
    // moment. In the last case the name depends on when it is asked for, so a repeated write may
    // not meet its earlier files.
    const QDateTime at = start > 0 ? QDateTime::fromMSecsSinceEpoch(start)
                                   : record.started.isValid() ? record.started : QDateTime::currentDateTime();
    // These replacements appear in the file name alone; the tables leave a missing team name
    // empty.
    const QString left = record.teams[0].isEmpty() ? QStringLiteral("Heim") : record.teams[0];
    const QString right = record.teams[1].isEmpty() ? QStringLiteral("Gast") : record.teams[1];
    // The joined name is filtered as a whole, so a slash in a team name becomes an underscore and
    // opens no subfolder.
    return safeFileName(at.toString(QStringLiteral("yyyy-MM-dd HH-mm")) + QLatin1Char(' ') + left
                        + QStringLiteral(" - ") + right);
}

QByteArray csv(const MatchRecord &record)
{
    // The board's left and right swap at every side change; the teams' columns do not.
    // "Eingabe": who entered the point, this PC ("Pult") or a paired device by its name.
    QString text = QStringLiteral("Satz;Zeit;%1;%2;Links;Rechts;Punkt für;Aufschlag;Eingabe\r\n")
                       .arg(field(teamName(record, 0)), field(teamName(record, 1)));
    for (const MatchRecord::Set &set : record.sets) {
        for (const MatchRecord::Rally &r : set.rallies) {
            // The names go in last, through one arg() call with several texts. It fills its places
            // in one pass, so a "%1" inside a team or device name is not taken for a place marker.
            text += QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9\r\n")
                        .arg(r.set)
                        .arg(clockTime(r.time))
                        .arg(r.points[0])
                        .arg(r.points[1])
                        .arg(r.left)
                        .arg(r.right)
                        .arg(field(teamName(record, r.scorer)), field(teamName(record, r.server)),
                             field(r.by.isEmpty() ? QStringLiteral("Pult") : r.by));
        }
    }
    // The UTF-8 byte order mark tells spreadsheet programs the encoding; without it umlauts may
    // come out wrong.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray setsCsv(const MatchRecord &record)
{
    const QString a = teamName(record, 0);
    const QString b = teamName(record, 1);
    // The prefix is joined to the team name before field() is called, because quotes have to
    // enclose the whole cell.
    QString text = QStringLiteral("Satz;%1;%2;Beginn;Ende;Dauer;%3;%4;Technische Auszeiten;Ballwechsel;Satzgewinner\r\n")
                       .arg(field(a), field(b), field(QStringLiteral("Auszeiten ") + a), field(QStringLiteral("Auszeiten ") + b));
    for (const MatchRecord::Set &set : record.sets) {
        // Each arg() fills the lowest number left, so the calls must keep the order of the
        // columns. A set without times gets an empty duration instead of a "0:00" that would look
        // measured.
        text += QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9;%10;%11\r\n")
                    .arg(set.number)
                    .arg(set.points[0])
                    .arg(set.points[1])
                    .arg(clockTime(set.start), clockTime(set.end), set.start > 0 ? duration(set.durationMs()) : QString())
                    .arg(set.timeouts[0])
                    .arg(set.timeouts[1])
                    .arg(set.technicalTimeouts)
                    .arg(set.rallies.size())
                    .arg(field(teamName(record, set.winner)));
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Must give the same bytes for the same record and extras, because write() recognises a finished
// report by them. A time of writing or a running number in here would produce a new set of files
// on every call.
QByteArray json(const MatchRecord &record, const Extras &extras)
{
    // Taking the array by reference with its length lets the compiler refuse anything but two
    // values.
    const auto pair = [](const int (&p)[2]) { return QJsonArray{p[0], p[1]}; };
    QJsonArray sets;
    for (const MatchRecord::Set &set : record.sets) {
        QJsonArray rallies;
        for (const MatchRecord::Rally &r : set.rallies) {
            QJsonObject rally{{QStringLiteral("time"), clockTime(r.time)},
                              {QStringLiteral("left"), r.left},
                              {QStringLiteral("right"), r.right},
                              {QStringLiteral("points"), pair(r.points)},
                              {QStringLiteral("scored"), teamName(record, r.scorer)},
                              {QStringLiteral("served"), teamName(record, r.server)}};
            // The device that entered it; none: this PC.
            if (!r.by.isEmpty())
                rally.insert(QStringLiteral("by"), r.by);
            rallies.append(rally);
        }
        sets.append(QJsonObject{{QStringLiteral("set"), set.number},
                                {QStringLiteral("points"), pair(set.points)},
                                {QStringLiteral("winner"), teamName(record, set.winner)},
                                {QStringLiteral("start"), clockTime(set.start)},
                                {QStringLiteral("end"), clockTime(set.end)},
                                {QStringLiteral("durationSeconds"), set.durationMs() / 1000},
                                {QStringLiteral("timeouts"), pair(set.timeouts)},
                                {QStringLiteral("technicalTimeouts"), set.technicalTimeouts},
                                {QStringLiteral("rallies"), rallies}});
    }
    QJsonArray events;
    for (const MatchRecord::Event &e : record.events) {
        QJsonObject o{{QStringLiteral("kind"), kindName(e.kind)},
                      {QStringLiteral("set"), e.set},
                      {QStringLiteral("time"), clockTime(e.time)},
                      {QStringLiteral("points"), pair(e.points)}};
        // Other events belong to no team; for them the key is absent rather than empty.
        if (e.kind == MatchRecord::Event::Timeout)
            o.insert(QStringLiteral("team"), teamName(record, e.team));
        if (!e.by.isEmpty())
            o.insert(QStringLiteral("by"), e.by);
        events.append(o);
    }
    // Taken over from `extras` as given. A change there alters the JSON, so write() then starts a
    // new numbered report.
    const QJsonObject scoresheet{{QStringLiteral("competition"), extras.competition},
                                 {QStringLiteral("matchNumber"), extras.matchNumber},
                                 {QStringLiteral("venue"), extras.venue},
                                 {QStringLiteral("scheduledStart"), extras.scheduledStart},
                                 {QStringLiteral("referees"), QJsonArray{extras.referee1, extras.referee2}},
                                 {QStringLiteral("scorer"), extras.scorer}};
    const qint64 start = record.startTime();
    // "sets" is the pair of sets won, while the sets themselves are under "setDetails". The clock
    // times carry no day; "date" is the day of the start and stays empty without one.
    const QJsonObject root{{QStringLiteral("teams"), QJsonArray{record.teams[0], record.teams[1]}},
                           {QStringLiteral("date"), start > 0 ? QDateTime::fromMSecsSinceEpoch(start).toString(QStringLiteral("yyyy-MM-dd")) : QString()},
                           {QStringLiteral("start"), clockTime(start)},
                           {QStringLiteral("end"), clockTime(record.endTime())},
                           {QStringLiteral("durationSeconds"), record.durationMs() / 1000},
                           {QStringLiteral("journalStarted"), record.started.toString(Qt::ISODate)},
                           {QStringLiteral("boardTitle"), extras.boardTitle},
                           {QStringLiteral("scoresheet"), scoresheet},
                           {QStringLiteral("sets"), pair(record.setsWon)},
                           {QStringLiteral("winner"), teamName(record, record.winner())},
                           {QStringLiteral("setDetails"), sets},
                           {QStringLiteral("events"), events}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Written write(const MatchRecord &record, const Extras &extras, const QString &folder)
{
    Written result;
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(folder));
        return result;
    }
    // The JSON must stay last: the comparison below finds it through last(), and it is saved after
    // the others. A report broken off half-way has no JSON, so the next call takes the next
    // number.
    static const QStringList suffixes{QStringLiteral(".pdf"), QStringLiteral(".csv"), QStringLiteral(" Sätze.csv"),
                                      QStringLiteral(".json")};
    const QByteArray data = json(record, extras);
    const QString name = baseName(record);
    QString base;
    // Tries "name", then "name (2)", "name (3)" and so on. One existing file of the four makes a
    // number taken, so that reports of different states do not mix.
    for (int n = 1;; ++n) {
        base = QDir(folder).filePath(n == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(n));
        QFile existing(base + suffixes.last());
        const bool taken = std::any_of(suffixes.cbegin(), suffixes.cend(),
                                       [&base](const QString &suffix) { return QFileInfo::exists(base + suffix); });
        if (!taken)
            break;
        // The same match in the same state: written already, and kept as it is.
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data) {
            // Names the files still there; one deleted in the meantime is not made again.
            for (const QString &suffix : suffixes) {
                if (QFileInfo::exists(base + suffix))
                    result.files.append(base + suffix);
            }
            return result;
        }
    }
    const QString pdf = base + suffixes.at(0);
    // A failure here or below returns at once. Files finished before it stay on disk and in
    // `files`, so the caller has to look at `error` as well.
    if (!writePdf(record, extras, pdf, &result.error))
        return result;
    result.files.append(pdf);
    for (const auto &[suffix, bytes] : {std::pair{suffixes.at(1), csv(record)}, std::pair{suffixes.at(2), setsCsv(record)},
                                        std::pair{suffixes.at(3), data}}) {
        if (!saveWhole(base + suffix, bytes, &result.error))
            return result;
        result.files.append(base + suffix);
    }
    return result;
}

QFuture<Written> writeLater(const QByteArray &header, const QList<QByteArray> &entries, const Extras &extras,
                            const QString &folder)
{
    // Captured by value, because the task may run after the caller's own data has changed or gone.
    // Errors come back inside the result.
    return QtConcurrent::run([header, entries, extras, folder] {
        return write(MatchRecord::fromJournal(header, entries), extras, folder);
    });
}

} // namespace MatchReport
