#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <memory>

#include "platform/Application.h"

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
    std::unique_ptr<plat::TToolkitScope> toolkit;
    if (steps.Windows) {
        // Offscreen unless ORVELLE_BENCH_PLATFORM names the platform (xcb, with DISPLAY: the X server
        // the program draws on, where making and showing a window costs more).
        const QByteArray platform = qgetenv("ORVELLE_BENCH_PLATFORM");
        qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
        toolkit = std::make_unique<plat::TToolkitScope>(argc, argv);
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
