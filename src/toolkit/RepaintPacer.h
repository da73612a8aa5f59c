#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

// Makes large repaints of a window (a video frame, megabytes at 4K) follow the running text's
// step at once instead of landing anywhere between two steps. The display server needs a few
// milliseconds to copy such a repaint; right after a step that time falls where nothing waits
// for it, while just before a step the step has to wait until the copy is done.
//
// Other work of several milliseconds on the user-interface thread goes there too, one job at
// a step that has no repaint to do: right after a step it has the whole time until the next.
//
// While no step is running, or when no step comes for a while (the text stopped or hidden),
// a request is an ordinary update() and a job runs at the next turn of the event loop.
class RepaintPacer : public QObject
{
    Q_OBJECT
public:
    explicit RepaintPacer(QObject *parent = nullptr);

    // Whether steps are running now; requests wait for a step only while it says so.
    void setStepsRunning(std::function<bool()> running) { m_running = std::move(running); }
    // A repaint of `widget`, after the next step or at once.
    void request(QWidget *widget);
    // A job, right after a step; dropped when `context` is destroyed first.
    void runAfterStep(QObject *context, std::function<void()> job);
    // A step has just been drawn: the waiting widgets are repainted now, or else the oldest
    // job runs.
    void stepShown();

    // Longest wait for a step before a request is handed to update().
    static constexpr int kLongestWaitMs = 30;

private:
    struct Job
    {
        QPointer<QObject> context;
        std::function<void()> run;
    };

    bool stepsRunning() const { return m_running && m_running(); }
    void releaseRepaints(bool now);
    void runNextJob();
    void fallback();
    void watchForSteps();

    std::function<bool()> m_running;
    std::vector<QPointer<QWidget>> m_waiting;
    std::deque<Job> m_jobs;
    QTimer m_fallback;
};
