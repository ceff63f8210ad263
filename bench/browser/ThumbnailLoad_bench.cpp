// Loading a folder of 200 photos of 12 megapixels into the thumbnail grid, beside vipsthumbnail
// making thumbnails of the same size from the same files on the same number of cores, and the
// responsiveness of a 1000-photo folder (the longest wait between two progress reports).
//
// The folder is made once by make_thumbnail_folder.sh (a few minutes) and kept in
// $ORVELLE_THUMB_BENCH_DIR (default /tmp/orvelle-thumbbench). Both sides read the files from a warm
// page cache. The view is set up as the main window sets it up (68-pixel box), and each progress
// report does what the main window does: the progress window from five photos up, shown from the
// second photo on, repainted after each photo with window messages flowing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/LoadingWindow.h"
#include "browser/ImageView.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPhotos = 200;
constexpr int kLargeFolder = 1000;
constexpr uint32_t kBox = 68;

std::string BenchFolder() {
    const char* dir = std::getenv("ORVELLE_THUMB_BENCH_DIR");
    return dir && *dir ? dir : "/tmp/orvelle-thumbbench";
}

std::string LargeFolder() { return BenchFolder() + "-1000"; }

// Makes the 200-photo folder when it is not complete yet, and a 1000-photo folder of links to it.
bool PrepareFolders() {
    const fs::path script = fs::path(__FILE__).parent_path() / "make_thumbnail_folder.sh";
    const std::string command = "bash '" + script.string() + "' '" + BenchFolder() + "'";
    if (std::system(command.c_str()) != 0) return false;
    const fs::path large = LargeFolder();
    if (!fs::exists(large / "IMG_00999.JPG")) {
        fs::create_directories(large);
        for (int i = 0; i < kLargeFolder; ++i) {
            char source[32], link[32];
            std::snprintf(source, sizeof source, "IMG_%04d.JPG", i % kPhotos);
            std::snprintf(link, sizeof link, "IMG_%05d.JPG", i);
            std::error_code ignored;  // an earlier, interrupted run may have made some of them
            fs::create_symlink(fs::path(BenchFolder()) / source, large / link, ignored);
        }
    }
    // Warm the page cache for both sides.
    return std::system(("cat '" + BenchFolder() + "'/*.JPG > /dev/null").c_str()) == 0;
}

double PeakRssMiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// What the main window does with each progress report, and the longest wait between two reports.
class ProgressWatcher {
  public:
    void Report(unsigned total, unsigned index) {
        const Clock::time_point now = Clock::now();
        MaxGap = std::max(MaxGap, now - Last);
        Last = now;
        if (total < 5) return;
        if (!Window) Window = std::make_unique<TLoadingWnd>(nullptr);
        if (index == 1) {
            Window->LMessage->SetCaption("Trwa ładowanie miniatur...");
            Window->show();
        }
        Window->ProgressBar->SetPosition(int(double(index) / total * 100));
        Window->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void Start() { Last = Clock::now(); }
    double MaxGapMs() const { return std::chrono::duration<double, std::milli>(MaxGap).count(); }

  private:
    std::unique_ptr<TLoadingWnd> Window;
    Clock::time_point Last;
    Clock::duration MaxGap{};
};

std::unique_ptr<TImageView> MainWindowView() {
    auto view = std::make_unique<TImageView>(nullptr);
    view->OwnsUserData = true;
    view->ThumbWidth = view->ThumbHeight = kBox;
    view->FrameWidth = view->BorderWidth = 1;
    view->FrameColor = 0x808080;
    view->SelectedFrameColor = 0xFF0000;
    view->Spacing = 6;
    view->resize(330, 560);
    view->show();
    return view;
}

// Mean seconds per iteration, and what the summary prints beside them.
double OurSeconds = 0;
double VipsSeconds = 0;
double OurPeakMiB = 0;
double LargeFolderMaxGapMs = 0;

void LoadIntoImageView(benchmark::State& state, const std::string& folder, int photos) {
    double total = 0, maxGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TImageView> view = MainWindowView();
        ProgressWatcher watcher;
        view->OnLoadProgress = [&](TImageView*, unsigned n, unsigned i) { watcher.Report(n, i); };
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        watcher.Start();
        const unsigned loaded = view->LoadFolder(folder);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        maxGap = std::max(maxGap, watcher.MaxGapMs());
        if (loaded != unsigned(photos)) state.SkipWithError("not every photo loaded");
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * photos);
    state.counters["max_progress_gap_ms"] = maxGap;
    state.counters["peak_rss_MiB"] = PeakRssMiB(RUSAGE_SELF);
    if (photos == kPhotos) {
        OurSeconds = total / double(state.iterations());
        OurPeakMiB = PeakRssMiB(RUSAGE_SELF);
    }
    if (photos == kLargeFolder) LargeFolderMaxGapMs = maxGap;
}

void BM_ImageView_LoadFolder_200x12MP(benchmark::State& state) {
    LoadIntoImageView(state, BenchFolder(), kPhotos);
}

void BM_ImageView_LoadFolder_1000x12MP(benchmark::State& state) {
    LoadIntoImageView(state, LargeFolder(), kLargeFolder);
}

// vipsthumbnail over the same files, as many single-threaded processes as the loader has workers,
// writing thumbnails that fit the same box (69 x 52 for these photos).
void BM_Vipsthumbnail_200x12MP(benchmark::State& state) {
    const fs::path out = BenchFolder() + "-vips";
    fs::create_directories(out);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::string command = "cd '" + BenchFolder() + "' && ls *.JPG | VIPS_CONCURRENCY=1 xargs -P " +
                                std::to_string(cores) + " -n 10 vipsthumbnail -s " +
                                std::to_string(kBox + 1) + "x" + std::to_string(kBox + 1) + " -o '" +
                                out.string() + "/%s.jpg'";
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("vipsthumbnail failed");
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPhotos);
    state.counters["processes"] = cores;
    state.counters["peak_rss_MiB_per_process"] = PeakRssMiB(RUSAGE_CHILDREN);
    VipsSeconds = total / double(state.iterations());
}

BENCHMARK(BM_ImageView_LoadFolder_200x12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Vipsthumbnail_200x12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ImageView_LoadFolder_1000x12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void PrintSummary() {
    const double ours = OurSeconds, vips = VipsSeconds;
    if (ours <= 0 || vips <= 0) return;
    std::printf(
        "\n200 photos of 12 MP, %u cores: TImageView %.0f ms, vipsthumbnail %.0f ms, ratio %.2f "
        "(below 1: faster than vipsthumbnail)\n",
        std::thread::hardware_concurrency(), ours * 1000, vips * 1000, ours / vips);
    std::printf(
        "peak RSS: this process %.0f MiB (Qt and the grid included), one vipsthumbnail process %.0f MiB\n",
        OurPeakMiB, PeakRssMiB(RUSAGE_CHILDREN));
    if (LargeFolderMaxGapMs > 0)
        std::printf("1000-photo folder: longest wait between two progress reports %.0f ms\n",
                    LargeFolderMaxGapMs);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!PrepareFolders()) {
        std::fprintf(stderr, "could not make the benchmark folder %s\n", BenchFolder().c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    return 0;
}
