// One point command with both windows shown and repainted: the time from the key's command
// to both screens being drawn again.
#include "BenchMain.h"
#include "app/TFormCtrl.h"
#include "display/TFormTablo.h"
#include "platform/HelpViewer.h"
#include "platform/Monitors.h"
#include "platform/Prompts.h"
#include "platform/SoundPlayer.h"
#include "platform/TickSource.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct QuietPrompts final : Prompts
{
    bool confirm(QWidget *, const QString &, const QString &) override { return false; }
    void error(QWidget *, const QString &) override {}
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
};
struct SilentSound final : SoundPlayer
{
    void play(const QString &) override {}
    void beep() override {}
};
struct FixedClock final : Clock
{
    QString shortTime() const override { return QStringLiteral("12:34"); }
};
struct OneMonitor final : Monitors
{
    QList<QRect> bounds() const override { return {QRect(0, 0, 1920, 1080)}; }
};
struct NoHelp final : HelpViewer
{
    bool openFile(const QString &) override { return false; }
    bool openUrl(const QString &) override { return false; }
};

void BM_PointCommand(benchmark::State &state)
{
    QuietPrompts prompts;
    SilentSound sound;
    SystemTickSource ticks;
    FixedClock clock;
    OneMonitor monitors;
    NoHelp help;
    // A folder of its own: the console loads "Werbung.txt" from its start directory and writes
    // the list back there when it is destroyed, which must not touch a file in the shared temp.
    QTemporaryDir work;
    if (!work.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Services services;
    services.paths = AppPaths(QDir(work.path()).filePath(QStringLiteral("Brantelo")), work.path());
    services.prompts = &prompts;
    services.sound = &sound;
    services.ticks = &ticks;
    services.clock = &clock;
    services.monitors = &monitors;
    services.help = &help;

    TFormCtrl console(services);
    TFormTablo board;
    board.setFormBounds(monitors.bounds().first());
    console.setScoreboard(&board);
    board.show();
    console.show();
    QApplication::processEvents();

    int i = 0;
    for (auto _ : state) {
        // Alternate 9 -> 10 and 10 -> 11 so the figures really change; no mark is reached.
        console.Match.Score1 = (i++ % 2) ? 10 : 9;
        console.SchetDownClick(console.N111);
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
