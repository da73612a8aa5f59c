#include "app/BranteloApplication.h"
#include "platform/AppPaths.h"
#include "platform/HelpViewer.h"
#ifdef Q_OS_WIN
#include "platform/RegistrySettingsStore.h"
#else
#include "platform/JsonSettingsStore.h"
#endif
#include "platform/Monitors.h"
#include "platform/ProgramIcon.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SoundPlayer.h"
#include "platform/TickSource.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setWindowIcon(programIcon());

    Services services;
    services.paths = AppPaths::fromApplication();
    QtPrompts prompts;
    QtSoundPlayer sound(services.paths.startDir());
    SystemTickSource ticks;
    SystemClock clock;
    ScreenMonitors monitors;
    DesktopHelpViewer help;
    services.prompts = &prompts;
    services.sound = &sound;
    services.ticks = &ticks;
    services.clock = &clock;
    services.monitors = &monitors;
    services.help = &help;
#ifdef Q_OS_WIN
    RegistrySettingsStore settings(services.paths.title());
#else
    JsonSettingsStore settings(JsonSettingsStore::defaultFilePath(services.paths.title()));
#endif
    services.settings = &settings;
    // The match journal, so that a crash or a power cut never loses the match.
    services.journalFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

    int code = 0;
    {
        BranteloApplication brantelo(services);
        brantelo.start();
        code = brantelo.exec();
    }
    return code;
}
