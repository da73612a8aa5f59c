// Pictures and team folders: a 24-megapixel JPEG from double-click until its transition
// starts, the longest pause of the UI thread's 10 ms timers meanwhile, one transition step at
// 1920 x 1080, and folder listings of 5,000 pictures and 200 teams.
#include "operate/MatchDesk.h"
#include "BenchMain.h"
#include "app/TFormCtrl.h"
#include "display/TFormTablo.h"
#include "media/MediaController.h"
#include "media/PictureTransitionView.h"
#include "media/TeamFolders.h"
#include "support/ConsoleWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageWriter>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// A 6000 x 4000 colour JPEG with some detail, made once per run.
QString bigJpeg(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    if (QFile::exists(path))
        return path;
    QImage image(6000, 4000, QImage::Format_RGB888);
    QPainter p(&image);
    QLinearGradient g(0, 0, 6000, 4000);
    g.setColorAt(0, Qt::darkBlue);
    g.setColorAt(1, Qt::yellow);
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, 9));
    for (int x = 0; x < 6000; x += 50)
        p.drawLine(x, 0, 6000 - x, 4000);
    p.end();
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return path;
}

// Both windows on a 1920 x 1080 board with a left team whose advertising list holds the big
// picture.
struct Hall
{
    ConsoleWindows w{[](TestServices &fakes) {
        fakes.monitors.screens = {QRect(0, 0, 1920, 1080)};
        const QString team = fakes.exeDir + QStringLiteral("/Teams/HEIM");
        QDir().mkpath(team);
        QImage(100, 100, QImage::Format_RGB32).save(team + QStringLiteral("/HEIM.bmp"));
        static QTemporaryDir cache;
        QFile::copy(bigJpeg(cache.path(), QStringLiteral("a.jpg")), team + QStringLiteral("/A.jpg"));
        QFile::copy(bigJpeg(cache.path(), QStringLiteral("a.jpg")), team + QStringLiteral("/B.jpg"));
    }};
    std::unique_ptr<TFormCtrl> &console = w.console;
    std::unique_ptr<TFormTablo> &board = w.board;

    Hall()
    {
        board->setFormBounds(w.t.monitors.screens.first());
        QApplication::processEvents();
    }

    // Double-clicks an entry of the left advertising list and runs the message loop until
    // the transition starts; returns that time in ms, and the longest gap of a 10 ms precise
    // timer (the running text's kind) meanwhile.
    double showAndWait(int row, double *longestGap)
    {
        QListWidget *list = console->CheckListBox1a;
        list->setCurrentRow(row);
        QEventLoop loop;
        QObject::connect(board->PicShow1, &PictureTransitionView::transitionStarted, &loop, &QEventLoop::quit);
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(10);
        QElapsedTimer sinceTick;
        double gap = 0;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        ticker.start();
        sinceTick.start();
        QElapsedTimer clock;
        clock.start();
        console->CheckListBox1aDblClick(list);
        loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
        if (longestGap)
            *longestGap = gap;
        // Let the transition end so the next double-click starts from a quiet area.
        while (board->PicShow1->isRunning())
            board->PicShow1->advance();
        QApplication::processEvents();
        return ms;
    }
};

void BM_BigJpegUntilTransition(benchmark::State &state)
{
    Hall hall;
    int row = 0;
    double worstGap = 0;
    for (auto _ : state) {
        double gap = 0;
        state.SetIterationTime(hall.showAndWait(row++ % 2, &gap) / 1000.0);
        worstGap = std::max(worstGap, gap);
    }
    state.counters["longest_tick_gap_ms"] = worstGap;
}

void BM_TransitionStep1080p(benchmark::State &state)
{
    PictureTransitionView view;
    view.resize(1920, 1080);
    view.show();
    QImage a(1920, 1080, QImage::Format_RGB32), b(1920, 1080, QImage::Format_RGB32);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.bmp"));
    b.save(file);
    view.setPicture(a);
    QApplication::processEvents();
    const bool wholeFrame = state.range(0) == 1;
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        if (!view.isRunning()) {
            view.showFile(file);
            view.finishLoading();
            QApplication::processEvents();
        }
        state.ResumeTiming();
        if (wholeFrame) {
            // The whole area composed, as after an expose.
            QPainter p(&target);
            view.paintFrame(p, view.rect());
        } else {
            // A step as the timer runs it: advance and draw what changed.
            view.advance();
            view.repaint();
        }
        if (wholeFrame)
            view.advance();
    }
}

void BM_ListFolderOf5000Pictures(benchmark::State &state)
{
    QTemporaryDir dir;
    for (int i = 0; i < 5000; ++i) {
        QFile f(dir.filePath(QStringLiteral("%1 Bild %2.jpg").arg(i % 3 ? QStringLiteral("W") : QString::number(i % 10)).arg(i)));
        f.open(QIODevice::WriteOnly);
    }
    for (auto _ : state) {
        const TeamFolders::TeamPictures pictures = TeamFolders::classifyPictures(TeamFolders::listPictures(dir.path()));
        benchmark::DoNotOptimize(pictures.players.size() + pictures.adverts.size());
    }
}

void BM_LoadTeamFolderOf5000Pictures(benchmark::State &state)
{
    ConsoleWindows w([](TestServices &fakes) {
        const QString team = fakes.exeDir + QStringLiteral("/Teams/HEIM");
        QDir().mkpath(team);
        QImage(100, 100, QImage::Format_RGB32).save(team + QStringLiteral("/HEIM.bmp"));
        for (int i = 0; i < 5000; ++i) {
            QFile f(team + QStringLiteral("/%1 Bild %2.jpg").arg(i % 3 ? QStringLiteral("W") : QString::number(i % 10)).arg(i));
            f.open(QIODevice::WriteOnly);
        }
    });
    TFormCtrl &console = w.c();
    for (auto _ : state)
        console.LoadTeamFolder(1, QStringLiteral("HEIM"));
    state.counters["entries"] = console.CheckListBox1->count() + console.CheckListBox1a->count();
}

void BM_ListTeamNames200(benchmark::State &state)
{
    ConsoleWindows w([](TestServices &fakes) {
        for (int i = 0; i < 200; ++i)
            QDir().mkpath(fakes.exeDir + QStringLiteral("/Teams/Verein %1").arg(i));
    });
    TFormCtrl &console = w.c();
    for (auto _ : state)
        console.ListTeamNames();
    state.counters["teams"] = console.cbCommand2->count();
}

} // namespace

BENCHMARK(BM_BigJpegUntilTransition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TransitionStep1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListFolderOf5000Pictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTeamFolderOf5000Pictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTeamNames200)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
