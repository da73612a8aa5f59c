// One journaled match command as the user-interface thread sees it, in a folder on the disk
// (never in memory): the median and the 99th percentile of single commands, without a journal,
// with one, and with one on a disk whose every sync takes 50 ms longer (an SD card, a USB stick,
// a busy hard disk). The writer's thread does the writing, so the three should be alike.
#include "BenchMain.h"
#include "match/MatchSession.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <vector>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

void BM_JournaledCommand(benchmark::State &state)
{
    const bool journaled = state.range(0) != 0;
    const auto syncDelay = std::chrono::milliseconds(state.range(1));
    const auto pace = std::chrono::milliseconds(state.range(2));
    // Beside the build, on the disk the program's data folder would be on.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-journal-XXXXXX"));
    MatchSession session;
    if (journaled)
        session.setJournalFolder(dir.path());
#ifndef Q_OS_WIN
    if (syncDelay.count() > 0) {
        session.journal()->setSync([syncDelay](int fd) {
            const bool ok = ::fdatasync(fd) == 0;
            std::this_thread::sleep_for(syncDelay);
            return ok;
        });
    }
#endif
    session.setTeamNames(QStringLiteral("HEIM"), QStringLiteral("GAST"));
    std::vector<double> us;
    us.reserve(100000);
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Point up and down: the set never reaches a mark, the lines stay alike.
        session.point((i++ % 2) ? 2 : 1, true);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (pace.count() > 0) {
            // A point now and then, not thousands per sync: the hall's pace, sped up.
            state.PauseTiming();
            std::this_thread::sleep_for(pace);
            state.ResumeTiming();
        }
    }
    session.flushJournal(); // after the timed loop: the writer's own time is not counted
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}
// Back to back: the writer is always busy and takes the lines in batches.
BENCHMARK(BM_JournaledCommand)
    ->ArgNames({"journal", "sync_delay_ms", "pace_ms"})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);
// A point every 10 ms, the writer woken for each, with and without the slow sync. The paused
// waits do not count towards a minimum time: a fixed count, about 3 s each.
BENCHMARK(BM_JournaledCommand)
    ->ArgNames({"journal", "sync_delay_ms", "pace_ms"})
    ->Args({1, 0, 10})
    ->Args({1, 50, 10})
    ->Args({0, 0, 10})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
