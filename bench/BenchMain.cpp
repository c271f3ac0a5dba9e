// Benchmarks run with the program's own set-up (engine configuration, offscreen toolkit).
#include "app/AppInit.h"
#include "data/FbEngine.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    db::prepareEngine();
    QApplication app(argc, argv);
    trasolin::initApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
