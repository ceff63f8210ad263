// Changing folder while the grid's workers decode large photos of the old folder: the time from the
// switch until the user-interface thread is back in its event loop, with the new folder shown.
//
// The old folder holds a small photo and, behind it, one 24-megapixel TIFF per worker of the grid (one
// per usable processor; LZW, a photo with grain, so each takes hundreds of milliseconds to decode);
// the new folder holds one small photo. The switch is made from the old load's first progress
// report, as a folder chosen while a load runs is, once every worker is decoding a TIFF. Before the
// decodes could be stopped, the switch waited them out; beside the switch time the benchmark prints
// the time of one such decode, and how many decodes the switch stopped. Goal: under 100 ms. Run
// with `make bench`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/browser/MainWindowGrid.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "browser/ImageView.h"
#include "image/PxImage.h"
#include "platform/Processors.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// As many as the grid has workers.
unsigned Cores() { return plat::UsableProcessorCount(); }

fs::path Work() { return bench::WorkFolder(nullptr, "orvelle-folderswitch-bench"); }
fs::path OldFolder() { return Work() / "old"; }
fs::path NewFolder() { return Work() / "new"; }
fs::path BigTiff() { return Work() / "photo_6000x4000.tif"; }

bool PrepareFolders() {
    const fs::path small = Work() / "small.jpg";
    if (!bench::MakeOnce(BigTiff(), bench::PhotoCommand("rose:", "0.3", "-compress lzw", BigTiff())) ||
        !bench::MakeOnce(small, "/usr/bin/convert rose: -resize 600x400! " + bench::Quoted(small)))
        return false;
    fs::create_directories(OldFolder());
    fs::create_directories(NewFolder());
    std::error_code ignored;  // made by an earlier run
    fs::create_symlink(small, OldFolder() / "a_first.jpg", ignored);
    for (unsigned i = 0; i < Cores(); ++i)
        fs::create_symlink(BigTiff(), OldFolder() / ("b_photo_" + std::to_string(i) + ".tif"), ignored);
    fs::create_symlink(small, NewFolder() / "new.jpg", ignored);
    return true;
}

void BM_FolderSwitchDuringLargeDecodes(benchmark::State& state) {
    std::vector<double> switches;
    unsigned stopped = 0;
    for (auto _ : state) {
        TImageView view(nullptr);
        bench::SetUpAsTheMainWindow(view);
        Clock::time_point switchedAt{};
        view.OnLoadProgress = [&](TImageView* v, unsigned total, unsigned index) {
            if (total == 1 || index != 0) return;
            // Every other worker is busy with a TIFF once the first photo is in.
            for (int i = 0; i < 10000 && v->Loader.MakingCount() + 1 < Cores(); ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            switchedAt = Clock::now();
            v->LoadFolder(NewFolder().string());
        };
        view.LoadFolder(OldFolder().string());
        const Clock::time_point back = Clock::now();  // both loads have returned
        if (view.Folder != NewFolder().string() + "/" || view.GetCount() != 1) {
            state.SkipWithError("the new folder is not what the view shows");
            break;
        }
        switches.push_back(std::chrono::duration<double>(back - switchedAt).count());
        stopped += view.Loader.StoppedCount();
        state.SetIterationTime(switches.back());
    }
    if (switches.empty()) return;
    state.counters["switch_to_event_loop_ms"] = bench::Summarize(switches, bench::Pick::Median) * 1000;
    state.counters["decodes_stopped"] = double(stopped) / double(switches.size());
    // What waiting out one of the stopped decodes would have cost at least.
    PxImage photo;
    const Clock::time_point start = Clock::now();
    if (photo.Load(BigTiff().string(), PXIMAGE_FORMAT_TIF))
        state.counters["one_tiff_decode_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
BENCHMARK(BM_FolderSwitchDuringLargeDecodes)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

const bool kMainSteps =
    bench::SetMainSteps({.Windows = true, .Prepare = [](int, char**) {
                             if (PrepareFolders()) return true;
                             std::fprintf(stderr, "could not make the benchmark folder %s\n", Work().c_str());
                             return false;
                         }});
