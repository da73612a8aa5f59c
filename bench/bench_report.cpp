// The match report of a five-set match (the test fixture): reading the journal into a record,
// and writing the PDF, CSV and JSON from it on a worker, as the program does at the match end.
// Also how long the handing over takes on the calling thread, which is all the board waits for.
#include "BenchMain.h"
#include "report/MatchReport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

QList<QByteArray> fixture()
{
    QFile file(QStringLiteral(BRANTELO_SOURCE_DIR "/tests/data/report/five-sets.journal"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void BM_ReadRecord(benchmark::State &state)
{
    const QList<QByteArray> lines = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchRecord::fromJournal(lines.first(), lines.mid(1)));
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond);

void BM_WriteReport(benchmark::State &state)
{
    const QList<QByteArray> lines = fixture();
    if (lines.isEmpty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    // Beside the build, on the disk the hall folder would be on.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-report-XXXXXX"));
    MatchReport::Extras extras;
    extras.boardTitle = QStringLiteral("Sporthalle");
    double handOverUs = 0;
    int run = 0;
    for (auto _ : state) {
        // A folder per run: a report already written for the same match is not written again.
        const QString folder = dir.filePath(QString::number(++run));
        const auto start = std::chrono::steady_clock::now();
        QFuture<MatchReport::Written> done = MatchReport::writeLater(lines.first(), lines.mid(1), extras, folder);
        handOverUs = std::max(handOverUs, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        const MatchReport::Written w = done.result();
        if (!w.error.isEmpty())
            state.SkipWithError(qPrintable(w.error));
    }
    state.counters["hand_over_max_us"] = handOverUs;
}
BENCHMARK(BM_WriteReport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return runBenchmarks(argc, argv); }
