// The thumbnail grid at scale: loading 1000 and 10,000 photos into the grid set up as the main window
// sets it up, with the main window's progress window, in a process of its own; its peak memory
// (resident set, the whole process with Qt) beside that of one vipsthumbnail process making the
// thumbnails of the same files, and the longest wait between two progress reports.
//
// The photos are 640x480 JPEGs: 100 different ones cut by ImageMagick from fractal scenes with a
// camera's grain, each folder holding hard links to them in turn (IMG_00000.JPG ...). They are made
// once in $ORVELLE_GRID_BENCH_DIR (default <temp>/orvelle-gridbench). Goals: 1000 photos at most
// vipsthumbnail's peak (ratio_vips_peak <= 1), 10,000 photos under 300 MiB, every wait between two
// reports under 100 ms. Run with `make bench`, or `GridMemory_bench`.
//
// The benchmark runs itself as the loading process: `GridMemory_bench --load <folder> <result file>`
// loads the folder and writes the number of thumbs, the longest wait and the report that ended it
// into the result file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/browser/MainWindowGrid.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "browser/ImageView.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTiles = 100;

fs::path Work() { return bench::WorkFolder("ORVELLE_GRID_BENCH_DIR", "orvelle-gridbench"); }
fs::path Tile(int i) { return Work() / "tiles" / ("tile_" + std::to_string(i) + ".jpg"); }

// Four fractal scenes of 3200x2400 with grain, each cut into 25 photos of 640x480.
bool MakeTiles() {
    fs::create_directories(Work() / "tiles");
    for (int scene = 0; scene < 4; ++scene) {
        const std::string out =
            bench::Quoted(Work() / "tiles" / ("scene" + std::to_string(scene) + "_%02d.jpg"));
        const std::string command =
            "/usr/bin/convert -seed " + std::to_string(scene + 1) +
            " -size 800x600 plasma:fractal -blur 0x1 -resize 3200x2400! -attenuate 0.3"
            " +noise Gaussian -crop 640x480 +repage -quality 90 " +
            out;
        const fs::path last = Work() / "tiles" / ("scene" + std::to_string(scene) + "_24.jpg");
        if (!bench::MakeOnce(last, command)) return false;
        for (int i = 0; i < 25; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "scene%d_%02d.jpg", scene, i);
            std::error_code ignored;  // made by an earlier run
            fs::create_hard_link(Work() / "tiles" / name, Tile(scene * 25 + i), ignored);
        }
    }
    return true;
}

// A folder of `count` photos, the tiles in turn.
fs::path PhotoFolder(int count) {
    const fs::path folder = Work() / ("photos-" + std::to_string(count));
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%05d.JPG", i);
        std::error_code ignored;  // made by an earlier run
        fs::create_hard_link(Tile(i % kTiles), folder / name, ignored);
    }
    return folder;
}

void BM_GridMemory(benchmark::State& state) {
    const int count = int(state.range(0));
    const fs::path folder = PhotoFolder(count);
    const fs::path result = Work() / ("result-" + std::to_string(count) + ".txt");
    std::vector<std::string> vips = {"/usr/bin/vipsthumbnail", "-s", "69x69", "-o",
                                     (Work() / "vips-out" / "%s.jpg").string()};
    fs::create_directories(Work() / "vips-out");
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%05d.JPG", i);
        vips.push_back((folder / name).string());
    }
    for (auto _ : state) {
        const bench::Times ours =
            bench::TimesOf({bench::SelfPath(), "--load", folder.string(), result.string()});
        const bench::Times peer = bench::TimesOf(vips);
        unsigned loaded = 0, maxGapIndex = 0;
        double maxGapMs = 0;
        std::ifstream(result) >> loaded >> maxGapMs >> maxGapIndex;
        if (ours.Failed() || peer.Failed() || loaded != unsigned(count)) {
            state.SkipWithError(ours.Failed()   ? "the load failed"
                                : peer.Failed() ? "vipsthumbnail failed"
                                                : "not every photo loaded");
            break;
        }
        state.SetIterationTime(ours.wall);
        state.counters["ours_peak_MiB"] = ours.peakMiB;
        state.counters["vips_peak_MiB"] = peer.peakMiB;
        state.counters["ratio_vips_peak"] = ours.peakMiB / peer.peakMiB;
        state.SetLabel("peak resident set, whole process vs whole process");
        state.counters["max_progress_gap_ms"] = maxGapMs;
        state.counters["max_gap_before_report"] = maxGapIndex;
        state.counters["vips_ms"] = peer.wall * 1000;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_GridMemory)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

const bool kMainSteps = bench::SetMainSteps(
    {.Windows = true, .OtherRun = bench::LoadingProcessRun, .Prepare = [](int, char**) {
         if (MakeTiles()) return true;
         std::fprintf(stderr, "could not make the photos in %s (ImageMagick: scripts/install-deps.sh)\n",
                      Work().c_str());
         return false;
     }});
