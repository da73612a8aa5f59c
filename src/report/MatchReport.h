#pragma once

#include "report/MatchRecord.h"

#include <QFuture>
#include <QString>
#include <QStringList>

// The match report ("Spielbericht"): a PDF scoresheet with the course of the sets, a CSV table
// of the rallies, a CSV table of the sets and the same data as JSON, written from a match record.
// Nothing here touches a widget, so it runs on a worker.
namespace MatchReport {

struct Extras
{
    QString boardTitle;  // the title the board shows
    QString logos[2];    // picture files of the two teams' logos; empty: none
    // The scoresheet's header as the operator filled it in the settings; an empty field prints
    // as a line to write on.
    QString competition;
    QString matchNumber;
    QString venue;
    QString scheduledStart;
    QString referee1;
    QString referee2;
    QString scorer;
};

struct Written
{
    QStringList files; // the files written
    QString error;     // empty on success
};

// "<date> <time> <first> - <second>" of the match's start (its first rally, else the journal's
// start), safe as a file name everywhere.
QString baseName(const MatchRecord &record);
// A name with every character that some file system refuses replaced.
QString safeFileName(const QString &name);

// The rallies: set, time, the two teams' points (columns named after them), the board's left
// and right, who scored and who served.
QByteArray csv(const MatchRecord &record);
// One row per set: its score, start, end, length, timeouts and technical timeouts.
QByteArray setsCsv(const MatchRecord &record);
QByteArray json(const MatchRecord &record, const Extras &extras);
// The PDF page; false with the reason when it cannot be written.
bool writePdf(const MatchRecord &record, const Extras &extras, const QString &path, QString *error);

// The four files into `folder` (made when missing), each written whole or not at all. A report
// of the same match in the same state is written once: the files already there are kept and
// named. A report of another state never replaces one: it gets the next free " (2)", " (3)".
Written write(const MatchRecord &record, const Extras &extras, const QString &folder);
// The same on a worker thread, reading the journal there as well.
QFuture<Written> writeLater(const QByteArray &header, const QList<QByteArray> &entries, const Extras &extras,
                            const QString &folder);

// "12:34" for a duration, "1:02:03" from an hour on.
QString duration(qint64 ms);

} // namespace MatchReport
