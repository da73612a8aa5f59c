#include "app/BranteloApplication.h"
#include "platform/AppPaths.h"
#include "platform/HelpViewer.h"
#include "platform/Monitors.h"
#include "platform/ProgramIcon.h"
#include "platform/Prompts.h"
#include "platform/Services.h"
#include "platform/SoundPlayer.h"
#include "platform/TickSource.h"
#include "platform/VideoPlayer.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Video goes through GStreamer, whose plugins the system packages provide.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    // Every window draws by raster, so X11 needs no OpenGL; with it, GStreamer negotiates GL
    // frames for the video sink, and under a software GL (Xvfb here) every clip then stops
    // with "Internal data stream error".
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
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
    QtVideoPlayer video;
    services.prompts = &prompts;
    services.sound = &sound;
    services.ticks = &ticks;
    services.clock = &clock;
    services.monitors = &monitors;
    services.help = &help;
    services.video = &video;

    int code = 0;
    {
        BranteloApplication brantelo(services);
        brantelo.start();
        code = brantelo.exec();
    }
    return code;
}
