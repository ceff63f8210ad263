// GIF decoding of a 3000 x 2000 picture with 256 colours, beside ImageMagick and libvips reading the
// same file, each single-threaded; the peers' start-up is taken off by timing them on a 1 x 1 GIF as
// well. Both peers expand the picture to red, green and blue, so ours is timed doing the same: the
// decode and the picture raised to 24 bits (ours_ms); the decode alone, which keeps 8-bit indices,
// is ours_indexed_ms. The counters give each peer's milliseconds and ours divided by them (below 1:
// we are faster). Run with `make bench`.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "image/PxImage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 3000, kHeight = 2000;

// The inputs, made once and kept (see bench::WorkFolder): ImageMagick's rose enlarged with grain and
// reduced to 256 colours, and a 1 x 1 GIF for the peers' start-up.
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

struct Peer {
    const char* name;
    std::string command;  // {in} stands for the input file
};

// The peer's net processor milliseconds on the picture (one run, less one on the dot).
double PeerMilliseconds(const Peer& peer) {
    auto with = [&](const fs::path& file) {
        std::string c = peer.command;
        c.replace(c.find("{in}"), 4, bench::Quoted(file));
        return bench::Shell(c);
    };
    const bench::Times net = bench::PeerTimes(with(Files().picture), 1, bench::Pick::Best, with(Files().dot));
    return net.Failed() ? -1.0 : net.cpu * 1000.0;
}

// Ours and each peer alternately in every round; medians of the rounds.
void BM_DecodeGIF_3000x2000(benchmark::State& state) {
    const Inputs& in = Files();
    const Peer peers[] = {
        {"imagemagick", "MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 /usr/bin/convert {in} rgb:/dev/null"},
        {"vips", "VIPS_CONCURRENCY=1 vips avg {in}"},
    };
    std::vector<double> ours, oursIndexed, magick, vips;
    for (auto _ : state) {
        PxImage image;
        const double start = bench::OwnCpuSeconds();
        if (!image.Load(in.picture.string(), PXIMAGE_FORMAT_GIF))
            state.SkipWithError(image.GetLastErrorText());
        const double decoded = bench::OwnCpuSeconds();
        if (!image.RaiseBpp(24)) state.SkipWithError(image.GetLastErrorText());
        ours.push_back((bench::OwnCpuSeconds() - start) * 1000.0);
        oursIndexed.push_back((decoded - start) * 1000.0);
        benchmark::DoNotOptimize(image.GetBits());
        magick.push_back(PeerMilliseconds(peers[0]));
        vips.push_back(PeerMilliseconds(peers[1]));
    }
    const double oursMs = bench::Summarize(ours, bench::Pick::Median);
    bench::SetPeerCounters(state, "imagemagick_ms", "ours_per_imagemagick", oursMs,
                           bench::Summarize(magick, bench::Pick::Median));
    bench::SetPeerCounters(state, "vips_ms", "ours_per_vips", oursMs,
                           bench::Summarize(vips, bench::Pick::Median));
    state.counters["ours_ms"] = oursMs;
    state.counters["ours_indexed_ms"] = bench::Summarize(oursIndexed, bench::Pick::Median);
    state.SetLabel(
        "CPU time, 1 thread each, all expanding to 24-bit RGB; peers whole processes less their start-up, "
        "medians of interleaved rounds");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_DecodeGIF_3000x2000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
