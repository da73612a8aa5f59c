#include "match/MatchJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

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
{
}

MatchJournal::~MatchJournal() = default;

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
    if (!enabled())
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
    if (file.size() > kMaxSize)
        return refuse(QStringLiteral("die Datei ist mit %1 Bytes viel zu groß").arg(file.size()));
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("die Datei kann nicht gelesen werden (%1)").arg(file.errorString()));
    const QByteArray bytes = file.readAll();

    QList<QByteArray> lines = bytes.split('\n');
    // What follows the last line end was being written when the program stopped.
    const QByteArray tail = lines.takeLast();
    found.cutLineSkipped = !tail.isEmpty();
    found.usableLength = bytes.size() - tail.size();
    if (lines.isEmpty())
        return found.cutLineSkipped ? refuse(QStringLiteral("die Datei enthält keine ganze Zeile")) : found;

    bool ok = false;
    const QJsonObject header = parseObject(lines.first(), &ok);
    if (!ok || header.value(QLatin1String("journal")).toString() != QLatin1String(kMagic))
        return refuse(QStringLiteral("die Datei ist kein Spielprotokoll"));
    const int version = header.value(QLatin1String("v")).toInt(-1);
    if (version != kVersion)
        return refuse(QStringLiteral("das Protokoll stammt von einer anderen Programmversion (%1)").arg(version));
    found.header = lines.takeFirst();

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
        return refuse(QStringLiteral("Zeile %1 ist beschädigt").arg(i + 2));
    }
    found.entries = lines;
    const bool finished = !lines.isEmpty() && lines.last() == endEntry();
    found.kind = finished ? Found::Finished : Found::Unfinished;
    return found;
}

QString MatchJournal::keepAside()
{
    m_file.close();
    if (!enabled() || !QFile::exists(filePath()))
        return QString();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = QDir(m_folder).filePath(QStringLiteral("Spiel-%1.journal").arg(stamp));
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

bool MatchJournal::append(const QByteArray &entry, QString *error)
{
    if (!m_file.isOpen())
        return false;
    const QByteArray line = entry + '\n';
    if (m_file.write(line) != line.size() || !syncToDisk(m_file.handle())) {
        const QString why = m_file.errorString();
        // A half-written line would make the whole journal unreadable: cut it off.
        m_file.resize(m_length);
        return fail(why, error);
    }
    m_length += line.size();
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
