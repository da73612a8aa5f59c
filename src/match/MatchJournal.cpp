#include "match/MatchJournal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString kFileName = QStringLiteral("Spiel.journal");
const QString kAsidePattern = QStringLiteral("Spiel-*.journal");
const char kMagic[] = "Brantelo match journal";

bool syncToDisk(int fd)
{
#ifdef Q_OS_WIN
    return _commit(fd) == 0;
#else
    return ::fdatasync(fd) == 0;
#endif
}

// The system's own words for an error number: QFile knows nothing of a failed sync and says
// "Unknown error" there.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of `bytes`; false with errno set when the system refused.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
#ifdef Q_OS_WIN
        const int written = ::_write(fd, data, unsigned(qMin<qint64>(left, 1 << 30)));
#else
        const ssize_t written = ::write(fd, data, size_t(left));
#endif
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// A new file's name must reach the disk too, or a power cut can lose the whole file.
void syncFolder(const QString &folder)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

QJsonObject parseObject(const QByteArray &line, bool *ok)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    *ok = error.error == QJsonParseError::NoError && doc.isObject();
    return doc.object();
}

} // namespace

MatchJournal::MatchJournal(QString folder)
    : m_folder(std::move(folder))
    , m_sync(syncToDisk)
{
}

MatchJournal::~MatchJournal() = default;

void MatchJournal::setSync(SyncFunction sync)
{
    m_sync = sync ? std::move(sync) : SyncFunction(syncToDisk);
}

QString MatchJournal::folderForHall(const QString &dataFolder, const QString &hallFolder)
{
    if (dataFolder.isEmpty())
        return QString();
    // The same folder reached through a link is the same hall.
    QString canonical = QFileInfo(hallFolder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir(hallFolder).absolutePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(dataFolder).filePath(QStringLiteral("Hallen/") + QString::fromLatin1(hash.left(16)));
}

bool MatchJournal::adoptSharedJournal(const QString &dataFolder, const QString &hallFolder)
{
    const QString shared = QDir(dataFolder).filePath(kFileName);
    const QString own = folderForHall(dataFolder, hallFolder);
    if (dataFolder.isEmpty() || !QFileInfo::exists(shared) || QFileInfo::exists(QDir(own).filePath(kFileName)))
        return false;
    // A rename: of two copies starting at once only one gets it.
    return QDir().mkpath(own) && QFile::rename(shared, QDir(own).filePath(kFileName));
}

bool MatchJournal::claim()
{
    if (!enabled())
        return false;
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_folder))
        return true; // no lock can be taken where no journal can be written either: open() says why
    auto lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(kFileName + QStringLiteral(".lock")));
    // A running copy's lock never goes stale by age; only a dead owner makes it stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    m_heldByAnother = lock->error() == QLockFile::LockFailedError;
    return !m_heldByAnother;
}

QString MatchJournal::filePath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(kFileName);
}

QByteArray MatchJournal::endEntry()
{
    return QByteArrayLiteral("{\"c\":\"end\"}");
}

MatchJournal::Found MatchJournal::read() const
{
    Found found;
    if (!enabled() || m_heldByAnother)
        return found;
    QFile file(filePath());
    if (!file.exists())
        return found;
    const auto refuse = [&found](const QString &problem) {
        found.kind = Found::Refused;
        found.entries.clear();
        found.problem = problem;
        return found;
    };
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("die Datei kann nicht gelesen werden (%1)").arg(file.errorString()));
    // A long journal: its header, then from its last snapshot entry on.
    QByteArray headerLine;
    qint64 start = 0;
    if (file.size() > kMaxSize) {
        headerLine = file.readLine(64 * 1024);
        start = headerLine.endsWith('\n') ? lastSnapshot(file) : -1;
        if (start < 0)
            return refuse(QStringLiteral("die Datei ist mit %1 Bytes viel zu groß").arg(file.size()));
        headerLine.chop(1);
        if (!file.seek(start))
            return refuse(QStringLiteral("die Datei kann nicht gelesen werden (%1)").arg(file.errorString()));
    }
    const QByteArray bytes = file.readAll();

    QList<QByteArray> lines = bytes.split('\n');
    // What follows the last line end was being written when the program stopped.
    const QByteArray tail = lines.takeLast();
    found.cutLineSkipped = !tail.isEmpty();
    found.usableLength = start + bytes.size() - tail.size();
    if (start == 0) {
        if (lines.isEmpty())
            return found.cutLineSkipped ? refuse(QStringLiteral("die Datei enthält keine ganze Zeile")) : found;
        headerLine = lines.takeFirst();
        found.entriesStart = headerLine.size() + 1;
    } else {
        found.entriesStart = start;
    }

    bool ok = false;
    const QJsonObject header = parseObject(headerLine, &ok);
    if (!ok || header.value(QLatin1String("journal")).toString() != QLatin1String(kMagic))
        return refuse(QStringLiteral("die Datei ist kein Spielprotokoll"));
    const int version = header.value(QLatin1String("v")).toInt(-1);
    if (version < kOldestVersion || version > kVersion)
        return refuse(QStringLiteral("das Protokoll stammt von einer anderen Programmversion (%1)").arg(version));
    found.header = headerLine;

    for (int i = 0; i < lines.size(); ++i) {
        parseObject(lines.at(i), &ok);
        if (ok)
            continue;
        // A damaged last line is a cut one; one in the middle means the file was changed.
        if (i + 1 == lines.size()) {
            found.cutLineSkipped = true;
            found.usableLength -= lines.at(i).size() + 1;
            lines.removeLast();
            break;
        }
        if (start == 0)
            return refuse(QStringLiteral("Zeile %1 ist beschädigt").arg(i + 2));
        return refuse(QStringLiteral("eine Zeile nach Byte %1 ist beschädigt").arg(start));
    }
    found.entries = lines;
    const bool finished = !lines.isEmpty() && lines.last() == endEntry();
    found.kind = finished ? Found::Finished : Found::Unfinished;
    return found;
}

