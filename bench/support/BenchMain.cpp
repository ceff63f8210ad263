#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

namespace bench {
namespace {

MainSteps& Steps() {
    static MainSteps steps;
    return steps;
}

}  // namespace

bool SetMainSteps(MainSteps steps) {
    Steps() = std::move(steps);
    return true;
}

}  // namespace bench

int main(int argc, char** argv) {
    const bench::MainSteps& steps = bench::Steps();
    std::unique_ptr<QApplication> application;
    if (steps.Windows) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QApplication>(argc, argv);
    }
    if (steps.OtherRun)
        if (const std::optional<int> exitCode = steps.OtherRun(argc, argv)) return *exitCode;
    benchmark::Initialize(&argc, argv);
    if (steps.Prepare ? !steps.Prepare(argc, argv) : benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
