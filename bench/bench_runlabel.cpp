// Cost of the running text: one tick (step and paint) on the scoreboard's bottom bar at
// 1920 x 1080 and at 3840 x 2160, with an advertising line and with a line of 100,000
// characters, the one-off rendering of the styled text when the line changes, and the process
// CPU load over a few seconds of real 10 ms ticks.

#include "BenchMain.h"
#include "controls/TRunLabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace {

const QString adLine = QStringLiteral(
    "+++ Herzlich willkommen zum Heimspiel! +++ Unser Dank gilt allen Sponsoren: Autohaus "
    "Brenner, Bäckerei Lindner & Söhne, Stadtwerke Nordhausen - Energie für unsere Region +++ "
    "Nächstes Heimspiel am Samstag um 19:30 Uhr +++");

// A line of 100,000 characters: far too wide for one cached image at any font.
QString longLine()
{
    QString line;
    while (line.size() < 100000)
        line += adLine + QLatin1Char(' ');
    line.truncate(100000);
    return line;
}

// The scoreboard's running text: Arial bold, yellow on grey, raised, moving 3 pixels a tick
// (the default running-text speed).
std::unique_ptr<TRunLabel> makeBar(int width, int height, int fontPixels, const QString &text = adLine)
{
    auto label = std::make_unique<TRunLabel>();
    label->resize(width, height);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(fontPixels);
    label->setRFont(font);
    label->setRFontColor(clYellow);
    label->setColor(clGray);
    label->setLabelStyle(rlRaised);
    label->setRText(text);
    label->setOneStep(3);
    label->show();
    QElapsedTimer wait;
    wait.start();
    while (!(label->windowHandle() && label->windowHandle()->isExposed()) && wait.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return label;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// args: bar width, bar height, font character height in pixels
void BM_Tick(benchmark::State &state)
{
    auto label = makeBar(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    label->setSpeed(1000); // the real timer must not tick in between
    label->startAt(label->steps() / 4);
    label->repaint(); // the text image is rendered once here, outside the measurement
    for (auto _ : state)
        label->timerTick();
    state.counters["steps_per_pass"] = label->steps();
}
BENCHMARK(BM_Tick)
    ->Args({1368, 108, 56})
    ->Args({2736, 216, 112})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same with a line of 100,000 characters, a quarter of the way through its pass.
void BM_TickLongLine(benchmark::State &state)
{
    auto label = makeBar(int(state.range(0)), int(state.range(1)), int(state.range(2)), longLine());
    label->setSpeed(1000);
    label->startAt(label->steps() / 4);
    label->repaint();
    for (auto _ : state)
        label->timerTick();
    state.counters["steps_per_pass"] = label->steps();
}
BENCHMARK(BM_TickLongLine)
    ->Args({1368, 108, 56})
    ->Args({2736, 216, 112})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A new line: the styled text is rendered into its image once, then shown. args: bar width,
// height, font pixels, 1 for a line of 100,000 characters
void BM_NewLine(benchmark::State &state)
{
    const QString line = state.range(3) ? longLine() : adLine;
    auto label = makeBar(int(state.range(0)), int(state.range(1)), int(state.range(2)), line);
    label->startAt(label->steps() / 4);
    label->stop();
    const QString other = line + QStringLiteral(" ");
    bool flip = false;
    for (auto _ : state) {
        label->setRText(flip ? line : other);
        label->repaint();
        flip = !flip;
    }
}
BENCHMARK(BM_NewLine)
    ->Args({1368, 108, 56, 0})
    ->Args({2736, 216, 112, 0})
    ->Args({2736, 216, 112, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Three seconds of real 10 ms ticks at 1920 x 1080: process CPU time over wall time.
void BM_RealRunCpu(benchmark::State &state)
{
    auto label = makeBar(1368, 108, 56);
    label->setSpeed(10);
    int ticks = 0;
    label->setOnStep([&](TRunString *) { ++ticks; });
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        ticks = 0;
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        const double cpuBefore = cpuSeconds();
        clock.start();
        label->startAt(1);
        loop.exec();
        label->stop();
        wall = double(clock.nsecsElapsed()) / 1e9;
        cpu = cpuSeconds() - cpuBefore;
    }
    state.counters["ticks_per_s"] = ticks / wall;
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_RealRunCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
