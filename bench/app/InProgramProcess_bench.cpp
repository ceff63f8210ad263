// The program's per-pixel work timed in a process that holds the toolkit as the program does (the
// benchmark main makes plat::TToolkitScope before anything runs), on the threads the program runs
// it on: the light and colour dialogs' filters, resampling and GIF, TIFF (CMYK to RGB) and metafile
// decoding on the user-interface thread (here the main thread), and the thumbnails (a JPEG decoded
// at its reduced scale, then the shrink), which the program makes on the thumbnail loader's workers.
//
// Making the application leaves the upper halves of the vector registers in use on some machines,
// and then every older 128-bit instruction (scalar floating point, loops built without AVX) pays for
// them; the program clears them once the toolkit has started and at the start of each of its worker
// threads. Each row times the work as the program runs it (clean_ms) and reports whether the upper
// halves were in use on the thread where it ran (upper_in_use: 0 is clean, -1 where the processor
// cannot tell); beside it the same work after the upper halves were put in use on the calling
// thread (dirty_ms: what the work cost before the clearing, on a machine whose toolkit leaves them
// so). The thumbnails' state is read on a loader worker and their times taken on the main thread,
// the same code on both sides (the loader's hand-over and batch waits are not the work). The ratio
// ratio_clean_vs_dirty is clean / dirty, medians of interleaved rounds: below 1 the clearing pays on
// this machine, about 1 where its processor does not charge for the state.
// Starting the toolkit itself is timed around scalar code in Startup_bench. Run with `make bench`.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Geometry.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "browser/ThumbnailLoader.h"
#include "image/PxFile.h"
#include "image/PxImage.h"
#include "image/PxThumbnail.h"
#include "platform/VectorState.h"
#include "tests/support/DirtyVectorState.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1500, kHeight = 1000;  // a picture the dialogs' preview frames work on
constexpr int kThumbnails = 20;               // photos of 640 x 480 per round of the thumbnail row

const fs::path& Folder() {
    static const fs::path folder = bench::WorkFolder(nullptr, "orvelle-inprocessbench");
    return folder;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The inputs, made once with ImageMagick and kept: a GIF of 256 colours, a CMYK TIFF and a JPEG of
// 640 x 480, from ImageMagick's rose with grain; the metafile is the reader's own test drawing.
struct Inputs {
    std::vector<uint8_t> gif, tiff, metafile;
    fs::path jpeg;
    Inputs() {
        const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "!";
        const fs::path gifPath = Folder() / "picture.gif", tiffPath = Folder() / "cmyk.tif";
        jpeg = Folder() / "photo_640x480.jpg";
        const std::string rose = "/usr/bin/convert rose: -attenuate 0.3 +noise Gaussian -resize ";
        const bool made =
            bench::MakeOnce(gifPath, rose + size + " -colors 256 " + bench::Quoted(gifPath)) &&
            bench::MakeOnce(tiffPath, rose + size + " -colorspace CMYK " + bench::Quoted(tiffPath)) &&
            bench::MakeOnce(jpeg, rose + "640x480! -quality 90 " + bench::Quoted(jpeg));
        if (!made)
            std::fprintf(stderr, "InProgramProcess_bench: could not make the inputs in %s\n",
                         Folder().c_str());
        gif = ReadFile(gifPath);
        tiff = ReadFile(tiffPath);
        metafile = ReadFile(fs::path(ORVELLE_BENCH_DIR) / ".." / "tests/data/image/wmf/drawing-4096.wmf");
    }
};

const Inputs& Files() {
    static const Inputs inputs;
    return inputs;
}

// A photo with a camera's detail: smooth colour fields under grain.
const PxImage& Photo() {
    static const std::unique_ptr<PxImage> photo = [] {
        auto img = std::make_unique<PxImage>(kWidth, kHeight, 24, PXIMAGE_FORMAT_JPG);
        std::mt19937 random(7);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = img->GetRowPointer(y);
            for (int x = 0; x < kWidth; ++x) {
                const int grain = int(random() % 24);
                row[3 * x] = uint8_t((x * 255 / kWidth + grain) & 0xFF);
                row[3 * x + 1] = uint8_t((y * 255 / kHeight + grain) & 0xFF);
                row[3 * x + 2] = uint8_t(((x + y) / 16 % 200) + grain);
            }
        }
        return img;
    }();
    return *photo;
}

bool DecodeBytes(const std::vector<uint8_t>& bytes, uint32_t format) {
    std::vector<uint8_t> copy = bytes;
    PxMemFile file(copy.data(), int32_t(copy.size()));
    PxImage image;
    return image.Decode(&file, format);
}

