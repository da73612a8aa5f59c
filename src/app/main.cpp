#include "app/BranteloApplication.h"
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
    // Qt draws glyphs above 64 pixels as outlines on every paint; the scoreboard's figures and
    // the running text on a large screen are far bigger, so let the glyph cache hold them.
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", "512");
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

    int code = 0;
    {
        BranteloApplication brantelo(services);
        brantelo.start();
        code = brantelo.exec();
    }
    return code;
}
