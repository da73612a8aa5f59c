/*
 * Runs a deferred save at once and brings its failure to the handler on the thread that set it.
 * The handler sits in a shared holder, which a queued report keeps alive until it is delivered.
 */
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

SettingsStore::ReadError::ReadError(const QString &name)
    : std::runtime_error(("cannot read setting " + name).toStdString())
{
}

struct SettingsStore::FailureHandler
{
    std::function<void(const QString &)> call; // touched on `thread` only
    QThread *thread = nullptr;
};

void SettingsStore::saveLater()
{
    QString error;
    if (!save(&error))
        reportSaveFailed(m_failed, error);
}

// Call this on the thread that set the previous handler, since `call` is cleared without a lock.
void SettingsStore::setSaveFailedHandler(std::function<void(const QString &)> handler)
{
    // A new holder: a failure already on its way to the old handler finds it empty.
    if (m_failed)
        m_failed->call = nullptr;
    if (!handler) {
        m_failed.reset();
        return;
    }
    m_failed = std::make_shared<FailureHandler>();
    m_failed->call = std::move(handler);
    m_failed->thread = QThread::currentThread();
}

void SettingsStore::reportSaveFailed(const std::shared_ptr<FailureHandler> &handler, const QString &message)
{
    if (!handler)
        return;
    if (QThread::currentThread() == handler->thread) {
        if (handler->call)
            handler->call(message);
        return;
    }
    QObject *context = QCoreApplication::instance();
    // A queued call runs on the application object's thread, so a report for a handler of another
    // thread is dropped.
    if (!context || context->thread() != handler->thread)
        return;
    QMetaObject::invokeMethod(
        context,
        [handler, message] {
            // Tested again on delivery, as the handler may have been replaced while the call was
            // queued.
            if (handler->call)
                handler->call(message);
        },
        Qt::QueuedConnection);
}
