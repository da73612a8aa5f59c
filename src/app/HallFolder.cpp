/*
 * Looks for the start switch, builds the folder's path under the home directory and moves the
 * process there, handing any failure back as German text for the operator.
 */
#include "app/HallFolder.h"

#include <QDir>
#include <QFileInfo>

bool hallFolderRequested(const QStringList &arguments)
{
    // The first argument is the program itself.
    return arguments.indexOf(QString::fromLatin1(kHallFolderSwitch), 1) >= 1;
}

QString hallFolderPath(const QString &home, const QString &title)
{
    return QDir::cleanPath(QDir(home).filePath(title));
}

QString enterHallFolder(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // An existing folder skips mkpath, which otherwise creates missing parent folders too.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return QStringLiteral("Der Hallenordner konnte nicht angelegt werden:\n%1\nDas Programm arbeitet im Ordner %2.")
            .arg(shown, QDir::toNativeSeparators(QDir::currentPath()));
    // The working directory changes only here, so both messages can name currentPath() as the
    // folder still in use.
    if (!QDir::setCurrent(folder))
        return QStringLiteral("Der Hallenordner konnte nicht geöffnet werden:\n%1\nDas Programm arbeitet im Ordner %2.")
            .arg(shown, QDir::toNativeSeparators(QDir::currentPath()));
    return QString();
}
