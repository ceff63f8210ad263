// GIF decoding of a 3000 x 2000 picture with 256 colours, beside ImageMagick and libvips reading the
// same file, each single-threaded; the peers' start-up is taken off by timing them on a 1 x 1 GIF as
// well. Our time is processor time per decode; the counters give each peer's milliseconds and ours
// divided by them (below 1: we are faster). Run with `make bench`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "image/PxImage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 3000, kHeight = 2000;

// The inputs, made once per run in a folder of this process's own (removed at the end): ImageMagick's
// rose enlarged with grain and reduced to 256 colours, and a 1 x 1 GIF for the peers' start-up.
struct Inputs {
    fs::path folder, picture, dot;
    Inputs() {
        folder = bench::WorkFolder(nullptr, "orvelle_gif_bench_" + std::to_string(::getpid()));
        picture = folder / "picture.gif";
        dot = folder / "dot.gif";
        bench::MakeOnce(picture, "/usr/bin/convert rose: -resize " + std::to_string(kWidth) + "x" +
                                     std::to_string(kHeight) +
                                     "! -attenuate 0.3 +noise Gaussian -colors 256 " +
                                     bench::Quoted(picture));
        bench::MakeOnce(dot, "/usr/bin/convert -size 1x1 xc:white " + bench::Quoted(dot));
    }
    ~Inputs() { fs::remove_all(folder); }
};

const Inputs& Files() {
    static const Inputs inputs;
    return inputs;
}

struct Peer {
    const char* name;
    std::string command;  // {in} stands for the input file
};

// The peer's net milliseconds on the picture (best of five runs, less the best of five on the dot).
double PeerMilliseconds(const Peer& peer) {
    auto with = [&](const fs::path& file) {
        std::string c = peer.command;
        c.replace(c.find("{in}"), 4, bench::Quoted(file));
        return bench::Shell(c);
    };
    const bench::Times net = bench::PeerTimes(with(Files().picture), 5, bench::Pick::Best, with(Files().dot));
    return net.Failed() ? -1.0 : net.cpu * 1000.0;
}

void BM_DecodeGIF_3000x2000(benchmark::State& state) {
    const Inputs& in = Files();
    double ours = 0;
    for (auto _ : state) {
        PxImage image;
        const double start = bench::OwnCpuSeconds();
        if (!image.Load(in.picture.string(), PXIMAGE_FORMAT_GIF))
            state.SkipWithError(image.GetLastErrorText());
        ours += bench::OwnCpuSeconds() - start;
        benchmark::DoNotOptimize(image.GetBits());
    }
    ours = ours * 1000.0 / static_cast<double>(state.iterations());
    const Peer peers[] = {
        {"imagemagick", "MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 /usr/bin/convert {in} rgb:/dev/null"},
        {"vips", "VIPS_CONCURRENCY=1 vips avg {in}"},
    };
    for (const Peer& peer : peers)
        bench::SetPeerCounters(state, std::string(peer.name) + "_ms", std::string("ours_per_") + peer.name,
                               ours, PeerMilliseconds(peer));
    state.counters["ours_ms"] = ours;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_DecodeGIF_3000x2000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
