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
        QString by;      // the device that entered it; empty: this PC
    };
    struct Event
    {
        enum Kind { Timeout, TechnicalTimeout, SideChange };
        Kind kind = Timeout;
        int set = 1;
        qint64 time = 0;
        int team = -1; // Timeout: the team that took it
        int points[2] = {0, 0};
        QString by; // the device that entered it; empty: this PC (or the rules)
    };
    // Sets: their start is the serve given before the first rally (the toss), else that
    // rally's point; their end is the last rally, not the operator's confirmation.
    struct Set
    {
        int number = 1;
        int points[2] = {0, 0};
        int winner = -1; // -1 while the set was not ended
        qint64 start = 0;
        qint64 end = 0;
        QList<Rally> rallies;
        int timeouts[2] = {0, 0};
        int technicalTimeouts = 0;
        qint64 durationMs() const { return start > 0 && end >= start ? end - start : 0; }
    };

    QString teams[2];
    QDateTime started; // when the journal began: the match's first command, not its first rally
    QList<Set> sets;
    QList<Event> events;
    int setsWon[2] = {0, 0};
    // The match was won (under the rules, or three sets by hand): what came after it until a
    // reset or an undo of that set end is not part of it.
    bool closed = false;

    int rallyCount() const;
    // The first set's start and the last rally; 0 while there was no rally.
    qint64 startTime() const;
    qint64 endTime() const;
    qint64 durationMs() const;
    // The team that won the match, -1 while it is open.
    int winner() const;
    // The set scores as "25:23, 18:25" (first team first).
    QString setScores() const;

    // Reads a journal's header line and entries. Entries taken back with undo (and not redone)
    // leave nothing; a reset starts the record afresh. Lines that cannot be read are skipped.
    static MatchRecord fromJournal(const QByteArray &header, const QList<QByteArray> &entries);
    // Reads a journal file; false with the reason when it cannot be read.
    static bool fromJournalFile(const QString &path, MatchRecord *record, QString *problem);
};
