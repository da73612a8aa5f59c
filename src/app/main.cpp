#include "app/BranteloApplication.h"
#include "app/EndSignals.h"
#include "app/HallFolder.h"
#include "app/SingleInstance.h"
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
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Named after the executable itself, also when started through the lower-case link.
    QCoreApplication::setApplicationName(AppPaths::titleFromExecutable(QCoreApplication::applicationFilePath()));
    app.setWindowIcon(programIcon());
    // Lets a Wayland desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quorvane.Brantelo"));

    // Before the paths are fixed: from here on the hall folder is the working directory.
    QString hallFolderError;
    if (hallFolderRequested(app.arguments())) {
        hallFolderError = enterHallFolder(hallFolderPath(
            QDir::homePath(), AppPaths::titleFromExecutable(QCoreApplication::applicationFilePath())));
    }

    Services services;
    services.paths = AppPaths::fromApplication();

    // One copy per start folder: a second start brings the first one's console forward.
    SingleInstance instance(services.paths.startDir(), services.paths.title());
    if (instance.claim() == SingleInstance::Claim::Another)
        return 0;
    // Logout, shutdown or a closed terminal end the program cleanly, with the list saved.
    EndSignals endSignals;
    endSignals.install();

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
    if (!hallFolderError.isEmpty())
        prompts.error(nullptr, hallFolderError);

    int code = 0;
    {
        BranteloApplication brantelo(services);
        QObject::connect(&endSignals, &EndSignals::endRequested, [&brantelo] { brantelo.end(); });
        QObject::connect(&instance, &SingleInstance::activationRequested,
                         [&brantelo] { brantelo.bringConsoleToFront(); });
        brantelo.start();
        code = brantelo.exec();
    }
    return code;
}
