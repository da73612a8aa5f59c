#pragma once

#include "platform/ThreadPriority.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

// The pool for the board's heavy work off the user-interface thread (scaling pictures and
// video frames). Its threads run at a lower priority: on two cores shared with the display
// server and the video decoder, such work must never delay a tick of the running text.
QThreadPool *backgroundPool();

// QtConcurrent::run on that pool. A thread that waits for the result may run the job itself
// (Qt takes a job not yet started over to the waiting thread); that thread keeps its priority.
template <typename Function> auto runInBackground(Function &&function)
{
    return QtConcurrent::run(backgroundPool(), [caller = QThread::currentThread(),
                                                function = std::forward<Function>(function)]() mutable {
        if (QThread::currentThread() != caller)
            lowerCurrentThreadPriority();
        return function();
    });
}
