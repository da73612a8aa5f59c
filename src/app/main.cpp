#include "app/BranteloApplication.h"
#include "app/EndSignals.h"
#include "app/HallFolder.h"
#include "app/SingleInstance.h"
#include "display/TFormTablo.h"
#include "match/MatchJournal.h"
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
#include "platform/VideoPlayer.h"
#include "toolkit/RepaintPacer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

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
    // Logout, shutdown or a closed terminal end the program cleanly, with the list saved; from
    // here on, so that no end signal finds the default handler during the start.
    EndSignals endSignals;
    endSignals.install();
    // Until the windows exist an end signal only closes a box that is open (the hall folder's)
    // and nothing starts after it.
    bool endedEarly = false;
    QObject earlyEnd;
    QObject::connect(&endSignals, &EndSignals::endRequested, &earlyEnd, [&endedEarly] {
        endedEarly = true;
        QCoreApplication::exit(0);
    });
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
#ifdef Q_OS_WIN
    RegistrySettingsStore settings(services.paths.title());
#else
    JsonSettingsStore settings(JsonSettingsStore::defaultFilePath(services.paths.title()));
#endif
    services.settings = &settings;
    if (!hallFolderError.isEmpty())
        prompts.error(nullptr, hallFolderError);
    services.video = &video;
    // The match journal, so that a crash or a power cut never loses the match: one per hall
    // folder, as there is one running copy per hall folder.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    MatchJournal::adoptSharedJournal(dataFolder, services.paths.startDir());
    services.journalFolder = MatchJournal::folderForHall(dataFolder, services.paths.startDir());

    if (endedEarly)
        return 0;
    QObject::disconnect(&endSignals, nullptr, &earlyEnd, nullptr);

    int code = 0;
    {
        // Goes after the application object: a box its end opens is still closed by a signal.
        QObject endContext;
        BranteloApplication brantelo(services);
        QObject::connect(&endSignals, &EndSignals::endRequested, &endContext,
                         [&brantelo](int signalNumber) { brantelo.endUnwatched(EndSignals::signalName(signalNumber)); });
        // An end that no one watches reports beside the settings, where it can be read later.
#ifdef Q_OS_WIN
        const QString reportFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#else
        const QString reportFolder = QFileInfo(settings.location()).absolutePath();
#endif
        brantelo.setEndReportFile(reportFolder + QLatin1Char('/') + services.paths.title() + QStringLiteral("-Fehler.txt"));
        QObject::connect(&instance, &SingleInstance::activationRequested,
                         [&brantelo] { brantelo.bringConsoleToFront(); });
        prompts.prepareOpenDialog();
        brantelo.start();
        // Further file dialogs are built and destroyed between two steps of the running text.
        prompts.setQuietMoment([&brantelo](QObject *context, std::function<void()> job) {
            if (TFormTablo *board = brantelo.scoreboard())
                board->repaintPacer()->runAfterStep(context, std::move(job));
            else // the scoreboard goes first at the end
                QTimer::singleShot(0, context, std::move(job));
        });
        code = brantelo.exec();
        prompts.setQuietMoment({});
    }
    return code;
}
