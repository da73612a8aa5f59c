#pragma once

#include <QApplication>
#include <QtGlobal>
#include <benchmark/benchmark.h>

// The benchmarks' main: headless unless a platform is chosen explicitly (e.g. xcb under
// xvfb-run, to include the cost of handing each frame to a display server).
inline int runBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
