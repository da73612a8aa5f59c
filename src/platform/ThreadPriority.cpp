#include "platform/ThreadPriority.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {
// On Linux the niceness is a thread's own; +10 leaves such a thread about a tenth of a core
// that the user-interface thread also wants, and all of an idle one.
constexpr int kBackgroundNiceness = 10;
thread_local bool t_lowered = false;
} // namespace

void lowerCurrentThreadPriority()
{
    if (t_lowered)
        return;
    t_lowered = true;
#ifdef Q_OS_LINUX
    const id_t thread = id_t(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && now < kBackgroundNiceness)
        setpriority(PRIO_PROCESS, thread, kBackgroundNiceness);
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

int currentThreadNiceness()
{
#ifdef Q_OS_LINUX
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, id_t(gettid()));
    return errno == 0 ? now : 0;
#else
    return 0;
#endif
}
