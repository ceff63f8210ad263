// The program's per-pixel and per-record work timed in a process that holds the toolkit as the
// program does (the benchmark main makes plat::TToolkitScope before anything runs), after a window
// has painted, on the threads the program runs it on: the light and colour dialogs' filters (their
// tables of pow), resampling (its kernels) and GIF, TIFF (CMYK to RGB) and metafile decoding (arcs and
// text) in a handler of the message loop on the user-interface thread (here the main thread), and the
// thumbnails (a JPEG decoded at its reduced scale, then the shrink), which the program makes on the
// thumbnail loader's workers.
//
// The toolkit's drawing (the raster engine's AVX2 fills) leaves the upper halves of the vector
// registers in use after every paint, and then every older 128-bit instruction (scalar floating
// point, loops built without AVX) pays for them, on some processors many times over; the program
// clears them around every event the toolkit delivers, at every band of RunBands and at every job of
// its workers. Each round shows and paints a window through the message loop first, then times the
// work in a zero-timer handler, as the program runs it (after_paint_ms), and reports whether the upper
// halves were in use where it ran (upper_in_use: 0 clean, -1 where the processor cannot tell) and
// whether the paint had left them in use (paint_left_in_use: 1 shows that the row measures the
// clearing). Beside it the same work with the upper halves cleared just before, the state of a
// process before its toolkit started (clean_ms: ratio_after_paint_vs_clean, goal at most 1.2), and
// with them in use on the calling thread (dirty_ms: ratio_dirty_vs_clean, what the work would pay
// after a paint if the message loop did not clear them; the bands of RunBands still clear their
// own). The thumbnails' state is read on a loader worker and their times taken on the main thread,
// the same code on all sides (the loader's hand-over and batch waits are not the work). Medians of
// interleaved rounds in turning order, wall clock.
// Scalar code in fresh processes before the toolkit and after the first paint, on the bands of
// RunBands too, is timed in Startup_bench. Run with `make bench`.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>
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

// Runs call from a zero-timer of the message loop, as a handler of the program runs, and returns
// once it has run.
void InAHandler(const std::function<void()>& call) {
    bool done = false;
    QTimer::singleShot(0, [&] {
        call();
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void BM_InProgramProcess(benchmark::State& state, const Work& work) {
    std::vector<double> afterPaint, clean, dirty;
    double inUse = -1, paintLeftInUse = -1;
    size_t round = 0;
    for (auto _ : state) {
        bench::Times asProgram, cleared, inUseTimes;
        bool dirtied = false;
        // The three sides, in an order that turns with the rounds: none always runs first.
        const std::function<void()> sides[] = {
            [&] {  // as the program runs it, in a handler after a paint
                const PaintedWindow window;
                paintLeftInUse = window.PaintLeftStateInUse();
                InAHandler([&] {
                    // The thumbnails are timed on this thread too, so that all sides do the same.
                    inUse =
                        work.thumbnails ? StateOnAThumbnailWorker() : InUse(plat::UpperVectorStateInUse());
                    asProgram = bench::TimeCall(work.onMainThread);
                });
            },
            [&] {  // the state of a process before its toolkit started
                plat::ClearUpperVectorState();
                cleared = bench::TimeCall(work.onMainThread);
            },
            [&] {  // what a paint leaves where the message loop does not clear it
                dirtied = DirtyUpperVectorState();
                inUseTimes = bench::TimeCall(work.onMainThread);
                plat::ClearUpperVectorState();
            },
        };
        for (size_t side = 0; side < std::size(sides); ++side) sides[(round + side) % std::size(sides)]();
        ++round;
        if (asProgram.Failed() || cleared.Failed() || inUseTimes.Failed()) {
            state.SkipWithError("the work failed (inputs missing?)");
            return;
        }
        afterPaint.push_back(asProgram.wall);
        clean.push_back(cleared.wall);
        if (dirtied) dirty.push_back(inUseTimes.wall);
        state.SetIterationTime(asProgram.wall);
    }
    const auto ms = [](const std::vector<double>& s) {
        return bench::Summarize(s, bench::Pick::Median) * 1000;
    };
    state.counters["after_paint_ms"] = ms(afterPaint);
    state.counters["upper_in_use"] = inUse;
    state.counters["paint_left_in_use"] = paintLeftInUse;
    bench::SetPeerCounters(state, "clean_ms", "ratio_after_paint_vs_clean", ms(afterPaint), ms(clean));
    if (!dirty.empty()) {
        state.counters["dirty_ms"] = ms(dirty);
        bench::SetPeerCounters(state, "clean_ms", "ratio_dirty_vs_clean", ms(dirty), ms(clean));
    }
    state.SetLabel(
        work.thumbnails
            ? "window painted; state on a thumbnail worker; in a handler vs cleared vs in use, wall medians"
            : "window painted; in a handler vs cleared vs in use, wall medians");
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
