// Preparing the send window for 100 ticked 24-megapixel photos: every frame makes the reduced copy
// of its photo it keeps and paints its preview, and the frames are all kept, as the window keeps
// them. Printed beside it, in the same run and on the same files, the thumbnail grid's per-photo
// work (the picture of a photo for the grid's 68-pixel box), and the peak memory of the whole process
// (the goal is below 500 MB: a frame keeps a small copy, never the decoded photo).
//
// The photo is made once from ImageMagick's rose (6000 x 4000, grain, JPEG quality 90) in
// $ORVELLE_SEND_BENCH_DIR (default <temp>/orvelle-sendbench) and linked under 100 names, read from a
// warm page cache.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "image/PxThumbnail.h"
#include "order/ImageFrame.h"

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

void BM_Prepare100Frames24MP(benchmark::State& state) {
    const std::vector<std::string> photos = Photos();
    if (photos.size() != kPhotos) {
        state.SkipWithError("could not make the input photo (ImageMagick and cjpeg, see scripts/install-deps.sh)");
        return;
    }
    std::vector<double> frames, thumbs;
    for (auto _ : state) {
        // The frames the window keeps: the reduced copy and the preview of each.
        std::vector<std::unique_ptr<PxImage>> kept;
        PhotoInfo info;
        const Clock::time_point start = Clock::now();
        for (const std::string& path : photos) {
            kept.push_back(LoadPreviewPhoto(path));
            if (kept.back()) kept.push_back(PaintOrderPreview(*kept.back(), info, PreviewWidth, PreviewHeight));
        }
        frames.push_back(MsPerPhoto(Clock::now() - start));
        state.PauseTiming();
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