qint64 MatchJournal::lastSnapshot(QFile &file)
{
    const QByteArray mark = '\n' + snapshotMark();
    const qint64 size = file.size();
    const qint64 lowest = qMax<qint64>(0, size - kMaxSize);
    constexpr qint64 kChunk = 256 * 1024;
    qint64 end = size;
    while (end > lowest) {
        const qint64 from = qMax(lowest, end - kChunk);
        // Overlapping the chunk after it by a mark's length, so no mark is split.
        if (!file.seek(from))
            return -1;
        QByteArray part = file.read(qMin(size, end + mark.size() - 1) - from);
        for (qsizetype at = part.lastIndexOf(mark); at >= 0; at = at > 0 ? part.lastIndexOf(mark, at - 1) : -1) {
            // A snapshot whose line was being written when the program stopped does not count.
            const qint64 line = from + at + 1;
            if (part.indexOf('\n', at + 1) >= 0)
                return line;
            if (!file.seek(line))
                return -1;
            if (file.read(size - line).contains('\n'))
                return line;
        }
        end = from;
    }
    return -1;
}

QString MatchJournal::asideName() const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return QDir(m_folder).filePath(QStringLiteral("Spiel-%1.journal").arg(stamp));
}

QString MatchJournal::keepCopyAside() const
{
    if (!enabled() || m_heldByAnother || !QFile::exists(filePath()))
        return QString();
    const QString aside = asideName();
    if (!QFile::copy(filePath(), aside))
        return QString();
    pruneKeptAside();
    return aside;
}

QString MatchJournal::keepAside()
{
    m_file.close();
    if (!enabled() || m_heldByAnother || !QFile::exists(filePath()))
        return QString();
    const QString aside = asideName();
    if (!QFile::rename(filePath(), aside)) {
        // A folder that cannot take a new name: the journal must not come back at every start.
        QFile::remove(filePath());
        return QString();
    }
    pruneKeptAside();
    return aside;
}

void MatchJournal::pruneKeptAside() const
{
    QDir dir(m_folder);
    // The dated names sort by time.
    const QStringList aside = dir.entryList({kAsidePattern}, QDir::Files, QDir::Name | QDir::Reversed);
    for (qsizetype i = kKeptAside; i < aside.size(); ++i)
        dir.remove(aside.at(i));
}

bool MatchJournal::open(QIODevice::OpenMode mode, QString *error)
{
    m_file.close();
    if (!enabled())
        return false;
    if (m_heldByAnother)
        return fail(QStringLiteral("eine andere laufende Kopie des Programms schreibt es"), error);
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("der Ordner %1 kann nicht angelegt werden").arg(m_folder), error);
    m_file.setFileName(filePath());
    if (!m_file.open(mode | QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString(), error);
    return true;
}

bool MatchJournal::start(const QByteArray &header, QString *error)
{
    if (!open(QIODevice::Truncate, error))
        return false;
    m_length = 0;
    syncFolder(m_folder);
    return append(header, error);
}

bool MatchJournal::resume(qint64 usableLength, QString *error)
{
    if (!open(QIODevice::Append, error))
        return false;
    if (m_file.size() != usableLength && !m_file.resize(usableLength))
        return fail(m_file.errorString(), error);
    m_length = usableLength;
    return true;
}

bool MatchJournal::append(const QList<QByteArray> &entries, QString *error)
{
    if (!m_file.isOpen())
        return false;
    QByteArray lines;
    for (const QByteArray &entry : entries)
        lines += entry + '\n';
    const int fd = m_file.handle();
    if (!writeAll(fd, lines) || !m_sync(fd)) {
        const QString why = systemError(errno);
        // A half-written line would make the whole journal unreadable: cut it off.
        m_file.resize(m_length);
        return fail(why, error);
    }
    m_length += lines.size();
    return true;
}

bool MatchJournal::fail(const QString &what, QString *error)
{
    m_file.close();
    if (error)
        *error = what;
    return false;
}

void MatchJournal::finish()
{
    if (m_file.isOpen())
        append(endEntry(), nullptr);
    m_file.close();
}
