// Preparing the send window for 100 ticked 24-megapixel photos: the window's own PrepareFrames on a
// thumbnail grid showing the folder, off screen; every frame makes the reduced copy of its photo it
// keeps and paints its preview, and the window keeps all the frames. Printed beside it, in the same
// run and on the same files, the thumbnail grid's per-photo work (the picture of a photo for the
// grid's 68-pixel box), and the peak memory of the whole process, grid and frames included (the
// goal is below 500 MB: a frame keeps a small copy, never the decoded photo).
//
// The photo is made once from ImageMagick's rose (6000 x 4000, grain, JPEG quality 90) in
// $ORVELLE_SEND_BENCH_DIR (default <temp>/orvelle-sendbench) and linked under 100 names, read from a
// warm page cache.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "browser/ImageView.h"
#include "image/PxThumbnail.h"
#include "order/SendWindow.h"
#include "platform/Form.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPhotos = 100;

std::vector<std::string> Photos() {
    const fs::path folder = bench::WorkFolder("ORVELLE_SEND_BENCH_DIR", "orvelle-sendbench");
    const fs::path ppm = folder / "photo_6000x4000.ppm", jpeg = folder / "photo_6000x4000.jpg";
    std::vector<std::string> paths;
    if (!bench::MakeOnce(ppm, bench::PhotoCommand("rose:", "0.4", "", ppm)) ||
        !bench::MakeOnce(jpeg, "cjpeg -quality 90 " + bench::Quoted(ppm) + " > " + bench::Quoted(jpeg)))
        return paths;
    fs::remove(ppm);
    for (int i = 0; i < kPhotos; ++i) {
        const fs::path link = folder / ("ticked" + std::to_string(i) + ".jpg");
        if (!fs::exists(link)) fs::create_hard_link(jpeg, link);
        paths.push_back(link.string());
    }
    return paths;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double MsPerPhoto(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / kPhotos; }

// The windows need an application; the benchmark draws off screen.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "SendPrepare_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

void BM_Prepare100Frames24MP(benchmark::State& state) {
    const std::vector<std::string> photos = Photos();
    if (photos.size() != kPhotos) {
        state.SkipWithError("could not make the input photo (ImageMagick and cjpeg, see scripts/install-deps.sh)");
        return;
    }
    Application();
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
    std::vector<double> frames, thumbs;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        window.PrepareFrames(view);
        frames.push_back(MsPerPhoto(Clock::now() - start));
        state.PauseTiming();
        if (window.Frames.size() != kPhotos) state.SkipWithError("a frame was not made");
        const Clock::time_point thumbStart = Clock::now();
        for (const std::string& path : photos) benchmark::DoNotOptimize(MakeThumbnail(path, 68, 68).Picture);
        thumbs.push_back(MsPerPhoto(Clock::now() - thumbStart));
        state.ResumeTiming();
    }
    const double ours = bench::Summarize(frames, bench::Pick::Median);
    state.counters["frame_ms_per_photo"] = ours;
    bench::SetPeerCounters(state, "thumbnail_ms_per_photo", "ratio_to_thumbnail", ours,
                           bench::Summarize(thumbs, bench::Pick::Median));
    state.counters["peak_process_MB"] = PeakMegabytes();
}
BENCHMARK(BM_Prepare100Frames24MP)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
