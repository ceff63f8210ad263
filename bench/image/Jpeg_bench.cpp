// JPEG decoding and encoding of a 24-megapixel photo (6000 x 4000), each timed beside its peer on
// the same file in the same run: djpeg for decoding, cjpeg -quality 80 for encoding. Times are CPU
// times (user + system, page faults included), so that other work on a shared machine does not
// tilt the comparison; the counters ours_median_ms, peer_median_ms and ratio (ours / the peer's)
// are printed with each result. Run with `make bench`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "image/PxImage.h"

namespace {

namespace fs = std::filesystem;

// The input photo, made once per run in a folder of this process's own (removed at the end), so that
// runs side by side never share a half-written file: ImageMagick's rose with grain, as a PPM, and its
// JPEG at quality 90 written by cjpeg.
struct Photo {
    fs::path folder, ppm, jpeg;
    Photo() {
        folder = bench::WorkFolder(nullptr, "orvelle_jpeg_bench_" + std::to_string(::getpid()));
        ppm = folder / "photo_6000x4000.ppm";
        jpeg = folder / "photo_6000x4000.jpg";
        const bool made =
            bench::MakeOnce(ppm, bench::PhotoCommand("rose:", "0.4", "", ppm)) &&
            bench::MakeOnce(jpeg, "cjpeg -quality 90 " + bench::Quoted(ppm) + " > " + bench::Quoted(jpeg));
        if (!made) std::fprintf(stderr, "could not make the input photo\n");
    }
    ~Photo() { fs::remove_all(folder); }
};

const Photo& InputPhoto() {
    static const Photo photo;
    return photo;
}

// Times ours and the peer's alternately in every iteration; the benchmark's time is ours. The
// ratio compares medians, which a busy moment of the machine moves less than a mean.
template <class Ours>
void RunBeside(benchmark::State& state, Ours ours, const bench::Command& peer) {
    std::vector<double> mine, theirs;
    for (auto _ : state) {
        const double start = bench::OwnCpuSeconds();
        ours();
        mine.push_back(bench::OwnCpuSeconds() - start);
        const bench::Times peerTimes = bench::TimesOf(peer);
        if (peerTimes.Failed()) {
            state.SkipWithError((peer.front() + " failed").c_str());
            break;
        }
        theirs.push_back(peerTimes.cpu);
        state.SetIterationTime(mine.back());
    }
    const double oursMedian = bench::Summarize(mine, bench::Pick::Median);
    state.counters["ours_median_ms"] = oursMedian * 1000;
    bench::SetPeerCounters(state, "peer_median_ms", "ratio", oursMedian * 1000,
                           bench::Summarize(theirs, bench::Pick::Median) * 1000);
    bench::SetPhotoPixelsProcessed(state);
}

void BM_DecodeJPG_6000x4000_vs_djpeg(benchmark::State& state) {
    const Photo& photo = InputPhoto();
    RunBeside(state,
              [&] {
                  PxImage image;
                  if (!image.Load(photo.jpeg.string(), PXIMAGE_FORMAT_JPG))
                      state.SkipWithError(image.GetLastErrorText());
                  benchmark::DoNotOptimize(image.GetBits());
              },
              {"djpeg", "-pnm", "-outfile", "/dev/null", photo.jpeg.string()});
}
BENCHMARK(BM_DecodeJPG_6000x4000_vs_djpeg)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EncodeJPG_6000x4000_q80_vs_cjpeg(benchmark::State& state) {
    const Photo& photo = InputPhoto();
    PxImage image;
    image.Load(photo.jpeg.string(), PXIMAGE_FORMAT_JPG);  // the photo's pixels, outside the timing
    image.SetQuality(80);
    RunBeside(state,
              [&] {
                  FILE* sink = std::fopen("/dev/null", "wb");
                  if (!image.EncodeFile(sink, PXIMAGE_FORMAT_JPG))
                      state.SkipWithError(image.GetLastErrorText());
                  std::fclose(sink);
              },
              {"cjpeg", "-quality", "80", "-outfile", "/dev/null", photo.ppm.string()});
}
BENCHMARK(BM_EncodeJPG_6000x4000_q80_vs_cjpeg)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
