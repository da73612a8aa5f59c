#include "app/BranteloApplication.h"
#include "app/EndSignals.h"
#include "app/SingleInstance.h"
#include "platform/AppPaths.h"
#include "platform/HelpViewer.h"
#include "platform/Monitors.h"
#include "platform/ProgramIcon.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SoundPlayer.h"
#include "platform/TickSource.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setWindowIcon(programIcon());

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
