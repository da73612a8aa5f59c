// One journaled match command, flush to the disk included, in a folder on the disk (never in
// memory): the median and the 99th percentile of single commands, next to the same command
// without a journal.
#include "BenchMain.h"
#include "match/MatchSession.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

void BM_JournaledCommand(benchmark::State &state)
{
    const bool journaled = state.range(0) != 0;
    // Beside the build, on the disk the program's data folder would be on.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-journal-XXXXXX"));
    MatchSession session;
    if (journaled)
        session.setJournalFolder(dir.path());
    session.setTeamNames(QStringLiteral("HEIM"), QStringLiteral("GAST"));
    std::vector<double> us;
    us.reserve(100000);
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Point up and down: the set never reaches a mark, the lines stay alike.
        session.point((i++ % 2) ? 2 : 1, true);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}
BENCHMARK(BM_JournaledCommand)->ArgName("journal")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
