#include "toolkit/RepaintPacer.h"

#include <algorithm>
#include <utility>

RepaintPacer::RepaintPacer(QObject *parent)
    : QObject(parent)
{
    m_fallback.setSingleShot(true);
    m_fallback.setInterval(kLongestWaitMs);
    connect(&m_fallback, &QTimer::timeout, this, &RepaintPacer::fallback);
}

void RepaintPacer::request(QWidget *widget)
{
    if (!widget)
        return;
    if (!stepsRunning()) {
        widget->update();
        return;
    }
    if (std::find(m_waiting.begin(), m_waiting.end(), widget) == m_waiting.end())
        m_waiting.emplace_back(widget);
    if (!m_fallback.isActive())
        m_fallback.start();
}

void RepaintPacer::runAfterStep(QObject *context, std::function<void()> job)
{
    if (!stepsRunning()) {
        QTimer::singleShot(0, context, std::move(job));
        return;
    }
    m_jobs.push_back({context, std::move(job)});
    if (!m_fallback.isActive())
        m_fallback.start();
}

void RepaintPacer::stepShown()
{
    // Called at every step of the running text: nothing to do most of the time.
    if (!m_waiting.empty())
        releaseRepaints(true);
    else if (!m_jobs.empty())
        runNextJob();
    else
        return;
    watchForSteps();
}

void RepaintPacer::watchForSteps()
{
    // Whatever still waits is served at the coming steps, unless they stop.
    if (m_waiting.empty() && m_jobs.empty())
        m_fallback.stop();
    else
        m_fallback.start();
}

void RepaintPacer::fallback()
{
    releaseRepaints(false);
    // Jobs these add wait for the next step or the next fallback.
    const std::deque<Job> jobs = std::exchange(m_jobs, {});
    for (const Job &job : jobs) {
        if (job.context)
            job.run();
    }
}

void RepaintPacer::releaseRepaints(bool now)
{
    // Taken first: a repaint may ask again.
    const std::vector<QPointer<QWidget>> waiting = std::exchange(m_waiting, {});
    for (const QPointer<QWidget> &widget : waiting) {
        if (!widget)
            continue;
        if (now)
            widget->repaint();
        else
            widget->update();
    }
}

void RepaintPacer::runNextJob()
{
    // Taken first: a job may add the next one.
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    if (job.context)
        job.run();
}
