/*
 * Callers queue steps under the mutex and return; a single thread takes the whole queue at once
 * and carries it out on the journal with the mutex released. Neighbouring entries in a batch
 * become one append, hence one sync. After the first failure nothing more is written, but later
 * steps are still taken off the queue, so drain() and the destructor do not hang.
 */
#include "match/JournalWriter.h"

#include "match/MatchJournal.h"

#include <QList>

JournalWriter::JournalWriter(MatchJournal *journal, std::function<void(const QString &)> failed)
    : m_journal(journal)
    , m_failed(std::move(failed))
{
}

JournalWriter::~JournalWriter()
{
    {
        // Set under the mutex, or run() could miss it between testing its condition and going to
        // sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void JournalWriter::start(const QByteArray &header) { hand(Step{Step::Start, header}); }
void JournalWriter::append(const QByteArray &entry) { hand(Step{Step::Append, entry}); }
void JournalWriter::finish() { hand(Step{Step::Finish, {}}); }

void JournalWriter::resume(qint64 usableLength)
{
    Step step{Step::Resume, {}};
    step.length = usableLength;
    hand(std::move(step));
}

void JournalWriter::hand(Step step)
{
    {
        std::lock_guard lock(m_mutex);
        m_steps.push_back(std::move(step));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void JournalWriter::drain()
{
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: run() swaps the steps out before writing them, and m_busy
    // covers that stretch.
    m_idle.wait(lock, [this] { return m_steps.empty() && !m_busy; });
}

void JournalWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_steps.empty(); });
        if (m_steps.empty()) // stopping, and everything is written
            return;
        std::deque<Step> steps;
        steps.swap(m_steps);
        m_busy = true;
        lock.unlock();
        write(steps);
        lock.lock();
        m_busy = false;
        if (m_steps.empty())
            m_idle.notify_all();
    }
}

void JournalWriter::write(std::deque<Step> &steps)
{
    QList<QByteArray> entries;
    QString error;
    // Called before each other kind of step to keep the order: Append, Append, Finish gives one
    // sync for both entries, then the end entry with its own.
    const auto flush = [&] {
        if (!entries.isEmpty() && !m_broken && !m_journal->append(entries, &error))
            report(error);
        entries.clear();
    };
    for (Step &step : steps) {
        if (m_broken)
            return;
        switch (step.kind) {
        case Step::Append:
            entries.append(std::move(step.bytes));
            break;
        case Step::Start:
            flush();
            if (!m_broken && !m_journal->start(step.bytes, &error))
                report(error);
            break;
        case Step::Resume:
            flush();
            if (!m_broken && !m_journal->resume(step.length, &error))
                report(error);
            break;
        case Step::Finish:
            flush();
            if (!m_broken)
                m_journal->finish();
            break;
        }
    }
    // A batch may end in entries with no other step after them to flush them.
    flush();
}

void JournalWriter::report(const QString &error)
{
    m_broken = true;
    if (m_failed)
        m_failed(error);
}
