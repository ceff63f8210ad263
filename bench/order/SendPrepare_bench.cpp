// Opening the send window with 100 ticked 24-megapixel photos: the window's own PrepareFrames on a
// thumbnail grid showing the folder, off screen, with its progress window; every frame makes the
// reduced copy of its photo it keeps and paints its preview, and the window keeps all the frames.
// Its peer, in the same process and the same rounds, alternately: the thumbnail grid loading the same
// 100 photos as the main window loads a folder (68-pixel box, progress window), on the same
// processors. Both sides make their pictures on one worker per usable processor; the ratio
// ratio_to_grid (wall clock, median of the rounds; goal at most 1.2) is how much longer the user
// waits for the send window than for the grid. Printed beside it: the peak memory of the whole
// process, grid and frames included, in MiB (goal at most 132 MiB: a frame keeps a small copy, never
// the decoded photo).
//
// The photo is made once from ImageMagick's rose (6000 x 4000, grain, JPEG quality 90) in
// $ORVELLE_SEND_BENCH_DIR (default <temp>/orvelle-sendbench) and linked under 100 names in a folder
// of their own, read from a warm page cache.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/browser/MainWindowGrid.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "browser/ImageView.h"
#include "order/SendWindow.h"
#include "platform/Form.h"
#include "platform/Processors.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPhotos = 100;

std::vector<std::string> Photos() {
    const fs::path work = bench::WorkFolder("ORVELLE_SEND_BENCH_DIR", "orvelle-sendbench");
    const fs::path ppm = work / "photo_6000x4000.ppm", jpeg = work / "photo_6000x4000.jpg";
    const fs::path folder = work / "ticked";
    fs::create_directories(folder);
    std::vector<std::string> paths;
    if (!fs::exists(jpeg) &&
        (!bench::MakeOnce(ppm, bench::PhotoCommand("rose:", "0.4", "", ppm)) ||
         !bench::MakeOnce(jpeg, "cjpeg -quality 90 " + bench::Quoted(ppm) + " > " + bench::Quoted(jpeg))))
        return paths;
    fs::remove(ppm);
    for (int i = 0; i < kPhotos; ++i) {
        const fs::path link = folder / ("ticked" + std::to_string(i) + ".jpg");
        if (!fs::exists(link)) fs::create_hard_link(jpeg, link);
        paths.push_back(link.string());
    }
    return paths;
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The grid loading the folder as the main window loads one, with its progress window.
double GridSeconds(const fs::path& folder) {
    TImageView grid(nullptr);
    bench::SetUpAsTheMainWindow(grid);
    bench::ProgressWatcher watcher;
    grid.OnLoadProgress = [&](TImageView*, unsigned n, unsigned i) { watcher.Report(n, i); };
    const Clock::time_point start = Clock::now();
    watcher.Start();
    grid.LoadFolder(folder.string());
    return Seconds(Clock::now() - start);
}

void BM_Prepare100Frames24MP(benchmark::State& state) {
    const std::vector<std::string> photos = Photos();
    if (photos.size() != kPhotos) {
        state.SkipWithError("could not make the input photo (ImageMagick and cjpeg, see scripts/install-deps.sh)");
        return;
    }
    // The folder as the main window shows it, the benchmark's photos ticked.
    plat::TForm host;
    auto* view = new TImageView(&host);
    view->OwnsUserData = true;
    view->LoadFolder(fs::path(photos.front()).parent_path().string());
    for (unsigned i = 0; i < view->GetCount(); ++i) {
        TThumb* thumb = view->GetItem(i);
        thumb->UserData = std::make_unique<PhotoInfo>();
        thumb->SetChecked(thumb->FileName.rfind("ticked", 0) == 0);
    }
    if (view->GetCheckedCount() != kPhotos) {
        state.SkipWithError("the grid did not show the photos");
        return;
    }
    TSendWnd window(nullptr);
    std::vector<double> frames, grid;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        window.PrepareFrames(view);
        frames.push_back(Seconds(Clock::now() - start));
        if (window.Frames.size() != kPhotos) state.SkipWithError("a frame was not made");
        grid.push_back(GridSeconds(fs::path(photos.front()).parent_path()));
        state.SetIterationTime(frames.back());
    }
    const double ours = bench::Summarize(frames, bench::Pick::Median) * 1000;
    state.counters["ours_ms"] = ours;
    bench::SetPeerCounters(state, "grid_ms", "ratio_to_grid", ours,
                           bench::Summarize(grid, bench::Pick::Median) * 1000);
    state.counters["peak_process_MiB"] = PeakMiB();
    state.counters["threads"] = plat::UsableProcessorCount();
    state.SetLabel("in-process vs the grid in-process, same photos and processors, wall, median of rounds");
}
BENCHMARK(BM_Prepare100Frames24MP)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

// The windows need the program's toolkit; the benchmark draws off screen.
const bool kMainSteps = bench::SetMainSteps({.Windows = true});
