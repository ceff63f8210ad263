// BMP decoding and thumbnails: a 24-megapixel photo (6000 x 4000, 24 bits) beside ImageMagick reading
// the same file, and a kilobyte of RLE8 that declares 16000 x 16000 (seven rows of runs, then "end of
// bitmap"; a legal file, read as what it holds) beside that normal decode. The small file must give
// its thumbnail well within half a second. Times are CPU times (user + system, page faults included)
// per iteration; the counters give them in milliseconds. Run with `make bench`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "image/PxCodecKit.h"
#include "image/PxImage.h"
#include "image/PxThumbnail.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kHugeSide = 16000;
constexpr uint32_t kThumbBox = 160;

// About 1 KB: a file header, a 40-byte header for an 8-bit RLE bitmap of kHugeSide x kHugeSide with
// two palette entries, seven rows of 62 runs of 255 pixels, and "end of bitmap".
std::vector<uint8_t> TinyHugeRle() {
    std::vector<uint8_t> rle;
    for (int row = 0; row < 7; ++row) {
        for (int run = 0; run < 62; ++run) rle.insert(rle.end(), {255, 1});
        rle.insert(rle.end(), {0, 0});
    }
    rle.insert(rle.end(), {0, 1});
    const uint32_t offset = 14 + 40 + 8;
    std::vector<uint8_t> out = {'B', 'M'};
    pxkit::PutLe32(out, offset + static_cast<uint32_t>(rle.size()));
    pxkit::PutLe32(out, 0);
    pxkit::PutLe32(out, offset);
    for (uint32_t v : {40u, kHugeSide, kHugeSide}) pxkit::PutLe32(out, v);
    pxkit::PutLe16(out, 1);
    pxkit::PutLe16(out, 8);
    for (uint32_t v : {1u, static_cast<uint32_t>(rle.size()), 0u, 0u, 2u, 0u}) pxkit::PutLe32(out, v);
    for (uint32_t colour : {0x000000u, 0x3060C0u}) pxkit::PutLe32(out, colour);
    out.insert(out.end(), rle.begin(), rle.end());
    return out;
}

// The inputs, made once per run in a folder of this process's own (removed at the end).
struct Inputs {
    fs::path folder, photo, tiny;
    Inputs() {
        folder = bench::WorkFolder(nullptr, "orvelle_bmp_bench_" + std::to_string(::getpid()));
        photo = folder / "photo_6000x4000.bmp";
        tiny = folder / "tiny_rle_16000x16000.bmp";
        if (!bench::MakeOnce(photo, bench::PhotoCommand("rose:", "0.4", "-type truecolor", photo)))
            std::fprintf(stderr, "could not make the input photo\n");
        const std::vector<uint8_t> bytes = TinyHugeRle();
        std::ofstream(tiny, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~Inputs() { fs::remove_all(folder); }
};

const Inputs& Files() {
    static const Inputs inputs;
    return inputs;
}

// Times `ours` by CPU time in every iteration and reports the median in milliseconds.
template <class Ours>
double TimeOurs(benchmark::State& state, Ours ours) {
    std::vector<double> times;
    for (auto _ : state) {
        const double start = bench::OwnCpuSeconds();
        if (!ours()) {
            state.SkipWithError("the file did not load");
            break;
        }
        times.push_back(bench::OwnCpuSeconds() - start);
        state.SetIterationTime(times.back());
    }
    const double ms = times.empty() ? -1 : bench::Summarize(times, bench::Pick::Median) * 1000;
    state.counters["ours_median_ms"] = ms;
    return ms;
}

bool Decodes(const fs::path& file) {
    PxImage image;
    const bool ok = image.Load(file.string(), PXIMAGE_FORMAT_BMP);
    benchmark::DoNotOptimize(image.GetBits());
    return ok;
}

bool GivesThumbnail(const fs::path& file) {
    const PxThumbnailPicture thumb = MakeThumbnail(file.string(), kThumbBox, kThumbBox);
    return thumb.Picture != nullptr;
}

void BM_DecodeBMP_6000x4000_vs_convert(benchmark::State& state) {
    const fs::path& photo = Files().photo;
    const double ours = TimeOurs(state, [&] { return Decodes(photo); });
    const bench::Times peer = bench::PeerTimes(
        bench::Shell("MAGICK_THREAD_LIMIT=1 /usr/bin/convert " + bench::Quoted(photo) + " rgb:/dev/null"), 3,
        bench::Pick::Median);
    bench::SetPeerCounters(state, "imagemagick_ms", "ours_per_imagemagick", ours,
                           peer.Failed() ? -1 : peer.cpu * 1000);
    bench::SetPhotoPixelsProcessed(state);
}
BENCHMARK(BM_DecodeBMP_6000x4000_vs_convert)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ThumbnailBMP_6000x4000(benchmark::State& state) {
    const fs::path& photo = Files().photo;
    TimeOurs(state, [&] { return GivesThumbnail(photo); });
    bench::SetPhotoPixelsProcessed(state);
}
BENCHMARK(BM_ThumbnailBMP_6000x4000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DecodeBMP_TinyRle_16000x16000(benchmark::State& state) {
    const fs::path& tiny = Files().tiny;
    TimeOurs(state, [&] { return Decodes(tiny); });
}
BENCHMARK(BM_DecodeBMP_TinyRle_16000x16000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ThumbnailBMP_TinyRle_16000x16000(benchmark::State& state) {
    const fs::path& tiny = Files().tiny;
    TimeOurs(state, [&] { return GivesThumbnail(tiny); });
}
BENCHMARK(BM_ThumbnailBMP_TinyRle_16000x16000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
