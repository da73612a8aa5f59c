// Scoreboard window: a layout pass on a 4K board and a full repaint on a Full HD and a 4K one.
#include "BenchMain.h"
#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "display/TFormTablo.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

void showAt(TFormTablo &form, QSize size)
{
    form.setFormBounds(QRect(QPoint(0, 0), size));
    form.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The layout pass alone at a steady size: what runs at show and after new fonts.
void BM_FormResize_3840x2160(benchmark::State &state)
{
    TFormTablo form;
    showAt(form, {3840, 2160});
    for (auto _ : state)
        form.FormResize();
    QApplication::processEvents();
}

// A real change of size: every element moves, then the layout pass runs.
void BM_FormResize_3840x2160_SizeChange(benchmark::State &state)
{
    TFormTablo form;
    showAt(form, {3840, 2160});
    bool big = false;
    for (auto _ : state) {
        big = !big;
        form.setFormBounds(QRect(0, 0, big ? 3840 : 3832, big ? 2160 : 2152));
    }
    QApplication::processEvents();
}

// Every element of the window marked for painting, then drawn at once: what an exposed or
// resized window or a new colour for all costs. Qt leaves a window's repaint() alone where
// opaque children cover it, so each element is marked itself.
void repaintAll(TFormTablo &form)
{
    form.update();
    for (QWidget *w : form.findChildren<QWidget *>())
        w->update();
    form.repaint();
}

// A full synchronous repaint of the shown window, with a score on the board.
// args: width, height
void BM_Repaint(benchmark::State &state)
{
    TFormTablo form;
    showAt(form, {int(state.range(0)), int(state.range(1))});
    form.Label5L->setCaption(QStringLiteral("23"));
    form.Label5R->setCaption(QStringLiteral("21"));
    form.Label5->setCaption(QStringLiteral("5"));
    form.RunLabel->setRText(QStringLiteral("+++ Nächstes Heimspiel am Samstag um 19:30 Uhr +++"));
    form.RunLabel->show();
    form.RunLabel->startAt(form.RunLabel->steps() / 2);
    form.RunLabel->stop();
    repaintAll(form);
    for (auto _ : state)
        repaintAll(form);
}

// The same through grab(), which renders the whole tree into a pixmap. args: width, height
void BM_Grab(benchmark::State &state)
{
    TFormTablo form;
    showAt(form, {int(state.range(0)), int(state.range(1))});
    for (auto _ : state) {
        QPixmap shot = form.grab();
        benchmark::DoNotOptimize(shot);
    }
}

} // namespace

BENCHMARK(BM_FormResize_3840x2160)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FormResize_3840x2160_SizeChange)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Repaint)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Grab)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
