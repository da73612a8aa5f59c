#include "platform/JsonSettingsStore.h"

#include "platform/FolderSync.h"
#include "platform/KeptCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

// Writes the file off the caller's thread, one state at a time in the order handed over; a
// state handed over while another waits replaces it, so a burst of changes costs one write.
class JsonSettingsStore::Writer
{
public:
    struct Job
    {
        QJsonObject values;
        bool keepDamaged = false; // keep the file there now as "<name>.damaged" first
        bool keepPartial = false; // ... as "<name>.partial"
        std::shared_ptr<FailureHandler> failed; // empty: the caller waits and reports itself
    };

    explicit Writer(QString path)
        : m_path(std::move(path))
        , m_thread([this] { run(); })
    {
    }

    ~Writer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join(); // what was handed over is written first
    }

    void post(Job job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_pending) {
                job.keepDamaged = job.keepDamaged || m_pending->keepDamaged;
                job.keepPartial = job.keepPartial || m_pending->keepPartial;
            }
            m_pending = std::move(job);
        }
        m_changed.notify_all();
    }

    // Until nothing waits or is being written; the outcome of the last write.
    bool wait(QString *error)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pending && !m_busy; });
        if (!m_lastOk && error)
            *error = m_lastError;
        return m_lastOk;
    }

    void setDelay(std::function<void()> delay)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delay = std::move(delay);
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_pending || m_stop; });
            if (!m_pending)
                return; // stopped with nothing left
            Job job = std::move(*m_pending);
            m_pending.reset();
            job.keepDamaged = job.keepDamaged || m_carryDamaged;
            job.keepPartial = job.keepPartial || m_carryPartial;
            m_busy = true;
            const std::function<void()> delay = m_delay;
            lock.unlock();

            if (delay)
                delay();
            QString error;
            const bool ok = write(job, error);
            if (!ok)
                reportSaveFailed(job.failed, error);

            lock.lock();
            m_busy = false;
            m_lastOk = ok;
            m_lastError = error;
            // A copy not made yet is made before the next write.
            m_carryDamaged = job.keepDamaged;
            m_carryPartial = job.keepPartial;
            m_changed.notify_all();
        }
    }

    // Clears the job's keep flags for the copies it made.
    bool write(Job &job, QString &error)
    {
        const auto fail = [&](const QString &reason) {
            error = QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + reason;
            return false;
        };
        if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
            return fail(QStringLiteral("Der Ordner kann nicht angelegt werden."));
        // What the operator had stays readable beside the new file.
        for (auto [keep, suffix] : {std::pair<bool *, const char *>{&job.keepDamaged, ".damaged"},
                                    std::pair<bool *, const char *>{&job.keepPartial, ".partial"}}) {
            if (!*keep)
                continue;
            QString reason;
            const QString copy = m_path + QLatin1String(suffix);
            if (QFileInfo::exists(m_path) && !keepCopy(m_path, copy, reason))
                return fail(reason);
            // It may hold the pairing key as well.
            QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            *keep = false;
        }
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            return fail(file.errorString());
        // The file holds the remote's pairing key: for its owner's eyes only, also when an
        // older file was readable by others.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(QJsonDocument(job.values).toJson(QJsonDocument::Indented));
        if (!file.commit())
            return fail(file.errorString());
        // The new file is in place; a power cut right after should not take it back.
        syncParentFolder(m_path);
        return true;
    }

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Job> m_pending;
    bool m_busy = false;
    bool m_stop = false;
    bool m_lastOk = true;
    QString m_lastError;
    bool m_carryDamaged = false;
    bool m_carryPartial = false;
    std::function<void()> m_delay;
    std::thread m_thread; // last: starts once the rest is there
};

JsonSettingsStore::JsonSettingsStore(QString filePath)
    : m_path(std::move(filePath))
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
        m_damaged = file.size() > kMaxFileSize;
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        m_damaged = true;
        return;
    }
    m_values = document.object();
    m_exists = true;
}

QString JsonSettingsStore::defaultFilePath(const QString &applicationTitle)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorvane/")
        + applicationTitle + QStringLiteral(".json");
}

QString JsonSettingsStore::readString(const QString &name) const
{
    const QJsonValue value = m_values.value(name);
    if (value.isUndefined())
        return QString();
    if (!value.isString()) {
        m_damaged = true;
        throw ReadError(name);
    }
    return value.toString();
}

qint32 JsonSettingsStore::readInteger(const QString &name) const
{
    const QJsonValue value = m_values.value(name);
    if (value.isUndefined())
        throw ReadError(name);
    // A 32-bit value: signed, or unsigned as a colour with its high bit set is written by
    // hand; anything else (a fraction, a string, a huge number) is of the wrong type.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || number != std::floor(number) || number < double(std::numeric_limits<qint32>::min())
        || number > double(std::numeric_limits<quint32>::max())) {
        m_damaged = true;
        throw ReadError(name);
    }
    return qint32(quint32(qint64(number)));
}

void JsonSettingsStore::writeString(const QString &name, const QString &value)
{
    m_values.insert(name, value);
    m_dirty = true;
}

void JsonSettingsStore::writeInteger(const QString &name, qint32 value)
{
    m_values.insert(name, value);
    m_dirty = true;
}

JsonSettingsStore::~JsonSettingsStore() = default;

QString JsonSettingsStore::keepBeforeNextSave() const
{
    m_partial = true;
    return m_path + QStringLiteral(".partial");
}

void JsonSettingsStore::setWriteDelay(std::function<void()> delay)
{
    if (!m_writer)
        m_writer = std::make_unique<Writer>(m_path);
    m_writer->setDelay(std::move(delay));
}

void JsonSettingsStore::handOver(bool reportFailure)
{
    if (!m_writer)
        m_writer = std::make_unique<Writer>(m_path);
    Writer::Job job;
    job.values = m_values;
    job.keepDamaged = m_damaged;
    job.keepPartial = m_partial;
    if (reportFailure)
        job.failed = failureHandler();
    // From here on the writer keeps the copies until they are made.
    m_damaged = false;
    m_partial = false;
    m_dirty = false;
    m_exists = true;
    m_writer->post(std::move(job));
}

void JsonSettingsStore::saveLater()
{
    if (!m_dirty)
        return;
    handOver(true);
}

bool JsonSettingsStore::save(QString *error)
{
    if (m_dirty)
        handOver(false);
    return !m_writer || m_writer->wait(error);
}
