// One point command with both windows shown and repainted: the time from the key's command,
// journaled and flushed to the disk, to both screens being drawn again.
#include "BenchMain.h"
#include "app/TFormCtrl.h"
#include "controls/TRunLabel.h"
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

// The point command while the running text shows a line of 100,000 characters: the command,
// one tick of the running text (at 10 ms a tick falls into every frame) and the next event
// pass that draws the changed elements. args: board width, height.
void BM_PointCommandLongLine(benchmark::State &state)
{
    TestServices fakes;
    fakes.monitors.screens = {QRect(0, 0, int(state.range(0)), int(state.range(1)))};
    Services services = fakes.services();
    QTemporaryDir journalDir(QDir::currentPath() + QStringLiteral("/bench-journal-XXXXXX"));
    services.journalFolder = journalDir.path();

    TFormCtrl console(services);
    TFormTablo board;
    board.setFormBounds(fakes.monitors.screens.first());
    console.setScoreboard(&board);
    board.show();
    console.show();
    QApplication::processEvents();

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