// Two million scalar std::pow calls (libm's SSE code); true (the result is kept from the optimiser).
bool Powers() {
    double sum = 0;
    for (int i = 0; i < 2000000; ++i) sum += std::pow(1.0001 + i * 1e-9, 2.4);
    benchmark::DoNotOptimize(sum);
    return true;
}

// The state where the work runs: 1 in use, 0 clear, -1 unknown.
double InUse(std::optional<bool> state) { return state ? double(*state) : -1; }

// One piece of work: run on the main thread, or (thumbnails) on the loader's worker.
struct Work {
    const char* name;
    std::function<bool()> onMainThread;  // the work itself, on the calling thread
    bool thumbnails;                     // made on a thumbnail worker in the program: the state is read there
};

// The state of the vector registers on a worker of a thumbnail loader, after it made a thumbnail.
double StateOnAThumbnailWorker() {
    double inUse = -1;
    ThumbnailLoader loader(1);
    loader.PictureMadeForTest = [&](const ThumbJob&) { inUse = InUse(plat::UpperVectorStateInUse()); };
    const uint64_t generation = loader.NewGeneration();
    loader.Submit(ThumbJob{0, generation, Files().jpeg.string(), 68, 68});
    loader.Take(generation, 0);
    return inUse;
}

bool ThumbnailsHere() {
    bool made = true;
    for (int i = 0; i < kThumbnails; ++i) made = made && MakeThumbnail(Files().jpeg.string(), 68, 68).Picture;
    return made;
}

std::vector<Work> Works() {
    return {
        {"LightFilters",
         [] {
             PxImage p(Photo());
             return p.AdjustLight(20, 10, 1.2f);
         },
         false},
        {"ColourFilters",
         [] {
             PxImage p(Photo());
             AdjustSaturation(p, 30);
             return p.OffsetChannels(10, -5, 0);
         },
         false},
        {"ResampleAreaAverage",
         [] {
             PxImage p(Photo());
             return p.ResampleTo(433, 289, 0);
         },
         false},
        {"ResampleBicubic",
         [] {
             PxImage p(Photo());
             return p.ResampleTo(433, 289, 2);
         },
         false},
        {"GifDecode", [] { return DecodeBytes(Files().gif, PXIMAGE_FORMAT_GIF); }, false},
        {"TiffCmykDecode", [] { return DecodeBytes(Files().tiff, PXIMAGE_FORMAT_TIF); }, false},
        {"MetafilePlay", [] { return DecodeBytes(Files().metafile, PXIMAGE_FORMAT_WMF); }, false},
        {"ScalarPow", Powers, false},
        {"Thumbnails640x480", ThumbnailsHere, true},
    };
}

void BM_InProgramProcess(benchmark::State& state, const Work& work) {
    std::vector<double> clean, dirty;
    double inUse = -1;
    for (auto _ : state) {
        // The state where the program runs the work. The thumbnails are then timed on this thread too,
        // so that both sides of the ratio do the same (a loader adds its hand-over and batch waits).
        inUse = work.thumbnails ? StateOnAThumbnailWorker() : InUse(plat::UpperVectorStateInUse());
        const bench::Times asProgram = bench::TimeCall(work.onMainThread);
        const bool dirtied = DirtyUpperVectorState();
        const bench::Times before = bench::TimeCall(work.onMainThread);
        plat::ClearUpperVectorState();
        if (asProgram.Failed() || before.Failed()) {
            state.SkipWithError("the work failed (inputs missing?)");
            return;
        }
        clean.push_back(asProgram.wall);
        if (dirtied) dirty.push_back(before.wall);
        state.SetIterationTime(asProgram.wall);
    }
    const auto ms = [](const std::vector<double>& s) {
        return bench::Summarize(s, bench::Pick::Median) * 1000;
    };
    state.counters["clean_ms"] = ms(clean);
    state.counters["upper_in_use"] = inUse;
    if (!dirty.empty())
        bench::SetPeerCounters(state, "dirty_ms", "ratio_clean_vs_dirty", ms(clean), ms(dirty));
    state.SetLabel(
        work.thumbnails
            ? "toolkit held; state on a thumbnail worker; main thread clean vs dirtied, wall medians"
            : "toolkit held; main thread as the program, vs upper halves dirtied, wall medians");
}

}  // namespace

const bool kMainSteps = bench::SetMainSteps(
    {.Windows = true, .Prepare = [](int, char**) {
         (void)Photo();
         if (Files().gif.empty() || Files().tiff.empty() || Files().metafile.empty()) return false;
         for (const Work& work : Works())
             benchmark::RegisterBenchmark((std::string("BM_InProgramProcess_") + work.name).c_str(),
                                          BM_InProgramProcess, work)
                 ->Iterations(11)
                 ->UseManualTime()
                 ->Unit(benchmark::kMillisecond);
         return true;
     }});
