/*
 * Provides one shared thread pool, created on first use.
 */
#include "toolkit/BackgroundWork.h"

Q_GLOBAL_STATIC(QThreadPool, g_backgroundPool)

QThreadPool *backgroundPool()
{
    return g_backgroundPool();
}
