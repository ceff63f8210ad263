// GIF decoding of a 3000 x 2000 picture with 256 colours, beside ImageMagick and libvips reading the
// same file, each single-threaded. Both peers expand the picture to red, green and blue, so ours is
// timed doing the same: the decode and the picture raised to 24 bits.
// The sides are compared as the same kind of thing, whole processes: this benchmark started again
// as a process that only decodes and raises the picture (`Gif_bench --decode FILE`), against
// `convert FILE rgb:/dev/null` and `vips avg FILE`, each less the same command on a 1 x 1 GIF, which
// takes off every side's start-up alike. The processor time of a process holds what an in-process
// timing of ours leaves out and the peers' commands cannot: fresh pages for the picture, its
// release, the file opened for the first time. ours_per_imagemagick and ours_per_vips compare the
// medians of those net processor times (below 1: we are faster); ours_process_ms is ours, and
// ours_in_process_ms and ours_indexed_ms (the decode alone, which keeps 8-bit indices) time the same
// work inside this process, for the record. Sides alternate in every round. Run with `make bench`.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "image/PxImage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 3000, kHeight = 2000;

// The inputs, made once and kept (see bench::WorkFolder): ImageMagick's rose enlarged with grain and
// reduced to 256 colours, and a 1 x 1 GIF for every side's start-up.
struct Inputs {
    fs::path folder, picture, dot;
    Inputs() {
        folder = bench::WorkFolder(nullptr, "orvelle-gifbench");
        picture = folder / "picture.gif";
        dot = folder / "dot.gif";
        bench::MakeOnce(picture, "/usr/bin/convert rose: -resize " + std::to_string(kWidth) + "x" +
                                     std::to_string(kHeight) +
                                     "! -attenuate 0.3 +noise Gaussian -colors 256 " +
                                     bench::Quoted(picture));
        bench::MakeOnce(dot, "/usr/bin/convert -size 1x1 xc:white " + bench::Quoted(dot));
    }
};

const Inputs& Files() {
    static const Inputs inputs;
    return inputs;
}

// Our decode as the peers' commands do theirs: the file read, decoded and raised to 24 bits.
bool DecodeToRgb(const std::string& file, PxImage& image) {
    return image.Load(file, PXIMAGE_FORMAT_GIF) && image.RaiseBpp(24);
}

// The decoding process: `Gif_bench --decode FILE`, exit code 0 when it worked.
std::optional<int> DecodingProcessRun(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--decode") return std::nullopt;
    PxImage image;
    return DecodeToRgb(argv[2], image) ? 0 : 1;
}

struct Side {
    const char* name;
    std::string command;  // {in} stands for the input file
};

// The side's net processor milliseconds on the picture (one run, less one on the dot).
double NetMilliseconds(const Side& side) {
    auto with = [&](const fs::path& file) {
        std::string c = side.command;
        c.replace(c.find("{in}"), 4, bench::Quoted(file));
        return bench::Shell(c);
    };
    const bench::Times net = bench::PeerTimes(with(Files().picture), 1, bench::Pick::Best, with(Files().dot));
    return net.Failed() ? -1.0 : net.cpu * 1000.0;
}

// Every side in every round, each round starting with the next side; medians of the rounds.
void BM_DecodeGIF_3000x2000(benchmark::State& state) {
    const Inputs& in = Files();
    const Side sides[] = {
        {"ours", bench::Quoted(bench::SelfPath()) + " --decode {in}"},
        {"imagemagick", "MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 /usr/bin/convert {in} rgb:/dev/null"},
        {"vips", "VIPS_CONCURRENCY=1 vips avg {in}"},
    };
    std::vector<double> net[std::size(sides)], inProcess, indexed;
    for (auto _ : state) {
        const size_t round = inProcess.size();
        for (size_t i = 0; i < std::size(sides); ++i) {
            const size_t k = (i + round) % std::size(sides);
            const double ms = NetMilliseconds(sides[k]);
            if (ms < 0)
                state.SkipWithError((std::string(sides[k].name) + " failed to decode the picture").c_str());
            net[k].push_back(ms);
        }
        PxImage image;
        const double start = bench::OwnCpuSeconds();
        if (!image.Load(in.picture.string(), PXIMAGE_FORMAT_GIF))
            state.SkipWithError(image.GetLastErrorText());
        const double decoded = bench::OwnCpuSeconds();
        if (!image.RaiseBpp(24)) state.SkipWithError(image.GetLastErrorText());
        inProcess.push_back((bench::OwnCpuSeconds() - start) * 1000.0);
        indexed.push_back((decoded - start) * 1000.0);
        benchmark::DoNotOptimize(image.GetBits());
    }
    const auto median = [](const std::vector<double>& ms) {
        return bench::Summarize(ms, bench::Pick::Median);
    };
    const double oursMs = median(net[0]);
    state.counters["ours_process_ms"] = oursMs;
    bench::SetPeerCounters(state, "imagemagick_ms", "ours_per_imagemagick", oursMs, median(net[1]));
    bench::SetPeerCounters(state, "vips_ms", "ours_per_vips", oursMs, median(net[2]));
    state.counters["ours_in_process_ms"] = median(inProcess);
    state.counters["ours_indexed_ms"] = median(indexed);
    state.SetLabel(
        "CPU time, 1 thread each, all expanding to 24-bit RGB; whole processes each side (ours: this "
        "benchmark decoding), less each one's run on a 1x1 GIF; medians of interleaved rounds");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_DecodeGIF_3000x2000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

const bool kMainSteps = bench::SetMainSteps({.OtherRun = DecodingProcessRun});
