// One point command with both windows shown and repainted: the time from the key's command,
// journaled and flushed to the disk, to both screens being drawn again.
#include "BenchMain.h"
#include "app/TFormCtrl.h"
#include "display/TFormTablo.h"
#include "support/FakeServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_PointCommand(benchmark::State &state)
{
    // The seams' fakes in a folder of their own: the console loads "Werbung.txt" from its start
    // directory and writes the list back there when it is destroyed.
    TestServices fakes;
    fakes.monitors.screens = {QRect(0, 0, 1920, 1080)};
    Services services = fakes.services();
    // The match journal on the disk, as in the program: every command waits for its flush.
    QTemporaryDir journalDir(QDir::currentPath() + QStringLiteral("/bench-journal-XXXXXX"));
    services.journalFolder = journalDir.path();

    TFormCtrl console(services);
    TFormTablo board;
    board.setFormBounds(fakes.monitors.screens.first());
    console.setScoreboard(&board);
    board.show();
    console.show();
    QApplication::processEvents();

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

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
