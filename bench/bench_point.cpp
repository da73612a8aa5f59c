// One point command with both windows shown and repainted: the time from the key's command,
// journaled and flushed to the disk, to both screens being drawn again.
#include "BenchMain.h"
#include "BenchWindows.h"
#include "controls/TRunLabel.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_PointCommand(benchmark::State &state)
{
    BenchWindows w;
    TFormCtrl &console = w.console;
    TFormTablo &board = w.board;

    int i = 0;
    for (auto _ : state) {
        // Up and down between 0 and 1 so the figures really change; no mark is reached.
        console.SchetDownClick((i++ % 2) ? console.N112 : console.N111);
        // drawn: 0 both windows whole, 1 the changed elements only, 2 the console whole,
        // 3 the scoreboard whole.
        if (state.range(0) == 2) {
            console.repaint();
        } else if (state.range(0) == 3) {
            board.repaint();
        } else if (state.range(0) == 0) {
            // Both windows drawn whole, the worst case.
            console.repaint();
            board.repaint();
        } else {
            // What the program does: the changed elements are drawn at the next event pass.
            QApplication::processEvents();
        }
    }
}
BENCHMARK(BM_PointCommand)
    ->ArgName("drawn")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// What the program does at a point and at a side change on a board of the given size: the
// command, then the next event pass draws the changed elements. At 4K a figure's font is
// several hundred pixels high. args: board width, height.
void BM_PointCommandAt(benchmark::State &state)
{
    BenchWindows w(QSize(int(state.range(0)), int(state.range(1))));
    int i = 0;
    for (auto _ : state) {
        w.console.SchetDownClick((i++ % 2) ? w.console.N112 : w.console.N111);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PointCommandAt)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SideChangeAt(benchmark::State &state)
{
    BenchWindows w(QSize(int(state.range(0)), int(state.range(1))));
    w.console.SchetDownClick(w.console.N111);
    w.console.SchetDownClick(w.console.N111);
    w.console.SchetDownClick(w.console.N112);
    QApplication::processEvents();
    for (auto _ : state) {
        w.console.bSmenaClick();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SideChangeAt)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The point command while the running text shows a line of 100,000 characters: the command,
// one tick of the running text (at 10 ms a tick falls into every frame) and the next event
// pass that draws the changed elements. args: board width, height.
void BM_PointCommandLongLine(benchmark::State &state)
{
    BenchWindows w(QSize(int(state.range(0)), int(state.range(1))));
    TFormCtrl &console = w.console;
    TFormTablo &board = w.board;

    const QString piece = QStringLiteral(
        "+++ Herzlich willkommen zum Heimspiel! +++ Unser Dank gilt allen Sponsoren: Autohaus "
        "Brenner, Bäckerei Lindner & Söhne, Stadtwerke Nordhausen +++ ");
    QString line;
    while (line.size() < 100000)
        line += piece;
    line.truncate(100000);
    TRunLabel *run = board.RunLabel;
    run->setSpeed(1000); // ticks come from the loop below only
    run->setRText(line);
    run->setOneStep(3);
    run->raise();
    run->show();
    run->startAt(run->steps() / 4);
    QApplication::processEvents();

    int i = 0;
    for (auto _ : state) {
        console.SchetDownClick((i++ % 2) ? console.N112 : console.N111);
        run->timerTick();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PointCommandLongLine)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
