#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class MatchJournal;

// Writes the match journal on a thread of its own, so that a slow disk never holds up the
// user-interface thread: the session hands each step over and goes on. Steps are written in
// the order they were handed over; entries that arrive while a sync runs go to the disk
// together, with the next sync. The thread starts with the first step.
class JournalWriter
{
public:
    // `failed` is called on the writer's thread, once, with what the system said; nothing
    // more is written after it.
    JournalWriter(MatchJournal *journal, std::function<void(const QString &)> failed);
    // Writes what was handed over, then ends the thread.
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    void start(const QByteArray &header);
    void resume(qint64 usableLength);
    void append(const QByteArray &entry);
    // The end entry, written after everything before it.
    void finish();
    // Returns when everything handed over so far is on the disk (or has failed).
    void drain();

private:
    struct Step
    {
        enum Kind { Start, Resume, Append, Finish };
        Kind kind;
        QByteArray bytes;
        qint64 length = 0;
    };
    void hand(Step step);
    void run();
    // Runs a batch of steps; false once the journal failed.
    void write(std::deque<Step> &steps);
    void report(const QString &error);

    MatchJournal *m_journal;
    std::function<void(const QString &)> m_failed;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Step> m_steps;
    bool m_busy = false;
    bool m_stop = false;
    bool m_broken = false; // only touched by the writer's thread
    std::thread m_thread;
};
