// Loading a folder of 200 photos of 12 megapixels (half with Exif thumbnails) into the thumbnail
// grid, timed beside vipsthumbnail making thumbnails of the same size from the same files on the same
// number of cores (one single-threaded process per core, as the loader has one worker per core), in
// the same run; and a 1000-photo folder, for the longest wait between two progress reports.
//
// Both sides use every core, so the times compared are wall-clock times (medians); the counters
// ours_median_ms, peer_median_ms and ratio (ours / vipsthumbnail's) are printed with the result,
// with processor times and peak memory beside them. The view is set up as the main window sets it
// up (68-pixel box), and every progress report does what the main window does: the progress window
// from five photos up, shown from the second photo on, repainted after each photo with window
// messages flowing.
//
// The folder is made once by make_thumbnail_folder.sh (a few minutes) and kept in
// $ORVELLE_THUMB_BENCH_DIR (default <temp>/orvelle-thumbbench); both sides read it from a warm page
// cache. Run with `make bench`.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/LoadingWindow.h"
#include "bench/support/BenchSupport.h"
#include "browser/ImageView.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPhotos = 200;
constexpr int kLargeFolder = 1000;
constexpr uint32_t kBox = 68;

fs::path PhotoFolder() { return bench::WorkFolder("ORVELLE_THUMB_BENCH_DIR", "orvelle-thumbbench"); }

fs::path LargeFolder() { return PhotoFolder().string() + "-1000"; }

// The 200-photo folder (made when it is not complete yet) and a 1000-photo folder of links to it.
bool PrepareFolders() {
    const fs::path script = fs::path(__FILE__).parent_path() / "make_thumbnail_folder.sh";
    if (!bench::MakeOnce(PhotoFolder() / ".complete",
                         "bash " + bench::Quoted(script) + " " + bench::Quoted(PhotoFolder())))
        return false;
    const fs::path large = LargeFolder();
    fs::create_directories(large);
    for (int i = 0; i < kLargeFolder; ++i) {
        char source[32], link[32];
        std::snprintf(source, sizeof source, "IMG_%04d.JPG", i % kPhotos);
        std::snprintf(link, sizeof link, "IMG_%05d.JPG", i);
        std::error_code ignored;  // made by an earlier run
        fs::create_symlink(PhotoFolder() / source, large / link, ignored);
    }
    // Warm the page cache for both sides.
    return std::system(("cat " + bench::Quoted(PhotoFolder()) + "/*.JPG > /dev/null").c_str()) == 0;
}

double PeakRssMiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// What the main window does with each progress report, and the longest wait between two reports.
class ProgressWatcher {
  public:
    void Start() { Last = Clock::now(); }
    void Report(unsigned total, unsigned index) {
        const Clock::time_point now = Clock::now();
        MaxGap = std::max(MaxGap, now - Last);
        Last = now;
        if (total < 5) return;
        if (!Window) Window = std::make_unique<TLoadingWnd>(nullptr);
        if (index == 1) {
            Window->LMessage->SetCaption("Trwa ładowanie miniatur...");
            Window->Show();
        }
        Window->ProgressBar->SetPosition(int(double(index) / total * 100));
        Window->RefreshNow();
    }
    double MaxGapMs() const { return std::chrono::duration<double, std::milli>(MaxGap).count(); }

  private:
    std::unique_ptr<TLoadingWnd> Window;
    Clock::time_point Last;
    Clock::duration MaxGap{};
};

struct LoadTimes {
    double wall = 0, cpu = 0, maxGapMs = 0;
    unsigned loaded = 0;
};

// One load of the folder into a fresh view set up as the main window sets it up.
LoadTimes LoadOnce(const fs::path& folder) {
    TImageView view(nullptr);
    view.OwnsUserData = true;
    view.ThumbWidth = view.ThumbHeight = kBox;
    view.FrameWidth = view.BorderWidth = 1;
    view.FrameColor = 0x808080;
    view.SelectedFrameColor = 0xFF0000;
    view.Spacing = 6;
    view.SetBounds(0, 0, 330, 560);
    view.Show();
    ProgressWatcher watcher;
    view.OnLoadProgress = [&](TImageView*, unsigned n, unsigned i) { watcher.Report(n, i); };
    LoadTimes times;
    const double cpuStart = bench::OwnCpuSeconds();
    const Clock::time_point start = Clock::now();
    watcher.Start();
    times.loaded = view.LoadFolder(folder.string());
    times.wall = std::chrono::duration<double>(Clock::now() - start).count();
    times.cpu = bench::OwnCpuSeconds() - cpuStart;
    times.maxGapMs = watcher.MaxGapMs();
    return times;
}

