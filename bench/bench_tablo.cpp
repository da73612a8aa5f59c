// Scoreboard window: a layout pass on a 4K board, a full repaint on a Full HD and a 4K one, a
// logo scaled on a worker arriving on a 4K board, and a huge title logo asked for.
#include "BenchMain.h"
#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "display/TFormTablo.h"
#include "toolkit/BackgroundWork.h"
#include "toolkit/TImage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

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

// The user-interface thread's share when a new left logo arrives on a 4K board: the worker's
// scaled copy taken over and the logo drawn with it. The scaling on the worker is not timed.
// arg fresh_memory: 1 hands freed memory back to the system before each arrival, as happens
// between two team changes of an evening; memory taken afresh then costs its page faults.
void BM_ScaledLogoArrives_3840x2160(benchmark::State &state)
{
    const bool freshMemory = state.range(0) != 0;
    TFormTablo form;
    showAt(form, {3840, 2160});
    QImage logos[2];
    for (int i = 0; i < 2; ++i) {
        logos[i] = QImage(800, 600, QImage::Format_RGB32);
        QPainter painter(&logos[i]);
        QLinearGradient gradient(0, 0, 800, 600);
        gradient.setColorAt(0, i ? Qt::darkBlue : Qt::darkRed);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(logos[i].rect(), gradient);
    }
    int next = 0;
    for (auto _ : state) {
        form.Image1->setPicture(logos[next++ % 2]);
        form.Image1->repaint(); // starts the scaling
        backgroundPool()->waitForDone();
        if (freshMemory)
            malloc_trim(0);
        QElapsedTimer clock;
        clock.start();
        QApplication::processEvents(); // the worker's result arrives
        form.Image1->repaint();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

// The user-interface thread's time for a title logo chosen in the settings (OK) or at start:
// the call that asks for it, with a 12000 x 12000 JPEG (144 megapixels, over Qt's allocation
// limit unscaled) on a Full HD board. The decoding that follows on a worker is not timed.
void BM_TitleLogoOnTheUiThread(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("title.jpg"));
    {
        QImage huge(12000, 12000, QImage::Format_Grayscale8);
        QPainter painter(&huge);
        QLinearGradient gradient(0, 0, 12000, 12000);
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, Qt::white);
        painter.fillRect(huge.rect(), gradient);
        painter.end();
        if (!huge.save(path, "JPEG", 85)) {
            state.SkipWithError("cannot write the picture");
            return;
        }
    }
    TFormTablo form;
    showAt(form, {1920, 1080});
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        form.ApplyTitleMode(2, path);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        form.finishTitleLogo();
        form.ApplyTitleMode(1, QString());
    }
}

} // namespace

BENCHMARK(BM_FormResize_3840x2160)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FormResize_3840x2160_SizeChange)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Repaint)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Grab)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TitleLogoOnTheUiThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScaledLogoArrives_3840x2160)->ArgName("fresh_memory")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
