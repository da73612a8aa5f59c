#include "dialogs/HelpCommand.h"

#include "platform/HelpViewer.h"
#include "platform/Prompts.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>

namespace {

void report(const Services &services, QWidget *parent, const QString &message)
{
    if (services.prompts)
        services.prompts->error(parent, message);
}

} // namespace

void openHelp(const Services &services, QWidget *parent)
{
    const QString path = services.paths.helpFile();
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        report(services, parent, QStringLiteral("Die Hilfedatei wurde nicht gefunden:\n%1").arg(shown));
        return;
    }
    if (!services.help || !services.help->openFile(path))
        report(services, parent, QStringLiteral("Die Hilfedatei konnte nicht geöffnet werden:\n%1").arg(shown));
}

void openMakerPage(const Services &services, QWidget *parent)
{
    const QString url = QString::fromLatin1(kMakerPageUrl);
    if (!services.help || !services.help->openUrl(url))
        report(services, parent, QStringLiteral("Die Seite konnte nicht geöffnet werden:\n%1").arg(url));
}