// vipsthumbnail fitting every photo into the same box the grid draws (69 x 52 for these photos).
bench::Command VipsThumbnails(const fs::path& out) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::string box = std::to_string(kBox + 1) + "x" + std::to_string(kBox + 1);
    return bench::Shell("cd " + bench::Quoted(PhotoFolder()) + " && ls *.JPG | VIPS_CONCURRENCY=1 xargs -P " +
                        std::to_string(cores) + " -n 10 vipsthumbnail -s " + box + " -o " +
                        bench::Quoted(out / "%s.jpg"));
}

void BM_LoadFolder_200x12MP_vs_vipsthumbnail(benchmark::State& state) {
    const fs::path out = bench::WorkFolder(nullptr, "orvelle-thumbbench-vips");
    std::vector<double> ours, oursCpu, theirs, theirsCpu;
    double maxGap = 0;
    for (auto _ : state) {
        const LoadTimes mine = LoadOnce(PhotoFolder());
        if (mine.loaded != unsigned(kPhotos)) {
            state.SkipWithError("not every photo loaded");
            break;
        }
        const bench::Times peer = bench::TimesOf(VipsThumbnails(out));
        if (peer.Failed()) {
            state.SkipWithError("vipsthumbnail failed");
            break;
        }
        ours.push_back(mine.wall);
        oursCpu.push_back(mine.cpu);
        theirs.push_back(peer.wall);
        theirsCpu.push_back(peer.cpu);
        maxGap = std::max(maxGap, mine.maxGapMs);
        state.SetIterationTime(mine.wall);
    }
    if (ours.empty()) return;
    const double oursMs = bench::Summarize(ours, bench::Pick::Median) * 1000;
    state.counters["ours_median_ms"] = oursMs;
    bench::SetPeerCounters(state, "peer_median_ms", "ratio", oursMs,
                           bench::Summarize(theirs, bench::Pick::Median) * 1000);
    state.counters["ours_cpu_ms"] = bench::Summarize(oursCpu, bench::Pick::Median) * 1000;
    state.counters["peer_cpu_ms"] = bench::Summarize(theirsCpu, bench::Pick::Median) * 1000;
    state.counters["ours_peak_rss_MiB"] = PeakRssMiB(RUSAGE_SELF);  // the whole process, Qt included
    // The largest single child process (a run that made the folder counts ImageMagick here too).
    state.counters["peer_peak_rss_MiB"] = PeakRssMiB(RUSAGE_CHILDREN);
    state.counters["max_progress_gap_ms"] = maxGap;
    state.SetItemsProcessed(int64_t(ours.size()) * kPhotos);
}
BENCHMARK(BM_LoadFolder_200x12MP_vs_vipsthumbnail)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The longest wait between two progress reports is what the user sees of responsiveness.
void BM_LoadFolder_1000x12MP(benchmark::State& state) {
    for (auto _ : state) {
        const LoadTimes mine = LoadOnce(LargeFolder());
        if (mine.loaded != unsigned(kLargeFolder)) state.SkipWithError("not every photo loaded");
        state.SetIterationTime(mine.wall);
        state.counters["max_progress_gap_ms"] = mine.maxGapMs;
        state.counters["ours_cpu_ms"] = mine.cpu * 1000;
    }
    state.counters["ours_peak_rss_MiB"] = PeakRssMiB(RUSAGE_SELF);
    state.SetItemsProcessed(int64_t(state.iterations()) * kLargeFolder);
}
BENCHMARK(BM_LoadFolder_1000x12MP)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The view needs an application object, which the library's own main does not make.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!PrepareFolders()) {
        std::fprintf(stderr, "could not make the benchmark folder %s\n", PhotoFolder().c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
