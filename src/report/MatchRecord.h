#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A match as the report tells it, read from the journal. Teams are told apart as the first
// (the left side at the start) and the second; side changes do not swap them. Times are
// milliseconds since the epoch, 0 where the journal gave none.
struct MatchRecord
{
    struct Rally
    {
        int set = 1;
        qint64 time = 0;
        int left = 0;  // the score on the board after the rally
        int right = 0;
        int points[2] = {0, 0}; // the score of the first and the second team after the rally
        int scorer = 0;  // team index 0 or 1
        int server = -1; // team that served the rally; -1 while no serve was given
    };
    struct Event
    {
        enum Kind { Timeout, TechnicalTimeout, SideChange };
        Kind kind = Timeout;
        int set = 1;
        qint64 time = 0;
        int team = -1; // Timeout: the team that took it
        int points[2] = {0, 0};
    };
    struct Set
    {
        int number = 1;
        int points[2] = {0, 0};
        int winner = -1; // -1 while the set was not ended
        qint64 start = 0; // first rally
        qint64 end = 0;   // the set's end, or its last rally
        QList<Rally> rallies;
        qint64 durationMs() const { return start > 0 && end >= start ? end - start : 0; }
    };

    QString teams[2];
    QDateTime started;
    QList<Set> sets;
    QList<Event> events;
    int setsWon[2] = {0, 0};

    int rallyCount() const;
    // The set scores as "25:23, 18:25" (first team first).
    QString setScores() const;

    // Reads a journal's header line and entries. Entries taken back with undo (and not redone)
    // leave nothing; a reset starts the record afresh. Lines that cannot be read are skipped.
    static MatchRecord fromJournal(const QByteArray &header, const QList<QByteArray> &entries);
    // Reads a journal file; false with the reason when it cannot be read.
    static bool fromJournalFile(const QString &path, MatchRecord *record, QString *problem);
};
