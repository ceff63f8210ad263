// JPEG decoding and encoding of a 24-megapixel photo (6000 x 4000), each timed beside its peer on
// the same file in the same run: djpeg for decoding, cjpeg -quality 80 for encoding. Times are CPU
// times (user + system, page faults included), so that other work on a shared machine does not
// tilt the comparison; the counters ours_median_ms, peer_median_ms and ratio (ours / the peer's)
// are printed with each result. Run with `make bench`.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/PxImage.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The input photo, made once: ImageMagick's rose enlarged to 24 megapixels with grain, as a PPM,
// and its JPEG at quality 90 written by cjpeg.
struct Photo {
    fs::path folder, ppm, jpeg;
    Photo() {
        folder = fs::temp_directory_path() / ("orvelle_jpeg_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ppm = folder / "photo_6000x4000.ppm";
        jpeg = folder / "photo_6000x4000.jpg";
        const std::string make =
            "/usr/bin/convert rose: -resize '6000x4000!' -attenuate 0.4 +noise Gaussian '" + ppm.string() +
            "' && cjpeg -quality 90 '" + ppm.string() + "' > '" + jpeg.string() + "'";
        if (std::system(make.c_str()) != 0) std::fprintf(stderr, "could not make the input photo\n");
    }
    ~Photo() { fs::remove_all(folder); }
};

const Photo& InputPhoto() {
    static const Photo photo;
    return photo;
}

double Seconds(const rusage& r) {
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// CPU seconds this process has used so far.
double OwnCpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return Seconds(r);
}

// Runs a peer tool (no shell in between) and returns the CPU seconds it used.
double TimePeer(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
    int status = 0;
    rusage r{};
    wait4(pid, &status, 0, &r);
    return Seconds(r);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Times ours and the peer's alternately in every iteration; the benchmark's time is ours. The
// ratio compares medians, which a busy moment of the machine moves less than a mean.
template <class Ours>
void RunBeside(benchmark::State& state, Ours ours, const std::vector<std::string>& peer) {
    std::vector<double> mine, theirs;
    for (auto _ : state) {
        const double start = OwnCpuSeconds();
        ours();
        mine.push_back(OwnCpuSeconds() - start);
        theirs.push_back(TimePeer(peer));
        state.SetIterationTime(mine.back());
    }
    const double peerMedian = Median(theirs);
    state.counters["ours_median_ms"] = benchmark::Counter(Median(mine) * 1000);
    state.counters["peer_median_ms"] = benchmark::Counter(peerMedian * 1000);
    state.counters["ratio"] = benchmark::Counter(peerMedian > 0 ? Median(mine) / peerMedian : 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * 6000 * 4000);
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
