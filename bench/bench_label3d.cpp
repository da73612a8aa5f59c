// One caption change of a 3D label at the sizes a 4K scoreboard gives its elements, drawn as
// the window would draw it: the figures (raised), the clock and the full-width line under the
// title (no bevel). args: width, height, font pixels, bevel.
#include "BenchMain.h"
#include "controls/TLabel3D.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void BM_Label3DCaption(benchmark::State &state)
{
    TLabel3D label;
    label.resize(int(state.range(0)), int(state.range(1)));
    QFont font = label.font();
    font.setFamily(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(int(state.range(2)));
    label.setFont(font);
    label.setBevel(TLabel3DBevel(state.range(3)));
    label.setColor(clNavy);
    label.setFontColor(clWhite);
    label.setShadowColor(clBlack);
    label.setTextAlignment(taCenter);
    label.setTextLayout(tlCenter);
    const QStringList captions = state.range(0) < 1000 ? QStringList{QStringLiteral("12"), QStringLiteral("13")}
                                 : state.range(0) < 2000 ? QStringList{QStringLiteral("10:25"), QStringLiteral("10:26")}
                                                         : QStringList{QStringLiteral("HEIM - GAST"), QStringLiteral("GAST - HEIM")};
    QImage target(label.size(), QImage::Format_RGB32);
    int i = 0;
    for (auto _ : state) {
        label.setCaption(captions[i++ % 2]);
        label.render(&target);
    }
}
BENCHMARK(BM_Label3DCaption)
    ->Args({652, 504, 448, blRaised})
    ->Args({1632, 252, 224, blNone})
    ->Args({3840, 216, 216, blNone})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
