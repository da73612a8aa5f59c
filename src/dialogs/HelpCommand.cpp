/*
 * Picks the manual to show and hands it, or the project page, to the help service; failures go to
 * the prompts service. Both services are optional pointers: without help the opening counts as
 * failed, and without prompts the report is dropped silently.
 */
#include "dialogs/HelpCommand.h"

#include "platform/HelpViewer.h"
#include "platform/Prompts.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>

// The install sets this from its folder layout; the default matches bin/ beside share/.
#ifndef BRANTELO_MANUAL_FROM_BINDIR
#define BRANTELO_MANUAL_FROM_BINDIR "../share/brantelo/manual/index.html"
#endif

namespace {

void report(const Services &services, QWidget *parent, const QString &message)
{
    if (services.prompts)
        services.prompts->error(parent, message);
}

} // namespace

QString installedManualFile(const AppPaths &paths)
{
    if (paths.executableDir().isEmpty())
        return QString();
    // Only builds the path; openHelp checks that the file exists. With the default define, an
    // executable in /opt/x/bin gives /opt/x/share/brantelo/manual/index.html.
    return QDir::cleanPath(QDir(paths.executableDir()).filePath(QStringLiteral(BRANTELO_MANUAL_FROM_BINDIR)));
}

void openHelp(const Services &services, QWidget *parent)
{
    const QString helpFile = services.paths.helpFile();
    const QString manual = installedManualFile(services.paths);
    QString path;
    if (!helpFile.isEmpty() && QFileInfo(helpFile).isFile())
        path = helpFile;
    else if (!manual.isEmpty() && QFileInfo(manual).isFile())
        path = manual;
    if (path.isEmpty()) {
        QStringList looked;
        // A place whose folder is unknown is an empty string and is left out, so the message lists
        // only paths that were looked at.
        for (const QString &place : {helpFile, manual}) {
            if (!place.isEmpty())
                looked.append(QDir::toNativeSeparators(place));
        }
        report(services, parent,
               QStringLiteral("Die Hilfedatei wurde nicht gefunden:\n%1").arg(looked.join(QLatin1Char('\n'))));
        return;
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (!services.help || !services.help->openFile(path))
        report(services, parent, QStringLiteral("Die Hilfedatei konnte nicht geöffnet werden:\n%1").arg(shown));
}

void openMakerPage(const Services &services, QWidget *parent)
{
    const QString url = QString::fromLatin1(kMakerPageUrl);
    if (!services.help || !services.help->openUrl(url))
        report(services, parent, QStringLiteral("Die Seite konnte nicht geöffnet werden:\n%1").arg(url));
}
