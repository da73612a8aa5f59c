/*
 * Derives the program's folders and title once from the executable's path and the start directory,
 * and resolves file names against them. Both paths are made absolute in the constructor, so a
 * later change of the working directory does not move them.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString absoluteClean(const QString &path)
{
    // Empty stays empty: the constructor and helpFile take an empty m_exe to mean that no
    // executable is known.
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString resolveAgainst(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    // Steps upwards are resolved as well: "../b.txt" against "/opt/a" gives "/opt/b.txt".
    return QDir::cleanPath(QDir(folder).filePath(name));
}

} // namespace

AppPaths::AppPaths(QString executableFilePath, QString startDirectory)
    : m_exe(absoluteClean(executableFilePath))
    , m_exeDir(m_exe.isEmpty() ? QString() : QFileInfo(m_exe).absolutePath())
    , m_startDir(absoluteClean(startDirectory))
    , m_title(titleFromExecutable(executableFilePath))
{
}

AppPaths AppPaths::fromApplication()
{
    return AppPaths(QCoreApplication::applicationFilePath(), QDir::currentPath());
}

QString AppPaths::titleFromExecutable(const QString &executableFilePath)
{
    QString name = QFileInfo(executableFilePath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString AppPaths::inStartDir(const QString &name) const
{
    return resolveAgainst(m_startDir, name);
}

QString AppPaths::inExecutableDir(const QString &name) const
{
    return resolveAgainst(m_exeDir, name);
}

QString AppPaths::helpFile() const
{
    if (m_exe.isEmpty())
        return QString();
    // Only the file name's last extension is replaced; dots in folder names stay.
    const QFileInfo info(m_exe);
    const QString fileName = info.fileName();
    // The last dot here, the first in titleFromExecutable: "My.App.exe" has the help file
    // "My.App.chm" but the title "My".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString base = dot >= 0 ? fileName.left(dot) : fileName;
    return QDir(m_exeDir).filePath(base + QStringLiteral(".chm"));
}
