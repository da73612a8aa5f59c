#pragma once

#include "report/MatchRecord.h"

#include <QFuture>
#include <QString>
#include <QStringList>

// The match report ("Spielbericht"): a PDF page, a CSV table of the rallies and the same data
// as JSON, written from a match record. Nothing here touches a widget, so it runs on a worker.
namespace MatchReport {

struct Extras
{
    QString hallTitle;   // the title of the hall, as the board shows it
    QString logos[2];    // picture files of the two teams' logos; empty: none
};

struct Written
{
    QStringList files; // the files written
    QString error;     // empty on success
};

// "<date> <time> <first> - <second>" of the match's start, safe as a file name everywhere.
QString baseName(const MatchRecord &record);
// A name with every character that some file system refuses replaced.
QString safeFileName(const QString &name);

QByteArray csv(const MatchRecord &record);
QByteArray json(const MatchRecord &record, const Extras &extras);
// The PDF page; false with the reason when it cannot be written.
bool writePdf(const MatchRecord &record, const Extras &extras, const QString &path, QString *error);

// The three files into `folder` (made when missing), each written whole or not at all.
Written write(const MatchRecord &record, const Extras &extras, const QString &folder);
// The same on a worker thread, reading the journal there as well.
QFuture<Written> writeLater(const QByteArray &header, const QList<QByteArray> &entries, const Extras &extras,
                            const QString &folder);

// "12:34" for a duration, "1:02:03" from an hour on.
QString duration(qint64 ms);

} // namespace MatchReport
