#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

// Makes large repaints of a window (a video frame, megabytes at 4K) follow the running text's
// step at once instead of landing anywhere between two steps. The display server needs a few
// milliseconds to copy such a repaint; right after a step that time falls where nothing waits
// for it, while just before a step the step has to wait until the copy is done.
//
// While no step is running, or when no step comes for a while (the text stopped or hidden),
// a request is an ordinary update().
class RepaintPacer : public QObject
{
    Q_OBJECT
public:
    explicit RepaintPacer(QObject *parent = nullptr);

    // Whether steps are running now; requests wait for a step only while it says so.
    void setStepsRunning(std::function<bool()> running) { m_running = std::move(running); }
    // A repaint of `widget`, after the next step or at once.
    void request(QWidget *widget);
    // A step has just been drawn: the waiting widgets are repainted now.
    void stepShown();

    // Longest wait for a step before a request is handed to update().
    static constexpr int kLongestWaitMs = 30;

private:
    void releaseAll(bool now);

    std::function<bool()> m_running;
    std::vector<QPointer<QWidget>> m_waiting;
    QTimer m_fallback;
};
